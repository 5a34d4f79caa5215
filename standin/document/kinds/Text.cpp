// Text blocks: the text in a box, lines split at carriage returns.
#include <algorithm>
#include <cmath>

#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/TextData.h"
#include "standin/toolbox/FontEngine.h"

namespace standin {

const char TextData::kTag = 0;

bool TurnedBoxAtCentre(const CoordRect& box, const Turn& t, CoordRect* out) {
    XCoordPt mid((box.left + static_cast<double>(box.right)) / 2, (box.top + static_cast<double>(box.bottom)) / 2);
    XCoordPt m = t.Rot(mid.x, mid.y);
    // Across the range the centre's way is longer than a coordinate.
    int64_t dx = std::llround(m.x - mid.x), dy = std::llround(m.y - mid.y);
    CoordRect r;
    if (!AddCoord(box.left, dx, &r.left) || !AddCoord(box.right, dx, &r.right) || !AddCoord(box.top, dy, &r.top) ||
        !AddCoord(box.bottom, dy, &r.bottom))
        return false;
    *out = r;
    return true;
}

// The box turns about the centre; the text itself stays upright. The host
// refuses a turn whose box would leave the range before it gets here.
void RotateBoxCentre(Object& o, const Turn& t) { TurnedBoxAtCentre(o.rect, t, &o.rect); }

namespace {

bool Svg(SvgCanvas& c, const Object& o, int depth) {
    SvgOut& out = c.out();
    std::vector<std::string> lines(1);
    for (char ch : o.Data<TextData>().text) {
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
    // A text with a size of its own is set at it, in its font and style,
    // its lines spacing half lines apart, turned about the box's centre.
    double step = size;
    const bool sized = o.Data<TextData>().textSize > 0;
    if (sized) {
        size = o.Data<TextData>().textSize;
        step = size * 1.2 * (o.Data<TextData>().spacing ? o.Data<TextData>().spacing / 2.0 : 1.0);
    }
    {
        // The box the lines take as drawn: from the anchor at the left, as
        // wide as the face sets the longest, turned with the text; one that
        // would overlap another label is left out.
        const TextData& d = o.Data<TextData>();
        double ems = 0;
        for (const std::string& line : lines)
            ems = std::max(ems, sized ? TextAdvanceEms(line, d.font, d.textStyle & 3) : TextAdvanceEms(line, 1, 0));
        const double right = l + size * ems;
        const double bottom = t - (lines.size() > 1 ? step * static_cast<double>(lines.size() - 1) : 0) - size;
        SvgCanvas::LabelBox drawn = {XCoordPt(l, bottom), XCoordPt(right, bottom), XCoordPt(right, t), XCoordPt(l, t)};
        if (sized && o.Data<TextData>().textAngle != 0) {
            const Turn turn(XCoordPt((o.rect.left + static_cast<double>(o.rect.right)) / 2,
                                     (o.rect.top + static_cast<double>(o.rect.bottom)) / 2),
                            o.Data<TextData>().textAngle);
            for (XCoordPt& p : drawn) p = turn.Rot(p.x, p.y);
        }
        if (!c.ClaimLabel(drawn)) return true;
    }
    std::string color;
    if (!PatternColor(o.penPat == 0 ? 2 : o.penPat, o.color.penFore, o.color.penBack, color)) color = "#000000";
    c.Indent(depth);
    out << "<text x=\"";
    out.Num(l) << "\" y=\"";
    out.Num(-(t - size * 0.8)) << "\" font-family=\"";
    out << (!sized || (o.Data<TextData>().font != 2 && o.Data<TextData>().font != 3) ? "sans-serif" : o.Data<TextData>().font == 2 ? "serif" : "monospace") << "\" font-size=\"";
    out.Num(size) << '"';
    if (sized && (o.Data<TextData>().textStyle & 1)) out << " font-weight=\"bold\"";
    if (sized && (o.Data<TextData>().textStyle & 2)) out << " font-style=\"italic\"";
    if (sized && o.Data<TextData>().textAngle != 0) {
        out << " transform=\"rotate(";
        out.Num(-o.Data<TextData>().textAngle) << ' ';
        out.Num((o.rect.left + static_cast<double>(o.rect.right)) / 2) << ' ';
        out.Num(-(o.rect.top + static_cast<double>(o.rect.bottom)) / 2) << ")\"";
    }
    out << " stroke=\"none\" fill=\"" << color << '"';
    c.ClassAttr(o);
    out << '>';
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines.size() == 1) {
            out.Text(lines[i]);
            break;
        }
        out << "<tspan x=\"";
        out.Num(l) << "\" y=\"";
        const double down = sized ? size * 0.8 + step * static_cast<double>(i) : size * (0.8 + static_cast<double>(i));
        out.Num(-(t - down)) << "\">";
        out.Text(lines[i]) << "</tspan>";
    }
    out << "</text>\n";
    return true;
}

void WriteText(FieldOut& out, const Object& o) {
    if (o.Data<TextData>().text.empty()) return;
    out.Key("text");
    out.Str(o.Data<TextData>().text);
}

void ReadText(const Json& v, Object& o, FieldIn&) { o.Edit<TextData>().text = Text(v, "text"); }

// "font": [number, style bits, size, angle, spacing], left out when all are
// a fresh text's.
void WriteFont(FieldOut& out, const Object& o) {
    const Object& f = FreshObject();
    if (o.Data<TextData>().font == f.Data<TextData>().font && o.Data<TextData>().textStyle == f.Data<TextData>().textStyle && o.Data<TextData>().textSize == f.Data<TextData>().textSize && o.Data<TextData>().textAngle == f.Data<TextData>().textAngle &&
        o.Data<TextData>().spacing == f.Data<TextData>().spacing)
        return;
    out.Key("font");
    out.Ints({o.Data<TextData>().font, o.Data<TextData>().textStyle, o.Data<TextData>().textSize, o.Data<TextData>().textAngle, o.Data<TextData>().spacing});
}

void ReadFont(const Json& v, Object& o, FieldIn&) {
    if (!v.is_array() || v.size() != 5) throw JsonBad{"", "font is [number, style bits, size, angle, spacing]"};
    o.Edit<TextData>().font = static_cast<int16_t>(WholeNumber(v[0], INT16_MIN, INT16_MAX, "a font number", "/0"));
    o.Edit<TextData>().textStyle = static_cast<uint8_t>(WholeNumber(v[1], 0, 255, "style bits", "/1"));
    o.Edit<TextData>().textSize = Coord(v[2], "/2");
    o.Edit<TextData>().textAngle = static_cast<int16_t>(WholeNumber(v[3], INT16_MIN, INT16_MAX, "an angle", "/3"));
    o.Edit<TextData>().spacing = static_cast<uint8_t>(WholeNumber(v[4], 0, 255, "a spacing in half lines", "/4"));
}

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kTextField = {"text", WriteText, ReadText, true};
extern const FieldSpec kFontField = {"font", WriteFont, ReadFont, false};

namespace {
const FieldSpec* const kFields[] = {&kRectField, &kTextField, &kFontField};
}

namespace {

// The text as Windows-1252 bytes (characters it lacks become '?'); line
// feeds become carriage returns.
std::string Windows1252Chars(const Object& o) {
    const std::string& utf8 = o.Data<TextData>().text;
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t c = static_cast<uint8_t>(utf8[i]);
        uint32_t cp = c;
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (len > 1 && i + len <= utf8.size()) {
            cp = c & (0x7F >> len);
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        } else if (len > 1) {
            len = 1;
            cp = '?';
        }
        i += len;
        char b = '?';
        if (cp == '\n') b = '\r';
        else if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) b = static_cast<char>(cp);
        else
            for (int k = 0x80; k < 0xA0; ++k)
                if (Windows1252ToUnicode(static_cast<uint8_t>(k)) == cp) b = static_cast<char>(k);
        out += b;
    }
    return out;
}

