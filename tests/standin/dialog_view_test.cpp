// Drawing inside dialog views as the stand-in records it, the resource
// records plug-ins fetch, and the number texts records carry.
#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/Dialogs.h"
#include "host/HostClasses.h"
#include "host/KTEmul.h"
#include "standin/callbacks/Host.h"
#include "standin/toolbox/DialogDriver.h"
#include "tests/support/host_fixture.h"

using namespace standin;

namespace {

// The dialog resource that SetUp builds and every drawing lookup names; kView is its user item,
// whose box is top 40, left 20, bottom 160, right 380.
const int16_t kDialog = 500;
const int16_t kView = 3;

// Draws a stroke from the origin and a frame of its own size, and on a click
// a stroke at the click from dialog coordinates.
class TStrokeView : public TDlgView {
public:
    // Draws in view coordinates: the stroke from (0, 0) to (10, -5) shows, in the recorded dialog
    // coordinates, where the view's origin was put. Rect takes top, left, bottom, right, so the
    // frame spans the view's own height and width.
    void Draw() override {
        MovePenTo(0, 0);
        DrawLineTo(10, -5);
        Rect r{0, 0, fHeight, fWidth};
        FrameRectArea(&r);
    }
    // The click point comes in dialog coordinates, so the origin is moved to the dialog's corner
    // first; a click at (7, 9) is recorded as a stroke from (7, 9) to (8, 10).
    void DoMouseDown(Point where) override {
        SetPortOrigin(0, 0);
        MovePenTo(where.h, where.v);
        DrawLineBy(1, 1);
    }
};

class DialogViewTest : public kttest::HostFixture {
protected:
    // Item 1 is OK and item 2 is Cancel. Only the user item carries a box. CPrf 1 is the three
    // bytes "42" and its terminator, which FetchedRecordsAreBlocksOfTheirOwn reads back.
    void SetUp() override {
        DialogItemRes ok{1, DialogItemRes::Button, "OK", 0, false, {}, {}};
        DialogItemRes cancel{2, DialogItemRes::Button, "Cancel", 0, false, {}, {}};
        DialogItemRes view{kView, DialogItemRes::UserItem, "", 0, true, Rect{40, 20, 160, 380}, {}};
        res.dialogs[kDialog] = DialogRes{kDialog, "Views", {ok, cancel, view}};
        res.records["CPrf"][1] = {'4', '2', 0};
        // A picture: its size, then its frame 0, 0, 5, 360.
        res.records["PICT"][7] = {12, 0, 0, 0, 0, 0, 5, 0, 0x68, 1, 0, 0xFF};
        // One that draws, in a 10 by 20 frame: a line, a framed rectangle and
        // a framed oval, then a code it does not know, then a line never reached.
        res.records["PICT"][9] = {0,    0, 0, 0, 0,    0,    10, 0, 20, 0,   // head
                                  0x20, 1, 0, 2, 0,    9,    0,  18, 0,      // line
                                  0x00,                                     // nothing
                                  0x30, 0, 0, 0, 0,    10,   0,  20, 0,      // rectangle
                                  0x50, 2, 0, 4, 0,    6,    0,  8,  0,      // oval
                                  0x7E, 0x20, 0, 0, 0, 0, 1, 0, 1, 0};      // unknown
        // One cut short inside its first line.
        res.records["PICT"][10] = {0, 0, 0, 0, 0, 0, 10, 0, 20, 0, 0x20, 1, 0, 2};
        // Resources are set before the call is entered, and TearDown undoes the two in reverse
        // order, so the host keeps no pointer to this fixture's res once it is destroyed.
        host.Dialogs().SetResourcesForTest(&res);
        cbp = host.PlugIns().EnterCall(nullptr);
    }
    void TearDown() override {
        host.PlugIns().LeaveCall();
        host.Dialogs().SetResourcesForTest(nullptr);
    }

