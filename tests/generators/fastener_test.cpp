// Boltcraft and Threadwork driven through their main in the stand-in host:
// screws measured against hand-worked values and against the standards the
// shipped tables come from, the thread-length rule, and the dialog's states,
// alerts and refusals.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "frame/Dialogs.h"
#include "kit/fastener/FastenerDialog.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/ArcData.h"
#include "tests/support/menu_fixture.h"

using namespace standin;
using namespace fastener;

namespace {

const char* const kPlugInDir = VELMORA_PLUGIN_DIR;

struct Extent {
    int32_t l = INT32_MAX, r = INT32_MIN, b = INT32_MAX, t = INT32_MIN;
    void Add(const CoordPt& p) {
        l = std::min(l, p.x), r = std::max(r, p.x), b = std::min(b, p.y), t = std::max(t, p.y);
    }
};

class FastenerTest : public kttest::HostFixture {
protected:
    void TearDown() override {
        for (PlugIn* p : loaded) EXPECT_EQ(p->CallMenu(kMenuActionDispose), 0);
        EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
        if (!tempDir.empty()) std::system(("rm -rf '" + tempDir + "'").c_str());
    }

    PlugIn* Load(const std::string& name) {
        PlugIn* p = host.PlugIns().Load(std::string(kPlugInDir) + "/" + name + ".so");
        EXPECT_NE(p, nullptr) << host.PlugIns().loadError;
        if (!p) return nullptr;
        EXPECT_EQ(p->CallMenu(kMenuActionCreate), 0);
        loaded.push_back(p);
        return p;
    }
    void Inches1000() {
        host.Doc().units.perInch = 1000;
        host.Doc().units.scale = 1;
        host.Doc().units.mark = "\"";
    }

    // A plug-in folder of our own: `files` maps a path below it to its text.
    void Folder(const std::map<std::string, std::string>& files) {
        char pattern[] = "/tmp/fastener_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        tempDir = pattern;
        for (const auto& [path, text] : files) {
            std::string full = tempDir + "/" + path;
            std::system(("mkdir -p '" + full.substr(0, full.rfind('/')) + "'").c_str());
            std::ofstream(full) << text;
        }
        host.PlugIns().folderOverride = tempDir;
    }

    // At 1000 coordinates per inch, one inch socket cap size and one metric
    // flat head; the other tables empty.
    void OneSizeEach() {
        Inches1000();
        Folder({{"BoltcraftTables/socket-cap-inch.tsv", "units\t1\nhalf\t0.5\t13\t13\t0.75\t0.5\t0.375\t0.458\n"},
                {"ThreadworkTables/hex-inch.tsv", "units\t1\n"},
                {"ThreadworkTables/flat-inch.tsv", "units\t1\n"},
                {"ThreadworkTables/flat-metric.tsv", "units\t25.4\nM6\t6\t1\t1.333333\t12\t3.3\t0.5\n"}});
    }

    std::vector<int16_t> StopAlerts(int16_t list) const {
        std::vector<int16_t> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::StopAlert && s.list == list) out.push_back(s.index);
        return out;
    }

    // The one group the last run made, after checking it is the run's only
    // top-level object and was registered once, as new.
    ObjectHandle TheGroup() {
        std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
        EXPECT_EQ(top.size(), 1u);
        if (top.size() != 1) return 0;
        EXPECT_EQ(host.Doc().Obj(top[0])->type, kObjGroup);
        EXPECT_FALSE(host.UndoHistory().empty());
        if (host.UndoHistory().empty()) return 0;
        const std::vector<UndoEntry>& entries = host.UndoHistory().back().entries;
        EXPECT_EQ(entries.size(), 1u);
        if (entries.size() == 1) {
            EXPECT_EQ(entries[0].kind, UndoEntry::After);
            EXPECT_EQ(entries[0].handle, top[0]);
        }
        return top[0];
    }
    std::vector<const Object*> Parts(ObjectHandle group, int16_t type) {
        std::vector<const Object*> out;
        for (ObjectHandle h : host.Doc().Members(group))
            if (host.Doc().Obj(h)->type == type) out.push_back(host.Doc().Obj(h));
        return out;
    }
    // Polyshapes, closed or open, in the order they were made.
    std::vector<const Object*> Polyshapes(ObjectHandle group) {
        std::vector<const Object*> out;
        for (ObjectHandle h : host.Doc().Members(group))
            if (host.Doc().Obj(h)->type == kObjPolygon || host.Doc().Obj(h)->type == kObjPolyline) out.push_back(host.Doc().Obj(h));
        return out;
    }
    void Clear() {
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
    }

    std::vector<PlugIn*> loaded;
    std::string tempDir;
};

// ------------------------------------------------------------ by hand

