// Boltcraft and Threadwork refusing what they cannot draw, through main in
// the stand-in host: size-table rows whose values leave the kinds' domains,
// lengths a countersunk head leaves nothing of, and a top view whose objects
// the host does not make; and the record's defaults row drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "kit/fastener/FastenerDialog.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "tests/support/menu_fixture.h"

using namespace standin;
using namespace fastener;

namespace {

// Each plug-in's alerts in list 11004.
struct Alerts {
    int16_t badValues, shortLength, length;
};
const Alerts kBoltcraftAlerts = {1, 3, 15};
const Alerts kThreadworkAlerts = {11, 14, 16};

// File names per kind, inch then metric, in each plug-in's sub-folder.
const std::map<std::string, std::vector<std::string>> kFiles = {
    {"Boltcraft",
     {"socket-cap-inch.tsv", "socket-cap-metric.tsv", "countersunk-inch.tsv", "countersunk-metric.tsv",
      "button-inch.tsv", "button-metric.tsv"}},
    {"Threadwork",
     {"hex-inch.tsv", "hex-metric.tsv", "flat-inch.tsv", "flat-metric.tsv", "round-inch.tsv", "round-metric.tsv",
      "oval-inch.tsv", "oval-metric.tsv", "fillister-inch.tsv", "fillister-metric.tsv"}},
};

class FastenerRefusals : public kttest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        host.Doc().units.perInch = 1000;
        host.Doc().units.scale = 1;
        host.Doc().units.mark = "\"";
    }
    void TearDown() override {
        MenuFixture::TearDown();
        if (!tempDir.empty()) std::system(("rm -rf '" + tempDir + "'").c_str());
    }

    // A plug-in folder of our own holding one table: `body` after the units
    // line, for `kind` of `plugIn` (inch or metric).
    void Table(const std::string& plugIn, int16_t kind, bool inch, const std::string& body) {
        if (tempDir.empty()) {
            char pattern[] = "/tmp/fastener_refusals_XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            tempDir = pattern;
            host.PlugIns().folderOverride = tempDir;
        }
        const std::string dir = tempDir + "/" + plugIn + "Tables";
        std::system(("mkdir -p '" + dir + "'").c_str());
        // Every other table present and empty, so that opening on another
        // kind gives no alert.
        for (const std::string& f : kFiles.at(plugIn))
            if (!std::ifstream(dir + "/" + f)) std::ofstream(dir + "/" + f) << (f.find("metric") != std::string::npos ? "units\t25.4\n" : "units\t1\n");
        const std::string& file = kFiles.at(plugIn)[static_cast<size_t>(2 * (kind - 1) + (inch ? 0 : 1))];
        std::ofstream(dir + "/" + file) << (inch ? "units\t1\n" : "units\t25.4\n") << body;
    }

    std::vector<int16_t> StopAlerts() const {
        std::vector<int16_t> out;
        for (const Seen& s : host.Transcript().seen)
            if (s.kind == Seen::StopAlert && s.list == kAlerts) out.push_back(s.index);
        return out;
    }

    // Runs kind's first row, in side view with `length` or in top view; true
    // when main drew. On a refusal, the alert given is put in `alert` and the
    // dialog is cancelled.
    bool Run(const std::string& plugIn, int16_t kind, bool inch, bool side, const std::string& length,
             int16_t& alert) {
        PlugIn* p = Command(plugIn);
        if (!p) return false;
        const size_t alertsBefore = StopAlerts().size();
        host.Dialogs().In(kDialog).Choose(kItemKind, kind).Click(inch ? kItemInch : kItemMetric);
        host.Dialogs().Choose(kItemSize, 1).Click(side ? kItemSideView : kItemTopView);
        if (side) host.Dialogs().Type(kItemLength, length);
        host.Dialogs().Confirm().Cancel();
        const int32_t result = p->RunMenu(0);
        const std::vector<int16_t> alerts = StopAlerts();
        alert = alerts.size() > alertsBefore ? alerts.back() : 0;
        const DialogSnapshot* s = host.Dialogs().Last(kDialog);
        const bool refused = s && s->refusedConfirms > 0;
        EXPECT_EQ(result, refused ? 1 : 0);
        EXPECT_EQ(alerts.size() - alertsBefore, refused ? 1u : 0u);
        if (!refused) {
            // Drew: the confirmation was the last step; drop the unused cancel.
            host.Dialogs().steps.clear();
        } else {
            EXPECT_TRUE(host.Doc().Members(host.Doc().CurrentLayer()).empty());
        }
        return !refused;
    }
    void Clear() {
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer())) host.Doc().DeleteTree(h);
    }

    std::string tempDir;
};

