// Heliotrope driven through its main in the stand-in host: the stored
// settings object, the light it turns or makes, its dialog and the compass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "architecture/heliotrope/SunDialog.h"
#include "architecture/heliotrope/SunPosition.h"
#include "architecture/heliotrope/SunRecord.h"
#include "host/KTLights.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/DataObjectData.h"
#include "standin/document/kinds/LightData.h"
#include "tests/support/menu_fixture.h"

using namespace standin;
using namespace heliotrope;

namespace {

const double kDeg = 3.141592653589793 / 180;

class HeliotropeTest : public kttest::MenuFixture {
protected:
    HeliotropeTest() : MenuFixture("Heliotrope") {}

    // The drawing's SuPo object, 0 when there is none.
    ObjectHandle Record() const {
        for (ObjectHandle a : host.Doc().AuxObjects(host.Doc().Header()))
            if (host.Doc().Obj(a)->type == kObjDataObject && host.Doc().Obj(a)->Data<DataObjectData>().tag == kSunTag) return a;
        return 0;
    }
    std::vector<uint8_t> Bytes(ObjectHandle h) const {
        const Block* b = host.Memory().Blk(h);
        return b ? std::vector<uint8_t>(b->data, b->data + b->size) : std::vector<uint8_t>();
    }
    SunSettings Stored() const {
        SunSettings s;
        const std::vector<uint8_t> b = Bytes(Record());
        EXPECT_EQ(b.size(), 66u);
        if (b.size() >= 66) DecodeSunRecord(b.data(), &s);
        return s;
    }
    void Store(const SunSettings& s) {
        ObjectHandle h = host.NewDataObject(kSunTag, kSunRecordSize);
        host.Doc().AttachAux(h, host.Doc().Header());
        EncodeSunRecord(s, host.Memory().Blk(h)->data);
    }
    std::vector<ObjectHandle> Lights() const {
        std::vector<ObjectHandle> out;
        for (ObjectHandle h : host.Doc().Members(host.Doc().CurrentLayer()))
            if (host.Doc().Obj(h)->type == kObjLight) out.push_back(h);
        return out;
    }
    ObjectHandle MakeLight(int16_t kind, bool selected) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjLight);
        host.Doc().Obj(h)->Edit<LightData>().kind = kind;
        host.Doc().Obj(h)->pts3.assign(1, CoordPt3(5, 5, 100));
        host.Doc().Obj(h)->selected = selected;
        return h;
    }
    int32_t Run() { return p->RunMenu(0); }
    const DialogSnapshot& Shown() {
        const DialogSnapshot* s = host.Dialogs().Last(kSunDialog);
        EXPECT_NE(s, nullptr);
        static const DialogSnapshot none;
        return s ? *s : none;
    }
    // The settings as typed into the dialog.
    void Enter(double latDeg, double lonDeg, int16_t zone, int16_t month, int16_t day, int16_t hour12, int16_t minute,
               bool pm, bool dst, double northDeg) {
        DialogDriver& d = host.Dialogs().In(kSunDialog);
        d.Type(kItemLatitude, std::to_string(std::fabs(latDeg))).Click(latDeg < 0 ? kItemSouthLat : kItemNorthLat);
        d.Type(kItemLongitude, std::to_string(std::fabs(lonDeg))).Click(lonDeg < 0 ? kItemEast : kItemWest);
        d.Choose(kItemZone, zone).Choose(kItemMonth, month).Choose(kItemDay, day);
        d.Type(kItemHour, std::to_string(hour12)).Type(kItemMinute, std::to_string(minute));
        d.Click(pm ? kItemPM : kItemAM);
        if (dst) d.Click(kItemDaylight);  // the settings it starts from have it off
        d.Type(kItemNorthAngle, std::to_string(northDeg));
    }

};

