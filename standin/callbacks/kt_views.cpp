// The view: the window's centre and zoom on the screen, each layer's 3D view
// and the page, all kept with the drawing.
#include <cmath>

#include "host/KTDocument.h"
#include "host/KTViews.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/LayerData.h"

namespace {

standin::Object* LayerOf(standin::Host& host, ObjectHandle layer, const char* fn) {
    return standin::kt::Takes(host, layer, fn, "a layer", kObjLayer);
}

// Saturates instead of overflowing. NaN is caught by v != v and gives 0. A value not above the
// int32 minimum, including minus infinity, gives INT32_MIN, and one above INT32_MAX gives
// INT32_MAX. Anything else is truncated toward zero.
int32_t Clamped(double v) {
    if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;
    if (v > 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

}  // namespace

extern "C" {

void KT_GetViewCenter(CallBackBlock* cbp, CoordPt* centre) {
    KT_HOST(cbp, );
    if (centre) *centre = host.Doc().view.centre;
}

void KT_SetViewCenter(CallBackBlock* cbp, const CoordPt* p) {
    KT_HOST(cbp, );
    if (!p) {
        host.Fault("KT_SetViewCenter: the address is 0");
        return;
    }
    host.Doc().view.centre = *p;
    // Moving the view marks the sheet as shown, as KT_SetZoomFactor also does.
    host.Doc().sheet.shown = true;
}

void KT_GetScreenSize(CallBackBlock* cbp, Rect* r) {
    KT_HOST(cbp, );
    if (!r) {
        host.Fault("KT_GetScreenSize: the address is 0");
        return;
    }
    *r = Rect{0, 0, host.Doc().view.ScreenHeight(), host.Doc().view.ScreenWidth()};
}

// Without a current host both axes report 96 dots per inch; a null output pointer is just skipped.
void GetScreenDotsPerInch(int16_t* h, int16_t* v) {
    standin::Host* host = standin::Host::Current();
    if (h) *h = host ? host->Doc().view.DpiH() : 96;
    if (v) *v = host ? host->Doc().view.DpiV() : 96;
}

double KT_GetZoomFactor(CallBackBlock* cbp) {
    KT_HOST(cbp, 1.0);
    return host.Doc().Zoom();
}

void KT_SetZoomFactor(CallBackBlock* cbp, double zoom) {
    KT_HOST(cbp, );
    host.Doc().SetZoom(zoom);
    host.Doc().sheet.shown = true;
}

void KT_GetViewMatrix(CallBackBlock* cbp, ObjectHandle layer, TransformMatrix* m) {
    KT_HOST(cbp, );
    if (!m) {
        host.Fault("KT_GetViewMatrix: no matrix to fill");
        return;
    }
    *m = standin::LayerData::IdentityViewMatrix();
    // When the handle is not a readable layer, the identity written above stays in m.
    if (const standin::Object* o = standin::kt::Reads(host, layer, __func__, "a layer", kObjLayer))
        *m = o->Data<standin::LayerData>().viewMatrix;
}

void KT_SetViewMatrix(CallBackBlock* cbp, ObjectHandle layer, const TransformMatrix* m) {
    KT_HOST(cbp, );
    if (!m) {
        host.Fault("KT_SetViewMatrix: no matrix given");
        return;
    }
    if (standin::Object* o = LayerOf(host, layer, __func__)) o->Edit<standin::LayerData>().viewMatrix = *m;
}

// Multiplies the vector as a row by the 3x3 part of a matrix held in 2^30 fixed point; the matrix
// origin is not applied.
void VectorTransform(const CoordPt3* v, const TransformMatrix* m, CoordPt3* out) {
    if (!v || !m || !out) return;
    const double in[3] = {static_cast<double>(v->x), static_cast<double>(v->y), static_cast<double>(v->z)};
    double r[3];
    for (int j = 0; j < 3; ++j) {
        // Whole words first, so that exact turns stay exact.
        double sum = 0;
        for (int i = 0; i < 3; ++i) sum += in[i] * m->mat[i][j];
        // Dividing the full sum by 2^30 once, then truncating toward zero, means a diagonal of
        // 1073741824 returns the vector unchanged. Clamped below then saturates any result outside
        // int32.
        r[j] = std::trunc(sum / 1073741824.0);
    }
    *out = CoordPt3(Clamped(r[0]), Clamped(r[1]), Clamped(r[2]));
}

void KT_GetPageBounds(CallBackBlock* cbp, CoordRect* r) {
    KT_HOST(cbp, );
    if (!r) {
        host.Fault("KT_GetPageBounds: the address is 0");
        return;
    }
    // Each page edge is multiplied by the current layer's scale as stored (1 when there is no
    // layer), then rounded and saturated.
    const standin::Object* layer = standin::kt::ReadDoc(host).Obj(standin::kt::ReadDoc(host).CurrentLayer());
    double s = layer ? layer->Data<standin::LayerData>().scale : 1.0;
    CoordRect p = standin::kt::ReadDoc(host).PageBounds();
    *r = CoordRect(Clamped(std::round(p.left * s)), Clamped(std::round(p.top * s)), Clamped(std::round(p.right * s)),
                   Clamped(std::round(p.bottom * s)));
}

ObjectHandle KT_GetDefaultContainer(CallBackBlock* cbp) {
    KT_HOST(cbp, 0);
    return host.Doc().DefaultContainer();
}

}  // extern "C"
