// A fixture for a tool plug-in driven through its main: loaded, created and
// chosen before the test, released after it with nothing left allocated;
// with the user's mode-bar use, scripted drags and the note alerts shown.
#pragma once

#include <string>
#include <vector>

#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "tests/support/host_fixture.h"

namespace kttest {

class ToolFixture : public HostFixture {
protected:
    // Whether the tool makes an object of its own (its user data) when it
    // is initialized, or keeps nothing between calls.
    enum State { kMakesState, kKeepsNothing };

    // The tool's library name, e.g. "Pathrepeat".
    explicit ToolFixture(const char* name, State state = kMakesState) : fName(name), fState(state) {}

    void SetUp() override {
        tool = host.PlugIns().Load(std::string(VELMORA_PLUGIN_DIR) + "/" + fName + ".so");
        ASSERT_NE(tool, nullptr) << host.PlugIns().loadError;
        tool->CallTool(kToolInitialize);
        if (fState == kMakesState) {
            ASSERT_NE(tool->UserData(), nullptr);
        } else {
            ASSERT_EQ(tool->UserData(), nullptr);
        }
        BeforeChoose();
        tool->Choose();
    }
    // What the test sets up once the tool is made and before it is chosen.
    virtual void BeforeChoose() {}
    void TearDown() override {
        if (!tool) return;
        tool->CallTool(kToolFree);
        EXPECT_EQ(host.Memory().LiveAllocations(), 0u);
    }

    // A mode-bar control used, as the user does: the bar takes the value, then the tool hears.
    void Mode(int32_t group, int32_t value) {
        standin::ModeEvent ev;
        ev.group = group;
        ev.value = value;
        EXPECT_EQ(host.ToolBar().UseMode(*tool, ev), standin::ToolBar::Delivered);
    }
    // The next drag of a click: from `from` through `steps`, lasting `ticks`.
    void Drag(CoordPt from, std::vector<CoordPt> steps, int32_t ticks = 60) {
        standin::DragScript d;
        d.anchor = from;
        d.steps = std::move(steps);
        d.ticks = ticks;
        host.User().drags.push_back(d);
    }
    // The indexes of the note alerts shown, all of which must come from `list`.
    std::vector<int16_t> NoteAlerts(int16_t list) const {
        std::vector<int16_t> out;
        for (const standin::Seen& s : host.Transcript().seen)
            if (s.kind == standin::Seen::NoteAlert) {
                EXPECT_EQ(s.list, list);
                out.push_back(s.index);
            }
        return out;
    }

    standin::PlugIn* tool = nullptr;

private:
    const char* fName;
    State fState;
};

}  // namespace kttest
