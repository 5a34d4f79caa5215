// Pictures compared with the stored ones: element by element, as the
// pictures are written one element a line. A picture too large to store
// is stored as its digest, from which a comparison still names the part
// that differs.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace standin {

// The digest's first line, by which a stored digest is told from a picture.
extern const char kPictureDigestHeading[];

// The picture's lines in sections, each a top-level element with what it
// holds (a layer's group, the overlay, the sheet), and each section in runs
// of up to kDigestRun lines: one line a run, its first line, its length,
// its hash, its section's number (from 0) and name.
constexpr size_t kDigestRun = 256;
std::string PictureDigest(const std::string& svg);

// How `got` differs from `want` (a picture or a digest): one line a
// difference, naming the element by its line in the picture made and the
// groups it lies in, at most `most` of them; empty when they are equal.
std::vector<std::string> PictureDifferences(const std::string& want, const std::string& got, size_t most = 12);

// velmora compare-picture: exit 0 equal, 3 different, 1 bad arguments.
int ComparePictureMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace standin
