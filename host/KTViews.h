// Views and pages: what the host offers on them so far, the projection a
// layer is seen in.
#pragma once

#include "host/HostTypes.h"

extern "C" {

int16_t KT_GetProjection(CallBackBlock* cbp, ObjectHandle layer);
void KT_SetProjection(CallBackBlock* cbp, ObjectHandle layer, int16_t projection, Boolean flag1 = 0,
                      Boolean flag2 = 1);

}  // extern "C"