TEST_F(FastenerTest, BoltcraftQuarterTwentySideViewByHand) {
    Inches1000();
    host.Doc().view.centre = CoordPt(3000, -2000);
    PlugIn* p = Load("Boltcraft");
    ASSERT_NE(p, nullptr);
    // "1/4" is the tenth row of the shipped socket cap table: 0.25, 20, 28, 0.375, 0.25, 0.1875, 0.22.
    host.Dialogs().In(kDialog).Choose(kItemSize, 10).Confirm();
    ASSERT_EQ(p->RunMenu(0), 0);
    const ObjectHandle g = TheGroup();
    ASSERT_NE(g, 0u);
    const int32_t X = 3000, Y = -2000;
    // D 250, P 50; the long rule gives T = 1000, all of L: 20 turns.
    std::vector<const Object*> polys = Parts(g, kObjPolygon);
    ASSERT_EQ(polys.size(), 3u);  // thread, tip, chamfer
    EXPECT_EQ(polys[0]->verts.size(), 83u);
    EXPECT_EQ(polys[1]->verts.size(), 5u);
    EXPECT_EQ(polys[2]->verts.size(), 4u);
    Extent thread;
    for (const Vertex& v : polys[0]->verts) thread.Add(v.p);
    EXPECT_EQ(thread.r, X + 1000);
    EXPECT_EQ(thread.l, X + 1000 - 20 * 50 - 25);
    for (size_t i = 1; i + 1 < 42; ++i) EXPECT_EQ(std::abs(polys[0]->verts[i].p.x - polys[0]->verts[i - 1].p.x) % 25, 0);
    EXPECT_EQ(thread.t - thread.b, 250);  // the crests span D
    std::vector<const Object*> lines = Parts(g, kObjLine);
    EXPECT_EQ(lines.size(), 41u);  // 40 crest lines and the axis
    std::vector<const Object*> rects = Parts(g, kObjRect);
    ASSERT_EQ(rects.size(), 2u);
    // Head cylinder: E = 220 left of the centre, A = 375 high.
    const int32_t top = static_cast<int32_t>(std::trunc(Y + 187.5));  // truncated toward zero
    EXPECT_EQ(rects[0]->rect, CoordRect(X - 220, top, X, top - 375));
    // Shank: a whole number of turns, so half a pitch wide.
    EXPECT_EQ(rects[1]->rect, CoordRect(X, Y + 125, X + 25, Y - 125));
    EXPECT_TRUE(host.Undo());
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
}

TEST_F(FastenerTest, ThreadworkFlatM6TopViewByHand) {
    Inches1000();
    Folder({{"ThreadworkTables/hex-inch.tsv", "units\t1\n"},
            {"ThreadworkTables/flat-inch.tsv", "units\t1\n"},
            {"ThreadworkTables/flat-metric.tsv", "units\t25.4\nM6\t6\t1\t1.333333\t12\t3.3\t0.5\n"}});
    PlugIn* p = Load("Threadwork");
    ASSERT_NE(p, nullptr);
    host.Dialogs().In(kDialog).Choose(kItemKind, 2).Click(kItemMetric).Click(kItemTopView).Confirm();
    ASSERT_EQ(p->RunMenu(0), 0);
    const ObjectHandle g = TheGroup();
    ASSERT_NE(g, 0u);
    std::vector<const Object*> arcs = Parts(g, kObjArc);
    ASSERT_EQ(arcs.size(), 4u);
    // s = 29.5, a = 236: the outline breaks where the slot meets it.
    const double al = std::asin(29.5 / 236) * 180 / M_PI;
    EXPECT_NEAR(arcs[0]->Data<ArcData>().startAngle, 97.18, 0.01);
    EXPECT_NEAR(arcs[1]->Data<ArcData>().startAngle, 277.18, 0.01);
    for (int i : {0, 1}) EXPECT_NEAR(arcs[i]->Data<ArcData>().sweepAngle, 165.64, 0.01);
    EXPECT_NEAR(arcs[0]->Data<ArcData>().startAngle, 90 + al, 1e-9);
    // The inner circle: A2 = 472 - 2 tan 41 (118 - 19) = 299.88.
    const double A2 = 472 - 2 * std::tan(41 * M_PI / 180) * 99;
    EXPECT_NEAR(A2, 299.88, 0.01);
    for (int i : {2, 3}) EXPECT_NEAR(arcs[i]->rect.right - arcs[i]->rect.left, A2, 1);
    std::vector<const Object*> slots = Parts(g, kObjLine);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0]->verts[0].p.x, -29);
    EXPECT_EQ(slots[1]->verts[0].p.x, 29);
    // Each end of an outer arc lies on an end of a slot line.
    for (int i : {0, 1}) {
        const CoordRect& r = arcs[i]->rect;
        const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0, rad = (r.right - r.left) / 2.0;
        for (double deg : {arcs[i]->Data<ArcData>().startAngle, arcs[i]->Data<ArcData>().startAngle + arcs[i]->Data<ArcData>().sweepAngle}) {
            const double x = cx + rad * std::cos(deg * M_PI / 180), y = cy + rad * std::sin(deg * M_PI / 180);
            double best = 1e9;
            for (const Object* s : slots)
                for (const Vertex& v : s->verts) best = std::min(best, std::hypot(v.p.x - x, v.p.y - y));
            EXPECT_LT(best, 1.0) << "arc " << i << " end at " << deg << " degrees";
        }
    }
}

// ------------------------------------------------------------ the thread-length rule

TEST_F(FastenerTest, ThreadLengthAndTurns) {
    Inches1000();
    // D 0.5: the long rule gives T = 1500, the short one T = 500.
    Folder({{"BoltcraftTables/socket-cap-inch.tsv",
             "units\t1\nthirteen\t0.5\t13\t13\t0.75\t0.5\t0.375\t0.458\ntwelve\t0.5\t12\t12\t0.75\t0.5\t0.375\t0.458\n"}});
    PlugIn* p = Load("Boltcraft");
    ASSERT_NE(p, nullptr);
    struct Case {
        const char* name;
        int16_t row;      // pop-up entry
        bool column2;
        const char* length;
        int32_t start;    // where the simplified thread starts: L - T, truncated
        size_t vertices;  // of the thread drawn turn by turn
        int32_t shank;
    } cases[] = {
        {"column 2: T 1500 threads all of L 1000", 1, true, "1", 0, 1 + 26 + 2 + 26, 38},
        {"column 3: T 500, n 6.5 draws 7 turns", 1, false, "1", 500, 1 + 14 + 2 + 14, 500},
        {"n 6.0 draws 6 turns and a shank P/2 longer", 2, false, "1", 500, 1 + 12 + 2 + 12, 541},
        {"L = 2T gives T", 1, false, "1", 500, 31, 500},
        {"L = 2T + 1 gives L / 2 = 500.5", 1, false, "1.0015", 500, 31, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool turns : {false, true}) {
            host.Dialogs().In(kDialog).Choose(kItemSize, c.row).Click(c.column2 ? kItemColumn2 : kItemColumn3);
            if (!turns) host.Dialogs().Click(kItemSimple);
            host.Dialogs().Type(kItemLength, c.length).Confirm();
            ASSERT_EQ(p->RunMenu(0), 0);
            const ObjectHandle g = TheGroup();
            ASSERT_NE(g, 0u);
            std::vector<const Object*> rects = Parts(g, kObjRect);
            const int32_t L = c.length == std::string("1") ? 1000 : 1001;
            if (!turns) {
                ASSERT_EQ(rects.size(), 3u);  // thread, head, shank
                EXPECT_EQ(rects[0]->rect.left, c.start) << "L " << L;
                // The root lines are dashed.
                std::vector<const Object*> lines = Parts(g, kObjLine);
                ASSERT_GE(lines.size(), 2u);
                EXPECT_EQ(lines[0]->penPat, -1);
                EXPECT_EQ(lines[1]->penPat, -1);
            } else {
                ASSERT_EQ(rects.size(), 2u);
                EXPECT_EQ(Parts(g, kObjPolygon)[0]->verts.size(), c.vertices);
                EXPECT_EQ(rects[1]->rect.right - rects[1]->rect.left, c.shank);
            }
            Clear();
        }
    }
}

}  // namespace

