// Glyphtrace driven through its main in the stand-in host: outlines checked
// against the DejaVu faces read here with FreeType, the layout of lines and
// runs, the command's replacements and alerts, and damaged records and
// outline buffers that must fail alone without reading out of bounds.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/KTFontEngine.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/TextData.h"
#include "standin/document/kinds/TextStyleData.h"
#include "standin/runner/DrawingCompare.h"
#include "standin/runner/DrawingIO.h"
#include "standin/toolbox/FontEngine.h"
#include "tests/support/menu_fixture.h"

using namespace standin;

namespace {

// The plug-in's factor between points and the engine's outline units.
const double kFactor = 1.0538459;

// A face read straight from its file, for the truths the outlines must meet.
struct Face {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    explicit Face(int16_t font, int style = 0) {
        EXPECT_EQ(FT_Init_FreeType(&lib), 0);
        EXPECT_EQ(FT_New_Face(lib, FontFile(font, style).c_str(), 0, &face), 0);
    }
    ~Face() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
    // Pixels per em when the cell is `cell` pixels high.
    double PixelsPerEm(double cell) const {
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        return cell * face->units_per_EM / (static_cast<double>(os2->usWinAscent) + os2->usWinDescent);
    }
    const FT_Outline& Load(char c) {
        EXPECT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(static_cast<uint8_t>(c)),
                               FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP),
                  0);
        return face->glyph->outline;
    }
    long Advance(char c) {
        Load(c);
        return face->glyph->metrics.horiAdvance;
    }
};

class GlyphtraceTest : public kttest::MenuFixture {
protected:
    GlyphtraceTest() : MenuFixture("Glyphtrace") {}

    void SetUp() override {
        ResetFontEngine();
        host.Doc().units.perInch = 1000;
        host.Doc().units.scale = 1;
        MenuFixture::SetUp();
    }
    void TearDown() override {
        MenuFixture::TearDown();
        EXPECT_EQ(host.Memory().LiveHandles(), 0u);
        EXPECT_EQ(LiveFontEngineDCs(), 0u);
        EXPECT_EQ(LiveFontEngineFonts(), 0u);
        ResetFontEngine();
    }

    ObjectHandle Text(const std::string& s, int32_t left, int32_t top, int32_t size, int16_t font = 1,
                      int16_t angle = 0, uint8_t spacing = 2, uint8_t style = 0) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjText);
        Object* o = host.Doc().Obj(h);
        o->Edit<TextData>().text = s;
        // The box is only a hint here; a huge size keeps it at the range's edge.
        auto edge = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        o->rect = CoordRect(left, edge(int64_t{top} - 2 * int64_t{size}), edge(int64_t{left} + 20 * int64_t{size}), top);
        o->Edit<TextData>().textSize = size;
        o->Edit<TextData>().font = font;
        o->Edit<TextData>().textAngle = angle;
        o->Edit<TextData>().spacing = spacing;
        o->Edit<TextData>().textStyle = style;
        return h;
    }
    int32_t Run() {
        host.BeginUserAction("Glyphtrace");
        return p->CallMenu(kMenuActionRun);
    }
    // A new empty layer and nothing seen yet, for the next case of a table.
    void Fresh() {
        host.Doc().DeleteTree(host.Doc().CurrentLayer());
        host.Doc().SetCurrentLayer(host.Doc().AddLayer("Plan"));
        host.Transcript().seen.clear();
    }

    // The groups the run left on the layer, in order.
    std::vector<ObjectHandle> Groups() {
        std::vector<ObjectHandle> out;
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer()))
            if (host.Doc().Obj(h)->type == kObjGroup) out.push_back(h);
        return out;
    }
    std::vector<const Object*> Polys(ObjectHandle group) {
        std::vector<const Object*> out;
        for (ObjectHandle h : host.Doc().Members(group)) out.push_back(host.Doc().Obj(h));
        return out;
    }
    // A plain, a styled and a turned two-line text on a fresh layer; the
    // drawing as compared.
    std::string SeveralTexts() {
        Fresh();
        Text("Hi", 0, 0, 500);
        ObjectHandle styled = Text("HiHo", 0, -3000, 500);
        ObjectHandle style = host.Doc().NewObject(kObjTextStyle);
        host.Doc().AttachAux(style, styled);
        host.Doc().Obj(style)->Edit<TextStyleData>().styleEntries = {TextStyleEntry{1, 0, 500}, TextStyleEntry{2, 1, 400}};
        host.Doc().Obj(style)->Edit<TextStyleData>().runs = {TextRun{0, 0}, TextRun{2, 1}};
        Text("A\rB", 0, -6000, 500, 2, 15);
        return ComparableDrawing(SaveDrawingToString(host), nullptr, true);
    }
    std::vector<int16_t> Alerts() const {
        std::vector<int16_t> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::NoteAlert || s.kind == Seen::StopAlert) {
                EXPECT_EQ(s.list, 11000);
                out.push_back(s.index);
            }
        return out;
    }
};