    // Runs the dialog with one stroke view of `setting` through `script`.
    void Run(int32_t setting, const std::function<void(DialogDriver&)>& script) {
        // The view's setting is stored before AddView, so the first Draw already uses it.
        TVLDialog* d = new TVLDialog;
        ASSERT_TRUE(d->IVLDialog(kDialog, 3, cbp));
        TStrokeView* v = new TStrokeView;
        ASSERT_TRUE(v->IDlgView(d->fWindow, kView));
        v->fSetting = setting;
        d->AddView(v);
        // The script's steps are queued before DoDialog runs and are played by it. Cancel is
        // queued last, so DoDialog ends and returns false.
        DialogDriver& s = host.Dialogs().In(kDialog);
        script(s);
        s.Cancel();
        EXPECT_FALSE(d->DoDialog());
        d->Free();
        delete d;
    }
    // A missing drawing fails the EXPECT_NE, and callers then check an empty record instead of
    // following a null pointer.
    const ViewDrawing& Drawn() {
        static const ViewDrawing none;
        const ViewDrawing* d = host.Dialogs().Drawing(kDialog, kView);
        EXPECT_NE(d, nullptr);
        return d ? *d : none;
    }

    Resources res;
    CallBackBlock* cbp = nullptr;
};

// Setting 3 puts the origin at the box's bottom left (20, 160). Setting 2 puts it at the centre
// ((20+380)/2, (40+160)/2) = (200, 100). Settings 1 and 0 put it at the top left (20, 40). View y
// is added to the origin unflipped, so the stroke ends at v - 5 in every case.
TEST_F(DialogViewTest, TheOriginIsWhereTheViewsSettingAsks) {
    // The box is left 20, top 40, right 380, bottom 160.
    struct {
        int32_t setting;
        int32_t h, v;  // the origin in the dialog
    } cases[] = {{3, 20, 160}, {2, 200, 100}, {1, 20, 40}, {0, 20, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        Run(c.setting, [](DialogDriver&) {});
        // Only Line ops are kept, so Draw's frame does not count and exactly one stroke is
        // expected.
        const std::vector<ViewDrawOp> lines = Drawn().Ops(ViewDrawOp::Line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].h1, c.h);
        EXPECT_EQ(lines[0].v1, c.v);
        EXPECT_EQ(lines[0].h2, c.h + 10);
        EXPECT_EQ(lines[0].v2, c.v - 5);
        EXPECT_EQ(Drawn().box.bottom, 160);
    }
}

// After the click the record holds Draw's stroke and then the click's, and redraws stays 1: the
// click adds to the drawing without drawing it again.
TEST_F(DialogViewTest, EachDrawStartsAfreshAndClicksAddToIt) {
    Run(3, [&](DialogDriver& s) {
        s.ClickView(kView, 7, 9).Check([&](const DialogSnapshot&) {
            const std::vector<ViewDrawOp> lines = Drawn().Ops(ViewDrawOp::Line);
            ASSERT_EQ(lines.size(), 2u);
            // SetPortOrigin(0, 0): the click's stroke in dialog coordinates.
            EXPECT_EQ(lines[1].h1, 7);
            EXPECT_EQ(lines[1].v1, 9);
            EXPECT_EQ(lines[1].h2, 8);
            EXPECT_EQ(lines[1].v2, 10);
            EXPECT_EQ(Drawn().redraws, 1);
        });
    });
    // The origin the click moved is put back for the next Draw.
    Run(3, [&](DialogDriver& s) {
        s.ClickView(kView, 7, 9).Check([&](const DialogSnapshot&) {
            // This is the dialog the driver is running now. Redrawing its item clears the record,
            // which then holds a single stroke back at setting 3's origin (20, 160), although the
            // click moved the origin to (0, 0).
            TDialog* d = host.Dialogs().port->dialog;
            const int redraws = Drawn().redraws;
            d->RedrawItem(kView);
            const std::vector<ViewDrawOp> lines = Drawn().Ops(ViewDrawOp::Line);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].h1, 20);
            EXPECT_EQ(lines[0].v1, 160);
            EXPECT_EQ(Drawn().redraws, redraws + 1);
        });
    });
}

