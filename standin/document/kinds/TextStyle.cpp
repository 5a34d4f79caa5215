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
    if (o.Data<TextStyleData>().styleEntries.empty() && o.Data<TextStyleData>().runs.empty() && o.Data<TextStyleData>().lineAdvance == 0) return;
    out.Key("styles");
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

void ReadStyles(const Json& v, Object& o, FieldIn&) {
    if (!v.is_object()) throw JsonBad{"", "styles is an object of entries, runs and advance"};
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

constexpr Kind kTextStyleKind = Kind(kObjTextStyle, "textStyle", kNotDrawn).Fields(kFields);
const KindRegistration kTextStyleRegistered(kTextStyleKind);

}  // namespace standin
