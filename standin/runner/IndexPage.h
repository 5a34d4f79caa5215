// The runner's index page: OUT/index.html shows every session whose log is
// in OUT, each with its pictures (before, after, isometric, dialog views)
// and links to its log and drawing. Plain HTML with relative links, so it
// opens from the file system with no server.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace standin {

// The page for the given file names of one folder (names, not paths).
void WriteIndexPage(const std::vector<std::string>& files, std::ostream& out);
// The folder's file names, sorted; empty when it cannot be read.
std::vector<std::string> FolderFiles(const std::string& dir);

}  // namespace standin