// Outline pixels of the engine for a text size in coordinates (1000 a inch).
struct Scale {
    double port;    // points asked for
    double scale;   // coordinates per engine pixel
    explicit Scale(int32_t size) {
        port = std::min(2048.0, std::max(1.0, std::round(size * 72.0 / 1000)));
        scale = size / port * kFactor;
    }
};

// ---------------------------------------------------------------- outlines

TEST_F(GlyphtraceTest, EachContourIsAPolyshapeOfTheFontsOwnPointsScaledAndPlacedAtThePen) {
    struct Case {
        char c;
        size_t contours;
        bool allCorners;
    } cases[] = {{'H', 1, true}, {'i', 2, true}, {'O', 2, false}};
    const int32_t size = 1000;  // 72 points
    const Scale s(size);
    Face f(1);
    const double k = f.PixelsPerEm(s.port) / f.face->units_per_EM;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        Fresh();
        Text(std::string(1, c.c), 0, 0, size);
        ASSERT_EQ(Run(), 0);
        ASSERT_EQ(Groups().size(), 1u);
        std::vector<const Object*> polys = Polys(Groups()[0]);
        ASSERT_EQ(polys.size(), c.contours);
        // The pen starts one ascent below the box's top at its left.
        const FT_Outline& o = f.Load(c.c);
        ASSERT_EQ(o.n_contours, static_cast<short>(c.contours));
        std::vector<XCoordPt> raw;
        for (int i = 0; i < o.n_points; ++i) raw.push_back(XCoordPt(o.points[i].x * k * s.scale, o.points[i].y * k * s.scale));
        const Object& first = *polys[0];
        // The pen's y from the first corner: it is the font's first point.
        // The pen is on whole coordinates: the first corner, less its rounding.
        const double penY = std::round(first.verts[0].p.y - raw[0].y);
        const double penX = std::round(first.verts[0].p.x - raw[0].x);
        EXPECT_NEAR(penX, 0, 1);
        for (const Object* poly : polys) {
            EXPECT_TRUE(poly->closed);
            for (const Vertex& v : poly->verts) {
                if (c.allCorners) {
                    EXPECT_EQ(v.type, kVertexCorner);
                }
                // Each vertex is a raw point, or the midpoint of two.
                double best = 1e300;
                for (size_t i = 0; i < raw.size(); ++i) {
                    best = std::min(best, std::hypot(v.p.x - raw[i].x - penX, v.p.y - raw[i].y - penY));
                    for (size_t j = 0; j < raw.size(); ++j)
                        best = std::min(best, std::hypot(v.p.x - (raw[i].x + raw[j].x) / 2 - penX,
                                                         v.p.y - (raw[i].y + raw[j].y) / 2 - penY));
                }
                EXPECT_LE(best, 1.0) << v.p.x << "," << v.p.y;
            }
        }
    }
}