TEST_F(HeliotropeTest, NewLightAtTheViewCentreTurnedToTheSun) {
    host.Doc().view.centre = CoordPt(1200, -300);
    Enter(40, 105, 20, 6, 21, 3, 0, true, true, 30);  // zone 20: UTC-7, 105 degrees west
    host.Dialogs().Confirm();
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(Lights().size(), 1u);
    const Object& l = *host.Doc().Obj(Lights()[0]);
    ASSERT_EQ(l.pts3.size(), 1u);
    EXPECT_EQ(l.pts3[0], CoordPt3(1200, -300, 0));
    EXPECT_EQ(l.Data<LightData>().kind, kLightDirectional);
    EXPECT_TRUE(l.Data<LightData>().on);
    EXPECT_TRUE(l.Data<LightData>().shadows);
    EXPECT_EQ(l.Data<LightData>().brightness, 0.75);
    for (double c : l.Data<LightData>().color) EXPECT_EQ(c, 1.0);
    EXPECT_TRUE(l.selected);
    const SunSettings s = Stored();
    EXPECT_NEAR(s.fLatitude, 40 * kDeg, 1e-9);
    EXPECT_NEAR(s.fLongitude, 105 * kDeg, 1e-9);
    EXPECT_NEAR(s.fZoneMeridian, 105 * kDeg, 1e-9);
    EXPECT_NEAR(s.fNorthAngle, 30 * kDeg, 1e-9);
    EXPECT_EQ(s.fMonth, 6);
    EXPECT_EQ(s.fDay, 21);
    EXPECT_EQ(s.fHour, 15);
    EXPECT_EQ(s.fMinute, 0);
    EXPECT_TRUE(s.fDaylightSaving);
    double direction, altitude;
    SunLightAngles(&s, &direction, &altitude);
    EXPECT_EQ(l.Data<LightData>().direction, direction);
    EXPECT_EQ(l.Data<LightData>().elevation, altitude);
    // 21 June, 3 PM daylight time at 40 N 105 W is 13:58 solar: the sun
    // stands high in the west-south-west: altitude about 60, azimuth about 245.
    EXPECT_NEAR(altitude / kDeg, 60.1, 1.5);
    const double azimuth = 180 - (direction / kDeg + 30);  // back from the light's formula
    EXPECT_NEAR(std::fmod(azimuth + 720, 360), 245.3, 3);
    for (const UndoAction& a : host.UndoHistory()) EXPECT_EQ(a.method, 0);  // no undo declared
}

TEST_F(HeliotropeTest, UsesOnlyASelectedDirectionalLight) {
    const ObjectHandle directional = MakeLight(kLightDirectional, true);
    host.Dialogs().Confirm();
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Lights().size(), 1u);
    double direction, altitude;
    const SunSettings s = Stored();
    SunLightAngles(&s, &direction, &altitude);
    EXPECT_EQ(host.Doc().Obj(directional)->Data<LightData>().direction, direction);
    EXPECT_EQ(host.Doc().Obj(directional)->Data<LightData>().elevation, altitude);
    EXPECT_EQ(host.Doc().Obj(directional)->pts3[0], CoordPt3(5, 5, 100));

    host.Doc().DeselectAll();
    const ObjectHandle point = MakeLight(kLightPoint, true);
    host.Dialogs().Confirm();
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(Lights().size(), 3u);
    EXPECT_EQ(host.Doc().Obj(point)->Data<LightData>().direction, 0);
    EXPECT_EQ(host.Doc().Obj(Lights()[2])->Data<LightData>().kind, kLightDirectional);
    EXPECT_EQ(host.Doc().Obj(Lights()[2])->Data<LightData>().direction, direction);
}

