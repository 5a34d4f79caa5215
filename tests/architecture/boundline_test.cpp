// Boundline driven through its main with the course dialog scripted: bearing
// and curve courses as the line grows, taking back, the courses refused, and
// what OK, Cancel and failures leave in the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "architecture/boundline/PropertyDialog.h"
#include "architecture/boundline/Traverse.h"
#include "host/KTEmul.h"
#include "standin/callbacks/Host.h"
#include "tests/support/tool_fixture.h"

using namespace standin;
using namespace boundline;

namespace {

const double kPiValue = 3.141592653589793;

std::string Num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

struct Course {
    bool curve = false;
    std::string ns, ew;  // bearing letters
    double angle = 0;    // bearing or central angle, degrees
    double length = 0;   // distance or radius
    bool clockwise = true;

    static Course Bearing(std::string ns, double angle, std::string ew, double distance) {
        Course c;
        c.ns = std::move(ns);
        c.ew = std::move(ew);
        c.angle = angle;
        c.length = distance;
        return c;
    }
    static Course Curve(double delta, double radius, bool clockwise) {
        Course c;
        c.curve = true;
        c.angle = delta;
        c.length = radius;
        c.clockwise = clockwise;
        return c;
    }
};

class BoundlineTest : public kttest::ToolFixture {
protected:
    BoundlineTest() : ToolFixture("Boundline") {}

    DialogDriver& D() { return host.Dialogs(); }

    // The course typed into the dialog, then Add Course.
    void Add(const Course& c) {
        D().In(kCourseDialog);
        if (c.curve) {
            D().Click(kItemCurve).Click(c.clockwise ? kItemClockwise : kItemCounterClockwise);
        } else {
            D().Click(kItemBearing).Type(kItemNorthSouth, c.ns).Type(kItemEastWest, c.ew);
        }
        D().Type(kItemAngle, Num(c.angle)).Type(kItemLength, Num(c.length)).Click(kItemAdd);
    }
    // A bearing course typed as text, the angle as the user writes it.
    void AddTyped(const std::string& ns, const std::string& angle, const std::string& ew, const std::string& distance) {
        D().In(kCourseDialog).Click(kItemBearing).Type(kItemNorthSouth, ns).Type(kItemEastWest, ew);
        D().Type(kItemAngle, angle).Type(kItemLength, distance).Click(kItemAdd);
    }
    void TakeBack() { D().In(kCourseDialog).Click(kItemTakeBack); }
    void Check(std::function<void()> f) {
        D().In(kCourseDialog).Check([f](const DialogSnapshot&) { f(); });
    }

    std::vector<ObjectHandle> Objects() const { return host.Doc().Members(host.Doc().CurrentLayer()); }
    // The line being built (the layer's only object while the dialog is open).
    std::vector<Vertex> Line() const {
        std::vector<ObjectHandle> objs = Objects();
        if (objs.size() != 1) {
            ADD_FAILURE() << objs.size() << " objects in the layer";
            return {};
        }
        return host.Doc().Obj(objs[0])->verts.ToStd();
    }
    // The traverse's vertices while the dialog is open, recorded at this point of the script.
    void Record(std::vector<Vertex>& out) {
        Check([this, &out] { out = Line(); });
    }
    int16_t Beeps() const {
        int16_t n = 0;
        for (const Seen& s : host.Transcript().seen) n += s.kind == Seen::Beep;
        return n;
    }
};

bool Near(double a, double b, double tol) { return std::fabs(a - b) <= tol; }
double Dist(const CoordPt& a, const CoordPt& b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }
double Heading(const CoordPt& from, const CoordPt& to) { return std::atan2(double(to.y) - from.y, double(to.x) - from.x); }
double AngleDiff(double a, double b) { return std::remainder(a - b, 2 * kPiValue); }

}  // namespace

