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
#include "generators/fastener/FastenerDialog.h"
#include "standin/Host.h"
#include "standin/PlugIn.h"
#include "tests/support/host_fixture.h"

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
        host.unitsPerInch = 1000;
        host.unitsScale = 1;
        host.unitMark = "\"";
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
        std::vector<ObjectHandle> top = host.Members(host.CurrentLayer());
        EXPECT_EQ(top.size(), 1u);
        if (top.size() != 1) return 0;
        EXPECT_EQ(host.Obj(top[0])->type, kObjGroup);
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
        for (ObjectHandle h : host.Members(group))
            if (host.Obj(h)->type == type) out.push_back(host.Obj(h));
        return out;
    }
    void Clear() {
        for (ObjectHandle h : host.Members(host.CurrentLayer())) host.DeleteTree(h);
    }

    std::vector<PlugIn*> loaded;
    std::string tempDir;
};

// ------------------------------------------------------------ by hand

TEST_F(FastenerTest, BoltcraftQuarterTwentySideViewByHand) {
    Inches1000();
    host.viewCentre = CoordPt(3000, -2000);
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
    EXPECT_TRUE(host.Members(host.CurrentLayer()).empty());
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
    EXPECT_NEAR(arcs[0]->startAngle, 97.18, 0.01);
    EXPECT_NEAR(arcs[1]->startAngle, 277.18, 0.01);
    for (int i : {0, 1}) EXPECT_NEAR(arcs[i]->sweepAngle, 165.64, 0.01);
    EXPECT_NEAR(arcs[0]->startAngle, 90 + al, 1e-9);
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
        for (double deg : {arcs[i]->startAngle, arcs[i]->startAngle + arcs[i]->sweepAngle}) {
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
                        const double P = std::trunc(1000 / tpi);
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
    EXPECT_TRUE(host.Members(host.CurrentLayer()).empty());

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
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            host.Obj(first)->selected = true;
            const uint64_t asked = host.Memory().AllocationsAsked();
            host.Memory().FailNthAllocation(n);
            c.script(host.Dialogs().In(kDialog));
            const int32_t result = p->RunMenu(0);
            host.Memory().FailNthAllocation(0);
            host.Dialogs().steps.clear();
            EXPECT_EQ(host.Memory().LiveAllocations(), kept);
            const std::vector<ObjectHandle> top = host.Members(host.CurrentLayer());
            if (result == 0) {
                ASSERT_EQ(top.size(), 2u);
                EXPECT_FALSE(host.Obj(first)->selected);
                EXPECT_TRUE(host.Obj(top[1])->selected);
                ASSERT_TRUE(host.Undo());
            } else {
                ASSERT_EQ(top.size(), 1u);
                EXPECT_TRUE(host.Obj(first)->selected);
            }
            if (host.Memory().AllocationsAsked() - asked < static_cast<uint64_t>(n)) break;  // none failed
        }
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
        const ObjectHandle other = host.CreateInCurrentLayer(kObjRect);
        int failures = 0;
        for (int n = 1;; ++n) {
            SCOPED_TRACE(n);
            host.Obj(other)->selected = true;
            const size_t objects = host.ObjectCount(), alerts = StopAlerts(kAlerts).size();
            const uint64_t asked = host.CreationsAsked();
            host.FailNthCreation(n);
            c.script(host.Dialogs().In(kDialog));
            const int32_t result = p->RunMenu(0);
            host.FailNthCreation(0);
            host.Dialogs().steps.clear();
            if (host.CreationsAsked() - asked < static_cast<uint64_t>(n)) {
                // None failed: the screw is drawn and replaces the selection.
                EXPECT_EQ(result, 0);
                EXPECT_EQ(host.Members(host.CurrentLayer()).size(), 2u);
                EXPECT_FALSE(host.Obj(other)->selected);
                break;
            }
            ++failures;
            EXPECT_EQ(result, 1);
            EXPECT_EQ(host.ObjectCount(), objects);
            EXPECT_EQ(host.Members(host.CurrentLayer()).size(), 1u);
            EXPECT_TRUE(host.Obj(other)->selected);
            EXPECT_EQ(StopAlerts(kAlerts).size(), alerts + 1);
            ASSERT_LT(n, 5000);
        }
        EXPECT_GT(failures, 3);
    }
}
