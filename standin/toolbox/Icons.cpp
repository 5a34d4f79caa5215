/*
 * Converts icons between the 128-byte bitmap and 32 text rows. IconFromRows validates the rows and
 * sets a bit for each '#'. IconRows renders a bitmap back through IconBit, so the two round-trip.
 */
#include "standin/toolbox/Icons.h"

namespace standin {

std::vector<uint8_t> IconFromRows(const Json& v, const char* what) {
    const std::string bad = std::string(what) + " is 32 rows of 32 characters, '#' set and '.' clear";
    if (!v.is_array() || v.size() != kIconSide) throw JsonBad{"", bad};
    std::vector<uint8_t> out(kIconBytes, 0);
    for (size_t r = 0; r < kIconSide; ++r) {
        if (!v[r].is_string()) throw JsonBad{"", bad};
        const std::string row = v[r].get<std::string>();
        if (row.size() != kIconSide) throw JsonBad{"", bad};
        for (size_t c = 0; c < kIconSide; ++c) {
            // Example: row 1, column 10 sets byte 1*4 + 10/8 = 5 with mask 0x80 >> 2 = 0x20.
            if (row[c] == '#') out[r * 4 + c / 8] |= static_cast<uint8_t>(0x80 >> (c % 8));
            else if (row[c] != '.') throw JsonBad{"", bad};
        }
    }
    return out;
}

std::vector<std::string> IconRows(const std::vector<uint8_t>& icon) {
    std::vector<std::string> rows;
    // A bitmap of any other size yields no rows.
    if (icon.size() != kIconBytes) return rows;
    for (int r = 0; r < kIconSide; ++r) {
        std::string row(kIconSide, '.');
        for (int c = 0; c < kIconSide; ++c)
            if (IconBit(icon.data(), r, c)) row[static_cast<size_t>(c)] = '#';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace standin