// Each sum truncated toward zero: 100 cos 45° = 70.71 gives +70 or -70.
TEST_F(BoundlineTest, BearingsInEachQuadrantTruncateTowardZero) {
    struct Case {
        CoordPt start;
        const char *ns, *ew;
        CoordPt end;
    } cases[] = {
        {{1000, 1000}, "N", "E", {1070, 1070}}, {{1000, 1000}, "S", "E", {1070, 929}},
        {{1000, 1000}, "S", "W", {929, 929}},   {{1000, 1000}, "N", "W", {929, 1070}},
        {{0, 0}, "N", "E", {70, 70}},           {{0, 0}, "S", "W", {-70, -70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ns) + " 45 " + c.ew);
        for (ObjectHandle h : Objects()) host.Doc().DeleteTree(h);
        std::vector<Vertex> seen;
        Add(Course::Bearing(c.ns, 45, c.ew, 100));
        Record(seen);
        D().Confirm();
        EXPECT_EQ(tool->Click(c.start), 0);
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].p, c.end);
        // One course: a line from its end back to the start.
        ASSERT_EQ(Objects().size(), 1u);
        const Object& line = *host.Doc().Obj(Objects()[0]);
        EXPECT_EQ(line.type, kObjLine);
        ASSERT_EQ(line.verts.size(), 2u);
        EXPECT_EQ(line.verts[0].p, c.end);
        EXPECT_EQ(line.verts[1].p, c.start);
    }
}

// Both upper-casing calls, as the system's version chooses between them.
TEST_F(BoundlineTest, LowerCaseLettersAreAcceptedAndShownUpperCase) {
    for (int32_t version : {0x0810, 0x0605}) {
        SCOPED_TRACE(version);
        host.systemVersion = version;
        for (ObjectHandle h : Objects()) host.Doc().DeleteTree(h);
        std::vector<Vertex> seen;
        Add(Course::Bearing("n", 45, "w", 100));
        Record(seen);
        D().In(kCourseDialog).Check([](const DialogSnapshot& d) {
            EXPECT_EQ(d.Text(kItemNorthSouth), "N");
            EXPECT_EQ(d.Text(kItemEastWest), "W");
        });
        D().Cancel();
        tool->Click(CoordPt(0, 0));
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].p, CoordPt(-70, 70));
        EXPECT_TRUE(Objects().empty());
    }
}

TEST_F(BoundlineTest, CurveAddsItsArcVertexAndEndAndTakeBackRemovesBoth) {
    for (bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        std::vector<Vertex> curved, back, again;
        Add(Course::Bearing("N", 90, "E", 100));
        Add(Course::Curve(60, 100, clockwise));
        Record(curved);
        TakeBack();
        Record(back);
        // Nothing is left to curve from once the first course goes too.
        TakeBack();
        Add(Course::Curve(60, 100, clockwise));
        Record(again);
        D().Cancel();
        tool->Click(CoordPt(0, 0));
        // T = 100 tan 30° = 57.735: the arc vertex at 157.735; the end on the
        // circle about (100, ±100), at (100 + 100 sin 60°, ±(100 - 100 cos 60°)) =
        // (186.603, ±50), each truncated toward zero once.
        const std::vector<Vertex> expected = {Vertex{{0, 0}}, Vertex{{100, 0}}, Vertex{{157, 0}, kVertexArc, 100},
                                              Vertex{{186, clockwise ? -50 : 50}}};
        EXPECT_EQ(curved, expected);
        EXPECT_EQ(back, (std::vector<Vertex>{Vertex{{0, 0}}, Vertex{{100, 0}}}));
        EXPECT_EQ(again, (std::vector<Vertex>{Vertex{{0, 0}}}));
        EXPECT_TRUE(Objects().empty());
    }
}