// With no view in hand, these calls are recorded under item 0, the dialog's own drawing. The pen
// starts black; the gray pattern and the 2 by 3 size go onto the frame op only, because restoring
// the saved record gives the invert black again.
TEST_F(DialogViewTest, PenRecordsPatternsAndRectangles) {
    Run(1, [&](DialogDriver& s) {
        s.Check([&](const DialogSnapshot&) {
            PenRecord saved;
            GetPenRecord(&saved);
            DrawingGlobals g;
            GetDrawingGlobals(&g);
            EXPECT_EQ(std::memcmp(&saved.pattern, &g.black, sizeof g.black), 0);
            SetPenPattern(&g.gray);
            SetPenSize(2, 3);
            Rect r{10, 10, 20, 40};
            FrameRectArea(&r);
            SetPenRecord(&saved);
            InvertRectArea(&r);
            // Rect{10, 10, 20, 40} inset by 2 across and 1 down: left 12, right 38, top 11, bottom
            // 19. Insetting the 26 wide rectangle by 20 on each side would cross over, so it is
            // left with zero width.
            InsetRectBy(&r, 2, 1);
            EXPECT_EQ(r.left, 12);
            EXPECT_EQ(r.right, 38);
            EXPECT_EQ(r.top, 11);
            EXPECT_EQ(r.bottom, 19);
            InsetRectBy(&r, 20, 0);  // past nothing: empty
            EXPECT_EQ(r.right - r.left, 0);
            // Pen and colour changes make no ops of their own. Even the empty rectangle's erase is
            // recorded, as the third op, carrying the red background.
            SetBackgroundColor(kColorRed);
            EraseRectArea(&r);

            const ViewDrawing* own = host.Dialogs().Drawing(kDialog, 0);
            ASSERT_NE(own, nullptr);
            ASSERT_EQ(own->ops.size(), 3u);
            EXPECT_EQ(own->ops[0].kind, ViewDrawOp::FrameRect);
            EXPECT_EQ(std::memcmp(&own->ops[0].pattern, &g.gray, sizeof g.gray), 0);
            EXPECT_EQ(own->ops[0].penSize.h, 2);
            EXPECT_EQ(own->ops[0].penSize.v, 3);
            EXPECT_EQ(own->ops[1].kind, ViewDrawOp::InvertRect);
            EXPECT_EQ(std::memcmp(&own->ops[1].pattern, &g.black, sizeof g.black), 0);
            EXPECT_EQ(own->ops[2].back, kColorRed);
        });
    });
}

// The 12 byte block begins with its size, so the frame is read from byte 2. Releasing it brings
// the live handle count back. Picture 8 does not exist and gives 0.
TEST_F(DialogViewTest, PicturesAreFetchedDrawnAndReleased) {
    Run(1, [&](DialogDriver& s) {
        s.Check([&](const DialogSnapshot&) {
            const size_t before = host.Memory().LiveHandles();
            Handle pic = LoadPicture(7);
            ASSERT_NE(pic, 0u);
            EXPECT_EQ(HandleBlockSize(pic), 12);
            Rect frame;
            std::memcpy(&frame, static_cast<const uint8_t*>(HandleData(pic)) + 2, sizeof frame);
            EXPECT_EQ(frame.right, 360);
            EXPECT_EQ(frame.bottom, 5);
            Rect r{162, 20, 167, 380};
            DrawPictureInRect(pic, &r);
            ReleaseResource(pic);
            EXPECT_EQ(host.Memory().LiveHandles(), before);
            EXPECT_EQ(LoadPicture(8), 0u);
            const std::vector<ViewDrawOp> pics = host.Dialogs().Drawing(kDialog, 0)->Ops(ViewDrawOp::Picture);
            ASSERT_EQ(pics.size(), 1u);
            EXPECT_EQ(pics[0].picture, 7);
            // The picture op records the target rectangle (380 is its right), not the picture's
            // own frame of 360.
            EXPECT_EQ(pics[0].h2, 380);
        });
    });
}