TEST_F(GlyphtraceTest, ThePenMovesByEachRoundedAdvanceAndBlanksOnlyAdvance) {
    const int32_t size = 1000;
    const Scale s(size);
    Face f(1);
    ASSERT_EQ(f.Advance('H'), 1540);
    ASSERT_EQ(f.Advance('i'), 569);
    const double ppem = f.PixelsPerEm(s.port);
    auto step = [&](char c) { return Round(std::lround(f.Advance(c) * ppem / f.face->units_per_EM) * s.scale); };
    // "Hi" then "H": the second H starts where the pen was left.
    Text("HiH", 0, 0, size);
    Text("H H", 0, -5000, size);
    Text("H\rH", 0, -10000, size);
    ASSERT_EQ(Run(), 0);
    std::vector<ObjectHandle> g = Groups();
    ASSERT_EQ(g.size(), 3u);
    std::vector<const Object*> a = Polys(g[0]), b = Polys(g[1]), c = Polys(g[2]);
    ASSERT_EQ(a.size(), 4u);  // H, i (2), H
    EXPECT_EQ(a[3]->verts[0].p.x - a[0]->verts[0].p.x, step('H') + step('i'));
    ASSERT_EQ(b.size(), 2u);  // the space adds no contours, only its advance
    EXPECT_EQ(b[1]->verts[0].p.x - b[0]->verts[0].p.x, step('H') + step(' '));
    ASSERT_EQ(c.size(), 2u);  // the carriage return ending line 1 adds no contours
    EXPECT_EQ(c[1]->verts[0].p.x, c[0]->verts[0].p.x);
}

// ---------------------------------------------------------------- layout

TEST_F(GlyphtraceTest, LinesStartOneAscentDownThenALineHeightLowerAtTheLeft) {
    const int32_t size = 500;
    Text("HH\rH", 1000, 2000, size);
    ASSERT_EQ(Run(), 0);
    std::vector<const Object*> polys = Polys(Groups().at(0));
    ASSERT_EQ(polys.size(), 3u);
    Face f(1);
    const Scale s(size);
    const double k = f.PixelsPerEm(s.port) / f.face->units_per_EM * s.scale;
    const FT_Outline& o = f.Load('H');
    const double x0 = o.points[0].x * k, y0 = o.points[0].y * k;
    // The port's metrics at the rounded size, turned back into coordinates.
    const double em = s.port;
    const double perPoint = 1000.0 / 72 * (size * 72.0 / 1000 / s.port);
    const double ascent = std::lround(f.face->ascender * em / f.face->units_per_EM) * perPoint;
    const double height = (std::lround(f.face->ascender * em / f.face->units_per_EM) +
                           std::lround(-f.face->descender * em / f.face->units_per_EM) +
                           std::lround((f.face->height - f.face->ascender + f.face->descender) * em / f.face->units_per_EM)) *
                          perPoint;
    const double baseline1 = 2000 - Round(ascent);
    EXPECT_NEAR(polys[0]->verts[0].p.x, 1000 + x0, 1);
    EXPECT_NEAR(polys[0]->verts[0].p.y, baseline1 + y0, 1);
    EXPECT_NEAR(polys[2]->verts[0].p.x, 1000 + x0, 1);  // back at the box's left
    EXPECT_NEAR(polys[2]->verts[0].p.y, baseline1 - Round(height) + y0, 1);
}

TEST_F(GlyphtraceTest, ARunStartingMidLineIsSetInItsOwnFontFromThatCharacter) {
    const int32_t size = 500;
    ObjectHandle t = Text("HHHH\rH", 0, 0, size);
    ObjectHandle style = host.Doc().NewObject(kObjTextStyle);
    host.Doc().AttachAux(style, t);
    host.Doc().Obj(style)->Edit<TextStyleData>().styleEntries = {TextStyleEntry{1, 0, size}, TextStyleEntry{3, 0, 2 * size}};
    host.Doc().Obj(style)->Edit<TextStyleData>().runs = {TextRun{0, 0}, TextRun{2, 1}};
    ASSERT_EQ(Run(), 0);
    std::vector<const Object*> polys = Polys(Groups().at(0));
    ASSERT_EQ(polys.size(), 5u);
    Face sans(1), mono(3);
    const Scale s1(size), s2(2 * size);
    const double w1 = Round(std::lround(sans.Advance('H') * sans.PixelsPerEm(s1.port) / sans.face->units_per_EM) * s1.scale);
    const double w2 = Round(std::lround(mono.Advance('H') * mono.PixelsPerEm(s2.port) / mono.face->units_per_EM) * s2.scale);
    // Two H in Sans, then two in Mono at twice the size, on one baseline.
    EXPECT_NEAR(polys[1]->verts[0].p.x - polys[0]->verts[0].p.x, w1, 1);
    const double monoX0 = mono.Load('H').points[0].x * mono.PixelsPerEm(s2.port) / mono.face->units_per_EM * s2.scale;
    const double sansX0 = sans.Load('H').points[0].x * sans.PixelsPerEm(s1.port) / sans.face->units_per_EM * s1.scale;
    EXPECT_NEAR(polys[2]->verts[0].p.x - polys[0]->verts[0].p.x, 2 * w1 + monoX0 - sansX0, 1);
    EXPECT_NEAR(polys[3]->verts[0].p.x - polys[2]->verts[0].p.x, w2, 1);
    // The second line is still in the second run, back at the left.
    EXPECT_NEAR(polys[4]->verts[0].p.x, monoX0, 1);
    EXPECT_LT(polys[4]->verts[0].p.y, polys[2]->verts[0].p.y);
}