// ------------------------------------------------------------ values outside the kinds' domains

// Each row is refused with the bad-values stop alert rather than drawn; the
// row beside it, just inside the domain, draws.
TEST_F(FastenerRefusals, ValuesOutsideTheDomainsAreRefused) {
    struct Case {
        const char* why;
        const char* plugIn;
        int16_t kind;
        bool side;
        const char* length;
        const char* bad;   // the row refused
        const char* good;  // a row just inside, drawn
    } cases[] = {
        // Values in inches, at 1000 coordinates per inch.
        {"D past 32-bit coordinates", "Boltcraft", 1, true, "1", "s\t3000000\t20\t28\t0.375\t0.25\t0.1875\t0.22\n",
         "s\t0.25\t20\t28\t0.375\t0.25\t0.1875\t0.22\n"},
        {"D so large its coordinates are not finite", "Boltcraft", 1, false, "1",
         "s\t1e308\t20\t28\t0.375\t0.25\t0.1875\t0.22\n", "s\t0.25\t20\t28\t0.375\t0.25\t0.1875\t0.22\n"},
        {"a huge tpi makes P 0", "Boltcraft", 1, true, "1", "s\t0.25\t1e12\t1e12\t0.375\t0.25\t0.1875\t0.22\n",
         "s\t0.25\t20\t20\t0.375\t0.25\t0.1875\t0.22\n"},
        {"tpi 1001 makes P 0, 1000 makes it 1", "Boltcraft", 1, true, "0.01",
         "s\t0.25\t1001\t1001\t0.375\t0.25\t0.1875\t0.22\n", "s\t0.25\t1000\t1000\t0.375\t0.25\t0.1875\t0.22\n"},
        {"B = E leaves the button's dome no height", "Boltcraft", 3, true, "1",
         "s\t0.25\t20\t28\t0.4375\t0.132\t0.156\t0.132\n", "s\t0.25\t20\t28\t0.4375\t0.132\t0.156\t0.131\n"},
        {"B = E, top view", "Boltcraft", 3, false, "1", "s\t0.25\t20\t28\t0.4375\t0.132\t0.156\t0.132\n",
         "s\t0.25\t20\t28\t0.4375\t0.132\t0.156\t0.131\n"},
        // The socket's corners, F / cos 30 degrees apart, past the head A
        // (each value truncated to whole coordinates first).
        {"socket wider than the head", "Boltcraft", 1, false, "1", "s\t0.25\t20\t28\t0.375\t0.25\t0.325\t0.22\n",
         "s\t0.25\t20\t28\t0.375\t0.25\t0.324\t0.22\n"},
        {"countersunk socket wider than the head", "Boltcraft", 2, false, "1", "s\t0.25\t20\t28\t0.5\t0.434\n",
         "s\t0.25\t20\t28\t0.5\t0.433\n"},
        // The button's flat top, 1.375 F across, past A.
        {"button top wider than the head", "Boltcraft", 3, false, "1",
         "s\t0.25\t20\t28\t0.4375\t0.132\t0.318\t0.033\n", "s\t0.25\t20\t28\t0.4375\t0.132\t0.317\t0.033\n"},
        // Hex head: D, tpi, tpi, F bearing face, A across flats, B, E.
        {"washer face wider than the flats", "Threadwork", 1, false, "1",
         "s\t0.25\t20\t28\t0.4385\t0.4375\t0.163\t0.5052\n", "s\t0.25\t20\t28\t0.4375\t0.4375\t0.163\t0.5052\n"},
        // Round head: D, tpi, tpi, A, B, F arc radius, E.
        {"E < 0", "Threadwork", 3, true, "1", "s\t0.25\t20\t28\t0.5\t0.2\t0.25\t-0.01\n",
         "s\t0.25\t20\t28\t0.5\t0.2\t0.25\t0.2\n"},
        {"E > 2F", "Threadwork", 3, false, "1", "s\t0.25\t20\t28\t0.5\t0.2\t0.25\t0.501\n",
         "s\t0.25\t20\t28\t0.5\t0.2\t0.25\t0.2\n"},
        {"a3 < s", "Threadwork", 3, true, "1", "s\t0.25\t20\t28\t0.5\t0.2\t0.25\t0.001\n",
         "s\t0.25\t20\t28\t0.5\t0.2\t0.25\t0.003\n"},
        {"D > 8F/3", "Threadwork", 3, false, "1", "s\t0.25\t20\t28\t0.5\t0.2\t0.09\t0.05\n",
         "s\t0.25\t20\t28\t0.5\t0.2\t0.094\t0.05\n"},
        // Oval head: D, tpi, tpi, A, B, F, G oval radius, one more.
        {"G < A/2", "Threadwork", 4, false, "1", "s\t0.25\t20\t28\t0.5\t0.15\t0.1\t0.249\t0.1\n",
         "s\t0.25\t20\t28\t0.5\t0.15\t0.1\t0.26\t0.1\n"},
        {"the oval's inner diameter A - G/6 < D/4", "Threadwork", 4, false, "1",
         "s\t0.25\t20\t28\t0.5\t0.15\t0.1\t2.7\t0.1\n", "s\t0.25\t20\t28\t0.5\t0.15\t0.1\t2.6\t0.1\n"},
        // Flat head: D, tpi, tpi, A, B, E; the inner diameter A - 2 tan 41 (B - E), B = (A - D)/2.
        {"the flat head's E < 0", "Threadwork", 2, false, "1",
         "s\t0.25\t20\t28\t0.5\t0.125\t-0.1\n", "s\t0.25\t20\t28\t0.5\t0.125\t0.01\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugIn) + ": " + c.why);
        const Alerts& a = std::string(c.plugIn) == "Boltcraft" ? kBoltcraftAlerts : kThreadworkAlerts;
        int16_t alert = 0;
        Table(c.plugIn, c.kind, true, c.bad);
        EXPECT_FALSE(Run(c.plugIn, c.kind, true, c.side, c.length, alert));
        EXPECT_EQ(alert, a.badValues);
        Table(c.plugIn, c.kind, true, c.good);
        EXPECT_TRUE(Run(c.plugIn, c.kind, true, c.side, c.length, alert));
        EXPECT_EQ(alert, 0);
        Clear();
    }
}

// The length as typed: one that does not read, is not above 0, is shorter
// than one thread pitch or longer than 20,000 of them is refused with the
// length's own alert (never silently, never blaming the size table); the
// bounds themselves draw.
TEST_F(FastenerRefusals, LengthsOutsideTheirRangeAreRefusedWithTheLengthsAlert) {
    // 1/4-20 at 1000 coordinates per inch: P = 50; M10 (pitch 1.5 mm): P = 59.06.
    Table("Boltcraft", 1, true, "s\t0.25\t20\t28\t0.375\t0.25\t0.1875\t0.22\n");
    Table("Threadwork", 1, false, "M10\t10\t0.666667\t0.8\t14.4\t16\t6.4\t18.475\n");
    struct Case {
        const char* plugIn;
        bool inch;
        const char* length;
        bool drawn;
    } cases[] = {
        {"Boltcraft", true, "forty", false},     {"Boltcraft", true, "-5", false},
        {"Boltcraft", true, "0", false},         {"Boltcraft", true, "0.0499", false},
        {"Boltcraft", true, "0.05", true},       {"Boltcraft", true, "999.9", true},
        {"Boltcraft", true, "1000.001", false},  {"Threadwork", false, "forty", false},
        {"Threadwork", false, "-5", false},      {"Threadwork", false, "0.5", false},
        {"Threadwork", false, "1.6", true},      {"Threadwork", false, "4000", true},
        {"Threadwork", false, "30010", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugIn) + " " + c.length);
        const Alerts& a = std::string(c.plugIn) == "Boltcraft" ? kBoltcraftAlerts : kThreadworkAlerts;
        int16_t alert = 0;
        EXPECT_EQ(Run(c.plugIn, 1, c.inch, true, c.length, alert), c.drawn);
        EXPECT_EQ(alert, c.drawn ? 0 : a.length);
        Clear();
    }
    // Far from the origin the same screw leaves the coordinates by its length
    // alone (at its shortest it fits): the length is blamed, not the table.
    // The tip lies the length ahead of the centre, 483,647 coordinates from
    // the edge; near a corner of the range the screw fits as near that edge alone.
    for (CoordPt centre : {CoordPt(2147000000, 0), CoordPt(2147000000, 2147000000), CoordPt(2147000000, -2147000000)}) {
        SCOPED_TRACE(std::to_string(centre.x) + ", " + std::to_string(centre.y));
        host.Doc().view.centre = centre;
        int16_t alert = 0;
        EXPECT_TRUE(Run("Boltcraft", 1, true, true, "483.647", alert));
        Clear();
        EXPECT_FALSE(Run("Boltcraft", 1, true, true, "483.648", alert));
        EXPECT_EQ(alert, kBoltcraftAlerts.length);
    }
}

