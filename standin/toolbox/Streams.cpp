// The host's streams: bytes in a memory buffer, and a file read whole into
// one when it is opened.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/HostClasses.h"
#include "standin/toolbox/PlugInMemory.h"

namespace {

using standin::PlugInAlloc;
using standin::PlugInFree;

// Grows the buffer to hold at least `size` bytes; new bytes are 0.
bool Reserve(TStream& s, int32_t size) {
    // Capacity at least doubles, so many small writes copy the data only a few times: capacity 100
    // asked for 120 grows to 200, asked for 300 grows to 300.
    if (size <= s.fCapacity) return true;
    int32_t capacity = std::max<int32_t>(size, s.fCapacity * 2);
    auto* data = static_cast<uint8_t*>(PlugInAlloc(static_cast<size_t>(capacity)));
    if (!data) return false;
    // The whole new buffer is zeroed, so bytes SetSize exposes past the old size read as 0.
    std::memset(data, 0, static_cast<size_t>(capacity));
    if (s.fSize) std::memcpy(data, s.fData, static_cast<size_t>(s.fSize));
    // The old buffer goes only after the copy; when allocation fails the stream keeps its old
    // buffer and size.
    PlugInFree(s.fData);
    s.fData = data;
    s.fCapacity = capacity;
    return true;
}

// File numbers count up from 1 and are never reused; 0 in fFile means closed.
int32_t gNextFile = 1;

}  // namespace

TStream::~TStream() {}

void TStream::Free() {
    PlugInFree(fData);
    fData = nullptr;
    fSize = fCapacity = fPos = 0;
}

int32_t TStream::GetSize() { return fSize; }

Boolean TStream::SetSize(int32_t size) {
    if (size < 0 || !Reserve(*this, size)) return false;
    // Shrinking zeroes the cut bytes, so growing again later shows zeros instead of the old
    // contents.
    if (size < fSize) std::memset(fData + size, 0, static_cast<size_t>(fSize - size));
    fSize = size;
    if (fPos > fSize) fPos = fSize;
    return true;
}

int32_t TStream::GetPos() { return fPos; }

Boolean TStream::SetPos(int32_t pos) {
    if (pos < 0 || pos > fSize) return false;
    fPos = pos;
    return true;
}

Boolean TStream::SkipBytes(int32_t count) { return SetPos(fPos + count); }

void TStream::ToStart() { fPos = 0; }

void TStream::ToEnd() { fPos = fSize; }

Boolean TStream::AtEnd() { return fPos >= fSize; }

int32_t TStream::ReadBytes(void* out, int32_t count) {
    if (count <= 0) return 0;
    // At the end n is 0; a short read returns fewer bytes than asked.
    int32_t n = std::min(count, fSize - fPos);
    if (n > 0) std::memcpy(out, fData + fPos, static_cast<size_t>(n));
    fPos += n;
    return n;
}

Boolean TStream::UnReadBytes(int32_t count) { return count >= 0 && SetPos(fPos - count); }

Boolean TStream::WriteBytes(const void* data, int32_t count) {
    if (count < 0) return false;
    // Writing before the end overwrites in place; the size grows only when the write passes it.
    if (!Reserve(*this, fPos + count)) return false;
    if (count) std::memcpy(fData + fPos, data, static_cast<size_t>(count));
    fPos += count;
    fSize = std::max(fSize, fPos);
    return true;
}

// ---------------------------------------------------------------- TFileStream

void TFileStream::Free() {
    Close();
    TStream::Free();
}

// The second parameter is ignored; backslash separators become slashes before fopen.
int16_t TFileStream::Open(ConstStringPtr path, int16_t) {
    Close();
    std::string name = FromPStr(path);
    std::replace(name.begin(), name.end(), '\\', '/');
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (!f) return kFileNotFound;
    int16_t err = 0;
    fSize = fPos = 0;
    uint8_t chunk[4096];
    for (;;) {
        size_t n = std::fread(chunk, 1, sizeof chunk, f);
        if (n && !WriteBytes(chunk, static_cast<int32_t>(n))) {
            err = kFileNoMemory;
            break;
        }
        // A short read ends the loop; ferror tells a read error from the end of the file.
        if (n < sizeof chunk) {
            if (std::ferror(f)) err = kFileIOError;
            break;
        }
    }
    std::fclose(f);
    if (err) {
        // On failure the partly read contents are released, leaving the stream empty.
        TStream::Free();
        return err;
    }
    fPos = 0;
    fFile = gNextFile++;
    return 0;
}

// The contents stay readable after the file is closed.
void TFileStream::Close() { fFile = 0; }