TEST_F(HeliotropeTest, CancelLeavesDefaultSettingsAndNoLight) {
    host.Dialogs().Cancel();
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Lights().empty());
    const ObjectHandle h = Record();
    ASSERT_NE(h, 0u);
    SunSettings d;
    SetSunDefaults(&d);
    std::vector<uint8_t> want(66, 0);
    EncodeSunRecord(d, want.data());
    const std::vector<uint8_t> got = Bytes(h);
    ASSERT_EQ(got.size(), 66u);
    EXPECT_TRUE(std::equal(got.begin() + 22, got.end(), want.begin() + 22));
    const DialogSnapshot& shown = Shown();
    EXPECT_EQ(shown.Choice(kItemMonth), 1);
    EXPECT_EQ(shown.Choice(kItemDay), 31);
    EXPECT_EQ(shown.Text(kItemHour), "12");
    EXPECT_EQ(shown.Value(kItemPM), 1);
    EXPECT_EQ(shown.Choice(kItemZone), 13);
}

// The first answer goes back to the dialog, the second keeps the sun below
// the horizon.
TEST_F(HeliotropeTest, BelowTheHorizonAlert) {
    Enter(40, 105, 20, 6, 21, 11, 0, true, false, 0);  // 11 PM: night
    host.Dialogs().Confirm();
    host.Dialogs().Type(kItemHour, "9").Confirm();  // 9 PM: still below the horizon
    host.User().alerts = {1, 2};
    EXPECT_EQ(Run(), 0);
    std::vector<int> alerts;
    for (const Seen& s : host.Transcript().seen)
        if (s.kind == Seen::ButtonAlert) alerts.push_back(s.list * 10 + s.answer);
    EXPECT_EQ(alerts, (std::vector<int>{kBelowHorizonPM * 10 + 1, kBelowHorizonPM * 10 + 2}));
    EXPECT_EQ(Shown().refusedConfirms, 1);
    EXPECT_EQ(Stored().fHour, 21);
    ASSERT_EQ(Lights().size(), 1u);
    EXPECT_LT(host.Doc().Obj(Lights()[0])->Data<LightData>().elevation, 0);

    // In the morning the other alert; no answer scripted: its default, and
    // the session's problem (not the plug-in's fault).
    Enter(40, 105, 20, 6, 21, 2, 0, false, false, 0);
    host.Dialogs().Confirm();
    host.Dialogs().Cancel();
    EXPECT_EQ(Run(), 0);
    bool morning = false;
    for (const Seen& s : host.Transcript().seen) morning = morning || (s.kind == Seen::ButtonAlert && s.list == kBelowHorizonAM);
    EXPECT_TRUE(morning);
    ExpectProblems(1);
}

// Each allocation of a run failing in turn: the run either goes through or
// leaves the drawing as it was and says so; a light the host cannot make
// leaves the settings stored, with a note.
TEST_F(HeliotropeTest, FailuresAreToldAndLeaveNoHalfRun) {
    int refused = 0;
    for (int fail = 1; fail <= 12; ++fail) {
        SCOPED_TRACE(fail);
        const size_t seenBefore = host.Transcript().seen.size();
        host.Dialogs().Confirm();
        host.Memory().FailNthAllocation(fail);
        Run();
        host.Memory().FailNthAllocation(0);
        host.User().Disarm();
        bool told = false;
        for (size_t i = seenBefore; i < host.Transcript().seen.size(); ++i) {
            const Seen& s = host.Transcript().seen[i];
            told = told || (s.kind == Seen::StopAlert && s.list == kAlertList && s.index == kAlertNoMemory);
        }
        EXPECT_EQ(told, Lights().empty());
        if (told) {
            EXPECT_EQ(Record(), 0u);
            ++refused;
        }
        for (ObjectHandle h : Lights()) host.Doc().DeleteTree(h);
        if (Record()) host.Doc().DeleteTree(Record());
    }
    EXPECT_GT(refused, 2);
    EXPECT_LT(refused, 12);  // the last ones fall after the run's allocations
    host.Doc().FailNthCreation(1);
    host.Dialogs().Confirm();
    Run();
    host.Doc().FailNthCreation(0);
    EXPECT_TRUE(Lights().empty());
    EXPECT_NE(Record(), 0u);
    const Seen& note = host.Transcript().seen.back();
    EXPECT_EQ(note.kind, Seen::NoteAlert);
    EXPECT_EQ(note.index, kAlertNoLight);
}