// Against the curve's own geometry: two tangents of length T meeting at the
// arc vertex, the chord 2T cos(Δ/2), the direction turned by Δ; each corner
// within a unit of its place.
TEST_F(BoundlineTest, RandomCurvesKeepTheirTangentsChordAndTurn) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> unit(0, 1);
    const char* ns[] = {"N", "S"};
    const char* ew[] = {"E", "W"};
    struct Trial {
        double delta, radius;
        bool clockwise;
        double heading;  // of the bearing course before the curve, as typed
        std::vector<Vertex> v;
    };
    std::vector<Trial> trials(300);
    for (Trial& t : trials) {
        do {
            t.delta = 0.5 + unit(rng) * 178;
            t.radius = std::floor(20 + unit(rng) * 20000);
        } while (std::trunc(t.radius * std::tan(t.delta / 2 * kPiValue / 180)) < 20 ||
                 t.radius * std::tan(t.delta / 2 * kPiValue / 180) > 1e7);
        t.clockwise = unit(rng) < 0.5;
        const int north = static_cast<int>(rng() % 2), east = static_cast<int>(rng() % 2);
        const Course bearing =
            Course::Bearing(ns[north], unit(rng) * 90, ew[east], std::floor(50 + unit(rng) * 5000));
        const double a = std::stod(Num(bearing.angle)) * kPiValue / 180;
        t.heading = std::atan2((north == 0 ? 1 : -1) * std::cos(a), (east == 0 ? 1 : -1) * std::sin(a));
        Add(bearing);
        Add(Course::Curve(t.delta, t.radius, t.clockwise));
        Record(t.v);
        TakeBack();
        TakeBack();
    }
    D().Cancel();
    tool->Click(CoordPt(123456, -65432));
    for (const Trial& t : trials) {
        SCOPED_TRACE("delta " + Num(t.delta) + " radius " + Num(t.radius));
        ASSERT_EQ(t.v.size(), 4u);
        const CoordPt pc = t.v[1].p, pi = t.v[2].p, pt = t.v[3].p;
        EXPECT_EQ(t.v[2].type, kVertexArc);
        EXPECT_EQ(t.v[2].radius, static_cast<int32_t>(t.radius));
        const double half = t.delta / 2 * kPiValue / 180;
        const double T = t.radius * std::tan(half);
        // Each corner within a unit each way of its place, toward zero: two of
        // them, on either side of an axis, may be 2√2 off.
        EXPECT_TRUE(Near(Dist(pc, pi), T, 2.9)) << Dist(pc, pi) << " vs " << T;
        EXPECT_TRUE(Near(Dist(pi, pt), T, 2.9)) << Dist(pi, pt) << " vs " << T;
        EXPECT_TRUE(Near(Dist(pc, pt), 2 * T * std::cos(half), 3));
        // From the deed's own direction, not that of the truncated corners.
        const double turn = AngleDiff(Heading(pi, pt), t.heading);
        EXPECT_NEAR(turn, (t.clockwise ? -2 : 2) * half, 2.9 / T);
    }
    EXPECT_TRUE(Objects().empty());
}

TEST_F(BoundlineTest, ATraverseBegunAtTheOriginReturnsExactlyToIt) {
    std::vector<Vertex> closed;
    Add(Course::Bearing("N", 0, "E", 100));
    Add(Course::Bearing("N", 90, "E", 200));
    Add(Course::Bearing("S", 0, "E", 100));
    Add(Course::Bearing("N", 90, "W", 200));
    Record(closed);
    D().Confirm();
    tool->Click(CoordPt(0, 0));
    EXPECT_EQ(closed, (std::vector<Vertex>{Vertex{{0, 0}}, Vertex{{0, 100}}, Vertex{{200, 100}}, Vertex{{200, 0}},
                                          Vertex{{0, 0}}}));
    // More than one course: the polyshape itself is kept, open as drawn.
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(host.Doc().Obj(Objects()[0])->verts, closed);
    EXPECT_FALSE(host.Doc().Obj(Objects()[0])->closed);
}

// Lengths typed finer than a coordinate: the position runs on the typed
// values, each corner truncated from it once. Five courses of 100.4 east
// and one of 502 west end where they began; corners at k x 100.4 truncated
// toward zero; the same going west.
TEST_F(BoundlineTest, LengthsTypedFinerThanACoordinateCloseTheDeed) {
    for (const auto& [out, back] : {std::pair<const char*, const char*>{"E", "W"}, {"W", "E"}}) {
        SCOPED_TRACE(out);
        for (ObjectHandle h : Objects()) host.Doc().DeleteTree(h);
        const int sign = std::string(out) == "E" ? 1 : -1;
        std::vector<Vertex> v;
        for (int k = 0; k < 5; ++k) Add(Course::Bearing("N", 90, out, 100.4));
        Add(Course::Bearing("S", 90, back, 502));
        Record(v);
        D().Confirm();
        tool->Click(CoordPt(0, 0));
        ASSERT_EQ(v.size(), 7u);
        for (int k = 0; k <= 5; ++k) EXPECT_EQ(v[static_cast<size_t>(k)].p, CoordPt(sign * (k * 1004 / 10), 0)) << k;
        EXPECT_EQ(v[6].p, CoordPt(0, 0));
    }
}

