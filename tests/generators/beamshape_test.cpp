// Beamshape driven through its main in the stand-in host: sections measured
// against hand-worked coordinates, every shipped size against the standard's
// dimensions and closed-form areas, and the dialog's states, alerts and
// refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "generators/beamshape/ShapeDialog.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/Kind.h"
#include "tests/support/menu_fixture.h"

using namespace standin;
using namespace beamshape;

namespace {

const char* const kPlugInDir = VELMORA_PLUGIN_DIR;

class BeamshapeTest : public kttest::HostFixture {
protected:
    void TearDown() override {
        if (plugIn) {
            EXPECT_EQ(plugIn->CallMenu(kMenuActionDispose), 0);
        }
        // Tables, streams, records and pop-ups of every run are gone.
        EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
        if (!tempDir.empty()) std::system(("rm -rf '" + tempDir + "'").c_str());
    }

    PlugIn* Load() {
        plugIn = host.PlugIns().Load(std::string(kPlugInDir) + "/Beamshape.so");
        EXPECT_NE(plugIn, nullptr) << host.PlugIns().loadError;
        if (plugIn) {
            EXPECT_EQ(plugIn->CallMenu(kMenuActionCreate), 0);
        }
        return plugIn;
    }
    void Units(int32_t perInch) {
        host.Doc().units.perInch = perInch;
        host.Doc().units.scale = 1;
    }
    // A plug-in folder of our own: file name in BeamshapeTables -> its text.
    void Folder(const std::map<std::string, std::string>& files) {
        if (tempDir.empty()) {
            char pattern[] = "/tmp/beamshape_test_XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            tempDir = pattern;
            std::system(("mkdir -p '" + tempDir + "/BeamshapeTables'").c_str());
        }
        for (const auto& [name, text] : files) std::ofstream(tempDir + "/BeamshapeTables/" + name) << text;
        host.PlugIns().folderOverride = tempDir;
    }
    std::vector<int16_t> StopAlerts() const {
        std::vector<int16_t> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::StopAlert && s.list == kAlerts) out.push_back(s.index);
        return out;
    }
    // The run's one new object: a closed polyshape, registered once as new.
    const Object* TheShape() {
        std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
        EXPECT_EQ(top.size(), 1u);
        if (top.size() != 1) return nullptr;
        const Object* o = host.Doc().Obj(top[0]);
        EXPECT_TRUE(o->type == kObjPolyline || o->type == kObjPolygon) << o->type;
        EXPECT_TRUE(o->closed);
        EXPECT_TRUE(o->selected);
        EXPECT_FALSE(host.UndoHistory().empty());
        if (host.UndoHistory().empty()) return nullptr;
        const std::vector<UndoEntry>& entries = host.UndoHistory().back().entries;
        EXPECT_EQ(entries.size(), 1u);
        if (entries.size() == 1) {
            EXPECT_EQ(entries[0].kind, UndoEntry::After);
            EXPECT_EQ(entries[0].handle, top[0]);
        }
        return o;
    }
    void Clear() {
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
    }

    PlugIn* plugIn = nullptr;
    std::string tempDir;
};

const char* const kFiles[] = {"wide-flange.tsv", "channel.tsv", "tapered-flange.tsv", "angle.tsv", "tee.tsv"};

// The box of a shape's vertices.
struct Box {
    int32_t l = INT32_MAX, r = INT32_MIN, b = INT32_MAX, t = INT32_MIN;
};
Box BoxOf(const Object& o) {
    Box x;
    for (const Vertex& v : o.verts)
        x.l = std::min(x.l, v.p.x), x.r = std::max(x.r, v.p.x), x.b = std::min(x.b, v.p.y), x.t = std::max(x.t, v.p.y);
    return x;
}

// Every kind's file with one row, so any kind can be chosen.
std::map<std::string, std::string> OneRowEach() {
    return {{"wide-flange.tsv", "units\t1\nI\t10\t5\t0.5\t0.3\n"},
            {"channel.tsv", "units\t1\nC\t10\t0.3\t0.5\t0.3\n"},
            {"tapered-flange.tsv", "units\t1\nS\t10\t5\t0.5\t0.3\n"},
            {"angle.tsv", "units\t1\nL\t4\t4\t0.4\n"},
            {"tee.tsv", "units\t1\nT\t5\t5\t0.5\t0.3\n"}};
}

