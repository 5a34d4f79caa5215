#include "terrain/commands/AreaVolume.h"

#include <cstring>
#include <utility>

#include "host/HostClasses.h"
#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/commands/LandCommands.h"
#include "terrain/commands/TINCommands.h"
#include "terrain/commands/TerrainDialogs.h"
#include "terrain/commands/TerrainLayers.h"
#include "terrain/draw/TINDraw.h"

namespace {

TExactSum Cross(const TXYPair& a, const TXYPair& b, const TXYPair& c) {
    return static_cast<TExactSum>(static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(c.y) - a.y) -
           static_cast<TExactSum>(static_cast<int64_t>(b.y) - a.y) * (static_cast<int64_t>(c.x) - a.x);
}

TXYPair XY(const CoordPt3& p) { return TXYPair{p.x, p.y}; }

// Six times the volume of the tip a plane at height `rise` below (or above)
// the apex cuts off a prism of twice-area d; `near` and `far` are the
// apex's heights over (or under) the two other corners, rise <= near <= far.
double SixTip(TExactSum d, int64_t rise, int64_t near, int64_t far) {
    const double r = static_cast<double>(rise);
    // The tip's plan triangle is the whole one scaled by rise/far along one
    // edge and rise/near along the other.
    return static_cast<double>(d) * (r / static_cast<double>(far)) * (r / static_cast<double>(near)) * r;
}

void AppendNumber(StringPtr text, double value) {
    Str255 number;
    FormatTwoDecimals(&value, number);
    PStrAppend(text, number, 255);
}

void AppendString(StringPtr text, int16_t index) {
    Str255 s;
    GetIndexedString(s, kLandStrings, index);
    PStrAppend(text, s, 255);
}

// The TIN's lists, made for this command only; the contours are not needed.
int32_t Retriangulate(const TLandContext& ctx, TTIN* tin) {
    tin->DeleteVtxHullAndTriLists();
    const uint8_t needContours = tin->fNeedContours;
    tin->fNeedTriangles = 1;
    tin->fNeedContours = 0;
    int32_t status = TINCmd::BuildTIN(ctx, tin);
    tin->fNeedContours = needContours;
    return status;
}

}  // namespace

TExactSum TwiceAreaOfTriangle(const TXYPair& p0, const TXYPair& p1, const TXYPair& p2) {
    TExactSum c = Cross(p0, p1, p2);
    return c < 0 ? -c : c;
}

void CalcAreaOfTriangle(const TXYPair& p0, const TXYPair& p1, const TXYPair& p2, double* area) {
    *area = static_cast<double>(TwiceAreaOfTriangle(p0, p1, p2)) / 2.0;
}

void CalcTriangleArea(const TTINTriangle* t, double* area) {
    TTINVtx* v[3];
    t->GetVtxs(v);
    CalcAreaOfTriangle(TXYPair{v[0]->x, v[0]->y}, TXYPair{v[1]->x, v[1]->y}, TXYPair{v[2]->x, v[2]->y}, area);
}

void TAreaVolumeSums::Add(const CoordPt3 c[3], int32_t datum) {
    const TExactSum d = TwiceAreaOfTriangle(XY(c[0]), XY(c[1]), XY(c[2]));
    const int64_t e = datum;
    const int64_t zsum = static_cast<int64_t>(c[0].z) + c[1].z + c[2].z;
    const TExactSum net = d * (zsum - 3 * e);
    twiceArea += d;
    sixNet += net;
    ++triangles;

    int64_t zl = c[0].z, zm = c[1].z, zh = c[2].z;
    if (zl > zm) std::swap(zl, zm);
    if (zm > zh) std::swap(zm, zh);
    if (zl > zm) std::swap(zl, zm);

    if (e <= zl) {
        sixCutWhole += net;  // all above: cut only
    } else if (e >= zh) {
        // all below: fill only, -net
    } else if (e > zm) {
        // The tip above the datum at the highest corner is the cut.
        sixTips += SixTip(d, zh - e, zh - zm, zh - zl);
    } else {
        // The tip below the datum at the lowest corner is the fill.
        sixTips += SixTip(d, e - zl, zm - zl, zh - zl);
        sixCutWhole += net;
    }
}