// A countersunk head (Boltcraft 2, Threadwork 2 and 4) takes its height B
// off the length; a side view with L - B <= 0 is refused, a top view is not.
TEST_F(FastenerRefusals, CountersunkLengthNotBeyondTheHead) {
    struct Case {
        const char* plugIn;
        int16_t kind;
        const char* row;
        const char* refused;  // L <= B
        const char* drawn;    // L just beyond B
    } cases[] = {
        // B = tan 49 (A - D) / 2 = 143.796 coordinates.
        {"Boltcraft", 2, "s\t0.25\t20\t28\t0.5\t0.156\n", "0.143", "0.145"},
        // B = (A - D) / 2 = 125.
        {"Threadwork", 2, "s\t0.25\t20\t28\t0.5\t0.125\t0.01\n", "0.124", "0.127"},
        // B as the row gives it, 150.
        {"Threadwork", 4, "s\t0.25\t20\t28\t0.5\t0.15\t0.1\t0.5\t0.1\n", "0.149", "0.153"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.plugIn) + " kind " + std::to_string(c.kind));
        const Alerts& a = std::string(c.plugIn) == "Boltcraft" ? kBoltcraftAlerts : kThreadworkAlerts;
        Table(c.plugIn, c.kind, true, c.row);
        int16_t alert = 0;
        EXPECT_FALSE(Run(c.plugIn, c.kind, true, true, c.refused, alert));
        EXPECT_EQ(alert, a.shortLength);
        EXPECT_TRUE(Run(c.plugIn, c.kind, true, true, c.drawn, alert));
        Clear();
        // The top view has no length to refuse.
        EXPECT_TRUE(Run(c.plugIn, c.kind, true, false, c.refused, alert));
        EXPECT_EQ(alert, 0);
        Clear();
    }
}