namespace {

// ------------------------------------------------------------ the shipped tables

struct PlugInTables {
    const char* plugIn;
    const char* folder;
    std::vector<const char*> files;  // kind 1 inch, kind 1 metric, kind 2 inch, ...
};
const PlugInTables kShipped[] = {
    {"Boltcraft", "BoltcraftTables",
     {"socket-cap-inch.tsv", "socket-cap-metric.tsv", "countersunk-inch.tsv", "countersunk-metric.tsv",
      "button-inch.tsv", "button-metric.tsv"}},
    {"Threadwork", "ThreadworkTables",
     {"hex-inch.tsv", "hex-metric.tsv", "flat-inch.tsv", "flat-metric.tsv", "round-inch.tsv", "round-metric.tsv",
      "oval-inch.tsv", "oval-metric.tsv", "fillister-inch.tsv", "fillister-metric.tsv"}},
};

// A shipped table read by the host's own loader, as name -> cells 1 on.
std::map<std::string, std::vector<double>> ReadShipped(const std::string& path, int16_t columns, double& unit) {
    std::map<std::string, std::vector<double>> rows;
    TFileStream stream;
    Str255 p;
    ToPStr(path, p);
    EXPECT_EQ(stream.Open(p, 1), 0) << path;
    TTable table;
    EXPECT_TRUE(table.ITable(columns));
    EXPECT_EQ(table.Load(&stream), kTableOK) << path;
    unit = table.Unit();
    for (int16_t r = 0; r < table.RowCount(); ++r) {
        CStr31 name;
        table.GetCStr31(r, 0, name);
        std::vector<double>& cells = rows[std::string(reinterpret_cast<const char*>(name.fStr + 1), name.fStr[0])];
        for (int16_t c = 1; c < columns; ++c) {
            double v = 0;
            EXPECT_EQ(table.GetDouble(r, c, v), kTableOK) << path << " row " << r << " column " << c;
            cells.push_back(v);
        }
    }
    table.Free();
    stream.Free();
    return rows;
}

TEST_F(FastenerTest, ShippedRowsMatchTheStandards) {
    const std::string dir = std::string(kPlugInDir) + "/";
    double unit = 0;
    // ISO 261 coarse pitches, M3 to M24, against threads per millimetre.
    auto metric = ReadShipped(dir + "BoltcraftTables/socket-cap-metric.tsv", 8, unit);
    EXPECT_EQ(unit, 25.4);
    const std::map<std::string, double> pitch = {{"M3", 0.5},  {"M4", 0.7},  {"M5", 0.8},  {"M6", 1.0},
                                                 {"M8", 1.25}, {"M10", 1.5}, {"M12", 1.75}, {"M16", 2.0},
                                                 {"M20", 2.5}, {"M24", 3.0}};
    for (const auto& [size, p] : pitch) {
        ASSERT_TRUE(metric.count(size)) << size;
        EXPECT_NEAR(1 / metric[size][1], p, 1e-5 * p) << size;  // six decimals of 1 / pitch
    }
    // ISO 4762 M6: head diameter 10, key 5.
    EXPECT_EQ(metric["M6"][3], 10);
    EXPECT_EQ(metric["M6"][5], 5);
    // UNC threads per inch, No. 4 to 1 inch.
    auto inch = ReadShipped(dir + "BoltcraftTables/socket-cap-inch.tsv", 8, unit);
    EXPECT_EQ(unit, 1);
    const std::map<std::string, double> unc = {{"No. 4", 40}, {"No. 6", 32}, {"No. 8", 32}, {"No. 10", 24},
                                               {"1/4", 20},   {"5/16", 18},  {"3/8", 16},  {"1/2", 13},
                                               {"5/8", 11},   {"3/4", 10},   {"1", 8}};
    for (const auto& [size, tpi] : unc) {
        ASSERT_TRUE(inch.count(size)) << size;
        EXPECT_EQ(inch[size][1], tpi) << size;
    }
}

// Columns of the shipped tables against the published standards, a few rows
// a file, the values written here from the standards (inches or mm).
TEST_F(FastenerTest, ShippedColumnsMatchTheirStandards) {
    struct Cell {
        const char* file;
        int16_t columns;
        const char* row;
        int16_t column;
        double value;
    };
    const Cell cells[] = {
        // ASME B18.3 button head socket: hexagon key (the rows once wrong), A, H.
        {"BoltcraftTables/button-inch.tsv", 8, "No. 1", 6, 0.050},
        {"BoltcraftTables/button-inch.tsv", 8, "No. 2", 6, 0.050},
        {"BoltcraftTables/button-inch.tsv", 8, "No. 3", 6, 1.0 / 16},
        {"BoltcraftTables/button-inch.tsv", 8, "No. 4", 6, 1.0 / 16},
        {"BoltcraftTables/button-inch.tsv", 8, "No. 5", 6, 5.0 / 64},
        {"BoltcraftTables/button-inch.tsv", 8, "No. 6", 6, 5.0 / 64},
        {"BoltcraftTables/button-inch.tsv", 8, "No. 8", 6, 3.0 / 32},
        {"BoltcraftTables/button-inch.tsv", 8, "No. 10", 6, 1.0 / 8},
        {"BoltcraftTables/button-inch.tsv", 8, "1/4", 4, 0.437},
        {"BoltcraftTables/button-inch.tsv", 8, "1/4", 5, 0.132},
        // ASME B18.3 socket head cap and flat countersunk: A, key.
        {"BoltcraftTables/socket-cap-inch.tsv", 8, "No. 10", 4, 0.312},
        {"BoltcraftTables/socket-cap-inch.tsv", 8, "No. 10", 6, 5.0 / 32},
        {"BoltcraftTables/socket-cap-inch.tsv", 8, "1/2", 4, 0.750},
        {"BoltcraftTables/socket-cap-inch.tsv", 8, "1/2", 6, 3.0 / 8},
        {"BoltcraftTables/countersunk-inch.tsv", 6, "1/4", 4, 0.531},
        {"BoltcraftTables/countersunk-inch.tsv", 6, "1/4", 5, 5.0 / 32},
        {"BoltcraftTables/countersunk-inch.tsv", 6, "1/2", 4, 0.938},
        {"BoltcraftTables/countersunk-inch.tsv", 6, "1/2", 5, 5.0 / 16},
        // ISO 4762, ISO 7380-1, ISO 10642: dk, k, s.
        {"BoltcraftTables/socket-cap-metric.tsv", 8, "M5", 4, 8.5},
        {"BoltcraftTables/socket-cap-metric.tsv", 8, "M5", 6, 4},
        {"BoltcraftTables/socket-cap-metric.tsv", 8, "M20", 4, 30},
        {"BoltcraftTables/socket-cap-metric.tsv", 8, "M20", 6, 17},
        {"BoltcraftTables/button-metric.tsv", 8, "M10", 4, 17.5},
        {"BoltcraftTables/button-metric.tsv", 8, "M10", 5, 5.5},
        {"BoltcraftTables/button-metric.tsv", 8, "M10", 6, 6},
        {"BoltcraftTables/countersunk-metric.tsv", 6, "M8", 4, 17.92},
        {"BoltcraftTables/countersunk-metric.tsv", 6, "M8", 5, 5},
        // ASME B18.2.1 hex cap screws, ISO 4017: width across flats, head height.
        {"ThreadworkTables/hex-inch.tsv", 8, "1/2", 5, 0.75},
        {"ThreadworkTables/hex-inch.tsv", 8, "1/2", 6, 0.323},
        {"ThreadworkTables/hex-inch.tsv", 8, "1", 5, 1.5},
        {"ThreadworkTables/hex-inch.tsv", 8, "1", 6, 0.627},
        {"ThreadworkTables/hex-metric.tsv", 8, "M12", 5, 18},
        {"ThreadworkTables/hex-metric.tsv", 8, "M12", 6, 7.5},
        // Slotted flat countersunk: the theoretical sharp head diameter and
        // the head height (ASME B18.6.3), the theoretical dk and k (ISO 2009).
        {"ThreadworkTables/flat-inch.tsv", 7, "No. 10", 4, 0.385},
        {"ThreadworkTables/flat-inch.tsv", 7, "No. 10", 5, 0.116},
        {"ThreadworkTables/flat-metric.tsv", 7, "M1.6", 4, 3.6},
        {"ThreadworkTables/flat-metric.tsv", 7, "M3", 4, 6.3},
        {"ThreadworkTables/flat-metric.tsv", 7, "M5", 4, 10.4},
        {"ThreadworkTables/flat-metric.tsv", 7, "M5", 5, 2.7},
        {"ThreadworkTables/flat-metric.tsv", 7, "M6", 4, 12.6},
        {"ThreadworkTables/flat-metric.tsv", 7, "M8", 4, 17.3},
        {"ThreadworkTables/flat-metric.tsv", 7, "M10", 4, 20},
        // Round head (ASME B18.6.3): A, H, slot depth T; pan head (ISO 1580): dk, k, t.
        {"ThreadworkTables/round-inch.tsv", 8, "1/4", 4, 0.472},
        {"ThreadworkTables/round-inch.tsv", 8, "1/4", 5, 0.175},
        {"ThreadworkTables/round-inch.tsv", 8, "1/4", 7, 0.109},
        {"ThreadworkTables/round-metric.tsv", 8, "M8", 4, 16},
        {"ThreadworkTables/round-metric.tsv", 8, "M8", 5, 4.8},
        {"ThreadworkTables/round-metric.tsv", 8, "M8", 7, 1.9},
        // Oval countersunk (ASME B18.6.3): A, H, raised height, slot depth T min.
        {"ThreadworkTables/oval-inch.tsv", 9, "No. 10", 4, 0.385},
        {"ThreadworkTables/oval-inch.tsv", 9, "No. 10", 6, 0.059},
        {"ThreadworkTables/oval-inch.tsv", 9, "No. 10", 8, 0.084},
        {"ThreadworkTables/oval-inch.tsv", 9, "1/4", 8, 0.112},
        {"ThreadworkTables/oval-inch.tsv", 9, "1/2", 5, 0.223},
        {"ThreadworkTables/oval-inch.tsv", 9, "1/2", 8, 0.176},
        {"ThreadworkTables/oval-inch.tsv", 9, "3/4", 8, 0.293},
        // Raised countersunk (ISO 2010): theoretical dk, k, f, t max.
        {"ThreadworkTables/oval-metric.tsv", 9, "M4", 4, 9.4},
        {"ThreadworkTables/oval-metric.tsv", 9, "M4", 5, 2.7},
        {"ThreadworkTables/oval-metric.tsv", 9, "M4", 6, 1.0},
        {"ThreadworkTables/oval-metric.tsv", 9, "M4", 8, 1.9},
        // Fillister (ASME B18.6.3): A, side height H, total height O, slot depth T max
        // (the minimum is .064 for No. 10, .226 for 3/4).
        {"ThreadworkTables/fillister-inch.tsv", 9, "No. 10", 4, 0.313},
        {"ThreadworkTables/fillister-inch.tsv", 9, "No. 10", 5, 0.130},
        {"ThreadworkTables/fillister-inch.tsv", 9, "No. 10", 6, 0.180},
        {"ThreadworkTables/fillister-inch.tsv", 9, "1/2", 4, 0.750},
        {"ThreadworkTables/fillister-inch.tsv", 9, "1/2", 6, 0.412},
        {"ThreadworkTables/fillister-inch.tsv", 9, "1/2", 8, 0.190},
        {"ThreadworkTables/fillister-inch.tsv", 9, "No. 10", 8, 0.083},
        {"ThreadworkTables/fillister-inch.tsv", 9, "3/4", 8, 0.281},
        // Cheese head (ISO 1207): dk, k, t.
        {"ThreadworkTables/fillister-metric.tsv", 9, "M8", 4, 13},
        {"ThreadworkTables/fillister-metric.tsv", 9, "M8", 5, 5},
        {"ThreadworkTables/fillister-metric.tsv", 9, "M8", 8, 2},
    };
    const std::string dir = std::string(kPlugInDir) + "/";
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::string(c.file) + " " + c.row + " column " + std::to_string(c.column));
        double unit = 0;
        auto rows = ReadShipped(dir + c.file, c.columns, unit);
        ASSERT_TRUE(rows.count(c.row));
        EXPECT_NEAR(rows[c.row][static_cast<size_t>(c.column - 1)], c.value, 1e-9);
    }

    // Closed forms every row meets. A 90 degree countersink: k = (dk - d) / 2
    // from the theoretical diameter. A crown or dome through the rim and the
    // top: radius (a^2 + h^2) / 2h. The fillister's crown is an arc from rim
    // to rim of radius A.
    for (const char* file : {"ThreadworkTables/flat-metric.tsv", "ThreadworkTables/oval-metric.tsv"}) {
        double unit = 0;
        for (const auto& [name, v] : ReadShipped(dir + file, std::string(file).find("flat") != std::string::npos ? 7 : 9, unit))
            EXPECT_NEAR(v[4], (v[3] - v[0]) / 2, 1e-9) << file << " " << name;
    }
    for (const char* file : {"ThreadworkTables/oval-inch.tsv", "ThreadworkTables/oval-metric.tsv"}) {
        double unit = 0;
        for (const auto& [name, v] : ReadShipped(dir + file, 9, unit)) {
            const double a = v[3] / 2, f = v[5];
            EXPECT_NEAR(v[6], (a * a + f * f) / (2 * f), 0.0006 * unit) << file << " " << name;
        }
    }
    for (const char* file : {"ThreadworkTables/fillister-inch.tsv", "ThreadworkTables/fillister-metric.tsv"}) {
        double unit = 0;
        for (const auto& [name, v] : ReadShipped(dir + file, 9, unit)) EXPECT_EQ(v[6], v[3]) << file << " " << name;
    }
}