// The deed is written from an exact figure; each course may lose a unit a
// coordinate to truncation and half a unit to the rounded distance.
TEST_F(BoundlineTest, AClosedDeedOfBearingsAndACurveClosesWithinTwoUnitsPerCourse) {
    const double deg = kPiValue / 180;
    // Heading 60° from +x (N 30 E) for 3000, then a 60° curve to the right of radius 2000.
    const double x0 = 5000, y0 = 5000;
    const double x1 = x0 + 3000 * std::cos(60 * deg), y1 = y0 + 3000 * std::sin(60 * deg);
    const double T = 2000 * std::tan(30 * deg);
    const double xpi = x1 + T * std::cos(60 * deg), ypi = y1 + T * std::sin(60 * deg);
    const double x2 = xpi + T, y2 = ypi;
    // Then two courses home by way of a corner at (x2 + 1500, y0 - 1200).
    const double x3 = x2 + 1500, y3 = y0 - 1200;
    auto bearing = [](double dx, double dy) {
        const double a = std::atan2(std::fabs(dx), std::fabs(dy)) * 180 / kPiValue;
        return Course::Bearing(dy >= 0 ? "N" : "S", a, dx >= 0 ? "E" : "W", std::round(std::hypot(dx, dy)));
    };
    std::vector<Vertex> v;
    Add(Course::Bearing("N", 30, "E", 3000));
    Add(Course::Curve(60, 2000, true));
    Add(bearing(x3 - x2, y3 - y2));
    Add(bearing(x0 - x3, y0 - y3));
    Record(v);
    D().Confirm();
    tool->Click(CoordPt(5000, 5000));
    ASSERT_EQ(v.size(), 6u);
    const int courses = 4;
    EXPECT_NEAR(v.back().p.x, x0, 2 * courses);
    EXPECT_NEAR(v.back().p.y, y0, 2 * courses);
    EXPECT_NEAR(v[3].p.x, x2, 2 * 2);
    EXPECT_NEAR(v[3].p.y, y2, 2 * 2);
}

// Each refused course adds nothing, says why in an alert that names the
// item, and leaves the dialog open for the next; the course before stays
// the last.
TEST_F(BoundlineTest, CoursesThatCannotBeDrawnAreRefusedWithAnAlert) {
    struct Case {
        const char* what;
        Course course;
        int16_t alert;
    } cases[] = {
        {"central angle 0", Course::Curve(0, 10000, true), kAlertCentralAngle},
        {"central angle -10", Course::Curve(-10, 10000, true), kAlertCentralAngle},
        {"central angle 180", Course::Curve(180, 10000, false), kAlertCentralAngle},
        {"central angle 179.9999: the tangent leaves the coordinates", Course::Curve(179.9999, 10000, true),
         kAlertOutOfRange},
        {"radius 0", Course::Curve(60, 0, true), kAlertRadius},
        {"radius -5", Course::Curve(60, -5, false), kAlertRadius},
        {"radius past 32 bits", Course::Curve(60, 3e9, false), kAlertRadius},
        {"no north-south letter", Course::Bearing("", 45, "E", 100), kAlertNorthSouth},
        {"no east-west letter", Course::Bearing("N", 45, "", 100), kAlertEastWest},
        {"two letters", Course::Bearing("NE", 45, "E", 100), kAlertNorthSouth},
        {"letter X", Course::Bearing("X", 45, "E", 100), kAlertNorthSouth},
        {"letter x against W", Course::Bearing("N", 45, "x", 100), kAlertEastWest},
        {"N 95 E", Course::Bearing("N", 95, "E", 100), kAlertBearingAngle},
        {"N -45 E", Course::Bearing("N", -45, "E", 100), kAlertBearingAngle},
        {"S 90.0001 W", Course::Bearing("S", 90.0001, "W", 100), kAlertBearingAngle},
        {"distance 0", Course::Bearing("N", 45, "E", 0), kAlertDistance},
        {"distance -20", Course::Bearing("N", 45, "E", -20), kAlertDistance},
        {"distance past 32 bits", Course::Bearing("N", 45, "E", 4294967396.0), kAlertDistance},
        {"a course too short to move", Course::Bearing("N", 45, "E", 1), kAlertTooShort},
        {"an end beyond the coordinates", Course::Bearing("N", 0, "E", 2147483000), kAlertOutOfRange},
    };
    const size_t n = sizeof cases / sizeof cases[0];
    std::vector<std::vector<Vertex>> after(n);
    Add(Course::Bearing("N", 90, "E", 1000));
    Add(Course::Bearing("N", 0, "E", 1000));  // (1000, 1000): the last course runs north
    for (size_t i = 0; i < n; ++i) {
        Add(cases[i].course);
        Record(after[i]);
    }
    D().Cancel();
    tool->Click(CoordPt(0, 1000));
    const std::vector<Vertex> two = {Vertex{{0, 1000}}, Vertex{{1000, 1000}}, Vertex{{1000, 2000}}};
    std::vector<int16_t> expected;
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(after[i], two) << cases[i].what;
        expected.push_back(cases[i].alert);
    }
    EXPECT_EQ(NoteAlerts(kAlertList), expected);
    EXPECT_TRUE(Objects().empty());
}

