// Text style records: the styles a text is set in, kept and saved, with no
// geometry of their own.
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/TextStyleData.h"

namespace standin {

const char TextStyleData::kTag = 0;

namespace {

// A text's style record: "styles": {"entries": [[font, style bits, size], ...],
// "runs": [[first character, entry], ...], "advance": line advance}.
void WriteStyles(FieldOut& out, const Object& o) {
    // Nothing is written when the record is bare: no entries, no runs and a zero advance. A record
    // with any one of them writes all three keys, empty lists included.
    if (o.Data<TextStyleData>().styleEntries.empty() && o.Data<TextStyleData>().runs.empty() && o.Data<TextStyleData>().lineAdvance == 0) return;
    out.Key("styles");
    // The object is put together from raw pieces, so its keys always come out in the order
    // entries, runs, advance.
    out.Raw("{\"entries\": [");
    for (size_t i = 0; i < o.Data<TextStyleData>().styleEntries.size(); ++i) {
        if (i) out.Raw(", ");
        out.Ints({o.Data<TextStyleData>().styleEntries[i].font, o.Data<TextStyleData>().styleEntries[i].style, o.Data<TextStyleData>().styleEntries[i].size});
    }
    out.Raw("], \"runs\": [");
    for (size_t i = 0; i < o.Data<TextStyleData>().runs.size(); ++i) {
        if (i) out.Raw(", ");
        out.Ints({o.Data<TextStyleData>().runs[i].start, o.Data<TextStyleData>().runs[i].entry});
    }
    out.Raw("], \"advance\": ");
    out.Int(o.Data<TextStyleData>().lineAdvance);
    out.Raw("}");
}

// Reading accepts the three keys in any order. Any other key throws, with the key's path.
void ReadStyles(const Json& v, Object& o, FieldIn&) {
    if (!v.is_object()) throw JsonBad{"", "styles is an object of entries, runs and advance"};
    // All three are reset first, so a key left out reads as an empty list or a zero advance rather
    // than keeping what the object held before.
    o.Edit<TextStyleData>().styleEntries.clear();
    o.Edit<TextStyleData>().runs.clear();
    o.Edit<TextStyleData>().lineAdvance = 0;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string key = it.key();
        const Json& list = it.value();
        if (key == "advance") {
            o.Edit<TextStyleData>().lineAdvance = Coord(list, "/advance");
            continue;
        }
        const bool entries = key == "entries";
        if (!entries && key != "runs") throw JsonBad{"/" + key, "styles has entries, runs and advance"};
        if (!list.is_array()) throw JsonBad{"/" + key, key + " is a list"};
        for (size_t i = 0; i < list.size(); ++i) {
            // Errors point at the element itself. For example, a bad size in the third entry is
            // reported at "/entries/2/2".
            const std::string at = "/" + key + "/" + std::to_string(i);
            const Json& e = list[i];
            if (entries) {
                if (!e.is_array() || e.size() != 3) throw JsonBad{at, "an entry is [font, style bits, size]"};
                TextStyleEntry s;
                s.font = static_cast<int16_t>(WholeNumber(e[0], INT16_MIN, INT16_MAX, "a font number", at + "/0"));
                s.style = static_cast<uint8_t>(WholeNumber(e[1], 0, 255, "style bits", at + "/1"));
                s.size = Coord(e[2], at + "/2");
                o.Edit<TextStyleData>().styleEntries.push_back(s);
            } else {
                if (!e.is_array() || e.size() != 2) throw JsonBad{at, "a run is [first character, entry]"};
                TextRun r;
                // Both numbers are only checked against the 16-bit range here; a run's entry is an
                // index into the entries list as read.
                r.start = static_cast<int16_t>(WholeNumber(e[0], INT16_MIN, INT16_MAX, "a character index", at + "/0"));
                r.entry = static_cast<int16_t>(WholeNumber(e[1], INT16_MIN, INT16_MAX, "an entry index", at + "/1"));
                o.Edit<TextStyleData>().runs.push_back(r);
            }
        }
    }
}

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kStylesField = {"styles", WriteStyles, ReadStyles, false};

namespace {
const FieldSpec* const kFields[] = {&kStylesField};
}

namespace {

// The counts and advance, then the entries and the runs.
std::vector<uint8_t> Record(const Object& o, const std::string&, Handle) {
    const TextStyleData& s = o.Data<TextStyleData>();
    const size_t m = s.styleEntries.size(), n = s.runs.size();
    // The header fills the bytes before kStyleEntries, then come 14 bytes per entry and 4 per run.
    // For example, 2 entries and 3 runs give 26 + 28 + 12 = 66 bytes.
    std::vector<uint8_t> b(kStyleEntries + 14 * m + 4 * n, 0);
    PutLittle16(b, kStyleEntryCount, static_cast<int32_t>(m));
    PutLittle16(b, kStyleRunCount, static_cast<int32_t>(n));
    PutLittle32(b, kStyleAdvance, s.lineAdvance);
    for (size_t i = 0; i < m; ++i) {
        const size_t at = kStyleEntries + 14 * i;
        // Within an entry only +4, +6 and +10 are written. The remaining bytes keep the zeros the
        // vector was made with.
        PutLittle16(b, at + 4, s.styleEntries[i].font);
        b[at + 6] = s.styleEntries[i].style;
        PutLittle32(b, at + 10, s.styleEntries[i].size);
    }
    for (size_t i = 0; i < n; ++i) {
        // Runs begin after every entry, so their offsets move with the entry count m.
        const size_t at = kStyleEntries + 14 * m + 4 * i;
        PutLittle16(b, at, s.runs[i].start);
        PutLittle16(b, at + 2, s.runs[i].entry);
    }
    return b;
}

}  // namespace

// The kind is never drawn and has no outline. It exists only to be kept, saved through its field
// and handed out as a record.
constexpr Kind kTextStyleKind = Kind(kObjTextStyle, "textStyle", kNotDrawn).Fields(kFields).MadeRecord(Record);
const KindRegistration kTextStyleRegistered(kTextStyleKind);

}  // namespace standin
