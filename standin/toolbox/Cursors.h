// The host's cursors: the system ones, the plug-ins' own and the arrow.
#pragma once

#include "host/KTEmul.h"

namespace standin {

// The arrow a dialog's QuickDraw globals hold.
void ArrowCursor(Cursor* out);

}  // namespace standin