// Every row of every shipped table draws through main in both views,
// without a fault, a refusal or a leak; the top view's head and socket and
// the side view's pitch measure what the row says.
TEST_F(FastenerTest, EveryShippedRowDraws) {
    Inches1000();
    for (const PlugInTables& t : kShipped) {
        PlugIn* p = Load(t.plugIn);
        ASSERT_NE(p, nullptr);
        const bool bolt = std::string(t.plugIn) == "Boltcraft";
        for (size_t f = 0; f < t.files.size(); ++f) {
            const int16_t kind = static_cast<int16_t>(f / 2 + 1);
            const bool inch = f % 2 == 0;
            const int16_t columns = bolt ? (kind == 2 ? 6 : 8) : (kind == 1 || kind == 3 ? 8 : kind == 2 ? 7 : 9);
            double unit = 0;
            auto rows = ReadShipped(std::string(kPlugInDir) + "/" + t.folder + "/" + t.files[f], columns, unit);
            // Rows in file order, as the pop-up lists them.
            std::vector<std::string> order;
            {
                std::ifstream in(std::string(kPlugInDir) + "/" + t.folder + "/" + t.files[f]);
                std::string line;
                bool units = false;
                while (std::getline(in, line)) {
                    if (line.empty() || line[0] == '#') continue;
                    if (!units) {
                        units = true;
                        continue;
                    }
                    order.push_back(line.substr(0, line.find('\t')));
                }
            }
            ASSERT_EQ(order.size(), rows.size());
            for (size_t r = 0; r < order.size(); ++r) {
                const std::vector<double>& v = rows[order[r]];
                SCOPED_TRACE(std::string(t.files[f]) + " " + order[r]);
                const double tpi = v[1] * unit;
                for (bool side : {false, true}) {
                    host.Dialogs().In(kDialog).Choose(kItemKind, kind).Click(inch ? kItemInch : kItemMetric);
                    host.Dialogs().Choose(kItemSize, static_cast<int16_t>(r + 1)).Click(side ? kItemSideView : kItemTopView);
                    if (side) host.Dialogs().Type(kItemLength, inch ? "2" : "50");
                    host.Dialogs().Confirm();
                    ASSERT_EQ(p->RunMenu(0), 0);
                    const ObjectHandle g = TheGroup();
                    ASSERT_NE(g, 0u);
                    EXPECT_TRUE(StopAlerts(kAlerts).empty());
                    if (side) {
                        // Turn by turn: the crest points step half a pitch.
                        const Object* thread = Parts(g, kObjPolygon)[0];
                        const double P = 1000 / tpi;  // not truncated: the turns are placed from it
                        EXPECT_NEAR(thread->verts[0].p.x - thread->verts[2].p.x, P, 1);
                        EXPECT_NEAR(thread->verts[1].p.y - thread->verts[0].p.y, -std::cos(M_PI / 6) * P, 1);
                    } else if (bolt) {
                        // The head circle A, and the socket F across flats.
                        const double A = 1000 * v[3] / unit, F = 1000 * v[kind == 2 ? 4 : 5] / unit;
                        const Object* head = Parts(g, kObjOval)[0];
                        EXPECT_NEAR(head->rect.right - head->rect.left, A, 1);
                        const Object* socket = Parts(g, kObjPolygon)[0];
                        Extent e;
                        for (const Vertex& x : socket->verts) e.Add(x.p);
                        // Truncated to whole coordinates, then corners rounded: up to 2 off.
                        EXPECT_NEAR(e.t - e.b, F, 2);
                    } else if (kind == 1) {
                        const double A = 1000 * v[4] / unit;  // across flats
                        Extent e;
                        for (const Vertex& x : Parts(g, kObjPolygon)[0]->verts) e.Add(x.p);
                        EXPECT_NEAR(e.t - e.b, A, 2);
                    } else {
                        const double A = 1000 * v[3] / unit;
                        const std::vector<const Object*> round = Parts(g, kind == 3 || kind == 5 ? kObjOval : kObjArc);
                        ASSERT_FALSE(round.empty());
                        EXPECT_NEAR(round[0]->rect.right - round[0]->rect.left, A, 1);
                    }
                    Clear();
                }
            }
        }
    }
}

}  // namespace