// Angles as deeds write them: decimal degrees as the host reads them, or
// degrees, minutes and seconds with marks, blanks or hyphens between. A long
// course N θ E shows the angle read to far below a second.
TEST_F(BoundlineTest, AnglesAreReadInTheFormsDeedsUse) {
    struct Accepted {
        const char* text;
        long double d, m, s;
    } accepted[] = {
        {"45\xC2\xB0" "30'15\"", 45, 30, 15},
        {"45 30 15", 45, 30, 15},
        {"45-30-15", 45, 30, 15},
        {" 45\xC2\xB0 30' 15\" ", 45, 30, 15},
        {"45d30m15s", 45, 30, 15},
        {"45\xC2\xB0" "30\xE2\x80\xB2" "15\xE2\x80\xB3", 45, 30, 15},  // prime and double prime
        {"45\xC2\xB0" "30'15''", 45, 30, 15},
        {"7-05-09", 7, 5, 9},
        {"45 30", 45, 30, 0},
        {"45\xC2\xB0" "30.25'", 45, 30.25L, 0},
        {"12 00 15.5", 12, 0, 15.5L},
        {"0 00 01", 0, 0, 1},
        {"89 59 59", 89, 59, 59},
        {"90-00-00", 90, 0, 0},
        {"45.5", 45.5L, 0, 0},
        {"45.5\xC2\xB0", 45.5L, 0, 0},
    };
    const char* refused[] = {
        "45 60 00", "45 30 60", "45.5 30", "45 30.5 15", "45 30 15 10", "45\xC2\xB0" "15\"", "45x30",
        "N45E", "", "45--30", "-45 30 15", "90 00 01", "95",
    };
    const CoordPt start(20000, 20000);
    const long double distance = 10000000;
    const size_t na = sizeof accepted / sizeof accepted[0], nr = sizeof refused / sizeof refused[0];
    std::vector<std::vector<Vertex>> seen(na), after(nr);
    for (size_t i = 0; i < na; ++i) {
        AddTyped("N", accepted[i].text, "E", "10000000");
        Record(seen[i]);
        TakeBack();
    }
    for (size_t i = 0; i < nr; ++i) {
        AddTyped("N", refused[i], "E", "10000000");
        Record(after[i]);
    }
    // A central angle in the same forms: a right-angle curve to the left of
    // radius 1000 after a course due east.
    std::vector<Vertex> curve;
    AddTyped("N", "90", "E", "1000");
    D().In(kCourseDialog).Click(kItemCurve).Click(kItemCounterClockwise);
    D().Type(kItemAngle, "90-00-00").Type(kItemLength, "1000").Click(kItemAdd);
    Record(curve);
    D().Cancel();
    tool->Click(start);

    for (size_t i = 0; i < na; ++i) {
        SCOPED_TRACE(accepted[i].text);
        ASSERT_EQ(seen[i].size(), 2u);
        const long double a = (accepted[i].d + accepted[i].m / 60 + accepted[i].s / 3600) * kPiValue / 180;
        const long double x = start.x + distance * std::sin(a), y = start.y + distance * std::cos(a);
        // Truncated once: within a unit below the exact end.
        EXPECT_GE(x - seen[i][1].p.x, -1e-6L);
        EXPECT_LT(x - seen[i][1].p.x, 1.0L);
        EXPECT_GE(y - seen[i][1].p.y, -1e-6L);
        EXPECT_LT(y - seen[i][1].p.y, 1.0L);
    }
    for (size_t i = 0; i < nr; ++i) EXPECT_EQ(after[i], std::vector<Vertex>{Vertex{start}}) << refused[i];
    EXPECT_EQ(NoteAlerts(kAlertList), std::vector<int16_t>(nr, kAlertBearingAngle));
    const CoordPt east(start.x + 1000, start.y);
    EXPECT_EQ(curve, (std::vector<Vertex>{Vertex{start}, Vertex{east}, Vertex{{east.x + 1000, east.y}, kVertexArc, 1000},
                                          Vertex{{east.x + 1000, east.y + 1000}}}));
}

