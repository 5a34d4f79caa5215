/*
 * Writes and reads the parameter part of a TIN record by passing one field walk either a writing
 * visitor or a reading visitor, so the stored order is written down once. The version picks the
 * layout: below 2 the drawHull byte is left out, version 2 stops after reservedByte, and every
 * other version goes on through the slope, mesh, grid and reserved fields. Reading fills a copy of
 * the caller's defaults. The caller's parameters are replaced only when the reader stayed ok and
 * the three spacings are positive, and the version then comes back as 3.
 */
#include "terrain/store/TINParamsRecord.h"

namespace {

// One walk over the fields in their stored order serves both directions.
template <class V>
void Walk(V& v, TINParams& p, int16_t version) {
    v.Name(p.tinName);
    v.Name(p.layerName2D);
    v.Name(p.layerName3D);
    v.Length(p.contourInterval);
    v.I16(p.majorEvery);
    v.Length(p.cutFillDatum);
    v.Length(p.contourBase);
    v.Length(p.contourFrom);
    v.Length(p.contourTo);
    v.I16(p.contourVtxType);
    v.Byte(p.isPlainTIN);
    v.Byte(p.draw2DContours);
    v.Byte(p.draw3DTriangles);
    v.Byte(p.draw2DTriangles);
    v.Byte(p.draw3DContours);
    v.Byte(p.drawLabels);
    // Below version 2 the record has no drawHull byte, so drawHull keeps whatever value the walked
    // struct already holds.
    if (version >= 2) v.Byte(p.drawHull);
    v.Byte(p.groupObjects);
    v.Byte(p.useBreaklines);
    v.Byte(p.alwaysRecalc);
    v.Byte(p.reservedByte);
    // Version 2 ends here. A record below version 2 carries on through the remaining fields, which
    // is why the V1 size is the V3 size less one byte.
    if (version == 2) return;
    v.Byte(p.drawSlopeArrows);
    v.Byte(p.colorBySlope);
    v.Real(p.slopeThreshold);
    v.Real(p.reservedDouble);
    v.Bytes(p.reserved4, 4);
    v.Byte(p.draw3DMesh);
    v.Byte(p.meshAsLines);
    v.Length(p.gridStep);
    // The reserved area, carried unchanged.
    v.I16(p.resA);
    v.Bytes(p.resB, 5);
    v.Real(p.resC);
    v.Bytes(p.resD, 7);
    v.Length(p.resE);
    v.Bytes(p.resF, 6);
    for (int32_t& x : p.resG) v.Length(x);
    v.Bytes(p.resH, 2);
    for (int32_t& x : p.resI) v.Length(x);
    v.Bytes(p.resJ, 7);
    for (int32_t& x : p.resK) v.Length(x);
    v.Bytes(p.resL, 25);
    for (int16_t& x : p.resM) v.I16(x);
    v.Bytes(p.resN, 20);
    for (int32_t& x : p.resO) v.Length(x);
    for (int16_t& x : p.resP) v.I16(x);
    v.Bytes(p.resQ, 10);
    for (double& x : p.resR) v.Real(x);
    for (auto& s : p.resS) v.Name(s);
}

struct WriteFields {
    TDTMWriter& w;
    const TDTMUnits& u;
    void Name(uint8_t* s) { w.Name(s); }
    void Length(int32_t& x) { w.Length(x, u); }
    void I16(int16_t& x) { w.I16(x); }
    void Byte(uint8_t& x) { w.Byte(x); }
    void Bytes(uint8_t* b, int32_t n) { w.Bytes(b, n); }
    void Real(double& x) { w.Real(x); }
};

struct ReadFields {
    TDTMReader& r;
    const TDTMUnits& u;
    void Name(uint8_t* s) { r.Name(s); }
    // The field is replaced only when the reader returns true. A failed read leaves the default in
    // place, and the failure is seen later through Ok().
    void Length(int32_t& x) {
        int32_t v;
        if (r.Length(&v, u)) x = v;
    }
    void I16(int16_t& x) {
        int16_t v;
        if (r.I16(&v)) x = v;
    }
    void Byte(uint8_t& x) {
        uint8_t v;
        if (r.Byte(&v)) x = v;
    }
    // Raw bytes go straight into the field's buffer with no per-call check.
    void Bytes(uint8_t* b, int32_t n) { r.Bytes(b, n); }
    void Real(double& x) {
        double v;
        if (r.Real(&v)) x = v;
    }
};

}  // namespace

int32_t TINParamsRecordSize(int16_t version) {
    if (version >= 3) return kTINParamsSizeV3;
    if (version == 2) return kTINParamsSizeV2;
    return kTINParamsSizeV1;
}

void WriteTINParamsRecord(TDTMWriter& w, const TINParams& p, int16_t version, const TDTMUnits& u) {
    WriteFields f{w, u};
    // The walk takes the parameters by non-const reference so that the reader can use the same
    // template.
    Walk(f, const_cast<TINParams&>(p), version);
}

int32_t ReadTINParamsRecord(TDTMReader& r, TINParams* p, int16_t* version, const TDTMUnits& u, bool* repaired) {
    // Nothing of a record that fails is kept.
    TINParams in = *p;
    ReadFields f{r, u};
    Walk(f, in, *version);
    // The reader's status is checked once, after the whole walk. Any failure returns before *p is
    // touched.
    if (!r.Ok()) return r.Status();
    in.useBreaklines = 1;
    if (*version == 2) in.groupObjects = 1;
    // The spacings divide the elevation range: a stored one that is not
    // positive (an earlier reader truncated 1 to 0) falls back to the default.
    bool fixed = false;
    // For example, a stored interval of 0 with a default of 1 leaves 1 in place and sets fixed.
    if (in.contourInterval <= 0) {
        in.contourInterval = p->contourInterval;
        fixed = true;
    }
    if (in.majorEvery <= 0) {
        in.majorEvery = p->majorEvery;
        fixed = true;
    }
    if (in.gridStep <= 0) {
        in.gridStep = p->gridStep;
        fixed = true;
    }
    // This is reached only when the default itself was not positive, because the steps above
    // replaced every non-positive stored value.
    if (in.contourInterval <= 0 || in.majorEvery <= 0 || in.gridStep <= 0) return kErrDTMBadParam;
    // *repaired is written only on success, so on a status it keeps its value.
    if (repaired) *repaired = fixed;
    *p = in;
    *version = 3;
    return 0;
}