TEST_F(GlyphtraceTest, ATurnedTextIsTheUprightGroupTurnedAboutItsBoundsCentre) {
    Text("Hi", 0, 0, 1000, 1, 0);
    Text("Hi", 0, 0, 1000, 1, 30);
    ObjectHandle upright = host.Doc().Members(host.Doc().CurrentLayer())[0];
    const CoordRect b = host.Doc().Obj(upright)->rect;
    const XCoordPt c((b.left + b.right) / 2, (b.top + b.bottom) / 2);
    ASSERT_EQ(Run(), 0);
    std::vector<ObjectHandle> g = Groups();
    ASSERT_EQ(g.size(), 2u);
    std::vector<const Object*> a = Polys(g[0]), r = Polys(g[1]);
    ASSERT_EQ(a.size(), r.size());
    const double cs = std::cos(30 * kPi / 180), sn = std::sin(30 * kPi / 180);
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i]->verts.size(), r[i]->verts.size());
        for (size_t j = 0; j < a[i]->verts.size(); ++j) {
            const double dx = a[i]->verts[j].p.x - c.x, dy = a[i]->verts[j].p.y - c.y;
            EXPECT_NEAR(r[i]->verts[j].p.x, c.x + dx * cs - dy * sn, 1.5);
            EXPECT_NEAR(r[i]->verts[j].p.y, c.y + dx * sn + dy * cs, 1.5);
        }
    }
}

TEST_F(GlyphtraceTest, OutlinesAreInProportionToTheSizeWhateverThePortCanHold) {
    // 10.4 points, 12 points, and 0.4 in on paper at 1:2000 (57,600 points).
    const int32_t sizes[] = {144, 167, 800000};
    std::vector<double> widths;
    for (int32_t size : sizes) {
        Fresh();
        Text("O", 0, 0, size);
        ASSERT_EQ(Run(), 0);
        ASSERT_EQ(Groups().size(), 1u);
        const CoordRect r = host.Doc().Bounds(Groups()[0]);
        widths.push_back((r.right - r.left) / static_cast<double>(size));
    }
    EXPECT_NEAR(widths[0] / widths[2], 1, 0.01);
    EXPECT_NEAR(widths[1] / widths[2], 1, 0.01);
}

// ---------------------------------------------------------------- the command

TEST_F(GlyphtraceTest, TheTextIsReplacedOtherObjectsStayAndOneUndoBringsItBack) {
    ObjectHandle t = Text("Hi", 0, 0, 500);
    ObjectHandle rect = host.Doc().CreateInCurrentLayer(kObjRect);
    host.Doc().Obj(rect)->rect = CoordRect(0, 0, 100, 100);
    ASSERT_EQ(Run(), 0);
    EXPECT_FALSE(host.Doc().Alive(t));
    EXPECT_TRUE(host.Doc().Alive(rect));
    ASSERT_EQ(Groups().size(), 1u);
    EXPECT_TRUE(Alerts().empty());
    ASSERT_TRUE(host.Undo());
    EXPECT_TRUE(host.Doc().Alive(t));
    EXPECT_TRUE(Groups().empty());
    EXPECT_TRUE(host.Doc().Alive(rect));
}