// A deed of thirteen courses to the second that closes within 0.04 of its
// point of beginning, typed in the three forms, with a wrong course taken
// back on the way: every corner is the deed's corner truncated once, the
// line closes on its start, and its area is the deed's within a strip one
// coordinate wide along the sides.
TEST_F(BoundlineTest, AClosedDeedOfThirteenCoursesIsDrawnClosed) {
    struct Deed {
        const char* ns;
        int d, m, s;
        const char* ew;
        int distance;
    } deed[] = {
        {"N", 13, 53, 15, "W", 1308}, {"N", 64, 30, 6, "W", 3580},  {"N", 87, 4, 27, "W", 1802},
        {"N", 69, 29, 54, "W", 2473}, {"S", 32, 52, 57, "W", 2479}, {"S", 6, 57, 47, "E", 965},
        {"S", 28, 41, 38, "W", 1974}, {"S", 24, 46, 23, "E", 1816}, {"S", 8, 20, 13, "E", 1959},
        {"S", 85, 17, 35, "E", 2096}, {"S", 66, 59, 9, "E", 3062},  {"N", 34, 46, 22, "E", 3126},
        {"N", 31, 48, 22, "E", 3990},
    };
    const int n = sizeof deed / sizeof deed[0];
    const CoordPt start(20000, 20000);
    std::vector<long double> x = {static_cast<long double>(start.x)}, y = {static_cast<long double>(start.y)};
    long double perimeter = 0;
    for (const Deed& c : deed) {
        const long double a = (c.d + c.m / 60.0L + c.s / 3600.0L) * kPiValue / 180;
        x.push_back(x.back() + (c.ew[0] == 'E' ? 1 : -1) * c.distance * std::sin(a));
        y.push_back(y.back() + (c.ns[0] == 'N' ? 1 : -1) * c.distance * std::cos(a));
        perimeter += c.distance;
    }
    ASSERT_LT(std::hypot(x[n] - x[0], y[n] - y[0]), 0.04L) << "the deed itself closes";

    std::vector<Vertex> v;
    for (int i = 0; i < n; ++i) {
        const Deed& c = deed[i];
        char angle[32];
        const char* forms[] = {"%d\xC2\xB0%02d'%02d\"", "%d %d %d", "%d-%02d-%02d"};
        std::snprintf(angle, sizeof angle, forms[i % 3], c.d, c.m, c.s);
        AddTyped(c.ns, angle, c.ew, std::to_string(c.distance));
        if (i == 6) {
            AddTyped("S", "80 15 00", "E", "911");
            TakeBack();
        }
    }
    Record(v);
    D().Confirm();
    tool->Click(start);
    ASSERT_EQ(v.size(), static_cast<size_t>(n + 1));
    for (int i = 0; i <= n; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(v[i].p.x, static_cast<int32_t>(std::trunc(x[i])));
        EXPECT_EQ(v[i].p.y, static_cast<int32_t>(std::trunc(y[i])));
    }
    EXPECT_LE(std::abs(v[n].p.x - start.x), 1);
    EXPECT_LE(std::abs(v[n].p.y - start.y), 1);
    long double drawn = 0, exact = 0;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        drawn += static_cast<long double>(v[i].p.x) * v[j].p.y - static_cast<long double>(v[j].p.x) * v[i].p.y;
        exact += x[i] * y[j] - x[j] * y[i];
    }
    EXPECT_NEAR(static_cast<double>(std::fabs(drawn / 2)), static_cast<double>(std::fabs(exact / 2)),
                static_cast<double>(perimeter));
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(host.Doc().Obj(Objects()[0])->verts, v);
}