// ------------------------------------------------------------ the defaults row

// A row of the record's own defaults (D 1/2, 13 tpi, A 3/4, B 1/2, F 3/8,
// E 0.458): the countersunk head is 143.796 high with inch tables (49
// degrees) and 125 with metric ones (45), and the button's dome has radius
// 939.
TEST_F(FastenerRefusals, DefaultsRowByHand) {
    host.Doc().view.centre = CoordPt(3000, -2000);
    const int32_t X = 3000;
    Table("Boltcraft", 2, true, "d\t0.5\t13\t13\t0.75\t0.375\n");
    Table("Boltcraft", 2, false, "d\t12.7\t0.511811\t0.511811\t19.05\t9.525\n");
    Table("Boltcraft", 3, true, "d\t0.5\t13\t13\t0.75\t0.5\t0.375\t0.458\n");
    struct Case {
        int16_t kind;
        bool inch;
        double headX;  // the head's left end, before truncation toward zero
    } cases[] = {{2, true, X - 143.796}, {2, false, X - 125.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inch ? "inch" : "metric");
        int16_t alert = 0;
        ASSERT_TRUE(Run("Boltcraft", c.kind, c.inch, true, c.inch ? "2" : "50", alert));
        std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
        ASSERT_EQ(top.size(), 1u);
        int32_t left = INT32_MAX;
        for (ObjectHandle h : host.Doc().Members(top[0]))
            if (host.Doc().Obj(h)->type == kObjPolygon)
                for (const Vertex& v : host.Doc().Obj(h)->verts) left = std::min(left, v.p.x);
        EXPECT_NEAR(left, c.headX, 1);
        if (c.inch) {
            EXPECT_EQ(left, static_cast<int32_t>(std::trunc(c.headX)));
        }
        Clear();
    }
    // The button: its dome's two arc vertices carry the radius.
    int16_t alert = 0;
    ASSERT_TRUE(Run("Boltcraft", 3, true, true, "2", alert));
    std::vector<ObjectHandle> top = host.Doc().Members(host.Doc().CurrentLayer());
    ASSERT_EQ(top.size(), 1u);
    std::vector<int32_t> radii;
    for (ObjectHandle h : host.Doc().Members(top[0]))
        if (host.Doc().Obj(h)->type == kObjPolygon || host.Doc().Obj(h)->type == kObjPolyline)
            for (const Vertex& v : host.Doc().Obj(h)->verts)
                if (v.type == kVertexArc) radii.push_back(v.radius);
    EXPECT_EQ(radii, (std::vector<int32_t>{939, 939}));
}

