// The SVG plan view: well-formed XML, one group per layer, every visible
// object drawn where it lies (y flipped), colours from the palette, line
// weights, text, and the extent framed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "standin/toolbox/FontEngine.h"
#include "standin/runner/IsoSvg.h"
#include "standin/runner/Svg.h"
#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/QuarterArcData.h"
#include "standin/document/kinds/RoundRectData.h"
#include "standin/document/kinds/TextData.h"
#include "standin/document/kinds/LayerData.h"
#include "standin/document/kinds/WallData.h"
#include "standin/document/kinds/Walls.h"

using namespace standin;

namespace {

// ---------------------------------------------------------------- a small XML checker

struct Element {
    std::string name;
    std::map<std::string, std::string> attrs;
    std::string text;  // character data directly inside, entities resolved
    std::vector<Element> kids;
};

// Parses a whole document: an optional declaration, comments, one root
// element. Refuses what XML refuses: bad nesting, unquoted or repeated
// attributes, a raw '<' or a stray '&' in text or values, unknown entities,
// control characters, content after the root.
class XmlChecker {
public:
    explicit XmlChecker(std::string s) : fS(std::move(s)) {}

    bool Parse(Element& root) {
        try {
            Skip();
            if (Starts("<?xml")) {
                size_t e = fS.find("?>", fI);
                if (e == std::string::npos) throw std::string("unclosed declaration");
                fI = e + 2;
            }
            Misc();
            if (!Starts("<")) throw std::string("no root element");
            root = ParseElement();
            Misc();
            if (fI != fS.size()) throw std::string("content after the root element");
            return true;
        } catch (const std::string& e) {
            error = e + " at " + std::to_string(fI);
            return false;
        }
    }
    std::string error;

private:
    std::string fS;
    size_t fI = 0;

    bool Starts(const char* p) const { return fS.compare(fI, std::strlen(p), p) == 0; }
    void Skip() {
        while (fI < fS.size() && std::isspace(static_cast<unsigned char>(fS[fI]))) ++fI;
    }
    void Misc() {
        for (;;) {
            Skip();
            if (!Starts("<!--")) return;
            size_t e = fS.find("-->", fI);
            if (e == std::string::npos) throw std::string("unclosed comment");
            fI = e + 3;
        }
    }
    static bool NameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.';
    }
    std::string Name() {
        size_t b = fI;
        if (fI >= fS.size() || !(std::isalpha(static_cast<unsigned char>(fS[fI])) || fS[fI] == '_' || fS[fI] == ':'))
            throw std::string("bad name");
        while (fI < fS.size() && NameChar(fS[fI])) ++fI;
        return fS.substr(b, fI - b);
    }
    std::string Chars(char stop) {
        std::string out;
        while (fI < fS.size() && fS[fI] != stop) {
            unsigned char c = static_cast<unsigned char>(fS[fI]);
            if (c == '<') throw std::string("raw '<'");
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') throw std::string("control character");
            if (c == '&') {
                size_t semi = fS.find(';', fI);
                if (semi == std::string::npos) throw std::string("stray '&'");
                std::string ent = fS.substr(fI + 1, semi - fI - 1);
                static const std::map<std::string, std::string> named = {
                    {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}};
                auto it = named.find(ent);
                if (it != named.end()) out += it->second;
                else if (ent.size() > 1 && ent[0] == '#') out += '?';
                else throw std::string("unknown entity &" + ent + ";");
                fI = semi + 1;
                continue;
            }
            out += fS[fI++];
        }
        return out;
    }
    Element ParseElement() {
        ++fI;  // '<'
        Element e;
        e.name = Name();
        for (;;) {
            Skip();
            if (Starts("/>")) {
                fI += 2;
                return e;
            }
            if (Starts(">")) {
                ++fI;
                break;
            }
            std::string a = Name();
            Skip();
            if (!Starts("=")) throw std::string("attribute without value");
            ++fI;
            Skip();
            if (fI >= fS.size() || (fS[fI] != '"' && fS[fI] != '\'')) throw std::string("unquoted attribute");
            char q = fS[fI++];
            std::string v = Chars(q);
            if (fI >= fS.size()) throw std::string("unclosed attribute");
            ++fI;
            if (!e.attrs.emplace(a, v).second) throw std::string("repeated attribute " + a);
        }
        for (;;) {
            e.text += Chars('<');
            if (fI >= fS.size()) throw std::string("unclosed element " + e.name);
            if (Starts("</")) {
                fI += 2;
                if (Name() != e.name) throw std::string("mismatched end of " + e.name);
                Skip();
                if (!Starts(">")) throw std::string("bad end tag");
                ++fI;
                return e;
            }
            if (Starts("<!--")) {
                size_t end = fS.find("-->", fI);
                if (end == std::string::npos) throw std::string("unclosed comment");
                fI = end + 3;
                continue;
            }
            e.kids.push_back(ParseElement());
        }
    }
};

Element ParseSvg(const std::string& svg) {
    Element root;
    XmlChecker x(svg);
    EXPECT_TRUE(x.Parse(root)) << x.error;
    return root;
}

std::string Render(const Host& host) {
    std::ostringstream ss;
    WriteSvg(host, ss);
    return ss.str();
}

Object& Add(Host& host, int16_t type, ObjectHandle container = 0) {
    ObjectHandle h = host.Doc().NewObject(type);
    host.Doc().Append(h, container ? container : host.Doc().CurrentLayer());
    return *host.Doc().Obj(h);
}

void Collect(const Element& e, std::vector<const Element*>& out) {
    out.push_back(&e);
    for (const Element& k : e.kids) Collect(k, out);
}

std::vector<double> Numbers(const std::string& s) {
    std::vector<double> out;
    std::istringstream in(s);
    double d;
    while (in >> d) out.push_back(d);
    return out;
}

}  // namespace

TEST(XmlCheck, RefusesWhatIsNotWellFormed) {
    const char* bad[] = {
        "<a><b></a></b>",        "<a x=1/>",          "<a x='1' x='2'/>", "<a>1 < 2</a>",  "<a>AT&T</a>",
        "<a>&nbsp;</a>",         "<a/><b/>",          "<a>",               "text",          "<a x=\"<\"/>",
        "<a>\x01</a>",           "<a></A>",
    };
    for (const char* b : bad) {
        Element e;
        XmlChecker x(b);
        EXPECT_FALSE(x.Parse(e)) << b;
    }
    Element e;
    XmlChecker ok("<?xml version=\"1.0\"?>\n<a k='v' m=\"&lt;&amp;\"><!-- c --><b/>x &gt; y</a>\n");
    ASSERT_TRUE(ok.Parse(e)) << ok.error;
    EXPECT_EQ(e.attrs["m"], "<&");
    EXPECT_EQ(e.text, "x > y");
}

TEST(Palette, CubeFromWhiteThenRampsThenBlack) {
    auto hex = [](Rgb c) {
        char b[8];
        std::snprintf(b, sizeof b, "%02x%02x%02x", c.r, c.g, c.b);
        return std::string(b);
    };
    EXPECT_EQ(hex(PaletteColor(0)), "ffffff");
    EXPECT_EQ(hex(PaletteColor(5)), "ffff00");    // blue steps down first
    EXPECT_EQ(hex(PaletteColor(35)), "ff0000");   // then green, six steps of six
    EXPECT_EQ(hex(PaletteColor(180)), "00ffff");  // red down to none
    EXPECT_EQ(hex(PaletteColor(214)), "000033");  // the cube without its black
    EXPECT_EQ(hex(PaletteColor(215)), "ee0000");
    EXPECT_EQ(hex(PaletteColor(225)), "00ee00");
    EXPECT_EQ(hex(PaletteColor(244)), "000011");
    EXPECT_EQ(hex(PaletteColor(245)), "eeeeee");
    EXPECT_EQ(hex(PaletteColor(254)), "111111");
    EXPECT_EQ(hex(PaletteColor(255)), "000000");
}

// Colours are written as printf would write them: "#rrggbb", lower case.
TEST(Palette, PatternColoursAreThePalettesAsHex) {
    auto printed = [](Rgb c) {
        char b[8];
        std::snprintf(b, sizeof b, "#%02x%02x%02x", c.r, c.g, c.b);
        return std::string(b);
    };
    for (int i = 0; i < 256; ++i) {
        const uint8_t fore = static_cast<uint8_t>(i), back = static_cast<uint8_t>(255 - i);
        std::string c;
        ASSERT_TRUE(PatternColor(2, fore, back, c));
        EXPECT_EQ(c, printed(PaletteColor(fore))) << i;
        ASSERT_TRUE(PatternColor(1, fore, back, c));
        EXPECT_EQ(c, printed(PaletteColor(back))) << i;
    }
}