// The curve radio is grey until a course has been tried; with only the
// point of beginning a curve has nothing to go on from.
TEST_F(BoundlineTest, ACurveCannotBeTheFirstCourse) {
    std::vector<Vertex> v;
    D().In(kCourseDialog).Click(kItemCurve).Refused();
    Add(Course::Bearing("Q", 10, "E", 100));  // refused, but the curve opens
    Add(Course::Curve(90, 100, true));
    Record(v);
    D().Confirm();
    tool->Click(CoordPt(10, 20));
    EXPECT_EQ(v, (std::vector<Vertex>{Vertex{{10, 20}}}));
    EXPECT_EQ(NoteAlerts(kAlertList), (std::vector<int16_t>{kAlertNorthSouth, kAlertCurveFirst}));
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(host.Doc().Obj(Objects()[0])->type, kObjLocus);
    EXPECT_EQ(host.Doc().Obj(Objects()[0])->verts[0].p, CoordPt(10, 20));
}

TEST_F(BoundlineTest, TakingBackWithNoCourseBeeps) {
    std::vector<Vertex> v;
    TakeBack();
    Add(Course::Bearing("S", 10, "E", 100));
    TakeBack();
    TakeBack();
    Record(v);
    D().Cancel();
    tool->Click(CoordPt(0, 0));
    EXPECT_EQ(v, (std::vector<Vertex>{Vertex{{0, 0}}}));
    EXPECT_EQ(Beeps(), 2);
}

// Return presses Add Course; the labels follow the course kind.
TEST_F(BoundlineTest, ReturnAddsTheCourseAndTheLabelsFollowTheKind) {
    std::vector<Vertex> v;
    D().In(kCourseDialog).Check([](const DialogSnapshot& d) {
        EXPECT_EQ(d.defaultItem, kItemAdd);
        EXPECT_EQ(d.Shown(kItemLengthLabel), "Distance:");
        EXPECT_TRUE(d.Greyed(kItemCurve));
        EXPECT_TRUE(d.Greyed(kItemClockwise));
        EXPECT_EQ(d.Text(kItemNorthSouth), "N");
        EXPECT_EQ(d.Text(kItemEastWest), "E");
    });
    D().Type(kItemLength, "250").Type(kItemAngle, "0").PressReturn();
    Record(v);
    D().Click(kItemCurve).Check([](const DialogSnapshot& d) {
        EXPECT_EQ(d.Shown(kItemLengthLabel), "Radius:");
        EXPECT_TRUE(d.Hidden(kItemNorthSouth));
        EXPECT_FALSE(d.Greyed(kItemClockwise));
        EXPECT_EQ(d.Value(kItemClockwise), 1);
    });
    D().Click(kItemBearing).Check([](const DialogSnapshot& d) {
        EXPECT_EQ(d.Shown(kItemAngleLabel), "Bearing (degrees):");
        EXPECT_FALSE(d.Hidden(kItemNorthSouth));
        EXPECT_TRUE(d.Greyed(kItemClockwise));
    });
    D().Cancel();
    tool->Click(CoordPt(0, 0));
    EXPECT_EQ(v, (std::vector<Vertex>{Vertex{{0, 0}}, Vertex{{0, 250}}}));
}

// No undo is declared: OK and Cancel are the only way out.
TEST_F(BoundlineTest, NothingIsRegisteredForUndo) {
    Add(Course::Bearing("N", 0, "E", 100));
    Add(Course::Bearing("N", 90, "E", 100));
    D().Confirm();
    tool->Click(CoordPt(0, 0));
    ASSERT_EQ(Objects().size(), 1u);
    EXPECT_EQ(host.UndoHistory().back().method, 0);
    EXPECT_TRUE(host.UndoHistory().back().entries.empty());
}