TEST_F(GlyphtraceTest, AlertsWhenNothingConvertsOrTrueTypeIsOff) {
    struct Case {
        const char* what;
        std::string text;
        int16_t flags;
        int16_t alert;
        bool textStays;
    } cases[] = {
        {"TrueType available but not enabled: nothing to undo", "Hi", 1, 2, true},
        {"spaces only: the empty group is deleted", "   ", 3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        FontHooks().rasterizerFlags = c.flags;
        ObjectHandle t = Text(c.text, 0, 0, 500);
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(Alerts(), std::vector<int16_t>{c.alert});
        EXPECT_EQ(host.Doc().Alive(t), c.textStays);
        EXPECT_TRUE(Groups().empty());
        if (c.flags != 3) {
            EXPECT_FALSE(host.Undo());
        }
    }
}

// Texts near the edges of the coordinate range: one whose outline fits is
// outlined where it stands (its centre summed in 64 bits); one whose
// letters would leave the range stays as it was, and the user is told why.
TEST_F(GlyphtraceTest, TextsNearTheRangeEdgeAreOutlinedInPlaceOrKept) {
    const struct {
        const char* what;
        const char* text;
        CoordRect box;  // left, top, right, bottom
        int32_t size;
        int16_t angle;
        bool outlined;
    } cases[] = {
        {"far right and up", "Hi", CoordRect(2139000000, 2147400000, 2140000000, 2147000000), 500, 0, true},
        {"far left and down", "Hi", CoordRect(-2140000000, -2147000000, -2139000000, -2147400000), 500, 0, true},
        {"far, turned", "Hi", CoordRect(2139000000, 2147400000, 2139002000, 2147399000), 500, 30, true},
        {"letters past the right edge", "Hi", CoordRect(2147483400, 2147000000, 2147483600, 2146999000), 500, 0, false},
        {"letters so large they leave the range", "HH", CoordRect(0, 2000000000, 2000000000, 0), 2000000000, 0, false},
        {"as large, nearer the origin", "HH", CoordRect(-2000000000, 2000000000, 0, 0), 2000000000, 0, true},
        // A row of letters across the top of a box in the range's corner:
        // turned 45 degrees either way, its end leaves the range.
        {"turned past the corner", "HHHHHHHH", CoordRect(2147479647, 2147483647, 2147483647, 2147479647), 500, 45,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        const ObjectHandle t = Text(c.text, 0, 0, c.size, 1, c.angle);
        host.Doc().Obj(t)->rect = c.box;
        ASSERT_EQ(Run(), 0);
        if (c.outlined) {
            EXPECT_TRUE(Alerts().empty());
            ASSERT_EQ(Groups().size(), 1u);
            EXPECT_FALSE(host.Doc().Alive(t));
            // Every vertex lies near the text's box, not across the drawing.
            for (const Object* o : Polys(Groups()[0]))
                for (const Vertex& v : o->verts) {
                    EXPECT_NEAR(v.p.x, c.box.left / 2.0 + c.box.right / 2.0, 3.0 * c.size + std::abs(c.box.right - c.box.left / 1.0));
                    EXPECT_NEAR(v.p.y, c.box.top / 2.0 + c.box.bottom / 2.0, 3.0 * c.size + std::abs(c.box.top - c.box.bottom / 1.0));
                }
        } else {
            EXPECT_EQ(Alerts(), std::vector<int16_t>{6});
            EXPECT_TRUE(host.Doc().Alive(t));
            EXPECT_TRUE(Groups().empty());
        }
    }
}

// A text of the most characters its record can count is outlined to its
// last character, over many lines; one character more and the text is kept
// whole with the alert that says it is too long, never cut.
TEST_F(GlyphtraceTest, ATextLongerThanItsRecordCanCountIsKeptAndTheUserTold) {
    // Lines of 99 spaces; an "H" first and an "l" last, the only letters.
    auto Long = [](size_t count) {
        std::string s = "H";
        while (s.size() < count - 1) s += (s.size() % 100 == 99) ? '\n' : ' ';
        return s + "l";
    };
    for (size_t count : {size_t{32500}, size_t{32767}, size_t{32768}, size_t{40000}}) {
        SCOPED_TRACE(count);
        Fresh();
        const ObjectHandle t = Text(Long(count), 0, 0, 500);
        ASSERT_EQ(Run(), 0);
        if (count <= 32767) {
            EXPECT_TRUE(Alerts().empty());
            ASSERT_EQ(Groups().size(), 1u);
            EXPECT_EQ(Polys(Groups()[0]).size(), 2u);  // "H" and "l": one contour each
        } else {
            EXPECT_EQ(Alerts(), std::vector<int16_t>{7});
            EXPECT_TRUE(host.Doc().Alive(t));
            EXPECT_TRUE(Groups().empty());
        }
    }
}

// Reading a text's record makes a block the host derives from the text; it
// is no part of the drawing, so a run undone saves the very file it began with.
TEST_F(GlyphtraceTest, UndoSavesTheDrawingItBeganWithOnceTheRecordsWereRead) {
    for (bool styled : {false, true}) {
        SCOPED_TRACE(styled ? "a text with a style record" : "a plain text");
        Fresh();
        ObjectHandle t = Text("HiHo", 0, 0, 500);
        if (styled) {
            ObjectHandle style = host.Doc().NewObject(kObjTextStyle);
            host.Doc().AttachAux(style, t);
            host.Doc().Obj(style)->Edit<TextStyleData>().styleEntries = {TextStyleEntry{1, 0, 500}, TextStyleEntry{2, 1, 400}};
            host.Doc().Obj(style)->Edit<TextStyleData>().runs = {TextRun{0, 0}, TextRun{2, 1}};
        }
        const std::string before = SaveDrawingToString(host);
        ASSERT_EQ(Run(), 0);
        ASSERT_EQ(Groups().size(), 1u);
        ASSERT_TRUE(host.Undo());
        EXPECT_EQ(SaveDrawingToString(host), before);
    }
    // Bytes a plug-in wrote into the record are no longer derived, and kept.
    Fresh();
    ObjectHandle t = Text("Hi", 0, 0, 500);
    const std::string before = SaveDrawingToString(host);
    uint8_t* b = static_cast<uint8_t*>(HandleData(t));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SaveDrawingToString(host), before);
    b[kTextSpacing] = 9;
    EXPECT_NE(SaveDrawingToString(host).find("\"base64\""), std::string::npos);
}

// Every allocation of a run over several texts failing in turn: the drawing
// is the one before, with the memory alert, or the clean run's; never some
// texts replaced and others not, nor an outline short of letters.
TEST_F(GlyphtraceTest, WhicheverAllocationFailsTheDrawingIsAsBeforeOrAsTheCleanRuns) {
    const std::string before = SeveralTexts();
    ASSERT_EQ(Run(), 0);
    ASSERT_EQ(Groups().size(), 3u);
    const std::string clean = ComparableDrawing(SaveDrawingToString(host), nullptr, true);
    int failed = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(SeveralTexts(), before);
        const uint64_t asked = host.Memory().AllocationsAsked();
        host.Memory().FailNthAllocation(n);
        ASSERT_EQ(Run(), 0);
        host.Memory().FailNthAllocation(0);
        if (host.Memory().AllocationsAsked() - asked < static_cast<uint64_t>(n)) break;  // none failed
        ++failed;
        EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
        EXPECT_EQ(host.Memory().LiveHandles(), 0u);
        const std::string now = ComparableDrawing(SaveDrawingToString(host), nullptr, true);
        if (now == before) {
            EXPECT_EQ(Alerts(), std::vector<int16_t>{5});
        } else {
            EXPECT_EQ(now, clean);
        }
    }
    EXPECT_GT(failed, 10);
}