TEST(Svg, EveryVisibleObjectIsDrawnWhereItLies) {
    Host host;
    host.Doc().AddClass("Walls");
    Object& line = Add(host, kObjLine);
    line.verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(100, 50)}};
    line.classId = host.Doc().ClassId("Walls");
    Object& rect = Add(host, kObjRect);
    rect.rect = CoordRect(10, 40, 30, 20);  // left, top, right, bottom
    Object& oval = Add(host, kObjOval);
    oval.rect = CoordRect(0, 10, 20, 0);
    Object& arc = Add(host, kObjArc);
    arc.rect = CoordRect(-10, 10, 10, -10);
    arc.Edit<ArcData>().startAngle = 0;
    arc.Edit<ArcData>().sweepAngle = 90;
    Object& poly = Add(host, kObjPolygon);
    poly.verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(10, 0)}, Vertex{CoordPt(10, 10)}};
    poly.closed = true;
    Object& pline = Add(host, kObjPolyline);
    pline.verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(5, 5)}};
    Object& locus = Add(host, kObjLocus);
    locus.verts = {Vertex{CoordPt(7, 8)}};
    Object& p3 = Add(host, kObjPoly3D);
    p3.pts3 = {CoordPt3(1, 1, 100), CoordPt3(2, 3, 200)};
    Object& text = Add(host, kObjText);
    text.Edit<TextData>().text = "A < B & \"C\"";
    text.rect = CoordRect(0, 60, 100, 50);
    Object& group = Add(host, kObjGroup);
    Object& member = Add(host, kObjRect, group.handle);
    member.rect = CoordRect(1, 2, 3, 1);
    Object& hidden = Add(host, kObjLine);
    hidden.verts = {Vertex{CoordPt(-1000, -1000)}, Vertex{CoordPt(-999, -999)}};
    hidden.visible = false;
    Object& data = *host.Doc().Obj(host.NewDataObject(0x41424344, 30));
    host.Doc().Append(data.handle, host.Doc().CurrentLayer());
    ObjectHandle second = host.Doc().AddLayer("Second \"layer\"");
    Object& other = Add(host, kObjLocus, second);
    other.verts = {Vertex{CoordPt(100, 0)}};

    std::string svg = Render(host);
    Element root = ParseSvg(svg);
    ASSERT_EQ(root.name, "svg");
    std::vector<const Element*> layers;
    for (const Element& k : root.kids)
        if (k.name == "g") layers.push_back(&k);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->attrs.at("data-name"), "Layer-1");
    EXPECT_EQ(layers[1]->attrs.at("data-name"), "Second \"layer\"");

    const auto& k = layers[0]->kids;
    // line, rect, oval, arc, polygon, polyline, locus, 3D polygon, text, group;
    // the hidden line and the data object draw nothing.
    ASSERT_EQ(k.size(), 10u) << svg;
    EXPECT_EQ(k[0].name, "line");
    EXPECT_EQ(k[0].attrs.at("x1"), "0");
    EXPECT_EQ(k[0].attrs.at("y1"), "0");
    EXPECT_EQ(k[0].attrs.at("x2"), "100");
    EXPECT_EQ(k[0].attrs.at("y2"), "-50");  // y up in the drawing, down in SVG
    EXPECT_EQ(k[0].attrs.at("data-class"), "Walls");
    EXPECT_EQ(k[1].name, "rect");
    EXPECT_EQ(k[1].attrs.at("x"), "10");
    EXPECT_EQ(k[1].attrs.at("y"), "-40");
    EXPECT_EQ(k[1].attrs.at("width"), "20");
    EXPECT_EQ(k[1].attrs.at("height"), "20");
    EXPECT_EQ(k[2].name, "ellipse");
    EXPECT_EQ(Numbers(k[2].attrs.at("cx") + " " + k[2].attrs.at("cy") + " " + k[2].attrs.at("rx") + " " +
                      k[2].attrs.at("ry")),
              (std::vector<double>{10, -5, 10, 5}));
    // A quarter turn counter-clockwise from (10, 0) to (0, 10): in SVG's
    // y-down frame that is the negative sweep direction.
    EXPECT_EQ(k[3].name, "path");
    EXPECT_EQ(k[3].attrs.at("d"), "M10 0A10 10 0 0 0 0 -10");
    EXPECT_EQ(k[4].attrs.at("d"), "M0 0L10 0L10 -10L0 0Z");
    EXPECT_EQ(k[5].attrs.at("d"), "M0 0L5 -5");
    EXPECT_EQ(k[6].name, "path");  // a locus: a cross on it (see LociAreCrossesOfAFixedPixelSize)
    EXPECT_EQ(k[7].attrs.at("d"), "M1 -1L2 -3");      // the 3D polygon seen from above
    EXPECT_EQ(k[8].name, "text");
    EXPECT_EQ(k[8].text, "A < B & \"C\"");
    EXPECT_EQ(k[8].attrs.at("x"), "0");
    EXPECT_EQ(k[8].attrs.at("font-size"), "10");  // the block's height, one line, and it fits the width
    EXPECT_EQ(k[9].name, "g");
    ASSERT_EQ(k[9].kids.size(), 1u);
    EXPECT_EQ(k[9].kids[0].attrs.at("y"), "-2");
    ASSERT_EQ(layers[1]->kids.size(), 1u);
}

TEST(Svg, TextFillsItsBlock) {
    Host host;
    Object& narrow = Add(host, kObjText);
    narrow.Edit<TextData>().text = "abcd";  // four characters at 0.6 of the size in a block 12 wide: size 5
    narrow.rect = CoordRect(0, 10, 12, 0);
    Object& lines = Add(host, kObjText);
    lines.Edit<TextData>().text = "a\rb\rc";  // three lines share a block 30 high: size 10 each
    lines.rect = CoordRect(200, 30, 300, 0);
    Element root = ParseSvg(Render(host));
    const Element& layer = root.kids.back();
    ASSERT_EQ(layer.kids.size(), 2u);
    EXPECT_EQ(layer.kids[0].attrs.at("font-size"), "5");
    EXPECT_EQ(layer.kids[1].attrs.at("font-size"), "10");
    ASSERT_EQ(layer.kids[1].kids.size(), 3u);
    EXPECT_EQ(layer.kids[1].kids[2].name, "tspan");
    EXPECT_EQ(layer.kids[1].kids[2].text, "c");
    // The baselines step down a line at a time from the block's top.
    EXPECT_NEAR(std::stod(layer.kids[1].kids[2].attrs.at("y")) - std::stod(layer.kids[1].kids[1].attrs.at("y")), 10, 1e-3);
}

TEST(Svg, ViewBoxFramesTheExtentWithItsYFlipped) {
    Host host;
    Object& a = Add(host, kObjLine);
    a.verts = {Vertex{CoordPt(-200, 100)}, Vertex{CoordPt(800, 600)}};
    Element root = ParseSvg(Render(host));
    std::vector<double> vb = Numbers(root.attrs.at("viewBox"));
    ASSERT_EQ(vb.size(), 4u);
    // The drawing spans x -200..800 and y 100..600, so SVG y -600..-100.
    EXPECT_LT(vb[0], -200);
    EXPECT_LT(vb[1], -600);
    EXPECT_GT(vb[0] + vb[2], 800);
    EXPECT_GT(vb[1] + vb[3], -100);
    // With a small margin only: the drawing fills most of the picture.
    EXPECT_LT(vb[2], 1000 * 1.2);
    // The picture keeps the drawing's proportions.
    double w = std::stod(root.attrs.at("width")), h = std::stod(root.attrs.at("height"));
    EXPECT_NEAR(w / h, vb[2] / vb[3], 0.01);
}

TEST(Svg, PenFillAndWeightComeFromTheObject) {
    Host host;
    Object& plain = Add(host, kObjRect);
    plain.rect = CoordRect(0, 10, 10, 0);
    Object& styled = Add(host, kObjRect);
    styled.rect = CoordRect(20, 10, 30, 0);
    styled.color = ObjectColor{35, 0, 215, 0};  // fill red, pen the first red of the ramp
    styled.fillPat = 2;
    styled.lineWeight = 14;
    Object& noPen = Add(host, kObjRect);
    noPen.rect = CoordRect(40, 10, 50, 0);
    noPen.penPat = 0;
    noPen.fillPat = 1;  // the background colour: fill back, black here

    Element root = ParseSvg(Render(host));
    const Element& layer = root.kids.back();
    ASSERT_EQ(layer.kids.size(), 3u);
    // The layer carries the defaults: black pen, no fill.
    EXPECT_EQ(layer.attrs.at("stroke"), "#000000");
    EXPECT_EQ(layer.attrs.at("fill"), "none");
    EXPECT_EQ(layer.kids[0].attrs.count("stroke"), 0u);
    EXPECT_EQ(layer.kids[0].attrs.count("fill"), 0u);
    EXPECT_EQ(layer.kids[1].attrs.at("stroke"), "#ee0000");
    EXPECT_EQ(layer.kids[1].attrs.at("fill"), "#ff0000");
    EXPECT_NEAR(std::stod(layer.kids[1].attrs.at("stroke-width")), 2 * std::stod(layer.attrs.at("stroke-width")),
                1e-6);
    EXPECT_EQ(layer.kids[2].attrs.at("stroke"), "none");
    EXPECT_EQ(layer.kids[2].attrs.at("fill"), "#000000");
}

// Each object names its own class, whatever the objects before it named:
// names XML must escape, classes in turn and back again, none, and an id
// the drawing has no class for (an empty name).
TEST(Svg, EachObjectNamesItsOwnClass) {
    Host host;
    const int32_t amp = host.Doc().AddClass("Cut & \"fill\"");
    const int32_t angle = host.Doc().AddClass("<slope>");
    const struct {
        int32_t id;
        const char* named;  // nullptr: no data-class
    } kCases[] = {{amp, "Cut & \"fill\""}, {angle, "<slope>"}, {amp, "Cut & \"fill\""}, {0, nullptr},
                  {angle, "<slope>"},         {999, ""},          {angle, "<slope>"}};
    int32_t x = 0;
    for (const auto& c : kCases) {
        Object& r = Add(host, kObjRect);
        r.rect = CoordRect(x, 10, x + 5, 0);
        r.classId = c.id;
        x += 10;
    }
    Element root = ParseSvg(Render(host));
    const Element& layer = root.kids.back();
    ASSERT_EQ(layer.kids.size(), std::size(kCases));
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const auto& attrs = layer.kids[i].attrs;
        if (!kCases[i].named) EXPECT_EQ(attrs.count("data-class"), 0u) << i;
        else if (attrs.count("data-class")) EXPECT_EQ(attrs.at("data-class"), kCases[i].named) << i;
        else ADD_FAILURE() << "object " << i << " names no class";
    }
}