// Each kind of both plug-ins from the tables they come with, side view an
// inch long and top view, drawn near each corner of the range: a screw is
// bounded by where it is drawn, so it draws there as it does at the origin:
// as many objects, their box moved with the centre (a few coordinates
// apart: values are truncated toward zero, and the box of a curve is that
// of its flattening, which far from the origin lands a little differently). One whose head would reach past the top edge is
// refused naming the place, neither the table nor the length.
TEST_F(FastenerRefusals, ScrewsNearTheEdgesOfTheRangeAreBoundedByWhereTheyAreDrawn) {
    const int64_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    struct Kind {
        const char* plugIn;
        int16_t kind;
        int16_t placeAlert;
    };
    const Kind kinds[] = {{"Boltcraft", 1, 16}, {"Boltcraft", 2, 16}, {"Boltcraft", 3, 16}, {"Threadwork", 1, 17},
                          {"Threadwork", 2, 17}, {"Threadwork", 3, 17}, {"Threadwork", 4, 17}, {"Threadwork", 5, 17}};
    // The first size of each table, an inch long at 1000 coordinates an
    // inch: its tip 1000 ahead of the centre, its head and its width a few
    // hundred at most; the sum of all its lengths is more than 1000.
    const int32_t left = static_cast<int32_t>(kMin + 500), right = static_cast<int32_t>(kMax - 1100);
    const int32_t top = static_cast<int32_t>(kMax - 500), bottom = static_cast<int32_t>(kMin + 500);
    const CoordPt corners[] = {CoordPt(left, top), CoordPt(right, top), CoordPt(left, bottom), CoordPt(right, bottom)};
    // The number of objects drawn and the box of them all.
    auto drawn = [&](CoordRect& box) {
        size_t n = 0;
        for (ObjectHandle top : host.Doc().Members(host.Doc().CurrentLayer()))
            for (ObjectHandle h : host.Doc().Members(top)) {
                if (n++) box.Union(host.Doc().Bounds(h));
                else box = host.Doc().Bounds(h);
            }
        return n;
    };
    for (const Kind& k : kinds)
        for (bool side : {true, false}) {
            SCOPED_TRACE(std::string(k.plugIn) + " kind " + std::to_string(k.kind) + (side ? " side" : " top"));
            int16_t alert = 0;
            host.Doc().view.centre = CoordPt(0, 0);
            ASSERT_TRUE(Run(k.plugIn, k.kind, true, side, "1", alert));
            CoordRect atOrigin(0, 0, 0, 0);
            const size_t count = drawn(atOrigin);
            ASSERT_GT(count, 0u);
            Clear();
            for (const CoordPt& c : corners) {
                SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
                host.Doc().view.centre = c;
                ASSERT_TRUE(Run(k.plugIn, k.kind, true, side, "1", alert));
                EXPECT_EQ(alert, 0);
                CoordRect there(0, 0, 0, 0);
                EXPECT_EQ(drawn(there), count);
                EXPECT_NEAR(there.left, int64_t{atOrigin.left} + c.x, 16);
                EXPECT_NEAR(there.right, int64_t{atOrigin.right} + c.x, 16);
                EXPECT_NEAR(there.top, int64_t{atOrigin.top} + c.y, 16);
                EXPECT_NEAR(there.bottom, int64_t{atOrigin.bottom} + c.y, 16);
                Clear();
            }
            // Every head is wider than 20: past the top edge.
            host.Doc().view.centre = CoordPt(0, static_cast<int32_t>(kMax - 10));
            EXPECT_FALSE(Run(k.plugIn, k.kind, true, side, "1", alert));
            EXPECT_EQ(alert, k.placeAlert);
        }
}

}  // namespace
