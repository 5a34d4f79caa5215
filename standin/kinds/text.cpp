// Text blocks: the text in a box, lines split at carriage returns.
#include <algorithm>
#include <cmath>

#include "standin/SvgCanvas.h"
#include "standin/kinds/Kind.h"

namespace standin {

// The box turns about the centre; the text itself stays upright.
void RotateBoxCentre(Object& o, const Turn& t) {
    XCoordPt mid((o.rect.left + static_cast<double>(o.rect.right)) / 2, (o.rect.top + static_cast<double>(o.rect.bottom)) / 2);
    XCoordPt m = t.Rot(mid.x, mid.y);
    o.rect.MoveBy(CoordPt(Round(m.x - mid.x), Round(m.y - mid.y)));
}

namespace {

bool Svg(SvgCanvas& c, const Object& o, int depth) {
    SvgOut& out = c.out();
    std::vector<std::string> lines(1);
    for (char ch : o.text) {
        if (ch == '\r' || ch == '\n') lines.emplace_back();
        else lines.back() += ch;
    }
    double l = std::min(o.rect.left, o.rect.right), t = std::max(o.rect.top, o.rect.bottom);
    double height = std::fabs(static_cast<double>(o.rect.top) - o.rect.bottom);
    double width = std::fabs(static_cast<double>(o.rect.right) - o.rect.left);
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, line.size());
    // The lines fill the block: its height shared among them, and the
    // longest no wider than the block at six tenths of the size a character.
    double size = height > 0 ? height / lines.size() : 12 * c.UnitsPerPixel();
    if (width > 0 && longest > 0) size = std::min(size, width / (0.6 * longest));
    std::string color;
    if (!PatternColor(o.penPat == 0 ? 2 : o.penPat, o.color.penFore, o.color.penBack, color)) color = "#000000";
    c.Indent(depth);
    out << "<text x=\"";
    out.Num(l) << "\" y=\"";
    out.Num(-(t - size * 0.8)) << "\" font-family=\"sans-serif\" font-size=\"";
    out.Num(size) << "\" stroke=\"none\" fill=\"" << color << '"';
    c.ClassAttr(o);
    out << '>';
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines.size() == 1) {
            out.Text(lines[i]);
            break;
        }
        out << "<tspan x=\"";
        out.Num(l) << "\" y=\"";
        out.Num(-(t - size * (0.8 + static_cast<double>(i)))) << "\">";
        out.Text(lines[i]) << "</tspan>";
    }
    out << "</text>\n";
    return true;
}

void WriteText(FieldOut& out, const Object& o) {
    if (o.text.empty()) return;
    out.Key("text");
    out.Str(o.text);
}

void ReadText(const Json& v, Object& o, FieldIn&) { o.text = Text(v, "text"); }

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kTextField = {"text", WriteText, ReadText, true};

namespace {
const FieldSpec* const kFields[] = {&kRectField, &kTextField};
}

// Registered in Kinds.cpp.
extern const Kind kTextKind = {kObjText, "text", kFillsBox | kBoxed, BoxOutline, MovePointsAndBox, RotateBoxCentre, Svg,
    nullptr, kObjNone, kFields, 2};

}  // namespace standin
