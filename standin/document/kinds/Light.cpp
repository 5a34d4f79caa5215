// Lights: a point in 3D and what the light does there. Drawn as a small sun;
// a directional light adds an arrow the way it shines, whose length is the
// cosine of its elevation (a light straight overhead has none), and its
// elevation in degrees.
#include <cmath>
#include <cstdio>
#include <string>

#include "geometry/CoordMath.h"
#include "host/KTLights.h"
#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/LightData.h"

namespace standin {

const char LightData::kTag = 0;

namespace {

const char kSunInk[] = "#d07000";
const double kArrowPixels = 80;  // a light on the horizon

// Plan unit vector of a direction counter-clockwise from +y.
XCoordPt Heading(double radians) { return XCoordPt(-std::sin(radians), std::cos(radians)); }

// A light with no 3D point draws nothing and returns false. Only the first point is used as the
// light's place.
bool Svg(SvgCanvas& c, const Object& o, int depth) {
    if (o.pts3.empty()) return false;
    SvgOut& out = c.out();
    // Every size below is a pixel count times u, so the sun and arrow keep one size on the picture
    // at any zoom.
    const double u = c.UnitsPerPixel();
    const double x = o.pts3[0].x, y = o.pts3[0].y;
    c.Indent(depth);
    out << "<g data-light-kind=\"";
    out.Int(o.Data<LightData>().kind) << "\" stroke=\"" << kSunInk << "\" fill=\"none\"";
    // A light that is off is drawn with a dashed outline.
    if (!o.Data<LightData>().on) out << " stroke-dasharray=\"" << "2 2" << '"';
    c.ClassAttr(o);
    out << ">\n";
    c.Indent(depth + 1);
    out << "<circle cx=\"";
    out.Num(x) << "\" cy=\"";
    // SVG's y runs downward, so the plan y is negated.
    out.Num(-y) << "\" r=\"";
    out.Num(5 * u) << "\" fill=\"#ffd040\" stroke-width=\"";
    out.Num(u) << "\"/>\n";
    // Eight rays.
    c.Indent(depth + 1);
    out << "<path stroke-width=\"";
    out.Num(u) << "\" d=\"";
    for (int i = 0; i < 8; ++i) {
        // i * pi / 4 gives a ray every 45 degrees. Heading(0) is (0, 1), so the first ray points
        // along +y, and each ray runs from 7 to 10 pixels out.
        const XCoordPt d = Heading(i * kPi / 4);
        out << 'M';
        c.Pt(x + d.x * 7 * u, y + d.y * 7 * u);
        out << 'L';
        c.Pt(x + d.x * 10 * u, y + d.y * 10 * u);
    }
    out << "\"/>\n";
    // Only kind 0 gets the arrow and the label, and only when both angles are finite; NaN or
    // infinite angles skip them.
    if (o.Data<LightData>().kind == 0 && std::isfinite(o.Data<LightData>().direction) && std::isfinite(o.Data<LightData>().elevation)) {
        const XCoordPt d = Heading(o.Data<LightData>().direction);
        // n is d turned a quarter turn counter-clockwise; it spreads the arrowhead's two barbs to
        // either side of the shaft.
        const XCoordPt n(-d.y, d.x);
        // For example, an elevation of pi/3 gives 40 pixels, and pi/2 gives about 0. An elevation
        // past pi/2 makes the cosine negative, so the arrow points the other way.
        const double len = kArrowPixels * u * std::cos(o.Data<LightData>().elevation);
        const XCoordPt tip(x + d.x * len, y + d.y * len);
        c.Indent(depth + 1);
        out << "<path data-direction=\"";
        out.Num(o.Data<LightData>().direction * 180 / kPi) << "\" stroke-width=\"";
        out.Num(1.5 * u) << "\" d=\"M";
        c.Pt(x, y);
        out << 'L';
        c.Pt(tip.x, tip.y);
        // A shaft of 2 pixels or less gets no head, which covers a light nearly overhead.
        if (std::fabs(len) > 2 * u) {
            // The head takes the sign of len, so its barbs still lean back from the tip toward the
            // light when the arrow is reversed.
            const double head = 7 * u * (len < 0 ? -1 : 1);
            out << 'M';
            // Each barb ends 7 pixels back from the tip and 3.5 pixels to one side.
            c.Pt(tip.x - d.x * head + n.x * head * 0.5, tip.y - d.y * head + n.y * head * 0.5);
            out << 'L';
            c.Pt(tip.x, tip.y);
            out << 'L';
            c.Pt(tip.x - d.x * head - n.x * head * 0.5, tip.y - d.y * head - n.y * head * 0.5);
        }
        out << "\"/>\n";
        c.Indent(depth + 1);
        out << "<text x=\"";
        out.Num(x + 12 * u) << "\" y=\"";
        // The label sits 12 pixels right of the light and 12 pixels above it, with y negated as
        // for the circle.
        out.Num(-(y - 12 * u)) << "\" font-family=\"sans-serif\" font-size=\"";
        out.Num(11 * u) << "\" stroke=\"none\" fill=\"" << kSunInk << "\">elevation ";
        char text[32];
        // Converts radians to degrees with one decimal; for example 0.5 becomes "28.6". The bytes
        // after it are the UTF-8 degree sign.
        std::snprintf(text, sizeof text, "%.1f", o.Data<LightData>().elevation * 180 / kPi);
        out << text << "\xC2\xB0</text>\n";
    }
    c.Indent(depth);
    out << "</g>\n";
    return true;
}

// A turn of the drawing turns where the light shines with it.
void Rotate(Object& o, const Turn& t) {
    RotatePoints(o, t);
    // Degrees are converted to radians and added with no wrapping, so the direction can grow past
    // 2 pi.
    o.Edit<LightData>().direction += t.degrees * kPi / 180;
}

// "light": {"kind": k, "direction": radians, "elevation": radians, "on": b,
// "shadows": b, "brightness": x, "color": [r, g, b]}
void WriteLight(FieldOut& out, const Object& o) {
    // Other object types write nothing for this field.
    if (o.type != kObjLight) return;
    const LightData& l = o.Data<LightData>();
    out.Key("light");
    out.Raw("{\"kind\": ");
    out.Int(l.kind);
    out.Raw(", \"direction\": ");
    out.Double(l.direction);
    out.Raw(", \"elevation\": ");
    out.Double(l.elevation);
    // Every member is written, defaults included, unlike the layer fields.
    out.Raw(l.on ? ", \"on\": true" : ", \"on\": false");
    out.Raw(l.shadows ? ", \"shadows\": true" : ", \"shadows\": false");
    out.Raw(", \"brightness\": ");
    out.Double(l.brightness);
    out.Raw(", \"color\": [");
    for (int i = 0; i < 3; ++i) {
        if (i) out.Raw(", ");
        out.Double(l.color[i]);
    }
    out.Raw("]}");
}

void ReadLight(const Json& v, Object& o, FieldIn&) {
    if (!v.is_object()) throw JsonBad{"", "light is an object: kind, direction, elevation, on, shadows, brightness, color"};
    // Any key besides the seven listed is rejected.
    OnlyKeys(v, "", {"kind", "direction", "elevation", "on", "shadows", "brightness", "color"}, "light");
    // Starts from the defaults (kind 0, on, no shadows, brightness 1, white). A missing key takes
    // its default, not the light's current value.
    LightData l;
    if (v.contains("kind")) l.kind = static_cast<int16_t>(WholeNumber(v["kind"], INT16_MIN, INT16_MAX, "a light kind", "/kind"));
    if (v.contains("direction")) l.direction = FiniteReal(v["direction"], "a direction");
    if (v.contains("elevation")) l.elevation = FiniteReal(v["elevation"], "an elevation");
    if (v.contains("on")) l.on = Flag(v["on"], "on");
    if (v.contains("shadows")) l.shadows = Flag(v["shadows"], "shadows");
    if (v.contains("brightness")) l.brightness = FiniteReal(v["brightness"], "a brightness");
    if (v.contains("color")) {
        const Json& c = v["color"];
        if (!c.is_array() || c.size() != 3) throw JsonBad{"/color", "a light's colour is [red, green, blue]"};
        // Colour components must be finite, but they are not limited to 0 to 1 here.
        for (size_t i = 0; i < 3; ++i) l.color[i] = FiniteReal(c[i], "a colour component");
    }
    // The whole LightData is replaced only after every key has passed.
    o.Edit<LightData>() = l;
}

// Its kind (a short), direction and elevation (reals); the kind is the
// host's to set when the light is made.
std::string NoVariable(int16_t variable) { return "a light has no variable " + std::to_string(variable); }

// An empty string means success; anything else is the error message.
std::string GetVariable(const Object& o, int16_t variable, TVariableBlock& value) {
    const LightData& l = o.Data<LightData>();
    switch (variable) {
        case kVarLightKind: value.SetShort(l.kind); return {};
        case kVarLightDirection: value.SetReal(l.direction); return {};
        case kVarLightElevation: value.SetReal(l.elevation); return {};
        default: return NoVariable(variable);
    }
}

std::string SetVariable(Object& o, int16_t variable, const TVariableBlock& value) {
    if (variable != kVarLightKind && variable != kVarLightDirection && variable != kVarLightElevation)
        return NoVariable(variable);
    // The kind can be read through variables but not set.
    if (variable == kVarLightKind) return "a light's kind is set when it is made";
    // Direction and elevation take only a finite value of real type; a short or a NaN is refused.
    if (value.fType != TVariableBlock::kReal || !std::isfinite(value.Real()))
        return "variable " + std::to_string(variable) + " takes a finite real";
    (variable == kVarLightDirection ? o.Edit<LightData>().direction : o.Edit<LightData>().elevation) = value.Real();
    return {};
}

}  // namespace

// Registered in Kinds.cpp.
extern const FieldSpec kLightField = {"light", WriteLight, ReadLight, false};

namespace {
const FieldSpec* const kFields[] = {&kPoints3Field, &kLightField};
}

constexpr Kind kLightKind = Kind(kObjLight, "light")
    .Moves(MovePoints).Rotates(Rotate).Draws(Svg).ZRange(PointsZRange).Fields(kFields)
    .Variables(GetVariable, SetVariable);
const KindRegistration kLightRegistered(kLightKind);

}  // namespace standin
