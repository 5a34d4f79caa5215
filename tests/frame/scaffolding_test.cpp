// The frame's dialog scaffolding: key lists, views of a dialog, the inline
// constructors, the units record copy, the help line and the exports every
// plug-in carries.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <typeinfo>

#include "frame/Dialogs.h"
#include "frame/Lists.h"
#include "standin/callbacks/Host.h"
#include "standin/toolbox/DialogDriver.h"
#include "tests/support/host_fixture.h"

using standin::Host;

namespace {

using ScaffoldingTest = kttest::HostFixture;

// A block whose first 16-bit value is `count`, as a key list's handle holds.
Handle KeyBlock(int16_t count) {
    Handle h = NewHandleBlock(8);
    std::memcpy(HandleData(h), &count, sizeof count);
    return h;
}

TEST_F(ScaffoldingTest, HasKeysNeedsAHandleWithAPositiveCount) {
    KeyList fresh;
    EXPECT_EQ(fresh.fKeys, 0u);
    EXPECT_EQ(fresh.fValue, -1);
    EXPECT_FALSE(fresh.HasKeys());

    struct Case {
        int16_t count;
        bool hasKeys;
    };
    for (Case c : {Case{0, false}, Case{-1, false}, Case{-32768, false}, Case{1, true}, Case{300, true}}) {
        KeyList keys;
        keys.fKeys = KeyBlock(c.count);
        EXPECT_EQ(keys.HasKeys(), c.hasKeys) << c.count;
        FreeHandleBlock(keys.fKeys);
    }
    EXPECT_EQ(host.Transcript().faults, 0u);
}

class TMineDialog : public TVLDialog {
public:
    int prepared = 0;
    Boolean Prep() override {
        ++prepared;
        return true;
    }
};

TEST_F(ScaffoldingTest, ConstructedDialogHasItsOwnMethodsAndAnEmptyKeyList) {
    const size_t liveAtStart = host.Memory().LiveAllocations();
    auto* d = new TMineDialog;
    ASSERT_NE(d, nullptr);
    TDialog* base = d;
    EXPECT_EQ(typeid(*base), typeid(TMineDialog));
    EXPECT_EQ(d->fKeys.fKeys, 0u);
    EXPECT_EQ(d->fKeys.fValue, -1);
    // Its own slot runs its method; the others stay the host's.
    EXPECT_TRUE(base->Prep());
    EXPECT_EQ(d->prepared, 1);
    EXPECT_TRUE(base->ImportData());
    EXPECT_FALSE(base->AnyBadValues());
    d->Free();
    delete d;
    EXPECT_EQ(host.Memory().LiveAllocations(), liveAtStart);
}

TEST_F(ScaffoldingTest, AddViewAppendsEachViewInOrder) {
    TMineDialog d;
    d.fViews = new TArrayHandler(static_cast<int16_t>(sizeof(TDlgView*)));
    TDlgView first, second;
    d.AddView(&first);
    d.AddView(&second);
    ASSERT_EQ(d.fViews->NumItems(), 2);
    TDlgView* cell0;
    TDlgView* cell1;
    std::memcpy(&cell0, d.fViews->Get(0), sizeof cell0);
    std::memcpy(&cell1, d.fViews->Get(1), sizeof cell1);
    EXPECT_EQ(cell0, &first);
    EXPECT_EQ(cell1, &second);
    delete d.fViews;  // the views are on the stack: not the dialog's to free
    d.fViews = nullptr;
}

TEST_F(ScaffoldingTest, AddViewBeforeTheInitialiserDoesNothing) {
    TMineDialog d;
    TDlgView view;
    d.AddView(&view);
    EXPECT_EQ(d.fViews, nullptr);
}

TEST(Scaffolding, EmptyCStr255SetsOnlyItsLengthByte) {
    alignas(CStr255) unsigned char raw[sizeof(CStr255)];
    // Volatile, so the compiler cannot drop the fill as dead before the constructor.
    volatile unsigned char* bytes = raw;
    for (size_t i = 0; i < sizeof raw; ++i) bytes[i] = 0xAB;
    auto* s = new (raw) CStr255;
    EXPECT_EQ(bytes[0], 0);
    for (size_t i = 1; i < sizeof raw; ++i) ASSERT_EQ(bytes[i], 0xAB) << i;
    Str255 out;
    out[0] = 7;
    s->ToPStr(out);
    EXPECT_EQ(out[0], 0);
}

TEST(Scaffolding, UnitsRecordCopiesEveryByte) {
    UnitsRecord a;
    std::memset(&a, 0, sizeof a);
    a.fUnitsPerInch = 25400;
    a.fUnused = 0x1234;
    for (int i = 0; i < 10; ++i) a.fScale.b[i] = static_cast<uint8_t>(0x90 + i);
    ToPStr("mm", a.fMark, sizeof a.fMark - 1);
    UnitsRecord b = a;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    UnitsRecord c;
    c = a;
    EXPECT_EQ(std::memcmp(&a, &c, sizeof a), 0);
    EXPECT_EQ(offsetof(UnitsRecord, fScale), 6u);
    EXPECT_EQ(offsetof(UnitsRecord, fMark), 16u);
}

TEST_F(ScaffoldingTest, HelpLineFromAStringList) {
    standin::Resources res;
    res.strings[11000] = {"Click the first corner", "Drag to the second corner"};
    host.Dialogs().SetResourcesForTest(&res);
    CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
    {
        TCallBackGuard guard(cbp);
        SetHelpFromIndString(cbp, 11000, 2);
    }
    EXPECT_EQ(host.ToolBar().helpLine, "Drag to the second corner");
    SetHelpFromIndString(cbp, 11000, 3);  // no such string: an empty help line
    EXPECT_EQ(host.ToolBar().helpLine, "");
    host.PlugIns().LeaveCall();
    EXPECT_EQ(host.Transcript().faults, 0u);
}

// Every plug-in built with the frame exports the two inline members.
TEST(Scaffolding, PlugInsExportTheInlineDialogMembers) {
    void* lib = dlopen(VELMORA_PLUGIN_DIR "/TestMenu.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    EXPECT_NE(dlsym(lib, "_ZNK7KeyList7HasKeysEv"), nullptr);
    EXPECT_NE(dlsym(lib, "_ZN7TDialog7AddViewEP8TDlgView"), nullptr);
    dlclose(lib);
}

}  // namespace