TEST(Svg, ManyObjectsStreamOutWellFormed) {
    Host host;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        Object& o = Add(host, i % 2 ? kObjLine : kObjLocus);
        o.verts = {Vertex{CoordPt(i, i % 97)}, Vertex{CoordPt(i + 3, 0)}};
        if (i % 2 == 0) o.verts.resize(1);
    }
    Element root = ParseSvg(Render(host));
    ASSERT_FALSE(root.kids.empty());
    std::vector<const Element*> all;
    Collect(root.kids.back(), all);
    EXPECT_EQ(all.size(), static_cast<size_t>(n) + 1);  // the layer and each object
}

TEST(Svg, EmptyDrawingIsStillAPicture) {
    Host host;
    Element root = ParseSvg(Render(host));
    EXPECT_EQ(root.name, "svg");
    EXPECT_EQ(Numbers(root.attrs.at("viewBox")).size(), 4u);
}

TEST(Svg, EachKindWithPlanGeometryGivesOneElement) {
    struct Case {
        int16_t type;
        const char* element;
        void (*setUp)(Object&);
    };
    const Case cases[] = {
        {kObjLine, "line", [](Object& o) { o.verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(4, 4)}}; }},
        {kObjRect, "rect", [](Object& o) { o.rect = CoordRect(0, 4, 4, 0); }},
        {kObjOval, "ellipse", [](Object& o) { o.rect = CoordRect(0, 4, 4, 0); }},
        {kObjPolygon, "path", [](Object& o) { o.verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(4, 0)}, Vertex{CoordPt(4, 4)}}; }},
        {kObjArc, "path", [](Object& o) { o.rect = CoordRect(0, 4, 4, 0); o.Edit<ArcData>().sweepAngle = 180; }},
        {kObjPolyVariant, "path", [](Object& o) { o.verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(4, 0)}}; }},
        {kObjLocus3D, "path", [](Object& o) { o.pts3 = {CoordPt3(1, 1, 9)}; }},
        {kObjText, "text", [](Object& o) { o.Edit<TextData>().text = "t"; o.rect = CoordRect(0, 4, 4, 0); }},
        {kObjGroup, "g", [](Object&) {}},
        {kObjQuarterArc, "path", [](Object& o) { o.rect = CoordRect(0, 4, 4, 0); o.Edit<QuarterArcData>().quadrant = 2; }},
        {kObjRoundRect, "path", [](Object& o) { o.rect = CoordRect(0, 4, 8, 0); o.Edit<RoundRectData>().xDiam = o.Edit<RoundRectData>().yDiam = 2; }},
        {kObjSymbol, "g", [](Object& o) { o.rect = CoordRect(0, 4, 4, 0); o.name = "S"; }},
        {kObjLocus, "path", [](Object& o) { o.verts = {Vertex{CoordPt(2, 2)}}; }},
        {kObjPolyline, "path", [](Object& o) { o.verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(4, 1), kVertexArc, 1}, Vertex{CoordPt(8, 0)}}; }},
        {kObjPoly3D, "path", [](Object& o) { o.pts3 = {CoordPt3(0, 0, 1), CoordPt3(4, 0, 2), CoordPt3(4, 4, 3)}; o.closed = true; }},
        {kObjWall, "g", [](Object& o) { o.verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(8, 0)}}; }},
        {kObjLight, "g", [](Object& o) { o.pts3 = {CoordPt3(2, 2, 50)}; }},  // a sun and its arrow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Host host;
        Object& o = Add(host, c.type);
        c.setUp(o);
        if (c.type == kObjGroup) Add(host, kObjLocus, o.handle).verts = {Vertex{CoordPt(1, 1)}};
        std::string svg = Render(host);
        Element root = ParseSvg(svg);
        const Element& layer = root.kids.back();
        ASSERT_EQ(layer.kids.size(), 1u) << svg;
        EXPECT_EQ(layer.kids[0].name, c.element) << svg;
        if (layer.kids[0].name == "path") {
            EXPECT_FALSE(layer.kids[0].attrs.at("d").empty());
        }
    }
    // Kinds without plan geometry draw nothing.
    for (int16_t t : {kObjLayerRef, kObjRecord, kObjTextStyle, kObjSymbolDef}) {
        Host host;
        Add(host, t).rect = CoordRect(0, 4, 4, 0);
        Element root = ParseSvg(Render(host));
        EXPECT_TRUE(root.kids.back().kids.empty()) << t;
    }
}

TEST(Svg, HolesAreCutOutOfTheirPolygon) {
    Host host;
    Object& outer = Add(host, kObjPolygon);
    outer.verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(30, 0)}, Vertex{CoordPt(30, 30)}, Vertex{CoordPt(0, 30)}};
    outer.closed = true;
    outer.fillPat = 2;
    ObjectHandle hole = host.Doc().NewObject(kObjPolygon);
    host.Doc().Obj(hole)->verts = {Vertex{CoordPt(10, 10)}, Vertex{CoordPt(20, 10)}, Vertex{CoordPt(20, 20)}};
    host.Doc().Obj(hole)->closed = true;
    host.Doc().AttachAux(hole, outer.handle);
    Element root = ParseSvg(Render(host));
    const Element& layer = root.kids.back();
    ASSERT_EQ(layer.kids.size(), 1u);
    EXPECT_EQ(layer.kids[0].attrs.at("d"), "M0 0L30 0L30 -30L0 -30L0 0Z M10 -10L20 -10L20 -20L10 -10Z");
    EXPECT_EQ(layer.kids[0].attrs.at("fill-rule"), "evenodd");
}

// An arrowhead is a marker at the end it was set on, its tip on the line's
// end point and pointing along the line; a line without arrowheads has none.
TEST(Svg, ArrowHeadsAreMarkersAtTheirEnds) {
    Host host;
    Object& down = Add(host, kObjLine);
    down.verts = {Vertex{CoordPt(0, 100)}, Vertex{CoordPt(0, 0)}};
    down.arrows = ArrowHeads{false, true, 1, 4};
    Object& both = Add(host, kObjLine);
    both.verts = {Vertex{CoordPt(10, 0)}, Vertex{CoordPt(60, 0)}};
    both.arrows = ArrowHeads{true, true, 1, 4};
    Object& plain = Add(host, kObjLine);
    plain.verts = {Vertex{CoordPt(20, 20)}, Vertex{CoordPt(40, 20)}};
    Element root = ParseSvg(Render(host));

    std::map<std::string, const Element*> markers;
    for (const Element& k : root.kids)
        if (k.name == "defs")
            for (const Element& m : k.kids) markers[m.attrs.at("id")] = &m;
    const auto& lines = root.kids.back().kids;
    ASSERT_EQ(lines.size(), 3u);
    auto marker = [&](const Element& line, const char* end) -> const Element* {
        auto it = line.attrs.find(end);
        if (it == line.attrs.end()) return nullptr;
        std::string id = it->second.substr(5, it->second.size() - 6);  // url(#id)
        EXPECT_EQ(it->second, "url(#" + id + ")");
        return markers.count(id) ? markers[id] : nullptr;
    };
    const Element* end = marker(lines[0], "marker-end");
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(marker(lines[0], "marker-start"), nullptr);
    EXPECT_EQ(end->attrs.at("orient"), "auto");
    // The tip (the path's point furthest along +x in marker space) is the reference point.
    EXPECT_EQ(end->attrs.at("refX"), "10");
    EXPECT_NE(end->kids.at(0).attrs.at("d").find("L10 5"), std::string::npos);
    const Element* start = marker(lines[1], "marker-start");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->attrs.at("refX"), "0");  // pointing back, out of the line's start
    EXPECT_NE(start->kids.at(0).attrs.at("d").find("L0 5"), std::string::npos);
    EXPECT_NE(marker(lines[1], "marker-end"), nullptr);
    EXPECT_EQ(marker(lines[2], "marker-start"), nullptr);
    EXPECT_EQ(marker(lines[2], "marker-end"), nullptr);
}

// A group holding only an empty group takes no room in the picture.
TEST(Svg, EmptyGroupsDoNotWidenThePicture) {
    Host host;
    Object& rect = Add(host, kObjRect);
    rect.rect = CoordRect(1000, 1100, 1100, 1000);
    Object& outer = Add(host, kObjGroup);
    Add(host, kObjGroup, outer.handle);
    Element root = ParseSvg(Render(host));
    std::vector<double> box = Numbers(root.attrs.at("viewBox"));
    ASSERT_EQ(box.size(), 4u);
    EXPECT_GE(box[0], 900);  // the origin is not in it
}

// ---------------------------------------------------------------- the isometric picture

namespace {

std::string RenderIso(const Host& host) {
    std::ostringstream ss;
    WriteIsoSvg(host, ss);
    return ss.str();
}

// The numbers of path data, commands dropped.
std::vector<double> PathNumbers(std::string d) {
    for (char& c : d)
        if (std::isalpha(static_cast<unsigned char>(c))) c = ' ';
    return Numbers(d);
}

}  // namespace

// Each axis has its own direction on the page, and the projection is linear.
TEST(IsoSvg, ProjectionClosedForms) {
    const double c = std::sqrt(3.0) / 2;
    struct Case {
        CoordPt3 p;
        double x, y;
    } cases[] = {
        {CoordPt3(0, 0, 0), 0, 0},          {CoordPt3(2, 0, 0), 2 * c, 1},
        {CoordPt3(0, 2, 0), -2 * c, 1},     {CoordPt3(0, 0, 3), 0, 3},
        {CoordPt3(5, 5, 0), 0, 5},          {CoordPt3(4, -4, 7), 8 * c, 7},
    };
    for (const Case& k : cases) {
        IsoPt q = IsoProject(k.p);
        EXPECT_NEAR(q.x, k.x, 1e-9) << k.p.x << "," << k.p.y << "," << k.p.z;
        EXPECT_NEAR(q.y, k.y, 1e-9) << k.p.x << "," << k.p.y << "," << k.p.z;
    }
    IsoPt a = IsoProject(CoordPt3(3, -8, 11)), b = IsoProject(CoordPt3(-20, 6, 2)),
          ab = IsoProject(CoordPt3(-17, -2, 13));
    EXPECT_NEAR(ab.x, a.x + b.x, 1e-9);
    EXPECT_NEAR(ab.y, a.y + b.y, 1e-9);
}

