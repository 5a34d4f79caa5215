/*
 * Keeps the one registered host of the call in progress; a host that is destroyed clears the
 * registration only while it is still current.
 */
#include "standin/toolbox/ToolboxHost.h"

namespace standin {

ToolboxHost* ToolboxHost::sCurrent = nullptr;

ToolboxHost* ToolboxHost::Current() { return sCurrent; }

ToolboxHost::~ToolboxHost() {
    if (sCurrent == this) sCurrent = nullptr;
}

}  // namespace standin