// Every allocation and object creation of a click failing in turn: the
// drawing is either as before, with a note alert, or the full result.
TEST_F(BoundlineTest, FailuresLeaveTheDrawingAsBeforeAndSaySo) {
    for (int target : {0, 1}) {
        std::vector<int> refused;
        for (int n = 1; n <= 6; ++n) {
            SCOPED_TRACE((target ? "creation " : "allocation ") + std::to_string(n));
            for (ObjectHandle h : Objects()) host.Doc().DeleteTree(h);
            const size_t seenBefore = host.Transcript().seen.size();
            Add(Course::Bearing("N", 0, "E", 100));
            D().Confirm();
            if (target) host.Doc().FailNthCreation(n);
            else host.Memory().FailNthAllocation(n);
            tool->Click(CoordPt(0, 0));
            host.Doc().FailNthCreation(0);
            host.Memory().FailNthAllocation(0);
            host.User().dialogSteps.clear();
            std::vector<int16_t> alerts;
            for (size_t i = seenBefore; i < host.Transcript().seen.size(); ++i)
                if (host.Transcript().seen[i].kind == Seen::NoteAlert) alerts.push_back(host.Transcript().seen[i].index);
            if (Objects().empty()) {
                refused.push_back(n);
                EXPECT_EQ(alerts.size(), 1u);
            } else {
                EXPECT_TRUE(alerts.empty());
                ASSERT_EQ(Objects().size(), 1u);
                EXPECT_EQ(host.Doc().Obj(Objects()[0])->type, kObjLine);
            }
        }
        // Allocations 1-4 are the dialog, the traverse, its room for the
        // unrounded corners and the dialog's own set-up (its point of
        // beginning removed again); creations 1 and 2 the polyshape and the
        // line that replaces it.
        EXPECT_EQ(refused, target ? std::vector<int>({1, 2}) : std::vector<int>({1, 2, 3, 4}));
    }
}

TEST(BoundlineHostText, UppercaseCallsAndTheSystemVersion) {
    Host host;
    uint8_t text[] = "n\xC3\xA9w-z\xC3\xB7";
    uint8_t old[sizeof text];
    std::copy(text, text + sizeof text, old);
    UppercaseText(text, static_cast<int16_t>(sizeof text - 1));
    UppercaseTextOld(old, static_cast<int16_t>(sizeof old - 1));
    EXPECT_STREQ(reinterpret_cast<char*>(text), "N\xC3\x89W-Z\xC3\xB7");
    EXPECT_STREQ(reinterpret_cast<char*>(old), "N\xC3\xA9W-Z\xC3\xB7");
    int32_t v = 0;
    host.systemVersion = 0x0701;
    EXPECT_EQ(GetSystemAttribute("sysv", &v), 0);
    EXPECT_EQ(v, 0x0701);
    v = 5;
    EXPECT_EQ(GetSystemAttribute("none", &v), kSystemAttributeUnknown);
    EXPECT_EQ(v, 5);
}

// The log says what each step did in the dialog that stays open: the
// course added to the line and taken back again, with where the line now
// ends, and the curve choice no longer grey once there is a course.
TEST_F(BoundlineTest, TheLogSaysWhatEachStepDid) {
    Add(Course::Bearing("N", 45, "E", 100));
    TakeBack();
    D().Confirm();
    EXPECT_EQ(tool->Click(CoordPt(1000, 1000)), 0);
    std::vector<std::string> used;
    for (const Seen& s : host.Transcript().seen)
        if (s.kind == Seen::DialogUse) used.push_back(s.text);
    auto find = [&](const std::string& head) -> std::string {
        for (const std::string& u : used)
            if (u.rfind(head, 0) == 0) return u;
        ADD_FAILURE() << "no step begins " << head;
        return {};
    };
    const std::string added = find("clicked item " + std::to_string(kItemAdd) + " \"Add Course\"");
    EXPECT_NE(added.find(" 1 point(s) added, 2 now, the last at (1070, 1070)"), std::string::npos) << added;
    EXPECT_NE(added.find("item " + std::to_string(kItemCurve) + " \"Curve\" no longer grey"), std::string::npos)
        << added;
    const std::string back = find("clicked item " + std::to_string(kItemTakeBack) + " \"Take Back\"");
    EXPECT_NE(back.find(" 1 point(s) taken away, 1 now, the last at (1000, 1000)"), std::string::npos) << back;
    EXPECT_NE(find("typed \"E\" in item " + std::to_string(kItemEastWest)), "");
}