// ------------------------------------------------------------ by hand

TEST_F(BeamshapeTest, OutlinesByHand) {
    Units(100);  // 100 coordinates per table unit (inch)
    const CoordPt c(1234, -567);
    host.Doc().view.centre = c;
    auto files = OneRowEach();
    files["wide-flange.tsv"] = "units\t1\nI\t10\t5\t0.5\t0.3\nodd web\t10\t5\t0.5\t0.31\n";
    Folder(files);
    ASSERT_NE(Load(), nullptr);
    struct V {
        int32_t x, y, type, radius;
    };
    struct Case {
        const char* name;
        int16_t kind, row;
        std::vector<V> verts;  // about the view centre
    };
    const Case cases[] = {
        // A 500, B 250, T 50, W 30: w 15, r 26 on the web corners; clockwise from the top left.
        {"I-shape", 1, 1,
         {{-250, 500, 0, 0}, {250, 500, 0, 0}, {250, 450, 0, 0}, {15, 450, 3, 26}, {15, -450, 3, 26},
          {250, -450, 0, 0}, {250, -500, 0, 0}, {-250, -500, 0, 0}, {-250, -450, 0, 0}, {-15, -450, 3, 26},
          {-15, 450, 3, 26}, {-250, 450, 0, 0}}},
        // W 31: w 15, r 27.
        {"I-shape, odd web", 1, 2,
         {{-250, 500, 0, 0}, {250, 500, 0, 0}, {250, 450, 0, 0}, {15, 450, 3, 27}, {15, -450, 3, 27},
          {250, -450, 0, 0}, {250, -500, 0, 0}, {-250, -500, 0, 0}, {-250, -450, 0, 0}, {-15, -450, 3, 27},
          {-15, 450, 3, 27}, {-250, 450, 0, 0}}},
        // Flange width = web: no leg, so T1 = T2 = T = 50 and the roots stand at x = B = 15.
        {"channel, no flange leg", 2, 1,
         {{-15, 500, 0, 0}, {15, 500, 0, 0}, {15, 450, 3, 50}, {15, 450, 3, 37}, {15, -450, 3, 37},
          {15, -450, 3, 50}, {15, -500, 0, 0}, {-15, -500, 0, 0}}},
        // Equal legs, t 40: toe radii 40, root 50.
        {"equal angle", 4, 1,
         {{-200, 200, 0, 0}, {-160, 200, 3, 40}, {-160, -160, 3, 50}, {200, -160, 3, 40}, {200, -200, 0, 0},
          {-200, -200, 0, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Clear();
        host.Dialogs().In(kDialog).Choose(kItemKind, k.kind).Choose(kItemSize, k.row).Confirm();
        ASSERT_EQ(plugIn->RunMenu(0), 0);
        const Object* o = TheShape();
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->verts.size(), k.verts.size());
        for (size_t i = 0; i < k.verts.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(o->verts[i].p, CoordPt(c.x + k.verts[i].x, c.y + k.verts[i].y));
            EXPECT_EQ(o->verts[i].type, k.verts[i].type);
            EXPECT_EQ(o->verts[i].radius, k.verts[i].radius);
        }
        // One undo takes the section away again.
        ASSERT_TRUE(host.Undo());
        EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
    }
    EXPECT_TRUE(StopAlerts().empty());
}

// ------------------------------------------------------------ every shipped size

struct Row {
    std::string name;
    std::vector<double> v;  // columns 1 on, inches
};

std::vector<Row> ShippedRows(const std::string& file) {
    std::vector<Row> rows;
    std::ifstream in(std::string(kPlugInDir) + "/BeamshapeTables/" + file);
    std::string line;
    bool units = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (!units) {
            units = true;
            EXPECT_EQ(line, "units\t1") << file;
            continue;
        }
        Row r;
        size_t at = line.find('\t');
        r.name = line.substr(0, at);
        while (at != std::string::npos) {
            size_t next = line.find('\t', at + 1);
            r.v.push_back(std::strtod(line.substr(at + 1, next - at - 1).c_str(), nullptr));
            at = next;
        }
        rows.push_back(r);
    }
    return rows;
}

double SignedArea(const std::vector<XCoordPt>& p) {
    double a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
    return a / 2;
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

bool SegmentsCross(const XCoordPt& a, const XCoordPt& b, const XCoordPt& c, const XCoordPt& d) {
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x) ||
        std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
        return false;
    const double d1 = Cross(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
    const double d2 = Cross(b.x - a.x, b.y - a.y, d.x - a.x, d.y - a.y);
    const double d3 = Cross(d.x - c.x, d.y - c.y, a.x - c.x, a.y - c.y);
    const double d4 = Cross(d.x - c.x, d.y - c.y, b.x - c.x, b.y - c.y);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool SelfCrossing(const std::vector<XCoordPt>& p) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours across the close
            if (SegmentsCross(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    return false;
}

// Where the outline crosses the vertical line x (or, `horizontal`, the line
// y = at), sorted.
std::vector<double> Crossings(const std::vector<XCoordPt>& p, double at, bool horizontal) {
    std::vector<double> out;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const double a = horizontal ? p[j].y : p[j].x, b = horizontal ? p[i].y : p[i].x;
        if ((a < at) == (b < at)) continue;
        const double t = (at - a) / (b - a);
        out.push_back(horizontal ? p[j].x + t * (p[i].x - p[j].x) : p[j].y + t * (p[i].y - p[j].y));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The corner polygon's area with each fillet's area taken off a convex
// corner or added at a re-entrant one: r^2 (tan(a/2) - a/2), a the turn.
double FilletedArea(const CompactVector<Vertex>& v) {
    std::vector<XCoordPt> corners;
    for (const Vertex& x : v) corners.push_back(XCoordPt(x.p.x, x.p.y));
    const double a = SignedArea(corners);
    double area = std::abs(a);
    const size_t n = v.size();
    for (size_t i = 0; i < n; ++i) {
        if (v[i].type != kVertexArc || v[i].radius <= 0) continue;
        const XCoordPt &p = corners[(i + n - 1) % n], &q = corners[i], &s = corners[(i + 1) % n];
        const double turn = std::atan2(Cross(q.x - p.x, q.y - p.y, s.x - q.x, s.y - q.y),
                                       (q.x - p.x) * (s.x - q.x) + (q.y - p.y) * (s.y - q.y));
        const double r = v[i].radius, alpha = std::abs(turn);
        const double piece = r * r * (std::tan(alpha / 2) - alpha / 2);
        const bool convex = (turn > 0) == (a > 0);
        area += convex ? -piece : piece;
    }
    return area;
}

TEST_F(BeamshapeTest, EveryShippedSizeMeasuresAsTheStandard) {
    Units(1000);
    const CoordPt c(-40000, 25000);
    host.Doc().view.centre = c;
    ASSERT_NE(Load(), nullptr);
    // Published areas (AISC), in square inches; the depiction's own fillets
    // keep it within a few per cent.
    const std::map<std::string, double> published = {
        {"W10x49", 14.4}, {"W14x90", 26.5}, {"W24x76", 22.4}, {"C10x15.3", 4.48}, {"S10x25.4", 7.46},
        {"L4x4x1/2", 3.75}, {"L6x4x1/2", 4.75}, {"WT5x24.5", 7.21}};
    size_t checkedAreas = 0;
    for (int16_t kind = 1; kind <= 5; ++kind) {
        const std::vector<Row> rows = ShippedRows(kFiles[kind - 1]);
        EXPECT_GE(rows.size(), 20u) << kFiles[kind - 1];
        for (size_t r = 0; r < rows.size(); ++r) {
            const Row& row = rows[r];
            SCOPED_TRACE(row.name);
            ASSERT_EQ(row.v.size(), kind == 4 ? 3u : 4u);
            Clear();
            host.Dialogs().In(kDialog).Choose(kItemKind, kind).Choose(kItemSize, static_cast<int16_t>(r + 1)).Confirm();
            ASSERT_EQ(plugIn->RunMenu(0), 0);
            const Object* o = TheShape();
            ASSERT_NE(o, nullptr);
            // The box: 2B by 2A exactly, centred on the view centre.
            const Box box = BoxOf(*o);
            const double depth = row.v[0], width = row.v[1];
            EXPECT_EQ(box.r - box.l, 2 * static_cast<int32_t>(std::trunc(width / 2 * 1000)));
            EXPECT_EQ(box.t - box.b, 2 * static_cast<int32_t>(std::trunc(depth / 2 * 1000)));
            EXPECT_EQ(box.l + box.r, 2 * c.x);
            EXPECT_EQ(box.b + box.t, 2 * c.y);

            std::vector<XCoordPt> pts;
            bool closed = false;
            ASSERT_TRUE(Flatten(*o, pts, closed));
            ASSERT_TRUE(closed);
            for (XCoordPt& p : pts) p = XCoordPt(p.x - c.x, p.y - c.y);
            EXPECT_FALSE(SelfCrossing(pts));

            // Web and flanges at mid-leg (an angle's legs t), from the table.
            const double B = width * 500, A = depth * 500;
            if (kind == 4) {
                const double legT = row.v[2] * 1000;
                // Each leg midway between the other leg's face and its toe.
                std::vector<double> across = Crossings(pts, legT / 2, true);  // the vertical leg
                ASSERT_EQ(across.size(), 2u);
                EXPECT_NEAR(across[1] - across[0], legT, 2);
                std::vector<double> up = Crossings(pts, legT / 2, false);  // the horizontal leg
                ASSERT_GE(up.size(), 2u);
                EXPECT_NEAR(up[1] - up[0], legT, 2);
            } else {
                const double tf = row.v[2] * 1000, tw = row.v[3] * 1000;
                // The web: mid-height, or the stem's middle for a tee.
                std::vector<double> web = Crossings(pts, kind == 5 ? -A / 2 : 0, true);
                ASSERT_EQ(web.size(), 2u);
                // The tapered I's web stands half a flange leg, truncated and
                // doubled, in from each toe: up to 4 wide of the table.
                EXPECT_NEAR(web[1] - web[0], tw, kind == 3 ? 4 : 2);
                // The top flange midway between the web's face and the toe.
                const double face = kind == 2 ? -B + tw : tw / 2;
                std::vector<double> flange = Crossings(pts, (face + B) / 2, false);
                ASSERT_GE(flange.size(), 2u);
                EXPECT_NEAR(flange.back() - flange[flange.size() - 2], tf, 2);
            }

            // Area: the flattened outline against the closed form of its corners and fillets.
            const double area = std::abs(SignedArea(pts));
            EXPECT_NEAR(area, FilletedArea(o->verts), 1e-3 * area);
            if (kind == 1) {
                const double T = std::trunc(row.v[2] * 1000), w = std::trunc(std::trunc(row.v[3] * 1000) / 2);
                const double rr = std::trunc(std::trunc(row.v[3] * 1000) * 0.875);
                const double Bc = std::trunc(B), Ac = std::trunc(A);
                EXPECT_NEAR(area, 4 * Bc * T + 4 * w * (Ac - T) + 4 * (1 - M_PI / 4) * rr * rr, 1e-3 * area);
            }
            auto it = published.find(row.name);
            if (it != published.end()) {
                EXPECT_NEAR(area / 1e6, it->second, 0.03 * it->second);
                ++checkedAreas;
            }
        }
    }
    EXPECT_EQ(checkedAreas, published.size());
    EXPECT_TRUE(StopAlerts().empty());
}

// ------------------------------------------------------------ the dialog

TEST_F(BeamshapeTest, DialogKeepsAndResetsItsChoice) {
    Units(1000);
    auto files = OneRowEach();
    files["wide-flange.tsv"] = "units\t1\nfirst\t10\t5\t0.5\t0.3\nsecond\t12\t6\t0.5\t0.3\nthird\t14\t7\t0.5\t0.3\n";
    files["tee.tsv"] = "units\t1\nT1\t5\t5\t0.5\t0.3\nT2\t6\t6\t0.5\t0.3\nT3\t7\t7\t0.5\t0.3\n";
    Folder(files);
    ASSERT_NE(Load(), nullptr);
    auto choiceIs = [](int16_t kind, int16_t size) {
        return [kind, size](const DialogSnapshot& s) {
            EXPECT_EQ(s.Choice(kItemKind), kind);
            EXPECT_EQ(s.Choice(kItemSize), size);
        };
    };
    // The first run opens on the first kind and size; the third size drawn.
    host.Dialogs().In(kDialog).Check(choiceIs(1, 1)).Choose(kItemSize, 3).Confirm();
    ASSERT_EQ(plugIn->RunMenu(0), 0);
    Clear();
    // The next opens on it; choosing the shown kind changes nothing, another
    // kind starts on its first size, even when its table is as long.
    host.Dialogs().In(kDialog).Check(choiceIs(1, 3)).Choose(kItemKind, 1).Check(choiceIs(1, 3))
        .Choose(kItemKind, 5).Check(choiceIs(5, 1)).Choose(kItemSize, 2).Cancel();
    EXPECT_EQ(plugIn->RunMenu(0), 1);
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
    // Cancelled: the choice of the run before stands.
    host.Dialogs().In(kDialog).Check(choiceIs(1, 3)).Cancel();
    EXPECT_EQ(plugIn->RunMenu(0), 1);
    // A shorter table since: the kept row is beyond it, so the first size.
    Folder({{"wide-flange.tsv", "units\t1\nfirst\t10\t5\t0.5\t0.3\n"}});
    host.Dialogs().In(kDialog).Check(choiceIs(1, 1)).Cancel();
    EXPECT_EQ(plugIn->RunMenu(0), 1);
    EXPECT_TRUE(StopAlerts().empty());
}

TEST_F(BeamshapeTest, ThePictureFollowsTheKind) {
    Units(1000);
    Folder(OneRowEach());
    ASSERT_NE(Load(), nullptr);
    for (int16_t kind = 1; kind <= 5; ++kind) {
        host.Dialogs().In(kDialog).Choose(kItemKind, kind).Check([kind, this](const DialogSnapshot& s) {
            const ViewDrawing* d = host.Dialogs().Drawing(kDialog, kItemPicture);
            ASSERT_NE(d, nullptr);
            std::vector<ViewDrawOp> pictures = d->Ops(ViewDrawOp::Picture);
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_EQ(pictures[0].picture, kFirstPicture + kind - 1);
            // Centred in the view by its frame.
            const Rect& box = s.Item(kItemPicture)->box;
            EXPECT_NEAR(pictures[0].h1 + pictures[0].h2, box.left + box.right, 1);
            EXPECT_NEAR(pictures[0].v1 + pictures[0].v2, box.top + box.bottom, 1);
            // It draws the section: a closed outline inside its rectangle.
            const std::vector<ViewDrawOp> lines = d->Ops(ViewDrawOp::Line);
            ASSERT_GE(lines.size(), 6u);
            for (const ViewDrawOp& l : lines) {
                EXPECT_GE(std::min(l.h1, l.h2), pictures[0].h1);
                EXPECT_LE(std::max(l.h1, l.h2), pictures[0].h2);
                EXPECT_GE(std::min(l.v1, l.v2), pictures[0].v1);
                EXPECT_LE(std::max(l.v1, l.v2), pictures[0].v2);
            }
            EXPECT_EQ(lines.front().h1, lines.back().h2);
            EXPECT_EQ(lines.front().v1, lines.back().v2);
        });
        host.Dialogs().Cancel();
        EXPECT_EQ(plugIn->RunMenu(0), 1);
    }
}

TEST_F(BeamshapeTest, AnInchTableAndOneOfUnitZeroDrawAlike) {
    Units(1000);
    auto files = OneRowEach();
    files["tapered-flange.tsv"] = "units\t0\nS\t10\t5\t0.5\t0.3\n";
    files["tee.tsv"] = "units\t25.4\nmetric\t254\t127\t12.7\t7.62\n";
    Folder(files);
    ASSERT_NE(Load(), nullptr);
    for (int16_t kind : {3, 5}) {
        Clear();
        host.Dialogs().In(kDialog).Choose(kItemKind, kind).Confirm();
        ASSERT_EQ(plugIn->RunMenu(0), 0);
        const Object* o = TheShape();
        ASSERT_NE(o, nullptr);
        const Box box = BoxOf(*o);
        // 10 by 5 inches either way (the metric row is the same in millimetres).
        EXPECT_NEAR(box.r - box.l, 5000, 2) << kind;
        EXPECT_NEAR(box.t - box.b, 10000, 2) << kind;
    }
}

TEST_F(BeamshapeTest, TableFailuresLeaveNothingToConfirm) {
    Units(1000);
    auto files = OneRowEach();
    files["wide-flange.tsv"] = "units\t1\ncomplete\t10\t5\t0.5\t0.3\nno web\t10\t5\t0.5\t0\n";
    files.erase("angle.tsv");
    files["tee.tsv"] = "no units line\nT\t5\t5\t0.5\t0.3\n";
    files["channel.tsv"] = "units\t1\n" + std::string(40, 'x') + "\t10\t3\t0.5\t0.3\n";
    Folder(files);
    ASSERT_NE(Load(), nullptr);
    auto nothingToConfirm = [](const DialogSnapshot& s) {
        const DialogItemState* size = s.Item(kItemSize);
        ASSERT_NE(size, nullptr);
        for (bool on : size->entryEnabled) EXPECT_FALSE(on);
        EXPECT_FALSE(s.Item(kItemOK)->Usable());
    };
    // A size with a 0 is greyed and cannot be chosen; then a missing angle
    // table, an unparsable tee table and a channel row name too long each
    // leave an empty, greyed size list and OK refused.
    host.Dialogs().In(kDialog).Choose(kItemSize, 2).Refused()
        .Choose(kItemKind, 4).Check(nothingToConfirm).Confirm().Refused()
        .Choose(kItemKind, 5).Check(nothingToConfirm).Confirm().Refused()
        .Choose(kItemKind, 2).Check(nothingToConfirm).Confirm().Refused()
        .Cancel();
    EXPECT_EQ(plugIn->RunMenu(0), 1);
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
    EXPECT_EQ(StopAlerts(), (std::vector<int16_t>{4, kAlertBadTable, kAlertBadTable}));
    // The kind that failed is not kept: the next run opens on the I-shape.
    host.Dialogs().In(kDialog).Check([](const DialogSnapshot& s) { EXPECT_EQ(s.Choice(kItemKind), 1); }).Cancel();
    EXPECT_EQ(plugIn->RunMenu(0), 1);
    // No folder path that fits: the kind's cannot-be-opened alert, no dialog.
    host.PlugIns().folderOverride = "/tmp/" + std::string(300, 'x');
    EXPECT_EQ(plugIn->RunMenu(0), 1);
    EXPECT_EQ(StopAlerts().back(), 1);
}

TEST_F(BeamshapeTest, ASizeTooLargeForTheDrawingIsRefused) {
    Units(1000);
    auto files = OneRowEach();
    files["wide-flange.tsv"] = "units\t1\nhuge\t1e7\t5\t0.5\t0.3\n";
    Folder(files);
    ASSERT_NE(Load(), nullptr);
    host.Dialogs().In(kDialog).Confirm().Cancel();
    EXPECT_EQ(plugIn->RunMenu(0), 1);
    EXPECT_EQ(host.Dialogs().Last(kDialog)->refusedConfirms, 1);
    EXPECT_EQ(StopAlerts(), std::vector<int16_t>{kAlertTooLarge});
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
}

// A user-edited row that cannot be drawn is refused with an alert that
// names the row, nothing drawn, and the row mended draws with no corner of
// negative radius: thicknesses that do not fit the depth or width give an
// outline that crosses itself; a negative value (an angle's leg thickness,
// a tee's stem, a depth) would give corners of negative radius or a leg
// turned inside out.
TEST_F(BeamshapeTest, ARowThatCannotBeDrawnIsRefusedByName) {
    Units(1000);
    const struct {
        int16_t kind;
        const char* file;
        const char* bad;   // row "bad"
        const char* good;  // row "good"
        int16_t alert;
    } cases[] = {
        // d, bf, tf, tw: the flanges meet (2 tf = d) or overlap.
        {1, "wide-flange.tsv", "bad\t10\t5\t5\t0.3\n", "good\t10\t5\t4.9\t0.3\n", kAlertCrossing},
        {1, "wide-flange.tsv", "bad\t10\t5\t5.1\t0.3\n", "good\t10\t5\t4.9\t0.3\n", kAlertCrossing},
        // The channel's sloped flanges, thicker at the root, past each other.
        {2, "channel.tsv", "bad\t10\t3\t5\t0.3\n", "good\t10\t3\t4.8\t0.3\n", kAlertCrossing},
        {4, "angle.tsv", "bad\t4\t4\t-1\n", "good\t4\t4\t0.5\n", kAlertNegative},
        {4, "angle.tsv", "bad\t-1\t4\t0.5\n", "good\t4\t4\t0.5\n", kAlertNegative},
        {5, "tee.tsv", "bad\t5\t5\t0.5\t-1\n", "good\t5\t5\t0.5\t0.3\n", kAlertNegative},
        {5, "tee.tsv", "bad\t5\t5\t-1\t0.3\n", "good\t5\t5\t0.5\t0.3\n", kAlertNegative},
        {1, "wide-flange.tsv", "bad\t10\t-1\t0.5\t0.3\n", "good\t10\t5\t0.5\t0.3\n", kAlertNegative},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.bad);
        auto files = OneRowEach();
        files[c.file] = std::string("units\t1\n") + c.bad + c.good;
        Folder(files);
        if (!plugIn) {
            ASSERT_NE(Load(), nullptr);
        }
        host.Transcript().seen.clear();
        host.Dialogs().In(kDialog).Choose(kItemKind, c.kind).Choose(kItemSize, 1).Confirm().Cancel();
        EXPECT_EQ(plugIn->RunMenu(0), 1);
        EXPECT_EQ(StopAlerts(), std::vector<int16_t>{c.alert});
        bool named = false;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::StopAlert) named = s.text.find("The size bad cannot be drawn") != std::string::npos;
        EXPECT_TRUE(named);
        EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
        host.Dialogs().In(kDialog).Choose(kItemKind, c.kind).Choose(kItemSize, 2).Confirm();
        EXPECT_EQ(plugIn->RunMenu(0), 0);
        ASSERT_NE(TheShape(), nullptr);
        for (const Vertex& v : TheShape()->verts) EXPECT_GE(v.radius, 0);
        Clear();
    }
}

// ------------------------------------------------------------ memory running out

// Every allocation of a second run failing in turn, the first section
// selected: the run draws its section as the clean run does, or reports that
// it did not and leaves the drawing as it was, the selection included.
TEST_F(BeamshapeTest, AFailedAllocationLeavesTheDrawingAsBefore) {
    Units(1000);
    Folder(OneRowEach());
    ASSERT_NE(Load(), nullptr);
    auto script = [this] { host.Dialogs().In(kDialog).Choose(kItemKind, 4).Confirm(); };
    script();
    ASSERT_EQ(plugIn->RunMenu(0), 0);
    const ObjectHandle first = host.Doc().Members(host.Doc().CurrentLayer())[0];
    const size_t kept = host.Memory().LiveAllocations();
    auto run = [&] {
        host.Doc().Obj(first)->selected = true;
        script();
        return plugIn->RunMenu(0);
    };
    kttest::EachAllocationFailing(host, run, [&](int32_t result) {
        EXPECT_EQ(host.Memory().LiveAllocations(), kept);
        const std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
        if (result == 0) {
            ASSERT_EQ(top.size(), 2u);
            EXPECT_FALSE(host.Doc().Obj(first)->selected);
            ASSERT_TRUE(host.Undo());
            // Undone, the first section is selected again.
            EXPECT_TRUE(host.Doc().Obj(first)->selected);
        } else {
            ASSERT_EQ(top.size(), 1u);
            EXPECT_TRUE(host.Doc().Obj(first)->selected);
        }
    });
}

}  // namespace
