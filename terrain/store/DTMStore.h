// The terrain data object's byte image: the container of every TIN, each
// TIN record with its parameters, vertices, hull, triangles and breaklines.
// Reading makes new TTINs from a block; writing builds the whole block from
// a list of TTINs. Nothing here talks to the host (see DTMHost.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "terrain/engine/TIN.h"
#include "terrain/store/DTMCodec.h"
#include "terrain/store/TINParamsRecord.h"

enum : int32_t {
    kDTMTag = 0x44544D30,  // 'DTM0'
    kDTMVersion = 3,
    kDTMHeaderSize = 22,   // the host's bytes at the start of the block
    kDTMVtxRecSize = 40,
    kDTMTriRecSize = 28,
    kDTMBrkRecSize = 16,   // before its entries
};

// What a load found besides its status.
struct TDTMReadReport {
    int32_t tins = 0;
    // TINs whose stored geometry did not hold together (links not mutual,
    // unknown or repeated numbers, a vertex missing from its high triangle,
    // vertices out of elevation order): their lists are dropped and the TIN
    // is marked to be rebuilt from the drawing (alwaysRecalc, fNeedTriangles,
    // fNeedContours).
    int32_t geometryDropped = 0;
    // Base links cut because they named the TIN itself or a TIN that has
    // bases of its own (which also cuts every cycle).
    int32_t baseLinksCut = 0;
    // TINs whose contour interval, major spacing or grid step was not
    // positive and took its default.
    int32_t paramsRepaired = 0;
};

// Reads a whole block (the host's 22 bytes first) into new TTINs appended
// to *out, each with its vertex/triangle manager, base links resolved and
// isPlainTIN set from them. Returns 0, or a status; on a status every TIN
// this call made is freed and *out is as it was.
int32_t DTMReadBlock(const uint8_t* block, size_t size, const TDTMUnits& u, TArr<TTIN*>* out,
                     TDTMReadReport* report = nullptr);

// One TIN record at the reader's position into `tin` (fresh from its
// constructor). The stored inner and outer base numbers go to bases[0] and
// bases[1]. *dropped is set when the geometry was read but did not hold
// together and was dropped; *repaired when a spacing took its default.
// Returns 0 or a status.
int32_t DTMReadTINRecord(TDTMReader& r, const TDTMUnits& u, TTIN* tin, int32_t bases[2], bool* dropped,
                         bool* repaired = nullptr);

// Deletes every TIN of the array and empties it.
void DTMFreeTINs(TArr<TTIN*>* tins);

// A complete block image: the host's 22 bytes (zero, never copied) and the
// content after them.
class TDTMImage {
public:
    TDTMImage() : fData(nullptr), fSize(0) {}
    ~TDTMImage() { Release(); }
    TDTMImage(const TDTMImage&) = delete;
    TDTMImage& operator=(const TDTMImage&) = delete;
    const uint8_t* Data() const { return fData; }
    int32_t Size() const { return fSize; }
    void Release();

private:
    friend int32_t DTMBuildImage(TTIN* const* tins, int32_t n, const TDTMUnits& u, TDTMImage* out);
    uint8_t* fData;
    int32_t fSize;
};

// Numbers the TINs (entries that are 0 are skipped), their vertices and
// triangles, then sizes and writes the whole block. Returns 0, or a status
// with the image left empty: 1 for an empty or foreign entry in a vertex,
// hull or breakline list, kErrDTMUnstorable for a parameter double that is
// not finite, kErrDTMBadUnits, kErrDTMTooBig, kErrDTMNoMemImage.
int32_t DTMBuildImage(TTIN* const* tins, int32_t n, const TDTMUnits& u, TDTMImage* out);

// The size of the block DTMBuildImage builds when it succeeds (the TINs are
// numbered as it numbers them).
int32_t DTMBlockSize(TTIN* const* tins, int32_t n, const TDTMUnits& u, int64_t* size);

// Writes what DTMBuildImage would into `block`, a block of `size` bytes
// (DTMBlockSize's), leaving its first 22 bytes alone; the same statuses
// (kErrDTMTooBig when the size is not the block's). On a status the
// content is partly written.
int32_t DTMWriteBlock(TTIN* const* tins, int32_t n, const TDTMUnits& u, uint8_t* block, int64_t size);