TEST(IsoSvg, OnlyVisible3DObjectsCount) {
    Host host;
    EXPECT_FALSE(HasIsoContent(host));
    Add(host, kObjRect).rect = CoordRect(0, 10, 10, 0);
    EXPECT_FALSE(HasIsoContent(host));
    ObjectHandle hidden = host.Doc().AddLayer("Hidden");
    host.Doc().Obj(hidden)->visible = false;
    Add(host, kObjLocus3D, hidden).pts3 = {CoordPt3(1, 2, 3)};
    EXPECT_FALSE(HasIsoContent(host));
    Object& group = Add(host, kObjGroup);
    Add(host, kObjPoly3D, group.handle).pts3 = {CoordPt3(0, 0, 0), CoordPt3(1, 0, 0), CoordPt3(1, 1, 5)};
    EXPECT_TRUE(HasIsoContent(host));
}

// Painted in drawing order: a group's members, groups within groups, in
// their place among the layer's objects; hidden groups and layers left out.
TEST(IsoSvg, PaintedInDrawingOrderThroughGroups) {
    Host host;
    // Each polygon starts at (x, 0, 0): its path's first number tells it.
    auto poly = [&](int32_t x, ObjectHandle container) {
        Add(host, kObjPoly3D, container).pts3 = {CoordPt3(x, 0, 0), CoordPt3(x + 50, 0, 0), CoordPt3(x, 50, 0)};
    };
    const ObjectHandle first = host.Doc().CurrentLayer();
    poly(0, first);
    Object& outer = Add(host, kObjGroup, first);
    const ObjectHandle outerHandle = outer.handle;
    poly(100, outerHandle);
    Object& inner = Add(host, kObjGroup, outerHandle);
    poly(200, inner.handle);
    Object& innermost = Add(host, kObjGroup, inner.handle);  // last in its group: the walk climbs two levels
    poly(300, innermost.handle);
    poly(400, outerHandle);
    Object& hidden = Add(host, kObjGroup, first);
    hidden.visible = false;
    poly(900, hidden.handle);
    poly(500, first);
    const ObjectHandle second = host.Doc().AddLayer("Second");
    poly(600, second);
    const ObjectHandle off = host.Doc().AddLayer("Off");
    host.Doc().Obj(off)->visible = false;
    poly(1000, off);

    Element root = ParseSvg(RenderIso(host));
    std::vector<const Element*> all;
    Collect(root, all);
    std::vector<double> starts;
    for (const Element* e : all)
        if (e->name == "path") starts.push_back(PathNumbers(e->attrs.at("d")).at(0));
    const std::vector<int32_t> order = {0, 100, 200, 300, 400, 500, 600};
    ASSERT_EQ(starts.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_NEAR(starts[i], IsoProject(CoordPt3(order[i], 0, 0)).x, 0.001) << i;
}

// A polygon is one closed path through its projected points (y down the
// page), a 3D locus a cross; the picture frames them all.
TEST(IsoSvg, PolygonsAndLociWhereTheyProject) {
    Host host;
    Object& square = Add(host, kObjPoly3D);
    square.pts3 = {CoordPt3(0, 0, 10), CoordPt3(100, 0, 10), CoordPt3(100, 100, 10), CoordPt3(0, 100, 10)};
    square.closed = true;
    Object& group = Add(host, kObjGroup);
    Add(host, kObjLocus3D, group.handle).pts3 = {CoordPt3(50, 50, 200)};
    Add(host, kObjLine).verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(500, 500)}};  // plan only: not drawn

    Element root = ParseSvg(RenderIso(host));
    std::vector<const Element*> all;
    Collect(root, all);
    std::vector<const Element*> paths;
    for (const Element* e : all)
        if (e->name == "path") paths.push_back(e);
    ASSERT_EQ(paths.size(), 2u);

    const std::string& d = paths[0]->attrs.at("d");
    EXPECT_EQ(d.back(), 'Z');
    std::vector<double> n = PathNumbers(d);
    ASSERT_EQ(n.size(), 8u);
    for (size_t i = 0; i < 4; ++i) {
        IsoPt q = IsoProject(square.pts3[i]);
        EXPECT_NEAR(n[2 * i], q.x, 0.001) << i;
        EXPECT_NEAR(n[2 * i + 1], -q.y, 0.001) << i;
    }
    // The cross is centred on the locus.
    std::vector<double> cross = PathNumbers(paths[1]->attrs.at("d"));
    ASSERT_EQ(cross.size(), 6u);
    IsoPt l = IsoProject(CoordPt3(50, 50, 200));
    EXPECT_NEAR(cross[3], l.x, 0.001);
    EXPECT_NEAR(cross[1], -l.y, 0.001);

    std::vector<double> box = Numbers(root.attrs.at("viewBox"));
    ASSERT_EQ(box.size(), 4u);
    for (const CoordPt3& p : {square.pts3[0], square.pts3[1], square.pts3[2], square.pts3[3], CoordPt3(50, 50, 200)}) {
        IsoPt q = IsoProject(p);
        EXPECT_GE(q.x, box[0]);
        EXPECT_LE(q.x, box[0] + box[2]);
        EXPECT_GE(-q.y, box[1]);
        EXPECT_LE(-q.y, box[1] + box[3]);
    }
}

TEST(Svg, ControlPointsAreDrawnAsQuadraticCurves) {
    Host host;
    Object& p = Add(host, kObjPolygon);
    p.verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(100, 200), kVertexBezier, 0}, Vertex{CoordPt(200, 0)}};
    p.closed = true;
    Element root = ParseSvg(Render(host));
    const Element& layer = root.kids.back();
    ASSERT_EQ(layer.kids.size(), 1u);
    EXPECT_EQ(layer.kids[0].attrs.at("d"), "M0 0Q100 -200 200 0L0 0Z");
    // The curve's peak is half the control point's height: the bounds follow the curve.
    CoordRect r;
    ASSERT_TRUE(BoundsOf(host.Doc(), p, r));
    EXPECT_NEAR(std::max(r.top, r.bottom), 100, 1);
}

// ---------------------------------------------------------------- what the picture must not hide

namespace {

// Drawing units a pixel of the picture stands for.
double UnitsPerPixel(const Element& root) {
    return Numbers(root.attrs.at("viewBox"))[2] / std::stod(root.attrs.at("width"));
}

}  // namespace

// A symbol standing in a wall may reach past the wall's faces (a door's
// swing): the picture frames it whole.
TEST(Svg, FramedByWhatWallsHoldToo) {
    Host host;
    Object& wall = Add(host, kObjWall);
    wall.verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(1000, 0)}};
    wall.Edit<WallData>().width = 20;
    Object& swing = Add(host, kObjLine, wall.handle);
    swing.verts = {Vertex{CoordPt(400, 0)}, Vertex{CoordPt(400, 800)}};
    Element root = ParseSvg(Render(host));
    std::vector<double> box = Numbers(root.attrs.at("viewBox"));
    ASSERT_EQ(box.size(), 4u);
    EXPECT_LE(box[1], -800);  // y 800 up the drawing is -800 in the picture
    EXPECT_GE(box[1] + box[3], 10);
}

// The same locus, in drawings of extents a hundred times apart, is a cross
// of the same size on the picture, centred on it.
TEST(Svg, LociAreCrossesOfAFixedPixelSize) {
    std::vector<double> pixels;
    for (int32_t far : {100, 10000}) {
        Host host;
        Add(host, kObjLine).verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(far, far)}};
        Add(host, kObjLocus).verts = {Vertex{CoordPt(30, 40)}};
        Element root = ParseSvg(Render(host));
        const Element& cross = root.kids.back().kids.at(1);
        ASSERT_EQ(cross.name, "path");
        std::vector<double> n = PathNumbers(cross.attrs.at("d"));  // M x y h w M x y v -w
        ASSERT_EQ(n.size(), 6u) << cross.attrs.at("d");
        EXPECT_NEAR(n[0] + n[2] / 2, 30, 1e-3 * far);
        EXPECT_NEAR(n[1], -40, 1e-3 * far);
        EXPECT_NEAR(n[3], 30, 1e-3 * far);
        EXPECT_NEAR(n[4] + n[5] / 2, -40, 1e-3 * far);
        pixels.push_back(n[2] / UnitsPerPixel(root));
    }
    EXPECT_NEAR(pixels[0], pixels[1], 0.01);
    EXPECT_GE(pixels[0], 4);  // big enough to see, small enough to stay a mark
    EXPECT_LE(pixels[0], 12);
}