namespace {

// ------------------------------------------------------------ the dialog

TEST_F(FastenerTest, DialogOpensOnTheKeptChoice) {
    Inches1000();
    PlugIn* p = Load("Boltcraft");
    ASSERT_NE(p, nullptr);
    // First run: kind 1, first size, inch tables, side view, length 1; cancelled.
    host.Dialogs().In(kDialog).Cancel();
    EXPECT_EQ(p->RunMenu(0), 1);
    const DialogSnapshot* s = host.Dialogs().Last(kDialog);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Choice(kItemKind), 1);
    EXPECT_EQ(s->Choice(kItemSize), 1);
    EXPECT_EQ(s->Value(kItemInch), 1);
    EXPECT_EQ(s->Value(kItemSideView), 1);
    EXPECT_EQ(s->Value(kItemColumn2), 1);
    EXPECT_EQ(s->Text(kItemLength), "1");
    EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());

    // A top view confirmed: the next dialog opens on it with items 12 to 17 greyed.
    host.Dialogs().In(kDialog).Choose(kItemKind, 2).Choose(kItemSize, 3).Click(kItemTopView).Confirm();
    ASSERT_EQ(p->RunMenu(0), 0);
    host.Dialogs().In(kDialog).Cancel();
    EXPECT_EQ(p->RunMenu(0), 1);
    s = host.Dialogs().Last(kDialog);
    EXPECT_EQ(s->Choice(kItemKind), 2);
    EXPECT_EQ(s->Choice(kItemSize), 3);
    EXPECT_EQ(s->Value(kItemTopView), 1);
    for (int16_t item = kItemTurns; item <= kItemLength; ++item) EXPECT_TRUE(s->Greyed(item)) << item;

    // Metric and back keeps the thread column chosen before.
    host.Dialogs().In(kDialog).Click(kItemSideView).Click(kItemColumn3).Click(kItemMetric).Click(kItemInch).Cancel();
    EXPECT_EQ(p->RunMenu(0), 1);
    s = host.Dialogs().Last(kDialog);
    EXPECT_EQ(s->Value(kItemColumn2), 0);
    EXPECT_EQ(s->Value(kItemColumn3), 1);
    EXPECT_FALSE(s->Greyed(kItemColumn3));
    EXPECT_TRUE(StopAlerts(kAlerts).empty());
}

