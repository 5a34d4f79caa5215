// The host's callbacks for arrowheads on lines: an attribute of the line,
// with the drawing's defaults for plug-ins that ask.
#include "host/KTESDK.h"
#include "standin/kt_internal.h"

extern "C" {

void KT_GetDefaultArrowHeads(CallBackBlock* cbp, int16_t* style, int16_t* size) {
    KT_HOST(cbp, );
    if (style) *style = host.defaults.arrowStyle;
    if (size) *size = host.defaults.arrowSize;
}

void KT_SetArrowHeads(CallBackBlock* cbp, ObjectHandle line, Boolean atStart, Boolean atEnd, int16_t style, int16_t size) {
    KT_HOST(cbp, );
    KT_OBJ(o, line, );
    if (o->type != kObjLine) {
        host.Fault("KT_SetArrowHeads: not a line");
        return;
    }
    o->arrows = standin::ArrowHeads{atStart != 0, atEnd != 0, style, size};
}

void KT_GetArrowHeads(CallBackBlock* cbp, ObjectHandle line, Boolean* atStart, Boolean* atEnd, int16_t* style,
                      int16_t* size) {
    KT_HOST(cbp, );
    if (atStart) *atStart = 0;
    if (atEnd) *atEnd = 0;
    if (style) *style = 0;
    if (size) *size = 0;
    KT_OBJ(o, line, );
    const standin::ArrowHeads& a = o->arrows;
    if (atStart) *atStart = a.atStart;
    if (atEnd) *atEnd = a.atEnd;
    if (style) *style = a.style;
    if (size) *size = a.size;
}

}  // extern "C"