// Fills let what lies under them show: a solid fill at part strength, a
// bit pattern as a hatch defined in the picture; an open polyline with a
// fill is filled as the host fills it.
TEST(Svg, FillsLeaveWhatIsUnderThemVisible) {
    Host host;
    Object& solid = Add(host, kObjRect);
    solid.rect = CoordRect(0, 10, 10, 0);
    solid.fillPat = 2;
    solid.color = ObjectColor{35, 0, 255, 0};
    Object& patterned = Add(host, kObjRect);
    patterned.rect = CoordRect(20, 10, 30, 0);
    patterned.fillPat = 7;
    patterned.color = ObjectColor{35, 0, 255, 0};
    Object& open = Add(host, kObjPolyline);
    open.verts = {Vertex{CoordPt(0, 20)}, Vertex{CoordPt(10, 30)}, Vertex{CoordPt(20, 20)}};
    open.fillPat = 2;
    open.color = ObjectColor{35, 0, 255, 0};
    Object& bare = Add(host, kObjPolyline);
    bare.verts = {Vertex{CoordPt(0, 40)}, Vertex{CoordPt(10, 50)}};

    Element root = ParseSvg(Render(host));
    const Element& layer = root.kids.back();
    ASSERT_EQ(layer.kids.size(), 4u);
    EXPECT_EQ(layer.kids[0].attrs.at("fill"), "#ff0000");
    double opacity = std::stod(layer.kids[0].attrs.at("fill-opacity"));
    EXPECT_GT(opacity, 0);
    EXPECT_LT(opacity, 1);
    const std::string& ref = layer.kids[1].attrs.at("fill");
    ASSERT_EQ(ref.rfind("url(#", 0), 0u) << ref;
    std::string id = ref.substr(5, ref.size() - 6);
    std::vector<const Element*> all;
    Collect(root, all);
    const Element* pattern = nullptr;
    for (const Element* e : all)
        if (e->name == "pattern" && e->attrs.count("id") && e->attrs.at("id") == id) pattern = e;
    ASSERT_NE(pattern, nullptr) << id;
    ASSERT_FALSE(pattern->kids.empty());
    EXPECT_EQ(pattern->kids.back().attrs.at("stroke"), "#ff0000");  // the foreground colour's lines on top
    EXPECT_EQ(layer.kids[2].attrs.at("fill"), "#ff0000");
    EXPECT_EQ(layer.kids[3].attrs.count("fill"), 0u);
}

// A bit-pattern fill shows on paper whatever its colours, the defaults
// (white foreground over black) among them: composed over the white page,
// some part of its tile is not white. Each pair of colours has a tile of its own.
TEST(Svg, PatternFillsShowWithTheDefaultColours) {
    struct Case {
        const char* why;
        uint8_t fore, back;
    } cases[] = {
        {"the defaults: white over black", Object().color.fillFore, Object().color.fillBack},
        {"black over white", 255, 0},
        {"white over red", 0, 35},
        {"red over white", 35, 0},
    };
    ASSERT_EQ(PaletteColor(cases[0].fore).r, 255) << "the defaults' foreground is the paper's colour";
    Host host;
    int32_t x = 0;
    for (const Case& c : cases) {
        Object& o = Add(host, kObjRect);
        o.rect = CoordRect(x, 10, x + 10, 0);
        x += 20;
        o.fillPat = 7;
        o.color.fillFore = c.fore;
        o.color.fillBack = c.back;
    }
    Element root = ParseSvg(Render(host));
    std::vector<const Element*> all;
    Collect(root, all);
    auto hex = [](const std::string& s, int at) { return std::stoi(s.substr(static_cast<size_t>(1 + 2 * at), 2), nullptr, 16); };
    // Darkest channel of a paint over white: opacity a of the colour, 1 - a of the paper.
    auto onPaper = [&](const std::string& colour, const std::string& opacity) {
        if (colour.size() != 7 || colour[0] != '#') return 255.0;
        const double a = opacity.empty() ? 1.0 : std::stod(opacity);
        double darkest = 255;
        for (int k = 0; k < 3; ++k) darkest = std::min(darkest, a * hex(colour, k) + (1 - a) * 255);
        return darkest;
    };
    const Element& layer = root.kids.back();
    ASSERT_EQ(layer.kids.size(), std::size(cases));
    std::set<std::string> ids;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].why);
        const std::string& ref = layer.kids[i].attrs.at("fill");
        ASSERT_EQ(ref.rfind("url(#", 0), 0u) << ref;
        const std::string id = ref.substr(5, ref.size() - 6);
        ids.insert(id);
        const Element* pattern = nullptr;
        for (const Element* e : all)
            if (e->name == "pattern" && e->attrs.count("id") && e->attrs.at("id") == id) pattern = e;
        ASSERT_NE(pattern, nullptr) << id;
        double darkest = 255;
        for (const Element& k : pattern->kids) {
            auto at = [&](const char* a) { return k.attrs.count(a) ? k.attrs.at(a) : std::string(); };
            darkest = std::min({darkest, onPaper(at("fill"), at("fill-opacity")), onPaper(at("stroke"), at("stroke-opacity"))});
        }
        EXPECT_LT(darkest, 230) << "the tile is all but paper-white";
    }
    EXPECT_EQ(ids.size(), std::size(cases));
}

// Relief under a twentieth of the plan's extent is lifted by a round
// factor, stated in the picture; steeper models are drawn true.
TEST(IsoSvg, FlatTerrainIsExaggeratedAndSaysSo) {
    struct Case {
        int32_t relief;
        double lift;
    } cases[] = {{10, 10}, {1, 100}, {30, 5}, {49, 5}, {50, 1}, {400, 1}, {0, 1}};
    for (const Case& k : cases) {
        Host host;
        Object& a = Add(host, kObjPoly3D);
        a.pts3 = {CoordPt3(0, 0, 0), CoordPt3(1000, 0, 0), CoordPt3(1000, 1000, k.relief)};
        a.closed = true;
        EXPECT_EQ(IsoExaggeration(host), k.lift) << k.relief;
        Element root = ParseSvg(RenderIso(host));
        std::vector<const Element*> all;
        Collect(root, all);
        const Element* note = nullptr;
        const Element* path = nullptr;
        for (const Element* e : all) {
            if (e->name == "text") note = e;
            if (e->name == "path" && !path) path = e;
        }
        ASSERT_NE(path, nullptr);
        std::vector<double> n = PathNumbers(path->attrs.at("d"));
        ASSERT_EQ(n.size(), 6u);
        // The top corner stands k times its height above where it would.
        EXPECT_NEAR(-n[5], IsoProject(CoordPt3(1000, 1000, 0)).y + k.lift * k.relief, 1e-3) << k.relief;
        if (k.lift == 1) {
            EXPECT_EQ(note, nullptr) << k.relief;
        } else {
            ASSERT_NE(note, nullptr) << k.relief;
            EXPECT_NE(note->text.find("vertical exaggeration"), std::string::npos);
            EXPECT_NE(note->text.find(std::to_string(static_cast<int>(k.lift))), std::string::npos) << note->text;
        }
    }
}

// A label that would cover much of one drawn before is left out, and the
// picture says how many were; labels apart, or only touching, all stay.
// Labels are measured as the face sets them: a monospaced face gives
// every character its one advance (six tenths of an em in DejaVu Sans
// Mono), a proportional one a narrow i far less than an M, and a
// Windows-1252 byte the advance of its character written in UTF-8.
TEST(Svg, TextIsMeasuredByTheFacesAdvances) {
    EXPECT_NEAR(TextAdvanceEms("MMMM", 3, 0), 4 * 0.602, 0.01);
    EXPECT_DOUBLE_EQ(TextAdvanceEms("iiii", 3, 0), TextAdvanceEms("MMMM", 3, 0));
    EXPECT_LT(2 * TextAdvanceEms("iiii", 1, 0), TextAdvanceEms("MMMM", 1, 0));
    EXPECT_GT(TextAdvanceEms("MMMM", 1, 1), TextAdvanceEms("MMMM", 1, 0));  // bold sets wider
    EXPECT_DOUBLE_EQ(TextAdvanceEms("caf\xe9", 1, 0), TextAdvanceEms("caf\xc3\xa9", 1, 0));
    EXPECT_EQ(TextAdvanceEms("", 1, 0), 0);
}

TEST(Svg, LabelsDoNotPileUp) {
    Host host;
    // Text fills its block ten units high, as wide as the face sets it.
    auto label = [&](const char* text, double x, int32_t y) {
        Object& t = Add(host, kObjText);
        t.Edit<TextData>().text = text;
        t.rect = CoordRect(static_cast<int32_t>(x), y + 10, static_cast<int32_t>(x) + 60, y);
    };
    // Set at size 10 and turned a quarter about the block's centre.
    auto turned = [&](const char* text, int32_t x, int32_t y) {
        Object& t = Add(host, kObjText);
        t.Edit<TextData>().text = text;
        t.Edit<TextData>().textSize = 10;
        t.Edit<TextData>().textAngle = 90;
        t.rect = CoordRect(x, y + 10, x + 60, y);
    };
    const double width = 10 * TextAdvanceEms("750 m", 1, 0);
    ASSERT_NE(std::floor(width), std::ceil(width));
    label("250 m", 0, 0);
    label("500 m", 10, 2);   // mostly over the first: left out
    label("750 m", 0, 40);   // clear of both
    label("1000 m", std::floor(width), 40);  // over the third by a sliver: left out too
    label("10 m", std::ceil(width), 40);     // clear of the third by less than a unit
    label("20 m", 0, 10);    // stands on the first's top only
    // Upright their boxes would overlap; turned they stand apart, 225..235
    // and 265..275 across.
    turned("ABCDEFGHIJ", 200, 0);
    turned("KLMNOPQRST", 240, 0);
    label("x", 228, 30);  // 228.. by 30..40: clear of the upright box, over the turned one
    Element root = ParseSvg(Render(host));
    std::vector<const Element*> all;
    Collect(root, all);
    std::vector<std::string> drawn;
    const Element* note = nullptr;
    for (const Element* e : all) {
        if (e->name != "text") continue;
        if (e->attrs.count("id") && e->attrs.at("id") == "labels-left-out") note = e;
        else drawn.push_back(e->text);
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"250 m", "750 m", "10 m", "20 m", "ABCDEFGHIJ", "KLMNOPQRST"}));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text.rfind("3 ", 0), 0u) << note->text;
}