TEST_F(HeliotropeTest, StoredRecordsAreReadSafely) {
    // Short blocks and another version: replaced by defaults (ASan watches the reads).
    for (int32_t size : {22, 24, 30, 65, 66}) {
        SCOPED_TRACE(size);
        const ObjectHandle h = host.NewDataObject(kSunTag, size);
        host.Doc().AttachAux(h, host.Doc().Header());
        uint8_t* b = host.Memory().Blk(h)->data;
        if (size > 22) b[22] = 2;
        if (size > 23) b[23] = size == 66 ? 2 : 3;
        if (size > 24) std::memset(b + 24, 0x7F, static_cast<size_t>(size - 24));
        host.Dialogs().Cancel();
        Run();
        EXPECT_FALSE(host.Doc().Obj(h));
        SunSettings d;
        SetSunDefaults(&d);
        const SunSettings s = Stored();
        EXPECT_EQ(s.fLatitude, d.fLatitude);
        EXPECT_EQ(s.fMonth, 1);
        EXPECT_EQ(Shown().Choice(kItemDay), 31);
        host.Doc().DeleteTree(Record());
    }
    // The other byte order: swapped once, marked 2, then read unchanged.
    SunSettings s;
    SetSunDefaults(&s);
    s.fLatitude = 0.5;
    s.fMonth = 6;
    s.fDay = 21;
    s.fHour = 9;
    Store(s);
    std::vector<uint8_t> golden = Bytes(Record());
    std::vector<uint8_t> swapped = golden;
    swapped[22] = 1;
    for (int at : {24, 32, 40, 58}) std::reverse(swapped.begin() + at, swapped.begin() + at + 8);
    for (int at : {48, 50, 52, 54}) std::swap(swapped[at], swapped[at + 1]);
    std::memcpy(host.Memory().Blk(Record())->data, swapped.data(), 66);
    host.Dialogs().Cancel();
    Run();
    EXPECT_EQ(Bytes(Record()), golden);
    EXPECT_EQ(Shown().Choice(kItemMonth), 6);
    EXPECT_NEAR(std::stod(Shown().Text(kItemLatitude)), 0.5 * kSunDegreesPerRadian, 1e-6);
    host.Dialogs().Cancel();
    Run();
    EXPECT_EQ(Bytes(Record()), golden);
}

// North is one direction however many turns name it: an angle stored or
// typed beyond one turn is brought into [0, 360) degrees when it is read.
TEST_F(HeliotropeTest, NorthAnglesAreBroughtIntoOneTurn) {
    auto storedNorth = [this] {
        const std::vector<uint8_t> b = Bytes(Record());
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | b.at(kSunNorthAt + i);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    };
    // Stored: shown within one turn.
    for (double stored : {1e306, -1e306, 7.0, -0.5}) {
        SCOPED_TRACE(stored);
        SunSettings s;
        SetSunDefaults(&s);
        s.fNorthAngle = stored;
        Store(s);
        host.Dialogs().Cancel();
        Run();
        const double shown = std::stod(Shown().Text(kItemNorthAngle));
        EXPECT_GE(shown, 0);
        EXPECT_LT(shown, 360);
        host.Doc().DeleteTree(Record());
    }
    // Typed: kept within one turn.
    struct Typed {
        const char* text;
        double degrees;  // < 0: anywhere in the turn
    } typed[] = {{"725", 5}, {"-30", 330}, {"360", 0}, {"-720.5", 359.5}, {"1e306", -1}};
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        host.User().alerts.clear();
        host.Dialogs().In(kSunDialog).Type(kItemNorthAngle, t.text).Confirm();
        Run();
        const double north = storedNorth() / kSunRadiansPerDegree;
        EXPECT_GE(north, 0);
        EXPECT_LT(north, 360);
        if (t.degrees >= 0) {
            EXPECT_NEAR(north, t.degrees, 1e-9);
        }
    }
}