TEST_F(FastenerTest, MetricLengthInCoordinates) {
    Inches1000();
    PlugIn* p = Load("Boltcraft");
    ASSERT_NE(p, nullptr);
    // 10 mm at 1000 coordinates per inch: 393.7, truncated to 393; the tip is there.
    host.Dialogs().In(kDialog).Click(kItemMetric).Choose(kItemSize, 7).Click(kItemSimple).Type(kItemLength, "10").Confirm();
    ASSERT_EQ(p->RunMenu(0), 0);
    const ObjectHandle g = TheGroup();
    ASSERT_NE(g, 0u);
    Extent e;
    for (const Object* poly : Parts(g, kObjPolygon))
        for (const Vertex& v : poly->verts) e.Add(v.p);
    EXPECT_EQ(e.r, 393);
}

// A typed 40 mm long M10 hex screw (ISO 4017: 16 mm across flats; ISO 261:
// pitch 1.5 mm) and an M10 socket head (ISO 4762: 16 mm) measured from the
// drawing at 10 and at 1 coordinate per millimetre: each length whole, the
// head centred, every half turn of the thread at k x P / 2 from the tip.
TEST_F(FastenerTest, MetricScrewsMeasureTheirSizesInWholeCoordinates) {
    Folder({{"ThreadworkTables/hex-inch.tsv", "units\t1\n"},
            {"ThreadworkTables/hex-metric.tsv", "units\t25.4\nM10\t10\t0.666667\t0.8\t14.4\t16\t6.4\t18.475\n"},
            {"BoltcraftTables/socket-cap-inch.tsv", "units\t1\n"},
            {"BoltcraftTables/socket-cap-metric.tsv", "units\t25.4\nM10\t10\t0.666667\t0.8\t16\t10\t8\t8.8\n"}});
    PlugIn* thread = Load("Threadwork");
    PlugIn* bolt = Load("Boltcraft");
    ASSERT_TRUE(thread && bolt);
    host.Doc().view.centre = CoordPt(3000, -2000);
    const int32_t X = 3000, Y = -2000;
    for (int perMm : {10, 1}) {
        SCOPED_TRACE(std::to_string(perMm) + " per mm");
        host.Doc().units.perInch = 254;
        host.Doc().units.scale = perMm / 10.0;
        const double P = 1.5 * perMm;
        host.Dialogs().In(kDialog).Click(kItemMetric).Type(kItemLength, "40").Confirm();
        ASSERT_EQ(thread->RunMenu(0), 0);
        ObjectHandle g = TheGroup();
        ASSERT_NE(g, 0u);
        const std::vector<const Object*> polys = Polyshapes(g);
        ASSERT_FALSE(polys.empty());
        const auto& v = polys[0]->verts;  // the thread
        const int32_t tip = X + 40 * perMm;
        EXPECT_EQ(v[0].p.x, tip);
        ASSERT_EQ((v.size() - 3) % 4, 0u);
        const size_t turns = (v.size() - 3) / 4;
        for (size_t k = 0; k <= 2 * turns + 1; ++k) EXPECT_NEAR(v[k].p.x, tip - k * P / 2, 1) << "half turn " << k;
        // The head: the polyshapes left of the bearing face.
        Extent head;
        for (const Object* o : polys)
            if (std::all_of(o->verts.begin(), o->verts.end(), [&](const Vertex& x) { return x.p.x <= X; }))
                for (const Vertex& x : o->verts) head.Add(x.p);
        EXPECT_EQ(head.t - head.b, 16 * perMm);
        EXPECT_EQ(head.t + head.b, 2 * Y);
        Clear();

        host.Dialogs().In(kDialog).Click(kItemMetric).Click(kItemTopView).Confirm();
        ASSERT_EQ(bolt->RunMenu(0), 0);
        g = TheGroup();
        ASSERT_NE(g, 0u);
        const Object* circle = Parts(g, kObjOval)[0];
        EXPECT_EQ(circle->rect.right - circle->rect.left, 16 * perMm);
        EXPECT_EQ(circle->rect.right + circle->rect.left, 2 * X);
        Clear();
    }
}