// The box upright, the set text's numbers, the characters' block and where
// each line starts in it.
std::vector<uint8_t> Record(const Object& o, const std::string& chars, Handle charsBlock) {
    std::vector<int32_t> starts{0};
    for (size_t i = 0; i < chars.size(); ++i)
        if (chars[i] == '\r' && i + 1 < chars.size()) starts.push_back(static_cast<int32_t>(i + 1));
    std::vector<uint8_t> b(kTextStarts + 2 * starts.size(), 0);
    CoordRect r;
    r.top = std::max(o.rect.top, o.rect.bottom);
    r.bottom = std::min(o.rect.top, o.rect.bottom);
    r.left = std::min(o.rect.left, o.rect.right);
    r.right = std::max(o.rect.left, o.rect.right);
    const TextData& t = o.Data<TextData>();
    PutLittle32(b, kTextBounds, r.top);
    PutLittle32(b, kTextBounds + 4, r.left);
    PutLittle32(b, kTextBounds + 8, r.bottom);
    PutLittle32(b, kTextBounds + 12, r.right);
    PutLittle32(b, kTextSize, t.textSize);
    PutLittle16(b, kTextFont, t.font);
    b[kTextStyleBits] = t.textStyle;
    PutLittle32(b, kTextWidth, static_cast<int64_t>(r.right) - r.left);
    PutLittle32(b, kTextHeight, static_cast<int64_t>(r.top) - r.bottom);
    PutLittle16(b, kTextCount, static_cast<int32_t>(std::min<size_t>(chars.size(), 32767)));
    PutLittle16(b, kTextAngle, t.textAngle);
    b[kTextSpacing] = t.spacing;
    PutLittle32(b, kTextChars, charsBlock);
    PutLittle16(b, kTextLines, static_cast<int32_t>(starts.size()));
    for (size_t i = 0; i < starts.size(); ++i) PutLittle16(b, kTextStarts + 2 * i, starts[i]);
    return b;
}

}  // namespace

constexpr Kind kTextKind = Kind(kObjText, "text", kFillsBox | kBoxed)
    .Outline(BoxOutline).Moves(MovePointsAndBox).Rotates(RotateBoxCentre).Draws(Svg).Fields(kFields)
    .MadeRecord(Record, Windows1252Chars);
const KindRegistration kTextRegistered(kTextKind);

}  // namespace standin
