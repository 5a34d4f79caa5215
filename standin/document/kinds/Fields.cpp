// Writing the kinds' fields as JSON text.
#include "standin/document/kinds/Fields.h"

#include <cmath>
#include <cstdio>

#include "standin/toolbox/TextSupport.h"

namespace standin {

// NaN and the infinities have no JSON number form. std::to_chars without a format gives the
// shortest round-tripping text, which fits in 32 bytes.
void FieldOut::Double(double v) {
    if (!std::isfinite(v)) {
        fText += "null";
        return;
    }
    char b[32];
    auto r = std::to_chars(b, b + sizeof b, v);
    fText.append(b, static_cast<size_t>(r.ptr - b));
}

void FieldOut::Str(const std::string& s) {
    // Bytes that are not UTF-8 are written as lowercase hex, high nibble first. For example, the
    // single byte 0xFF is written as {"hex": "ff"}.
    if (!ValidUtf8(s)) {
        static const char kHex[] = "0123456789abcdef";
        fText += "{\"hex\": \"";
        for (unsigned char c : s) {
            fText += kHex[c >> 4];
            fText += kHex[c & 15];
        }
        fText += "\"}";
        return;
    }
    fText += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': fText += "\\\""; break;
            case '\\': fText += "\\\\"; break;
            case '\n': fText += "\\n"; break;
            case '\r': fText += "\\r"; break;
            case '\t': fText += "\\t"; break;
            default:
                if (c < 0x20) {
                    char b[8];
                    std::snprintf(b, sizeof b, "\\u%04x", c);
                    fText += b;
                } else {
                    fText += static_cast<char>(c);
                }
        }
    }
    fText += '"';
}

}  // namespace standin