int32_t GetCutFillOfCorners(const CoordPt3 corners[3], int32_t datum, double* cut, double* fill) {
    TAreaVolumeSums one;
    one.Add(corners, datum);
    *cut = one.Cut();
    *fill = one.Fill();
    return 0;
}

int32_t GetCutFillToElev(const TTINTriangle* t, int32_t datum, double* cut, double* fill) {
    CoordPt3 c[3];
    for (int i = 0; i < 3; ++i) c[i] = CoordPt3(t->fVtxs[i]->x, t->fVtxs[i]->y, t->fVtxs[i]->z);
    return GetCutFillOfCorners(c, datum, cut, fill);
}

void SumAreaAndVolume(const TTIN* tin, int32_t datum, TAreaVolumeSums* sums) {
    const TTINTriangleList* list = tin->fTINTriangleList;
    if (!list) return;
    for (int32_t i = 0; i < list->Count(); ++i) {
        const TTINTriangle* t = list->At(i);
        CoordPt3 c[3];
        for (int k = 0; k < 3; ++k) c[k] = CoordPt3(t->fVtxs[k]->x, t->fVtxs[k]->y, t->fVtxs[k]->z);
        sums->Add(c, datum);
    }
}

void MakeAreaVolumeText(double area, double cut, double fill, bool plainTIN, ConstStringPtr unitMark, StringPtr text) {
    static const uint8_t kComma[] = {2, ',', ' '};
    static const uint8_t kEndOfLine[] = {2, '.', 10};
    static const uint8_t kPeriod[] = {1, '.'};
    text[0] = 0;
    AppendString(text, 6);
    AppendNumber(text, area);
    PStrAppend(text, unitMark, 255);
    AppendString(text, 23);
    PStrAppend(text, kEndOfLine, 255);
    // A cut-and-fill TIN's elevations are a difference: its cut is fill to make.
    if (!plainTIN) std::swap(cut, fill);
    AppendString(text, 7);
    AppendNumber(text, cut);
    PStrAppend(text, kComma, 255);
    AppendNumber(text, fill);
    PStrAppend(text, unitMark, 255);
    AppendString(text, 24);
    PStrAppend(text, kPeriod, 255);
}

int32_t CalcAreaAndVol(const TLandContext& ctx, TTIN* tin, int32_t* flag) {
    *flag = 1;
    CallBackBlock* cbp = ctx.cbp;
    const bool recalc = tin->fParams.alwaysRecalc != 0;
    int32_t status = recalc ? Retriangulate(ctx, tin) : 0;
    if (!status) {
        TAreaVolumeSums sums;
        SumAreaAndVolume(tin, tin->fParams.cutFillDatum, &sums);
        const UnitsRecord& units = ctx.units;
        const double u = units.fUnitsPerInch > 0 ? units.fUnitsPerInch : 1.0;
        uint8_t mark[16];
        PStrCopy(units.fMark, mark, 16);
        Str255 text;
        MakeAreaVolumeText(sums.Area() / u / u, sums.Cut() / u / u / u, sums.Fill() / u / u / u,
                           tin->fParams.isPlainTIN != 0, mark, text);
        if (!EnoughMemory()) {
            status = kAreaNoMemoryToShow;
        } else if (TDisplayStrDlg* dialog = new TDisplayStrDlg) {
            if (!dialog->IDisplayStrDlg(cbp, text)) {
                status = kAreaDisplayDlg;
            } else if (dialog->DoDialog() && dialog->GetPlaceText()) {
                // The one change of this user action.
                KT_SetUndoMethod(cbp, kUndoSwap);
                status = CreateTextObject(ctx.DrawEnv(), tin, text);
                if (!status) *flag = 0;
            }
            dialog->Free();
            delete dialog;
        } else {
            status = kAreaDisplayDlg;
        }
    }
    if (recalc) tin->DeleteVtxHullAndTriLists();
    return status;
}

int32_t LandCmd::AreaAndVolume(const TLandContext& ctx, int32_t* flag) {
    *flag = 1;
    TTIN* tin = nullptr;
    int32_t status = GetDesiredTIN(ctx, &tin, kPromptAreaVolume);
    if (status) return status;
    return CalcAreaAndVol(ctx, tin, flag);
}