// The shipped metric flat heads: their cone of 90 degrees from the
// theoretical head diameter gives ISO 2009's head height k exactly.
TEST_F(FastenerTest, MetricFlatHeadsAreAsDeepAsTheStandardSays) {
    host.Doc().units.perInch = 254;
    host.Doc().units.scale = 1;  // 10 per mm
    PlugIn* p = Load("Threadwork");
    ASSERT_NE(p, nullptr);
    const struct {
        int16_t row;  // M1.6, M2, M2.5, M3, M4, M5, M6, ...
        int32_t k;    // tenths of a millimetre
    } cases[] = {{5, 27}, {6, 27}, {7, 33}, {9, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        host.Dialogs().In(kDialog).Choose(kItemKind, 2).Click(kItemMetric).Choose(kItemSize, c.row);
        host.Dialogs().Type(kItemLength, "30").Confirm();
        ASSERT_EQ(p->RunMenu(0), 0);
        const ObjectHandle g = TheGroup();
        ASSERT_NE(g, 0u);
        // The head lies left of the bearing face (x = 0), the thread right of it.
        Extent head;
        for (const Object* o : Polyshapes(g))
            for (const Vertex& v : o->verts) head.Add(v.p);
        EXPECT_EQ(-head.l, c.k);
        Clear();
    }
}

// The fillister's crown is an arc from rim to rim: its arc vertex stands
// where the tangents at both ends meet, each end at the radius (A) from the
// arc's centre; the head's drawn total height comes close to the standard's
// O (ASME B18.6.3), the arc being the standard's crown in shape only.
TEST_F(FastenerTest, FillisterCrownIsAnArcFromRimToRim) {
    Inches1000();
    PlugIn* p = Load("Threadwork");
    ASSERT_NE(p, nullptr);
    const struct {
        int16_t row;
        double A, O;  // inches, from the standard
    } cases[] = {{5, 0.183, 0.107}, {9, 0.313, 0.180}, {11, 0.414, 0.237}, {15, 0.750, 0.412}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        host.Dialogs().In(kDialog).Choose(kItemKind, 5).Choose(kItemSize, c.row).Type(kItemLength, "2").Confirm();
        ASSERT_EQ(p->RunMenu(0), 0);
        const ObjectHandle g = TheGroup();
        ASSERT_NE(g, 0u);
        const Object* crown = nullptr;
        for (const Object* o : Polyshapes(g))
            if (o->verts.size() == 3 && o->verts[1].type == kVertexArc) crown = o;
        ASSERT_NE(crown, nullptr);
        const Vertex &e1 = crown->verts[0], &apex = crown->verts[1], &e2 = crown->verts[2];
        const double R = apex.radius;
        EXPECT_NEAR(R, 1000 * c.A, 1);
        // The centre lies on the axis, on the shank's side of the chord.
        const double half = (e1.p.y - e2.p.y) / 2.0;
        const double cx = e1.p.x + std::sqrt(R * R - half * half), cy = (e1.p.y + e2.p.y) / 2.0;
        for (const Vertex* e : {&e1, &e2}) {
            EXPECT_NEAR(std::hypot(e->p.x - cx, e->p.y - cy), R, 1);
            // The side from the end to the arc vertex is square to the radius.
            const double tx = apex.p.x - e->p.x, ty = apex.p.y - e->p.y, rx = e->p.x - cx, ry = e->p.y - cy;
            EXPECT_NEAR((tx * rx + ty * ry) / (std::hypot(tx, ty) * R), 0, 0.01);
        }
        const double total = (0 - (cx - R)) / 1000;  // from the bearing face (x = 0) to the crown's top
        EXPECT_NEAR(total, c.O, 0.06 * c.O);
        Clear();
    }
}

TEST_F(FastenerTest, TableAlertsAndRefusals) {
    Inches1000();
    Folder({{"BoltcraftTables/socket-cap-inch.tsv", "units\t1\ncomplete\t0.25\t20\t28\t0.375\t0.25\t0.1875\t0.22\n"
                                                    "incomplete\t0.25\t20\t28\t0.375\t0\t0.1875\t0.22\n"},
            {"ThreadworkTables/hex-inch.tsv", "units\t1\n"}});
    PlugIn* bolt = Load("Boltcraft");
    PlugIn* thread = Load("Threadwork");
    ASSERT_TRUE(bolt && thread);
    // A greyed size cannot be chosen; missing files of kind 3 give their alerts.
    host.Dialogs().In(kDialog).Choose(kItemSize, 2).Refused().Choose(kItemKind, 3).Click(kItemMetric).Cancel();
    EXPECT_EQ(bolt->RunMenu(0), 1);
    EXPECT_EQ(StopAlerts(kAlerts), (std::vector<int16_t>{13, 14}));
    host.Dialogs().In(kDialog).Choose(kItemKind, 3).Click(kItemMetric).Cancel();
    EXPECT_EQ(thread->RunMenu(0), 1);
    EXPECT_EQ(StopAlerts(kAlerts), (std::vector<int16_t>{13, 14, 5, 6}));
    // A folder path over 255 characters: the cannot-be-opened alert, no dialog.
    host.PlugIns().folderOverride = "/tmp/" + std::string(300, 'x');
    EXPECT_EQ(bolt->RunMenu(0), 1);
    EXPECT_EQ(StopAlerts(kAlerts).back(), 9);
}

}  // namespace