// What a tool left on screen lies over the drawing in a group of its own:
// the feedback of its last drag step where it was drawn, the data bar's
// last text beside the click; objects left selected are outlined round
// their bounds, the others not.
TEST(Svg, ToolResultsAndSelectionsAreOverlaid) {
    Host host;
    Object& picked = Add(host, kObjRect);
    picked.rect = CoordRect(100, 300, 400, 200);
    picked.selected = true;
    picked.name = "lot";
    Add(host, kObjRect).rect = CoordRect(500, 300, 600, 200);  // not selected

    SvgOptions options;
    options.overlay = true;
    ToolResult r;
    r.tool = "Spanmeter";
    r.at = CoordPt(0, 0);
    Drawn d;
    d.kind = Drawn::Line;
    d.a = CoordPt(0, 0);
    d.b = CoordPt(1200, 900);
    r.shapes = {d};
    r.dataBar = "Length: 1500\" Total: 2700\"";
    options.results = {r};
    std::ostringstream ss;
    WriteSvg(host, ss, options);
    Element root = ParseSvg(ss.str());

    std::vector<const Element*> all;
    Collect(root, all);
    const Element* overlay = nullptr;
    size_t previews = root.kids.size(), firstLayer = root.kids.size();
    for (size_t i = 0; i < root.kids.size(); ++i) {
        const Element& e = root.kids[i];
        const std::string id = e.attrs.count("id") ? e.attrs.at("id") : "";
        if (e.name == "g" && id == "tool-results") overlay = &e;
        if (e.name == "g" && id == "tool-previews") previews = i;
        if (e.name == "g" && id.rfind("layer-", 0) == 0) firstLayer = std::min(firstLayer, i);
    }
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(&root.kids.back(), overlay) << "texts and outlines drawn last, over everything";
    // The previews lie beneath the drawing, dashed, so what the tool made shows over them.
    ASSERT_LT(previews, root.kids.size());
    EXPECT_LT(previews, firstLayer);
    EXPECT_TRUE(root.kids[previews].attrs.count("stroke-dasharray"));
    std::vector<const Element*> inside, beneath;
    Collect(*overlay, inside);
    Collect(root.kids[previews], beneath);
    const Element* use = nullptr;
    const Element* line = nullptr;
    const Element* text = nullptr;
    std::vector<const Element*> outlines;
    for (const Element* e : beneath) {
        if (e->name == "g" && e->attrs.count("data-name") && e->attrs.at("data-name") == "Spanmeter") use = e;
        if (e->name == "path") line = e;
    }
    for (const Element* e : inside) {
        if (e->name == "text") text = e;
        if (e->name == "rect" && e->attrs.count("class") && e->attrs.at("class") == "selected") outlines.push_back(e);
    }
    ASSERT_NE(use, nullptr);
    ASSERT_NE(line, nullptr);
    std::vector<double> n = PathNumbers(line->attrs.at("d"));
    ASSERT_EQ(n.size(), 4u);
    EXPECT_NEAR(n[0], 0, 1e-9);
    EXPECT_NEAR(n[1], 0, 1e-9);
    EXPECT_NEAR(n[2], 1200, 1e-9);
    EXPECT_NEAR(n[3], -900, 1e-9);  // the picture's y points down
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, r.dataBar);

    ASSERT_EQ(outlines.size(), 1u);
    const Element& box = *outlines[0];
    EXPECT_EQ(box.attrs.at("data-name"), "lot");
    const double x = std::stod(box.attrs.at("x")), y = std::stod(box.attrs.at("y"));
    const double w = std::stod(box.attrs.at("width")), h = std::stod(box.attrs.at("height"));
    EXPECT_LT(x, 100);
    EXPECT_GT(x + w, 400);
    EXPECT_LT(y, -300);
    EXPECT_GT(y + h, -200);
    EXPECT_LT(x + w, 500) << "clear of the object not selected";
    EXPECT_TRUE(box.attrs.count("stroke-dasharray"));

    // Without the overlay asked for, none of it.
    EXPECT_EQ(Render(host).find("tool-results"), std::string::npos);
}

// The data bar's texts stay in the picture and apart: one that would run
// past the right edge ends at its click instead, one that would run past
// the top goes below its click, and one that would cover an earlier one moves a line away.
TEST(Svg, DataBarTextsStayInThePictureAndApart) {
    Host host;
    Add(host, kObjRect).rect = CoordRect(0, 5000, 10000, 0);
    const std::string text = "DX: 1000mm | DY: -450mm | Distance: 1096.586mm | Angle: 335.77\u00b0";
    struct Use {
        const char* why;
        CoordPt at;
    } uses[] = {
        {"first at the lower left", CoordPt(0, 0)},
        {"a little above the first: a line away", CoordPt(0, 100)},
        {"at the right edge: ends at its click", CoordPt(10000, 2500)},
        {"in the top margin: below its click", CoordPt(2000, 5490)},
    };
    SvgOptions options;
    options.overlay = true;
    for (const Use& u : uses) {
        ToolResult r;
        r.tool = u.why;
        r.at = u.at;
        r.dataBar = text;
        options.results.push_back(r);
    }
    std::ostringstream ss;
    WriteSvg(host, ss, options);
    Element root = ParseSvg(ss.str());
    std::vector<double> view;
    for (std::istringstream v(root.attrs.at("viewBox")); v.good();) {
        double x;
        if (v >> x) view.push_back(x);
    }
    ASSERT_EQ(view.size(), 4u);
    std::vector<const Element*> all, texts;
    Collect(root, all);
    for (const Element* e : all)
        if (e->name == "text" && e->text == text) texts.push_back(e);
    ASSERT_EQ(texts.size(), 4u);
    std::vector<double> x, y;
    for (const Element* t : texts) {
        x.push_back(std::stod(t->attrs.at("x")));
        y.push_back(std::stod(t->attrs.at("y")));
    }
    const double size = std::stod(texts[0]->attrs.at("font-size"));
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(uses[i].why);
        EXPECT_GE(x[i], view[0]);
        EXPECT_LE(x[i], view[0] + view[2]);
        EXPECT_GE(y[i] - size, view[1]);
        EXPECT_LE(y[i], view[1] + view[3]);
        EXPECT_EQ(texts[i]->attrs.count("text-anchor") == 1, i == 2);
    }
    // A line above or below the first, not on it.
    EXPECT_GE(std::fabs(y[1] - y[0]), size) << "a line away from the first";
    EXPECT_LT(x[2], 10000);
    EXPECT_GT(y[3], -5490) << "below its click";
}

// Where the picture is narrower than a data bar's text, or the click lies at
// the bottom edge, the texts still lie inside the frame and apart: each is
// at most 0.6 of its size wide a character (sans-serif figures and capitals).
TEST(Svg, DataBarTextsStayInsideANarrowFrame) {
    Host host;
    Add(host, kObjRect).rect = CoordRect(0, 200, 1000, 0);
    const std::string text = "DX: 1000mm | DY: -450mm | Distance: 1096.586mm | Angle: 335.77\u00b0 | Total: 9999mm";
    SvgOptions options;
    options.overlay = true;
    options.longSide = 200;  // the text is wider than the whole picture at its usual size
    for (CoordPt at : {CoordPt(0, 0), CoordPt(500, 0), CoordPt(1000, 0), CoordPt(1000, 0), CoordPt(1000, 0)}) {
        ToolResult r;
        r.tool = "Spanmeter";
        r.at = at;
        r.dataBar = text;
        options.results.push_back(r);
    }
    std::ostringstream ss;
    WriteSvg(host, ss, options);
    Element root = ParseSvg(ss.str());
    std::vector<double> view = Numbers(root.attrs.at("viewBox"));
    ASSERT_EQ(view.size(), 4u);
    std::vector<const Element*> all;
    Collect(root, all);
    struct Box {
        double l, r, top, bottom;  // in the picture's y, pointing down
    };
    std::vector<Box> boxes;
    size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    for (const Element* e : all) {
        if (e->name != "text" || e->text != text) continue;
        const double x = std::stod(e->attrs.at("x")), y = std::stod(e->attrs.at("y"));
        const double size = std::stod(e->attrs.at("font-size")), width = 0.6 * size * static_cast<double>(chars);
        const bool end = e->attrs.count("text-anchor") && e->attrs.at("text-anchor") == "end";
        boxes.push_back(Box{end ? x - width : x, end ? x : x + width, y - 0.8 * size, y + 0.2 * size});
    }
    ASSERT_EQ(boxes.size(), options.results.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        const Box& b = boxes[i];
        EXPECT_GE(b.l, view[0] - 1e-6);
        EXPECT_LE(b.r, view[0] + view[2] + 1e-6);
        EXPECT_GE(b.top, view[1] - 1e-6);
        EXPECT_LE(b.bottom, view[1] + view[3] + 1e-6);
        for (size_t k = 0; k < i; ++k) {
            const Box& o = boxes[k];
            const bool apart = b.r <= o.l || o.r <= b.l || b.bottom <= o.top || o.bottom <= b.top;
            EXPECT_TRUE(apart) << "covers text " << k;
        }
    }
}