// A picture's own drawing is scaled from its frame to the rectangle it is
// drawn in; a code it does not know, or one cut short, ends it.
TEST_F(DialogViewTest, PicturesDrawWhatTheyHold) {
    Run(1, [&](DialogDriver& s) {
        s.Check([&](const DialogSnapshot&) {
            Handle pic = LoadPicture(9);
            ASSERT_NE(pic, 0u);
            // The target is 40 wide and 20 tall, against a 20 by 10 frame, so each picture point
            // (x, y) lands at (50 + 2x, 100 + 2y). The line from (2, 1) to (18, 9) becomes (54,
            // 102) to (86, 118).
            Rect r{100, 50, 120, 90};  // twice the frame, at (50, 100)
            DrawPictureInRect(pic, &r);
            ReleaseResource(pic);
            Handle cut = LoadPicture(10);
            ASSERT_NE(cut, 0u);
            DrawPictureInRect(cut, &r);
            ReleaseResource(cut);
            const ViewDrawing* d = host.Dialogs().Drawing(kDialog, 0);
            ASSERT_NE(d, nullptr);
            // Picture 9 gives its picture op, line, rectangle and oval, and nothing after the
            // unknown code. Picture 10 gives only its picture op, because its first line is cut
            // short.
            ASSERT_EQ(d->ops.size(), 5u);
            EXPECT_EQ(d->ops[0].kind, ViewDrawOp::Picture);
            const ViewDrawOp& line = d->ops[1];
            EXPECT_EQ(line.kind, ViewDrawOp::Line);
            EXPECT_EQ(line.h1, 50 + 2 * 2);
            EXPECT_EQ(line.v1, 100 + 2 * 1);
            EXPECT_EQ(line.h2, 50 + 2 * 18);
            EXPECT_EQ(line.v2, 100 + 2 * 9);
            EXPECT_EQ(d->ops[2].kind, ViewDrawOp::FrameRect);
            EXPECT_EQ(d->ops[2].h1, 50);
            EXPECT_EQ(d->ops[2].v1, 100);
            EXPECT_EQ(d->ops[2].h2, 90);
            EXPECT_EQ(d->ops[2].v2, 120);
            EXPECT_EQ(d->ops[3].kind, ViewDrawOp::OutlineOval);
            EXPECT_EQ(d->ops[3].h1, 50 + 2 * 4);
            EXPECT_EQ(d->ops[3].v1, 100 + 2 * 2);
            EXPECT_EQ(d->ops[3].h2, 50 + 2 * 8);
            EXPECT_EQ(d->ops[3].v2, 100 + 2 * 6);
            // Cut short: the picture alone.
            EXPECT_EQ(d->ops[4].kind, ViewDrawOp::Picture);
        });
    });
}

// Each fetch makes a new block, so both handles count as live until they are released. A missing
// number or an unknown type gives 0.
TEST_F(DialogViewTest, FetchedRecordsAreBlocksOfTheirOwn) {
    const size_t before = host.Memory().LiveHandles();
    Handle h = FetchResource("CPrf", 1);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(HandleBlockSize(h), 3);
    EXPECT_STREQ(static_cast<const char*>(HandleData(h)), "42");
    static_cast<char*>(HandleData(h))[0] = '9';  // a copy: the resource stays
    Handle again = FetchTypedResource("CPrf", 1);
    EXPECT_STREQ(static_cast<const char*>(HandleData(again)), "42");
    EXPECT_EQ(host.Memory().LiveHandles(), before + 2);  // unreleased: a leak
    ReleaseResource(h);
    ReleaseResource(again);
    EXPECT_EQ(host.Memory().LiveHandles(), before);
    EXPECT_EQ(FetchResource("CPrf", 2), 0u);
    EXPECT_EQ(FetchResource("PREF", 1), 0u);

    Handle plain = NewHandleBlock(4);
    // ReleaseResource does not free a plain block, so FreeHandleBlock is still needed to bring the
    // count back to before.
    ReleaseResource(plain);  // not a resource: a fault, and the block stays
    EXPECT_EQ(host.Memory().LiveHandles(), before + 1);
    FreeHandleBlock(plain);
    ExpectFaults(1);
}