// ------------------------------------------------------------ memory running out

// Every allocation of a second run failing in turn, the first screw selected:
// the run either draws its screw as the clean run does, or reports that it
// did not and leaves the drawing as it was, the selection included.
TEST_F(FastenerTest, AFailedAllocationLeavesTheDrawingAsBefore) {
    OneSizeEach();
    struct Case {
        const char* name;
        void (*script)(standin::DialogDriver&);
    };
    const Case cases[] = {
        {"Boltcraft", [](standin::DialogDriver& d) { d.Choose(kItemSize, 1).Confirm(); }},
        {"Threadwork",
         [](standin::DialogDriver& d) { d.Choose(kItemKind, 2).Click(kItemMetric).Click(kItemTopView).Confirm(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        PlugIn* p = Load(c.name);
        ASSERT_NE(p, nullptr);
        c.script(host.Dialogs().In(kDialog));
        ASSERT_EQ(p->RunMenu(0), 0);
        const ObjectHandle first = TheGroup();
        ASSERT_NE(first, 0u);
        const size_t kept = host.Memory().LiveAllocations();
        auto run = [&] {
            host.Doc().Obj(first)->selected = true;
            c.script(host.Dialogs().In(kDialog));
            return p->RunMenu(0);
        };
        kttest::EachAllocationFailing(host, run, [&](int32_t result) {
            EXPECT_EQ(host.Memory().LiveAllocations(), kept);
            const std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
            if (result == 0) {
                ASSERT_EQ(top.size(), 2u);
                EXPECT_FALSE(host.Doc().Obj(first)->selected);
                EXPECT_TRUE(host.Doc().Obj(top[1])->selected);
                ASSERT_TRUE(host.Undo());
            } else {
                ASSERT_EQ(top.size(), 1u);
                EXPECT_TRUE(host.Doc().Obj(first)->selected);
            }
        });
    }
}

// Each creation of a run failing in turn: the run deletes what it made, gives
// the selection back, says so with a stop alert and is not carried out.
TEST_F(FastenerTest, AFailedCreationLeavesTheDrawingAsBeforeAndTellsTheUser) {
    OneSizeEach();
    struct Case {
        const char* name;
        void (*script)(standin::DialogDriver&);
    };
    const Case cases[] = {
        {"BoltcraftSideView", [](standin::DialogDriver& d) { d.Choose(kItemSize, 1).Click(kItemSideView).Confirm(); }},
        {"BoltcraftTopView", [](standin::DialogDriver& d) { d.Choose(kItemSize, 1).Click(kItemTopView).Confirm(); }},
        {"ThreadworkTopView",
         [](standin::DialogDriver& d) { d.Choose(kItemKind, 2).Click(kItemMetric).Click(kItemTopView).Confirm(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        PlugIn* p = Load(std::string(c.name).rfind("Boltcraft", 0) == 0 ? "Boltcraft" : "Threadwork");
        ASSERT_NE(p, nullptr);
        const ObjectHandle other = host.Doc().CreateInCurrentLayer(kObjRect);
        int failures = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            host.Doc().Obj(other)->selected = true;
            const size_t objects = host.Doc().ObjectCount(), alerts = StopAlerts(kAlerts).size();
            const uint64_t asked = host.Doc().CreationsAsked();
            host.Doc().FailNthCreation(n);
            c.script(host.Dialogs().In(kDialog));
            const int32_t result = p->RunMenu(0);
            host.Doc().FailNthCreation(0);
            host.Dialogs().steps.clear();
            if (host.Doc().CreationsAsked() - asked < static_cast<uint64_t>(n)) {
                // None failed: the screw is drawn and replaces the selection.
                EXPECT_EQ(result, 0);
                EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()).size(), 2u);
                EXPECT_FALSE(host.Doc().Obj(other)->selected);
                break;
            }
            ++failures;
            EXPECT_EQ(result, 1);
            EXPECT_EQ(host.Doc().ObjectCount(), objects);
            EXPECT_EQ(host.Doc().Members(host.Doc().CurrentLayer()).size(), 1u);
            EXPECT_TRUE(host.Doc().Obj(other)->selected);
            EXPECT_EQ(StopAlerts(kAlerts).size(), alerts + 1);
            ASSERT_LT(n, 5000);
        }
        EXPECT_GT(failures, 3);
    }
}