// Every creation of a run over several texts failing in turn, a group or
// any letter's polyshape: no text is replaced and no outline part-made, the
// drawing is the one before and the user is told.
TEST_F(GlyphtraceTest, WhicheverCreationFailsNoTextIsReplacedAndTheUserIsTold) {
    const std::string before = SeveralTexts();
    const uint64_t first = host.Doc().CreationsAsked();
    ASSERT_EQ(Run(), 0);
    const size_t groups = Groups().size();
    ASSERT_EQ(groups, 3u);
    const uint64_t creations = host.Doc().CreationsAsked() - first;
    int failed = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(SeveralTexts(), before);
        const uint64_t asked = host.Doc().CreationsAsked();
        host.Doc().FailNthCreation(n);
        ASSERT_EQ(Run(), 0);
        host.Doc().FailNthCreation(0);
        if (host.Doc().CreationsAsked() - asked < static_cast<uint64_t>(n)) break;  // none failed
        ++failed;
        EXPECT_EQ(ComparableDrawing(SaveDrawingToString(host), nullptr, true), before);
        EXPECT_EQ(Alerts(), std::vector<int16_t>{5});
        EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
        EXPECT_EQ(host.Memory().LiveHandles(), 0u);
    }
    // One failure for each creation of the clean run: the groups and every polyshape.
    EXPECT_EQ(static_cast<uint64_t>(failed), creations);
    EXPECT_GT(static_cast<size_t>(failed), groups);
}