// A data bar's text keeps off the objects where the frame has room: a door
// just above and to the right of the click, where the text would go first,
// is left uncovered; so is one on each side, and one standing in the wall
// the click was on.
TEST(Svg, DataBarTextsKeepOffObjects) {
    struct Case {
        const char* why;
        std::vector<CoordRect> doors;  // left, top, right, bottom
        bool inWall;  // the doors stand in a wall along y 5000, through the click
    } cases[] = {
        {"a door above and to the right", {CoordRect(5100, 5400, 6500, 5050)}, false},
        {"doors above on both sides", {CoordRect(5100, 5400, 6500, 5050), CoordRect(3500, 5400, 4900, 5050)}, false},
        {"a door in the wall clicked on", {CoordRect(5100, 5400, 6500, 5010)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Host host;
        Add(host, kObjRect).rect = CoordRect(0, 10000, 10000, 0);  // the room: every place covers it
        ObjectHandle holder = 0;
        if (c.inWall) {
            Object& wall = Add(host, kObjWall);
            wall.verts = {Vertex{CoordPt(0, 5000)}, Vertex{CoordPt(10000, 5000)}};
            wall.Edit<WallData>().width = 20;
            holder = wall.handle;
        }
        for (const CoordRect& d : c.doors) Add(host, kObjRect, holder).rect = d;
        SvgOptions options;
        options.overlay = true;
        ToolResult r;
        r.tool = "Doorface";
        r.at = CoordPt(5000, 5000);
        r.dataBar = "Width: 900mm";
        options.results = {r};
        std::ostringstream ss;
        WriteSvg(host, ss, options);
        Element root = ParseSvg(ss.str());
        std::vector<const Element*> all;
        Collect(root, all);
        const Element* text = nullptr;
        for (const Element* e : all)
            if (e->name == "text" && e->text == r.dataBar) text = e;
        ASSERT_NE(text, nullptr);
        const double size = std::stod(text->attrs.at("font-size")), width = 0.6 * size * r.dataBar.size();
        const double x = std::stod(text->attrs.at("x")), base = -std::stod(text->attrs.at("y"));
        const bool end = text->attrs.count("text-anchor") && text->attrs.at("text-anchor") == "end";
        const double l = end ? x - width : x, rr = l + width, b = base - 0.2 * size, t = base + 0.8 * size;
        for (const CoordRect& d : c.doors)
            EXPECT_TRUE(rr <= d.left || d.right <= l || t <= d.bottom || d.top <= b)
                << "covers the door at " << d.left << ".." << d.right << ": text " << l << ".." << rr << ", " << b << ".." << t;
        EXPECT_LT(std::fabs(base - 5000), 1500) << "still beside its click";
    }
}

// The before and after views of a session share a frame: each is framed
// by its own extent and the other's, so an object lies at the same place
// and size in both, however far the session drew from it.
TEST(Svg, BeforeAndAfterFramedAlike) {
    Host before, after;
    Add(before, kObjRect).rect = CoordRect(0, 100, 100, 0);
    Add(after, kObjRect).rect = CoordRect(0, 100, 100, 0);
    Add(after, kObjLine).verts = {Vertex{CoordPt(500, 300)}, Vertex{CoordPt(900, 400)}};
    SvgOptions afterOptions;
    afterOptions.overlay = true;
    ToolResult r;
    r.tool = "Spanmeter";
    Drawn d;
    d.kind = Drawn::Line;
    d.a = CoordPt(-300, -200);
    d.b = CoordPt(0, 0);
    r.shapes = {d};
    afterOptions.results = {r};
    SvgOptions beforeOptions;
    beforeOptions.alsoFramed = PictureExtent(after, afterOptions);
    afterOptions.alsoFramed = PictureExtent(before, beforeOptions);
    std::ostringstream b, a;
    WriteSvg(before, b, beforeOptions);
    WriteSvg(after, a, afterOptions);
    Element rb = ParseSvg(b.str()), ra = ParseSvg(a.str());
    for (const char* attr : {"viewBox", "width", "height"}) EXPECT_EQ(rb.attrs.at(attr), ra.attrs.at(attr)) << attr;
    std::vector<double> view = Numbers(ra.attrs.at("viewBox"));
    ASSERT_EQ(view.size(), 4u);
    // The overlay's far corner and the new line's are both inside.
    EXPECT_LE(view[0], -300);
    EXPECT_GE(view[0] + view[2], 900);
    EXPECT_LE(view[1], -400);
    EXPECT_GE(view[1] + view[3], 200);
}

// A terrain's many triangles are one path per run of one pen, each
// triangle a closed subpath where it projects; its survey points, the
// triangles' corners, are not drawn again as marks, a point off them is.
TEST(IsoSvg, ABigTinIsDrawnAsItsTriangles) {
    Host host;
    const int32_t n = 20;  // 2 * 20 * 20 = 800 triangles
    auto at = [](int32_t i, int32_t j) { return CoordPt3(i * 100, j * 100, (i * j) % 7 * 40); };
    for (int32_t i = 0; i <= n; ++i)
        for (int32_t j = 0; j <= n; ++j) Add(host, kObjLocus3D).pts3 = {at(i, j)};
    Add(host, kObjLocus3D).pts3 = {CoordPt3(150, 150, 900)};  // off every corner
    size_t triangles = 0;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            for (const auto& t : {std::vector<CoordPt3>{at(i, j), at(i + 1, j), at(i + 1, j + 1)},
                                  std::vector<CoordPt3>{at(i, j), at(i + 1, j + 1), at(i, j + 1)}}) {
                Object& tri = Add(host, kObjPoly3D);
                tri.pts3 = t;
                tri.closed = true;
                tri.penPat = 2;
                // The last row in another pen: a run of its own.
                if (i == n - 1) tri.color.penFore = 35;
                ++triangles;
            }
    ASSERT_GE(triangles, kPolygonsMergedFrom);

    Element root = ParseSvg(RenderIso(host));
    std::vector<const Element*> all;
    Collect(root, all);
    std::vector<const Element*> runs, marks;
    for (const Element* e : all) {
        if (e->name != "path") continue;
        if (e->attrs.count("class") && e->attrs.at("class") == "polygons") runs.push_back(e);
        else marks.push_back(e);
    }
    ASSERT_EQ(runs.size(), 2u);
    size_t subpaths = 0;
    for (const Element* r : runs) {
        const std::string& d = r->attrs.at("d");
        subpaths += static_cast<size_t>(std::count(d.begin(), d.end(), 'M'));
        EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), std::count(d.begin(), d.end(), 'Z'));
    }
    EXPECT_EQ(subpaths, triangles);
    auto stroke = [](const Element* e) { return e->attrs.count("stroke") ? e->attrs.at("stroke") : "#000000"; };
    EXPECT_NE(stroke(runs[0]), stroke(runs[1]));  // two pens, two runs
    // The first triangle where it projects.
    const double lift = IsoExaggeration(host);
    std::vector<double> first = PathNumbers(runs[0]->attrs.at("d").substr(0, runs[0]->attrs.at("d").find('Z')));
    ASSERT_EQ(first.size(), 6u);
    for (size_t k = 0; k < 3; ++k) {
        IsoPt q = IsoProject(k == 0 ? at(0, 0) : k == 1 ? at(1, 0) : at(1, 1), lift);
        EXPECT_NEAR(first[2 * k], q.x, 1e-3) << k;
        EXPECT_NEAR(first[2 * k + 1], -q.y, 1e-3) << k;
    }
    // One mark: the point off the triangles, a cross.
    ASSERT_EQ(marks.size(), 1u);
    std::vector<double> cross = PathNumbers(marks[0]->attrs.at("d"));
    ASSERT_EQ(cross.size(), 6u);
    EXPECT_NEAR(cross[3], IsoProject(CoordPt3(150, 150, 900), lift).x, 1e-3);
}

namespace {

// The layer's members as a canvas draws them, with or without joining.
std::vector<Element> DrawnMembers(const Host& host, bool join) {
    std::ostringstream ss;
    {
        SvgCanvas c(host.Doc(), ss);
        c.joinPaths = join;
        c.out() << "<g>\n";
        for (ObjectHandle m = host.Doc().Obj(host.Doc().CurrentLayer())->firstMember; m; m = host.Doc().Obj(m)->next)
            c.WriteObject(*host.Doc().Obj(m), 1);
        c.out() << "</g>\n";
        c.out().Flush();
    }
    return ParseSvg(ss.str()).kids;
}

void Paths(const std::vector<Element>& kids, std::vector<const Element*>& out) {
    for (const Element& k : kids) {
        if (k.name == "path") out.push_back(&k);
        Paths(k.kids, out);
    }
}

}  // namespace

// A drawing of millions of triangles is drawn with runs of paths alike
// (same depth, same attributes, no fill, no arrowheads) joined as the
// subpaths of one path; nothing else changes.
TEST(Svg, LargeDrawingsJoinRunsOfLikePaths) {
    Host host;
    host.Doc().AddClass("Tri");
    const int32_t tri = host.Doc().ClassId("Tri");
    int32_t x = 0;
    auto triangle = [&](ObjectHandle in = 0) -> Object& {
        Object& o = Add(host, kObjPolygon, in);
        o.verts = {Vertex{CoordPt(x, 0)}, Vertex{CoordPt(x + 10, 0)}, Vertex{CoordPt(x + 5, 8)}};
        o.closed = true;
        o.classId = tri;
        x += 20;
        return o;
    };
    for (int i = 0; i < 3; ++i) triangle();              // one path
    triangle().fillPat = 2;                               // filled: alone
    for (int i = 0; i < 2; ++i) triangle();              // one path
    for (int i = 0; i < 2; ++i) {                        // arrowheads: apart
        Object& a = Add(host, kObjArc);
        a.rect = CoordRect(0, 40, 40, 0);
        a.Edit<ArcData>().sweepAngle = 90;
        a.arrows = ArrowHeads{false, true, 1, 4};
    }
    Object& group = Add(host, kObjGroup);
    for (int i = 0; i < 2; ++i) triangle(group.handle);  // one path in the group
    for (int i = 0; i < 2; ++i) triangle();              // one path after it
    triangle().color.penFore = 35;                        // another pen: alone
    Object& text = Add(host, kObjText);
    text.Edit<TextData>().text = "t";
    text.rect = CoordRect(0, 4, 4, 0);
    for (size_t i = 0; i <= kJoinedPathsMax; ++i)        // two paths: one full
        Add(host, kObjLocus).verts = {Vertex{CoordPt(static_cast<int32_t>(i), 50)}};

    const std::vector<Element> apart = DrawnMembers(host, false), joined = DrawnMembers(host, true);
    std::vector<const Element*> each, runs;
    Paths(apart, each);
    Paths(joined, runs);
    // Each joined path is the paths drawn apart, in order, their data one
    // after another and their attributes the same.
    std::vector<size_t> covers;
    size_t next = 0;
    for (const Element* r : runs) {
        std::string d;
        size_t n = 0;
        while (next < each.size() && d.size() < r->attrs.at("d").size()) {
            std::map<std::string, std::string> a = each[next]->attrs, b = r->attrs;
            d += a.at("d");
            a.erase("d");
            b.erase("d");
            EXPECT_EQ(a, b) << d;
            ++next;
            ++n;
        }
        EXPECT_EQ(d, r->attrs.at("d"));
        covers.push_back(n);
    }
    EXPECT_EQ(next, each.size());
    const std::vector<size_t> expected = {3, 1, 2, 1, 1, 1, 1, 2, 2, 1, kJoinedPathsMax, 1};
    EXPECT_EQ(covers, expected);
    // Three runs, the filled one, the arcs' outlines and arrowheads, the
    // group, a run, the other pen, the text, the loci's two runs.
    EXPECT_EQ(joined.size(), 13u);
    EXPECT_EQ(apart.size(), 3 + 1 + 2 + 4 + 1 + 2 + 1 + 1 + kJoinedPathsMax + 1);
}

