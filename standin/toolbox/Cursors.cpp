// Cursors as records the plug-ins pass back: every image the host hands
// out carries its id, so SetCursorShape can say which cursor was shown.
#include "standin/toolbox/Cursors.h"

#include <cstring>
#include <map>
#include <string>
#include <memory>

#include "standin/toolbox/DialogDriver.h"
#include "standin/toolbox/ToolboxHost.h"
#include "standin/toolbox/Transcript.h"

namespace {

const int16_t kArrowId = 0;

// Row 0 holds the id; the other rows and the mask follow from it, so an
// image the host did not make is told apart from one it did.
Cursor ImageOf(int16_t id) {
    Cursor c;
    std::memset(&c, 0, sizeof c);
    const uint16_t key = static_cast<uint16_t>(id);
    for (int i = 0; i < 16; ++i) {
        c.data[i] = i == 0 ? key : static_cast<uint16_t>(key ^ (0x9E37u * static_cast<unsigned>(i)));
        c.mask[i] = static_cast<uint16_t>(~c.data[i]);
    }
    c.hotSpot = id == kArrowId ? Point{1, 1} : Point{8, 8};
    return c;
}

const char* SystemName(int16_t id) {
    switch (id) {
        case kArrowId: return "arrow";
        case kIBeamCursor: return "I-beam";
        case kCrossCursor: return "cross";
        case kPlusCursor: return "plus";
        case kWatchCursor: return "watch";
        default: return "";
    }
}

struct Loaded {
    Cursor image;
    Cursor* master = &image;
};

}  // namespace

namespace standin {

void ArrowCursor(Cursor* out) {
    if (out) *out = ImageOf(kArrowId);
}

}  // namespace standin

extern "C" {

CursHandle LoadCursor(int16_t id) {
    const bool system = id >= kIBeamCursor && id <= kWatchCursor;
    if (!system && !standin::CallerResources().HasCursor(id)) {
        // the validator's resource check lists it
        standin::CallerResources().missing.insert("cursor " + std::to_string(id));
        return nullptr;
    }
    // Loaded once and kept, as a resource would be; the images depend on
    // the id alone.
    static std::map<int16_t, std::unique_ptr<Loaded>> loaded;
    std::unique_ptr<Loaded>& slot = loaded[id];
    if (!slot) {
        slot.reset(new Loaded);
        slot->image = ImageOf(id);
    }
    return &slot->master;
}

void SetCursorShape(const Cursor* shape) {
    standin::ToolboxHost* host = standin::ToolboxHost::Current();
    if (!host) return;
    if (!shape) {
        host->Transcript().Fault("SetCursorShape without a cursor");
        return;
    }
    const int16_t id = static_cast<int16_t>(shape->data[0]);
    const Cursor made = ImageOf(id);
    if (std::memcmp(&made, shape, sizeof made) != 0) {
        host->Transcript().Show(standin::Seen::Cursor, 0, -1, "a shape of the plug-in's own");
        return;
    }
    host->Transcript().Show(standin::Seen::Cursor, 0, id, SystemName(id));
}

}  // extern "C"
