// The host's callbacks for the marker of lines and arcs: an attribute of
// the object (its arrowheads), with the drawing's default for handle 0.
#include "host/KTESDK.h"
#include "standin/callbacks/kt_internal.h"

namespace {

// The marker the handle names: the object's, or the drawing's default for 0.
standin::ArrowHeads MarkerOf(standin::Host& host, const standin::Object* o) {
    // An object's own arrows record is returned whole, its value3 included; the drawing's defaults
    // are used only for a null object.
    if (o) return o->arrows;
    const standin::Document::Defaults& d = host.Doc().defaults;
    // The default is built from five separate Defaults fields, in ArrowHeads order: atStart,
    // atEnd, style, size, value3.
    return standin::ArrowHeads{d.markerAtStart, d.markerAtEnd, d.arrowStyle, d.arrowSize, d.markerValue3};
}

}  // namespace

extern "C" {

void KT_GetDefaultArrowHeads(CallBackBlock* cbp, int16_t* style, int16_t* size) {
    KT_HOST(cbp, );
    if (style) *style = host.Doc().defaults.arrowStyle;
    if (size) *size = host.Doc().defaults.arrowSize;
}

// Value 3 stays as it was.
void KT_SetArrowHeads(CallBackBlock* cbp, ObjectHandle line, Boolean atStart, Boolean atEnd, int16_t style, int16_t size) {
    KT_HOST(cbp, );
    // When Takes gives null for the handle, the arrows stay as they were.
    standin::Object* o = standin::kt::Takes(host, line, __func__, "a line or an arc", standin::kArrowHeads);
    if (!o) return;
    // Comparing with 0 turns any nonzero Boolean into true. value3 is copied from the old record,
    // so only the four arguments change.
    o->arrows = standin::ArrowHeads{atStart != 0, atEnd != 0, style, size, o->arrows.value3};
}

void KT_GetArrowHeads(CallBackBlock* cbp, ObjectHandle line, Boolean* atStart, Boolean* atEnd, int16_t* style,
                      int16_t* size) {
    KT_HOST(cbp, );
    // The outputs are zeroed first, so a return from the read below leaves zeros rather than
    // whatever the caller's variables held.
    if (atStart) *atStart = 0;
    if (atEnd) *atEnd = 0;
    if (style) *style = 0;
    if (size) *size = 0;
    KT_READ(o, line, );
    const standin::ArrowHeads& a = o->arrows;
    if (atStart) *atStart = a.atStart;
    if (atEnd) *atEnd = a.atEnd;
    if (style) *style = a.style;
    if (size) *size = a.size;
}

void KT_GetMarker(CallBackBlock* cbp, ObjectHandle h, int16_t* value1, int16_t* value2, int16_t* value3,
                  Boolean* atStart, Boolean* atEnd) {
    KT_HOST(cbp, );
    standin::ArrowHeads a;
    if (value1) *value1 = 0;
    if (value2) *value2 = 0;
    if (value3) *value3 = 0;
    if (atStart) *atStart = 0;
    if (atEnd) *atEnd = 0;
    // Handle 0 asks for the drawing's default. Any other handle must name a readable object, and
    // that object's own arrows are reported.
    if (h) {
        KT_READ(o, h, );
        a = MarkerOf(host, o);
    } else {
        a = MarkerOf(host, nullptr);
    }
    // value1 and value2 are the same style and size that KT_GetArrowHeads reports for the object.
    if (value1) *value1 = a.style;
    if (value2) *value2 = a.size;
    if (value3) *value3 = a.value3;
    if (atStart) *atStart = a.atStart;
    if (atEnd) *atEnd = a.atEnd;
}

void KT_SetMarker(CallBackBlock* cbp, ObjectHandle h, int16_t value1, int16_t value2, int16_t value3, Boolean atStart,
                  Boolean atEnd) {
    KT_HOST(cbp, );
    // The record is built once, so the default and an object store the same normalised values.
    const standin::ArrowHeads a{atStart != 0, atEnd != 0, value1, value2, value3};
    // Handle 0 writes all five default fields. MarkerOf reads them back for handle 0, and
    // KT_GetDefaultArrowHeads reports the style and size.
    if (!h) {
        standin::Document::Defaults& d = host.Doc().defaults;
        d.arrowStyle = a.style;
        d.arrowSize = a.size;
        d.markerValue3 = a.value3;
        d.markerAtStart = a.atStart;
        d.markerAtEnd = a.atEnd;
        return;
    }
    standin::Object* o = standin::kt::Takes(host, h, __func__, "a line or an arc", standin::kArrowHeads);
    if (!o) return;
    // Unlike KT_SetArrowHeads, this replaces value3 as well.
    o->arrows = a;
}

}  // extern "C"