// ---------------------------------------------------------------- damaged records

// A text's record after a write into it at an offset.
struct Damage {
    const char* what;
    size_t offset;
    std::vector<uint8_t> bytes;
};

TEST_F(GlyphtraceTest, ADamagedTextFailsAloneAndStaysAsItWas) {
    const Damage cases[] = {
        {"no lines", kTextLines, {0, 0}},
        {"a line starting past the end", kTextStarts + 2, {9, 0}},
        {"lines going back", kTextStarts + 2, {0xFF, 0xFF}},
        {"more lines than the block holds", kTextLines, {50, 0}},
        {"more characters than their block holds", kTextCount, {0x40, 0}},
        {"a negative count", kTextCount, {0xFF, 0xFF}},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        Fresh();
        ObjectHandle bad = Text("Hi\rHo", 0, 0, 500);
        ObjectHandle good = Text("Hi", 0, -3000, 500);
        uint8_t* b = static_cast<uint8_t*>(HandleData(bad));
        ASSERT_NE(b, nullptr);
        std::memcpy(b + d.offset, d.bytes.data(), d.bytes.size());
        ASSERT_EQ(Run(), 0);
        EXPECT_TRUE(host.Doc().Alive(bad));
        EXPECT_FALSE(host.Doc().Alive(good));
        EXPECT_EQ(Groups().size(), 1u);
        EXPECT_EQ(Alerts(), std::vector<int16_t>{2});
    }
}

TEST_F(GlyphtraceTest, ADamagedStyleRecordFailsItsTextAlone) {
    const Damage cases[] = {
        {"a style index past the entries", kStyleEntries + 14 * 2 + 4 + 2, {2, 0}},
        {"a run starting past the text", kStyleEntries + 14 * 2 + 4, {50, 0}},
        {"runs going back", kStyleEntries + 14 * 2 + 4, {0xFF, 0xFF}},
        {"more runs than the block holds", kStyleRunCount, {9, 0}},
        {"more entries than the block holds", kStyleEntryCount, {9, 0}},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        Fresh();
        ObjectHandle bad = Text("HiHo", 0, 0, 500);
        ObjectHandle style = host.Doc().NewObject(kObjTextStyle);
        host.Doc().AttachAux(style, bad);
        host.Doc().Obj(style)->Edit<TextStyleData>().styleEntries = {TextStyleEntry{1, 0, 500}, TextStyleEntry{2, 1, 400}};
        host.Doc().Obj(style)->Edit<TextStyleData>().runs = {TextRun{0, 0}, TextRun{2, 1}};
        ObjectHandle good = Text("Hi", 0, -3000, 500);
        uint8_t* b = static_cast<uint8_t*>(HandleData(style));
        ASSERT_NE(b, nullptr);
        std::memcpy(b + d.offset, d.bytes.data(), d.bytes.size());
        ASSERT_EQ(Run(), 0);
        EXPECT_TRUE(host.Doc().Alive(bad));
        EXPECT_FALSE(host.Doc().Alive(good));
        EXPECT_EQ(Alerts(), std::vector<int16_t>{2});
    }
}

// ---------------------------------------------------------------- crafted outlines