// The joining starts at a size of drawing where no one reads elements one by one.
TEST(Svg, JoinedFromAGivenCountOfObjects) {
    Host host;
    size_t loci = 0;
    for (; host.Doc().ObjectCount() < kPathsJoinedFrom; ++loci)
        Add(host, kObjLocus).verts = {Vertex{CoordPt(static_cast<int32_t>(loci % 1000), static_cast<int32_t>(loci / 1000))}};
    Element root = ParseSvg(Render(host));
    std::vector<const Element*> paths;
    Paths(root.kids.back().kids, paths);
    size_t dots = 0;
    for (const Element* p : paths) {
        const std::string& d = p->attrs.at("d");
        dots += static_cast<size_t>(std::count(d.begin(), d.end(), 'M'));
    }
    EXPECT_EQ(dots, loci);
    EXPECT_EQ(paths.size(), (loci + kJoinedPathsMax - 1) / kJoinedPathsMax);
}

// At the coordinate range's edge the picture stays well-formed and finite:
// a tool's rectangle at the lowest y is not negated back into range, names
// holding the two non-characters XML cannot carry lose them, layers of
// scales far apart give no infinite frame, and a wall as wide as the range
// has faces that stop at its edge.
TEST(Svg, AtTheRangesEdge) {
    Host host;
    Object& named = Add(host, kObjRect);
    named.rect = CoordRect(0, 10, 10, 0);
    named.selected = true;
    named.name = "a\xEF\xBF\xBE" "b\xEF\xBF\xBF" "c\xEF\xBF\xBD";  // U+FFFE, U+FFFF, U+FFFD
    host.Doc().Obj(host.Doc().CurrentLayer())->name = named.name;
    SvgOptions options;
    options.overlay = true;
    ToolResult r;
    r.tool = "Edge";
    Drawn d;
    d.kind = Drawn::Rect;
    d.r = CoordRect(0, INT32_MIN + 10, 10, INT32_MIN);
    r.shapes = {d};
    options.results = {r};
    std::ostringstream ss;
    WriteSvg(host, ss, options);
    const std::string svg = ss.str();
    ParseSvg(svg);
    EXPECT_NE(svg.find("M0 2147483638H10V2147483648H0Z"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("\xEF\xBF\xBE"), std::string::npos);
    EXPECT_EQ(svg.find("\xEF\xBF\xBF"), std::string::npos);
    EXPECT_NE(svg.find("data-name=\"abc\xEF\xBF\xBD\""), std::string::npos) << svg;

    // Layers of scale 1e-300 and 1e300 with the sheet shown.
    Host scales;
    Add(scales, kObjRect).rect = CoordRect(0, 10, 10, 0);
    scales.Doc().Obj(scales.Doc().CurrentLayer())->Edit<LayerData>().scale = 1e-300;
    scales.Doc().AddLayer("far", 1e300);
    scales.Doc().sheet.shown = true;
    const std::string framed = Render(scales);
    Element root = ParseSvg(framed);
    for (const std::string& n : {std::string("inf"), std::string("nan")}) EXPECT_EQ(framed.find(n), std::string::npos) << framed;
    std::vector<double> box = Numbers(root.attrs["viewBox"]);
    ASSERT_EQ(box.size(), 4u);
    for (double v : box) EXPECT_TRUE(std::isfinite(v));

    // A wall across the whole range, as wide as it: its faces are
    // centre -/+ (w/2) n, n = (-1, 1)/sqrt 2, held within the range.
    Host walls;
    Object& w = Add(walls, kObjWall);
    w.verts = {Vertex{CoordPt(INT32_MIN, INT32_MIN)}, Vertex{CoordPt(INT32_MAX, INT32_MAX)}};
    w.Edit<WallData>().width = INT32_MAX;
    CoordPt faces[2][2];
    WallFaces(w, faces);
    EXPECT_EQ(faces[0][0], CoordPt(-1388233523, INT32_MIN));
    EXPECT_EQ(faces[0][1], CoordPt(INT32_MAX, 1388233522));
    EXPECT_EQ(faces[1][0], CoordPt(INT32_MIN, -1388233523));
    EXPECT_EQ(faces[1][1], CoordPt(1388233522, INT32_MAX));
    ParseSvg(Render(walls));
}

// A 3D polygon is drawn straight from its points, as the general outline
// path draws its plan: repeated points, a closing copy of the first, open
// and closed, a pen and weight of its own, too few points to draw.
TEST(Svg, Polygon3DDrawsAsItsPlanOutline) {
    const std::vector<std::vector<CoordPt3>> shapes = {
        {CoordPt3(0, 0, 5), CoordPt3(10, 0, 6), CoordPt3(5, 8, 7)},
        {CoordPt3(0, 0, 5), CoordPt3(0, 0, 9), CoordPt3(10, 0, 6), CoordPt3(10, 0, 1), CoordPt3(5, -8, 7), CoordPt3(0, 0, 2)},
        {CoordPt3(-3, 4, 0), CoordPt3(7, 4, 0), CoordPt3(-3, 4, 1), CoordPt3(1, 9, 0)},
        {CoordPt3(2, 2, 2), CoordPt3(2, 2, 3)},
        {CoordPt3(2, 2, 2), CoordPt3(4, 2, 3), CoordPt3(2, 2, 4)},
        {CoordPt3(1, 1, 1)},
    };
    for (const std::vector<CoordPt3>& pts : shapes)
        for (bool closed : {true, false}) {
            Host host;
            Object& o = Add(host, kObjPoly3D);
            o.pts3 = pts;
            o.closed = closed;
            o.color.penFore = 35;
            o.lineWeight = 14;
            std::ostringstream fast, general;
            {
                SvgCanvas c(host.Doc(), fast);
                c.WriteObject(o, 1);
                c.out().Flush();
            }
            {
                SvgCanvas c(host.Doc(), general);
                const Path p = PathOf(o);
                if (p.Empty()) c.Crosses(PointsOf(o), o, 1);
                else c.WritePath(o, p, false, XCoordPt(0, 0), 1);
                c.out().Flush();
            }
            EXPECT_EQ(fast.str(), general.str()) << pts.size() << " points, closed " << closed;
            EXPECT_NE(fast.str().find("<path"), std::string::npos);
        }
}

// Thousands of survey points are dots, a subpath of no length at each
// point, exactly where it lies, twice the line weight across, in the
// object's pen; up to that many, crosses.
TEST(Svg, ManyLociAreDotsWhereTheyLie) {
    for (size_t count : {kLociAsDotsFrom, kLociAsDotsFrom + 1}) {
        Host host;
        std::set<std::pair<double, double>> placed;
        for (size_t i = 0; i < count; ++i) {
            const CoordPt at(static_cast<int32_t>(7 * (i % 40)), static_cast<int32_t>(-300 + 11 * (i / 40)));
            Object& o = Add(host, kObjLocus);
            o.verts = {Vertex{at}};
            if (i == 3) o.color.penFore = 35;
            if (i == 4) o.lineWeight = 28;  // four pixels
            placed.insert({at.x, -at.y});
        }
        const Element root = ParseSvg(Render(host));
        const double pixel = UnitsPerPixel(root);
        std::vector<const Element*> paths;
        Paths(root.kids.back().kids, paths);
        ASSERT_EQ(paths.size(), count);
        std::set<std::pair<double, double>> drawn;
        std::set<std::string> pens;
        for (const Element* p : paths) {
            const std::string& d = p->attrs.at("d");
            const std::vector<double> n = PathNumbers(d);
            if (count <= kLociAsDotsFrom) {
                ASSERT_EQ(n.size(), 6u) << d;  // a cross: M x y h w M x y v -w
                continue;
            }
            ASSERT_EQ(d.find('h'), d.rfind('h')) << d;
            ASSERT_EQ(d.substr(d.size() - 2), "h0") << d;
            ASSERT_EQ(n.size(), 3u) << d;
            drawn.insert({n[0], n[1]});
            if (p->attrs.count("stroke")) pens.insert(p->attrs.at("stroke"));
            const double across = std::stod(p->attrs.at("stroke-width")) / pixel;
            EXPECT_NEAR(across, n[0] == 28 && n[1] == 300 ? 8 : 2, 0.01) << d;  // written to a thousandth of a unit
        }
        if (count <= kLociAsDotsFrom) continue;
        EXPECT_EQ(drawn, placed);
        std::string pen;
        PatternColor(2, 35, 0, pen);
        EXPECT_EQ(pens, std::set<std::string>{pen});
    }
}
