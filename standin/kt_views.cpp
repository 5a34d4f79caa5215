// The view: the point it is centred on, kept with the drawing.
#include "host/KTViews.h"
#include "standin/kt_internal.h"

extern "C" {

void KT_GetViewCenter(CallBackBlock* cbp, CoordPt* centre) {
    KT_HOST(cbp, );
    if (centre) *centre = host.viewCentre;
}

}  // extern "C"