// No dialog is running here, so each of the two drawing calls is counted as one fault.
TEST_F(DialogViewTest, DrawingWithNoDialogIsAFault) {
    MovePenTo(0, 0);
    DrawLineTo(5, 5);
    ExpectFaults(2);
}

// ---- record texts

TEST(RecordText, CopyC2CStrKeepsAtMost31Characters) {
    // A 40 character text is cut to its first 31; the empty text stays empty.
    const std::string longText(40, 'x');
    struct {
        const char* text;
        std::string copied;
    } cases[] = {{"12.5", "12.5"}, {"", ""}, {longText.c_str(), std::string(31, 'x')}};
    for (const auto& c : cases) {
        CStr31 s;
        CopyC2CStr(c.text, &s);
        EXPECT_EQ(FromPStr(s.fStr), c.copied);
    }
}

// Spaces around the number, a sign, an exponent and a leading point are read. Trailing text, a
// comma as the decimal mark, an empty text or letters give 0. A point is read as the decimal mark
// even under a decimal comma locale. The locale is put back only when it was changed, because
// setlocale returns null and leaves the locale as it was when the locale is absent.
TEST(RecordText, Cstr2numReadsTheWholeTextInAnyLocale) {
    struct {
        const char* text;
        double value;
    } cases[] = {{"2", 2},         {" -12.25 ", -12.25}, {"+3e2", 300}, {".5", 0.5},
                 {"12.5mm", 0},    {"1,5", 0},           {"", 0},       {"abc", 0}};
    // A locale with a decimal comma, where there is one.
    const char* comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CStr31 s;
        CopyC2CStr(c.text, &s);
        EXPECT_EQ(cstr2num(s), c.value);
    }
    if (comma) std::setlocale(LC_NUMERIC, "C");
}

// ---- item boxes in the resource file

TEST(ResourceItemBoxes, ReadFromTheFileAndCheckedThere) {
    // Box arrays are top, left, bottom, right. The refused boxes have three numbers, a bottom
    // above the top, a negative top, or a string. Each error must name the box's path within the
    // file. The file is removed before its directory, which rmdir removes only when it is empty.
    char dir[] = "/tmp/velmora-box-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/b.rsrc.json";
    auto load = [&](const std::string& box, Resources& r) {
        std::ofstream(path) << "{\"dialogs\": {\"9\": {\"items\": [{\"kind\": \"user\", \"box\": " + box + "}]}}}";
        return r.Load(path);
    };
    Resources good;
    ASSERT_TRUE(load("[40, 20, 160, 380]", good)) << good.error;
    const DialogItemRes& it = good.Dialog(9)->items[0];
    EXPECT_TRUE(it.hasBox);
    EXPECT_EQ(it.box.top, 40);
    EXPECT_EQ(it.box.left, 20);
    EXPECT_EQ(it.box.bottom, 160);
    EXPECT_EQ(it.box.right, 380);
    for (const char* bad : {"[40, 20, 160]", "[40, 20, 10, 380]", "[-1, 0, 5, 5]", "\"wide\""}) {
        Resources r;
        EXPECT_FALSE(load(bad, r)) << bad;
        EXPECT_NE(r.error.find("/dialogs/9/items/0/box"), std::string::npos) << r.error;
    }
    std::remove(path.c_str());
    ::rmdir(dir);
}

}  // namespace
