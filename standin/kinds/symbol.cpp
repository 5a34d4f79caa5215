// Symbols: a placed definition, shown by its box and the definition's name,
// standing over a height range.
#include <algorithm>

#include "standin/Host.h"
#include "standin/SvgCanvas.h"
#include "standin/kinds/Kind.h"

namespace standin {

namespace {

void Move(Object& o, int32_t dx, int32_t dy, int32_t dz) {
    MovePointsAndBox(o, dx, dy, dz);
    o.zLow = WrapAdd(o.zLow, dz);
    o.zHigh = WrapAdd(o.zHigh, dz);
}

bool ZRange(const Object& o, int32_t& low, int32_t& high) {
    low = std::min(o.zLow, o.zHigh);
    high = std::max(o.zLow, o.zHigh);
    return true;
}

bool Svg(SvgCanvas& c, const Object& o, int depth) {
    SvgOut& out = c.out();
    c.Indent(depth);
    out << "<g";
    c.ClassAttr(o);
    out << "><rect x=\"";
    int64_t l = std::min(o.rect.left, o.rect.right), r = std::max(o.rect.left, o.rect.right);
    int64_t b = std::min(o.rect.top, o.rect.bottom), t = std::max(o.rect.top, o.rect.bottom);
    out.Int(l) << "\" y=\"";
    out.Int(-t) << "\" width=\"";
    out.Int(r - l) << "\" height=\"";
    out.Int(t - b) << "\" stroke-dasharray=\"";
    out.Num(4 * c.UnitsPerPixel()) << '"';
    c.Style(o, true);
    out << "/>";
    const Object* def = c.host().Obj(o.definition);
    std::string name = def ? def->name : o.name;
    if (!name.empty()) {
        out << "<text x=\"";
        out.Num(static_cast<double>(l)) << "\" y=\"";
        out.Num(-static_cast<double>(b)) << "\" font-family=\"sans-serif\" font-size=\"";
        out.Num(10 * c.UnitsPerPixel()) << "\" stroke=\"none\" fill=\"#000000\">";
        out.Text(name) << "</text>";
    }
    out << "</g>\n";
    return true;
}

// "z": [low, high]
void WriteZ(FieldOut& out, const Object& o) {
    if (o.zLow == FreshObject().zLow && o.zHigh == FreshObject().zHigh) return;
    out.Key("z");
    out.Ints({o.zLow, o.zHigh});
}

void ReadZ(const Json& v, Object& o, FieldIn&) {
    auto r = Ints(v, 2, "z is [low, high]");
    o.zLow = r[0];
    o.zHigh = r[1];
}

// The definition by the number the file gives it.
void WriteDefinition(FieldOut& out, const Object& o) {
    if (!o.definition) return;
    int64_t id = out.IdOf(o.definition);
    if (!id) return;
    out.Key("definition");
    out.Int(id);
}

void ReadDefinition(const Json& v, Object&, FieldIn& in) { in.Refer(WholeNumber(v, 1, INT64_MAX, "definition")); }

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kZField = {"z", WriteZ, ReadZ, true};
extern const FieldSpec kDefinitionField = {"definition", WriteDefinition, ReadDefinition, true};

namespace {
const FieldSpec* const kFields[] = {&kRectField, &kZField, &kDefinitionField};
}

// Registered in Kinds.cpp.
extern const Kind kSymbolKind = {kObjSymbol, "symbol", kFillsBox | kBoxed, BoxOutline, Move, RotateBoxCentre, Svg,
    ZRange, kObjNone, kFields, 3};

}  // namespace standin
