// The toolbox's resource calls: the calling plug-in's records handed out as
// blocks of their own, so a record the plug-in never releases shows as a
// live block.
#include <cstring>
#include <string>

#include "host/KTEmul.h"
#include "standin/toolbox/DialogDriver.h"
#include "standin/toolbox/Memory.h"
#include "standin/toolbox/ToolboxHost.h"

using standin::ToolboxHost;

extern "C" {

Handle FetchResource(const char* type, int16_t id) {
    ToolboxHost* host = ToolboxHost::Current();
    if (!host || !type) return 0;
    const std::vector<uint8_t>* bytes = standin::CallerResources().Record(type, id);
    if (!bytes) return 0;
    Handle h = host->Memory().NewBlock(static_cast<int32_t>(bytes->size()));
    if (!h) return 0;
    standin::Block* b = host->Memory().Blk(h);
    if (!bytes->empty()) std::memcpy(b->data, bytes->data(), bytes->size());
    b->resource = true;
    b->resourceId = id;
    return h;
}

Handle FetchTypedResource(const char* type, int16_t id) { return FetchResource(type, id); }

void ReleaseResource(Handle h) {
    ToolboxHost* host = ToolboxHost::Current();
    if (!host || !h) return;
    const standin::Block* b = host->Memory().Blk(h);
    if (!b || !b->resource) {
        host->Fault("ReleaseResource of a handle FetchResource did not give");
        return;
    }
    host->Memory().FreeBlock(h);
}

}  // extern "C"
