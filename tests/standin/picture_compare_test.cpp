// Pictures compared with the stored ones: a change that draws a dashed pen
// solid, flips an arc, moves a label or drops an overlay line is found and
// its element named, whether the stored picture is whole or a digest.
#include <gtest/gtest.h>

#include <sstream>

#include "standin/document/kinds/ArcData.h"
#include "standin/document/kinds/TextData.h"
#include "standin/runner/PictureCompare.h"
#include "standin/runner/Svg.h"

using namespace standin;

namespace {

Object& Add(Host& host, int16_t type) {
    ObjectHandle h = host.Doc().NewObject(type);
    host.Doc().Append(h, host.Doc().CurrentLayer());
    return *host.Doc().Obj(h);
}

// A plan view with a dashed line, an arc, a label and a tool's preview line.
std::string Picture() {
    Host host;
    Object& dashed = Add(host, kObjLine);
    dashed.verts = {Vertex{CoordPt(0, 0)}, Vertex{CoordPt(1000, 0)}};
    dashed.penPat = -1;
    Object& arc = Add(host, kObjArc);
    arc.rect = CoordRect(-100, 100, 100, -100);
    arc.Edit<ArcData>().startAngle = 0;
    arc.Edit<ArcData>().sweepAngle = 90;
    Object& label = Add(host, kObjText);
    label.Edit<TextData>().text = "Stair 1";
    label.rect = CoordRect(200, 400, 600, 300);
    SvgOptions options;
    options.overlay = true;
    ToolResult use;
    use.tool = "Spanmeter";
    for (int i = 0; i < 2; ++i) {
        Drawn d;
        d.kind = Drawn::Line;
        d.a = CoordPt(0, 100 * i);
        d.b = CoordPt(800, 500 + 100 * i);
        use.shapes.push_back(d);
    }
    options.results = {use};
    std::ostringstream ss;
    WriteSvg(host, ss, options);
    return ss.str();
}

// The line holding `marker` (its first), replaced by what `change` makes of it.
std::string Changed(const std::string& svg, const std::string& marker, std::string (*change)(std::string)) {
    const size_t at = svg.find(marker);
    if (at == std::string::npos) return svg;
    const size_t begin = svg.rfind('\n', at) + 1, end = svg.find('\n', at) + 1;
    return svg.substr(0, begin) + change(svg.substr(begin, end - begin)) + svg.substr(end);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace

TEST(PictureCompare, EveryKindOfChangeIsFoundAndItsElementNamed) {
    const std::string svg = Picture();
    EXPECT_TRUE(PictureDifferences(svg, svg).empty());
    EXPECT_TRUE(PictureDifferences(PictureDigest(svg), svg).empty());
    struct Case {
        const char* why;
        const char* marker;  // on the line changed
        std::string (*change)(std::string);
        const char* named;    // in the message from the whole stored picture
        const char* section;  // in the message from its digest
    } cases[] = {
        {"a dashed pen drawn solid", "<line ",
         [](std::string l) {
             const size_t a = l.find(" stroke-dasharray=\"");
             return l.erase(a, l.find('"', a + 19) + 1 - a);
         },
         "in layer-1", "layer-1"},
        {"an arc's sweep flipped", "A100 100 0 0 0",
         [](std::string l) { return l.replace(l.find("A100 100 0 0 0"), 14, "A100 100 0 0 1"); }, "in layer-1",
         "layer-1"},
        {"a label moved", "Stair 1",
         [](std::string l) { return l.replace(l.find(" x=\"") + 4, 1, "9"); }, "text", "layer-1"},
        {"an overlay line dropped", "M0 -100L800 -600", [](std::string) { return std::string(); },
         "tool-previews > g.tool-use \"Spanmeter\"", "tool-previews"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string made = Changed(svg, c.marker, c.change);
        ASSERT_NE(made, svg) << "the marker " << c.marker << " is in the picture";
        const std::vector<std::string> whole = PictureDifferences(svg, made);
        ASSERT_FALSE(whole.empty());
        EXPECT_NE(Joined(whole).find(c.named), std::string::npos) << Joined(whole);
        const std::vector<std::string> digest = PictureDifferences(PictureDigest(svg), made);
        ASSERT_FALSE(digest.empty());
        EXPECT_NE(Joined(digest).find(c.section), std::string::npos) << Joined(digest);
    }
}

// A long picture's digest names the run of lines that changed, not the
// whole layer, and a line added or dropped is said as a change of length.
TEST(PictureCompare, ADigestNamesTheRunThatDiffers) {
    std::string svg = "<?xml version=\"1.0\"?>\n<svg>\n<g id=\"layer-1\" data-name=\"Terrain\">\n";
    const size_t paths = 3 * kDigestRun;
    for (size_t i = 0; i < paths; ++i) svg += " <path d=\"M0 " + std::to_string(i) + "L1 1\"/>\n";
    svg += "</g>\n</svg>\n";
    const std::string digest = PictureDigest(svg);
    EXPECT_LT(digest.size(), svg.size() / 4);
    // Line 4 holds the first path; the layer's runs start at its group's line, 3.
    const size_t line = 4 + 2 * kDigestRun + 5;
    const std::string marker = " <path d=\"M0 " + std::to_string(line - 4) + "L";
    const std::string changed = Changed(svg, marker, [](std::string l) { return l.replace(l.find("L1 1"), 4, "L1 2"); });
    const std::string text = Joined(PictureDifferences(digest, changed));
    EXPECT_NE(text.find("layer-1 \"Terrain\": lines " + std::to_string(3 + 2 * kDigestRun) + "-" +
                        std::to_string(2 + 3 * kDigestRun)),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("lines 3-"), std::string::npos) << "the runs before are equal: " << text;
    const std::string dropped = Changed(svg, marker, [](std::string) { return std::string(); });
    const std::string shorter = Joined(PictureDifferences(digest, dropped));
    EXPECT_NE(shorter.find(std::to_string(paths + 1) + " lines, stored " + std::to_string(paths + 2)), std::string::npos)
        << shorter;
}