void Put32(std::vector<uint8_t>& b, int64_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, int v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutPoint(std::vector<uint8_t>& b, int x, int y) {  // whole pixels
    Put32(b, static_cast<int64_t>(x) * 65536);
    Put32(b, static_cast<int64_t>(y) * 65536);
}
// A contour of the given records (type, points) from (0, 0); cb as given
// or, when -1, the true size.
std::vector<uint8_t> Contour(const std::vector<std::pair<int, std::vector<std::pair<int, int>>>>& records, int64_t cb = -1,
                             int cpfxExtra = 0) {
    std::vector<uint8_t> body;
    for (const auto& r : records) {
        Put16(body, r.first);
        Put16(body, static_cast<int>(r.second.size()) + cpfxExtra);
        for (const auto& p : r.second) PutPoint(body, p.first, p.second);
    }
    std::vector<uint8_t> out;
    Put32(out, cb < 0 ? static_cast<int64_t>(16 + body.size()) : cb);
    Put32(out, TT_POLYGON_TYPE);
    PutPoint(out, 0, 0);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST_F(GlyphtraceTest, CraftedOutlinesAreReadWithinTheirBytes) {
    using Pts = std::vector<std::pair<int, int>>;
    const std::vector<uint8_t> square = Contour({{TT_PRIM_LINE, Pts{{10, 0}, {10, 10}, {0, 10}}}});
    struct Case {
        const char* what;
        std::vector<uint8_t> buffer;
        size_t polys;
        std::vector<int16_t> types;  // of the first polyshape's vertices
    } cases[] = {
        {"cb 0 ends the walk", [] { std::vector<uint8_t> b(16, 0); return b; }(), 0, {}},
        {"cb past the end ends the walk", Contour({{TT_PRIM_LINE, Pts{{10, 0}}}}, 400), 0, {}},
        {"a record whose count runs past its contour ends it",
         Contour({{TT_PRIM_LINE, Pts{{10, 0}}}}, -1, 1), 1, {0}},
        {"a spline of 0 points adds nothing", Contour({{TT_PRIM_QSPLINE, Pts{}}, {TT_PRIM_LINE, Pts{{10, 0}}}}), 1, {0, 0}},
        {"a spline of 1 point is a corner", Contour({{TT_PRIM_QSPLINE, Pts{{10, 0}}}}), 1, {0, 0}},
        {"a spline of 2: control, corner", Contour({{TT_PRIM_QSPLINE, Pts{{10, 0}, {10, 10}}}}), 1, {0, 1, 0}},
        {"a spline of 3: control, midpoint, control, corner",
         Contour({{TT_PRIM_QSPLINE, Pts{{10, 0}, {10, 10}, {0, 10}}}}), 1, {0, 1, 0, 1, 0}},
        {"a good contour after a bad type", [&] {
             std::vector<uint8_t> b = square;
             b[4] = 25;  // not a polygon: skipped
             b.insert(b.end(), square.begin(), square.end());
             return b;
         }(), 1, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        FontHooks().crafted['A'] = c.buffer;
        Text("A", 0, 0, 1000);
        ASSERT_EQ(Run(), 0);
        std::vector<ObjectHandle> g = Groups();
        ASSERT_EQ(g.size(), c.polys ? 1u : 0u);
        if (!c.polys) continue;
        std::vector<const Object*> polys = Polys(g[0]);
        ASSERT_EQ(polys.size(), c.polys);
        std::vector<int16_t> types;
        for (const Vertex& v : polys[0]->verts) types.push_back(v.type);
        EXPECT_EQ(types, c.types);
    }
}

TEST_F(GlyphtraceTest, AFixedPointOfWholePartMinusTwoAndHalfAFractionIsMinusOneAndAHalf) {
    std::vector<uint8_t> b;
    Put32(b, 16 + 12);
    Put32(b, TT_POLYGON_TYPE);
    PutPoint(b, 0, 0);
    Put16(b, TT_PRIM_LINE);
    Put16(b, 1);
    Put32(b, (static_cast<int64_t>(static_cast<uint16_t>(-2)) << 16) | 32768);  // x: -2 + 32768/65536
    Put32(b, 0);
    FontHooks().crafted['A'] = b;
    Text("A", 0, 0, 1000);
    ASSERT_EQ(Run(), 0);
    std::vector<const Object*> polys = Polys(Groups().at(0));
    ASSERT_EQ(polys.size(), 1u);
    ASSERT_EQ(polys[0]->verts.size(), 2u);
    const Scale s(1000);
    EXPECT_EQ(polys[0]->verts[1].p.x - polys[0]->verts[0].p.x, Round(-1.5 * s.scale));
}

TEST_F(GlyphtraceTest, ALeadByteTakesTheNextByteAndALastLeadByteStandsAlone) {
    FontHooks().leadBytes = {0xE9};
    std::vector<uint8_t> square = Contour({{TT_PRIM_LINE, {{10, 0}, {10, 10}, {0, 10}}}});
    FontHooks().crafted[0xE941] = square;  // lead byte, then 'A'
    FontHooks().crafted[0xE9] = square;
    Text("\xC3\xA9" "A" "\xC3\xA9", 0, 0, 1000);  // U+00E9 is byte 0xE9 in the text's record
    ASSERT_EQ(Run(), 0);
    // One character from the pair, one from the lone last lead byte.
    EXPECT_EQ(Polys(Groups().at(0)).size(), 2u);
}

}  // namespace