TEST_F(HeliotropeTest, DayPopUpFollowsTheMonth) {
    SunSettings s;
    SetSunDefaults(&s);
    s.fMonth = 1;
    s.fDay = 30;
    Store(s);
    struct Step {
        int16_t month, days, day;
    };
    std::vector<Step> seen;
    auto look = [&](int16_t month) {
        host.Dialogs().Choose(kItemMonth, month).Check([&seen, month](const DialogSnapshot& d) {
            const DialogItemState* it = d.Item(kItemDay);
            seen.push_back({month, static_cast<int16_t>(it ? it->entries.size() : 0), d.Choice(kItemDay)});
        });
    };
    host.Dialogs().In(kSunDialog);
    look(4);
    look(2);
    look(1);
    host.Dialogs().Choose(kItemDay, 31);
    look(4);
    host.Dialogs().Confirm();
    Run();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].days, 30);
    EXPECT_EQ(seen[0].day, 30);
    EXPECT_EQ(seen[1].days, 28);
    EXPECT_EQ(seen[1].day, 1);  // 30 February falls back to the first
    EXPECT_EQ(seen[2].days, 31);
    EXPECT_EQ(seen[3].days, 30);
    EXPECT_EQ(seen[3].day, 1);
    EXPECT_EQ(Stored().fMonth, 4);
    EXPECT_EQ(Stored().fDay, 1);
}

TEST_F(HeliotropeTest, ZonesAndTwelveHourClock) {
    struct Zone {
        double meridianDeg;
        int16_t choice;
    };
    for (const Zone& z : {Zone{0, 13}, Zone{-180, 1}, Zone{180, 25}, Zone{105, 20}, Zone{-97.5, 7}}) {
        EXPECT_EQ(ZoneChoiceOf(z.meridianDeg * kSunRadiansPerDegree), z.choice) << z.meridianDeg;
    }
    SunSettings s;
    SetSunDefaults(&s);
    s.fZoneMeridian = -kSunPi;
    Store(s);
    host.Dialogs().Cancel();
    Run();
    EXPECT_EQ(Shown().Choice(kItemZone), 1);
    EXPECT_EQ(Shown().ChoiceText(kItemZone).substr(0, 6), "UTC+12");

    struct Clock {
        const char* hour;
        bool pm;
        int16_t hour24;
    };
    for (const Clock& c : {Clock{"12", false, 0}, Clock{"12", true, 12}, Clock{"1", true, 13}, Clock{"11", false, 11}}) {
        // Midnight in January is below the horizon: the alert is answered "use it".
        host.User().alerts = {2};
        host.Dialogs().In(kSunDialog).Type(kItemHour, c.hour).Click(c.pm ? kItemPM : kItemAM).Confirm();
        Run();
        EXPECT_EQ(Stored().fHour, c.hour24) << c.hour << (c.pm ? " PM" : " AM");
        host.User().alerts.clear();
    }
}

