// Text encodings the host's formats share: base64 for bytes, UTF-8 checks.
#include "standin/toolbox/TextSupport.h"

namespace standin {

namespace {
const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

void Base64Append(std::string& out, const uint8_t* data, size_t size) {
    const size_t start = out.size();
    // The output grows by 4 characters for each started group of 3 bytes; 5 bytes give 8
    // characters.
    out.resize(start + (size + 2) / 3 * 4);
    char* o = &out[start];
    size_t i = 0;
    // The test `i + 2 < size` avoids an unsigned wrap on small sizes.
    for (; i + 2 < size; i += 3, o += 4) {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        o[0] = kB64[v >> 18];
        o[1] = kB64[(v >> 12) & 63];
        o[2] = kB64[(v >> 6) & 63];
        o[3] = kB64[v & 63];
    }
    // One leftover byte gives two characters and "==", two leftover bytes give three characters
    // and "=".
    if (i < size) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (i + 1 < size) v |= uint32_t(data[i + 1]) << 8;
        o[0] = kB64[v >> 18];
        o[1] = kB64[(v >> 12) & 63];
        o[2] = i + 1 < size ? kB64[(v >> 6) & 63] : '=';
        o[3] = '=';
    }
}

std::string Base64Encode(const uint8_t* data, size_t size) {
    std::string out;
    Base64Append(out, data, size);
    return out;
}

bool Base64Decode(const std::string& text, std::string& bytes) {
    bytes.clear();
    // Decoding is strict: no whitespace, the length must be a multiple of 4, and '=' may appear
    // only in the last two places of the final group.
    if (text.size() % 4 != 0) return false;
    bytes.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            int d;
            if (c >= 'A' && c <= 'Z') d = c - 'A';
            else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
            else if (c >= '0' && c <= '9') d = c - '0' + 52;
            else if (c == '+') d = 62;
            else if (c == '/') d = 63;
            else if (c == '=' && i + 4 == text.size() && k >= 2) d = -1;
            else return false;
            if (d < 0) {
                ++pad;
                // Padding counts as six zero bits, and the bytes those bits would fill are not
                // emitted.
                d = 0;
            } else if (pad) {
                return false;  // data after padding
            }
            v = (v << 6) | static_cast<uint32_t>(d);
        }
        bytes += static_cast<char>(v >> 16);
        // A group with two '=' yields one byte, a group with one '=' yields two, and a full group
        // yields three.
        if (pad < 2) bytes += static_cast<char>((v >> 8) & 255);
        if (pad < 1) bytes += static_cast<char>(v & 255);
    }
    return true;
}

bool ValidUtf8(const std::string& s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            // A stray continuation byte, or a lead byte of 0xF8 or above, is rejected.
            return false;
        }
        // A sequence cut off at the end of the string fails.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // kMin is indexed by sequence length; for example, C0 80 decodes to 0, which is below
        // 0x80, so it is overlong and rejected.
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace standin