// Solar time 23.99 hours: 11:59 with the afternoon label.
TEST_F(HeliotropeTest, ReadoutOfSolarTime) {
    const int16_t n = 166;  // 15 June
    // T = 23:59 + E - longitude / 15 (zone meridian 0): the longitude that makes it 23.99.
    const double lonDeg = 15 * (EquationOfTime(n) + 23 + 59 / 60.0 - 23.99);
    char text[32];
    std::snprintf(text, sizeof text, "%.9f", std::fabs(lonDeg));
    host.Dialogs().In(kSunDialog).Choose(kItemZone, 13).Choose(kItemMonth, 6).Choose(kItemDay, 15);
    host.Dialogs().Type(kItemLongitude, text).Click(lonDeg < 0 ? kItemEast : kItemWest);
    host.Dialogs().Type(kItemHour, "11").Click(kItemPM).Type(kItemMinute, "59").Cancel();
    Run();
    const DialogSnapshot& d = Shown();
    EXPECT_EQ(d.Text(kItemSolarTime), "11:59");
    EXPECT_TRUE(d.Hidden(kItemMorning));
    EXPECT_FALSE(d.Hidden(kItemAfternoon));

    // An hour that does not read: 00:00 and 0 degrees.
    host.Dialogs().In(kSunDialog).Type(kItemHour, "13").Cancel();
    Run();
    EXPECT_EQ(Shown().Text(kItemSolarTime), "00:00");
    EXPECT_EQ(Shown().Text(kItemAzimuth), "0");
    EXPECT_EQ(Shown().Text(kItemAltitude), "0");

    // A field out of range is refused with its alert.
    host.Dialogs().In(kSunDialog).Type(kItemLatitude, "91").Confirm().Cancel();
    Run();
    EXPECT_EQ(Shown().refusedConfirms, 1);
    bool latitudeAlert = false;
    for (const Seen& s : host.Transcript().seen)
        latitudeAlert = latitudeAlert || (s.kind == Seen::StopAlert && s.list == kAlertList && s.index == kAlertLatitude);
    EXPECT_TRUE(latitudeAlert);
}

// The compass's north arrow points where the light puts a sun due north.
TEST_F(HeliotropeTest, CompassAgreesWithTheLight) {
    for (double north : {0.0, 30.0, 90.0, -45.0}) {
        SCOPED_TRACE(north);
        for (ObjectHandle h : Lights()) host.Doc().DeleteTree(h);
        // 30 S at solar noon in June: the sun stands due north.
        host.User().alerts.clear();
        host.Dialogs()
            .In(kSunDialog)
            .Type(kItemLatitude, "30")
            .Click(kItemSouthLat)
            .Type(kItemLongitude, "0")
            .Choose(kItemZone, 13)
            .Choose(kItemMonth, 6)
            .Choose(kItemDay, 21)
            .Type(kItemHour, "12")
            .Click(kItemPM)
            .Type(kItemMinute, "2")
            .Type(kItemNorthAngle, std::to_string(north))
            .Confirm();
        Run();
        ASSERT_EQ(Lights().size(), 1u);
        const double d = host.Doc().Obj(Lights()[0])->Data<LightData>().direction;
        // The sun stands opposite where it shines: plan (sin d, -cos d), on screen (sin d, cos d).
        const double wantH = std::sin(d), wantV = std::cos(d);
        const ViewDrawing* view = host.Dialogs().Drawing(kSunDialog, kItemCompass);
        ASSERT_NE(view, nullptr);
        const std::vector<ViewDrawOp> ovals = view->Ops(ViewDrawOp::OutlineOval);
        ASSERT_EQ(ovals.size(), 1u);
        const double ch = (ovals[0].h1 + ovals[0].h2) / 2.0, cv = (ovals[0].v1 + ovals[0].v2) / 2.0;
        // The arrow is drawn after the frame, the axes' seven strokes, the circle and the N's three.
        std::vector<ViewDrawOp> after;
        bool circle = false;
        for (const ViewDrawOp& op : view->ops) {
            if (op.kind == ViewDrawOp::OutlineOval) circle = true;
            else if (circle && op.kind == ViewDrawOp::Line) after.push_back(op);
        }
        ASSERT_GE(after.size(), 7u);
        const double ah = after[3].h1 - ch, av = after[3].v1 - cv;  // the arrow's base, on the circle
        const double len = std::hypot(ah, av);
        ASSERT_GT(len, 10);
        const double turn = std::atan2(ah / len, av / len) - std::atan2(wantH, wantV);
        EXPECT_NEAR(std::atan2(std::sin(turn), std::cos(turn)), 0, 3 * kDeg);
    }
}

}  // namespace
