#include "architecture/blockinfo/WallSymbolDialog.h"

#include <cmath>
#include <cstring>

#include "architecture/blockinfo/SymbolDialogs.h"
#include "frame/Dialogs.h"
#include "frame/Geometry.h"

namespace blockinfo {

// ---------------------------------------------------------------- the view

namespace {

// KT_ForEachBreak: the wall's two caps.
Boolean GetCaps(int32_t, int16_t, int32_t offset, int32_t kind, void* record, CallBackBlock* cbp, void* env) {
    TCallBackGuard guard(cbp);
    TWallCaps* caps = static_cast<TWallCaps*>(env);
    if (!caps || !record || kind != kCapBreak) return false;
    const uint8_t* r = static_cast<const uint8_t*>(record);
    int32_t c1, c2;
    int16_t word;
    std::memcpy(&c1, r, 4);
    std::memcpy(&c2, r + 4, 4);
    std::memcpy(&word, r + 8, 2);
    if (offset == kStartCapOffset) {
        caps->s1 = c1;
        caps->s2 = c2;
        caps->startWord = word;
        caps->hasStart = true;
    } else {
        caps->e1 = c1;
        caps->e2 = c2;
        caps->endWord = word;
        caps->hasEnd = true;
    }
    return false;
}

XCoordPt Turned(const XCoordPt& p, const XCoordPt& about, double degrees) {
    const double a = degrees * kRadiansPerDegree, c = std::cos(a), s = std::sin(a);
    const XCoordPt d = p - about;
    return XCoordPt(about.x + d.x * c - d.y * s, about.y + d.x * s + d.y * c);
}

int16_t Pixel(double v) {
    if (!(v > -30000)) return -30000;
    if (!(v < 30000)) return 30000;
    return static_cast<int16_t>(std::trunc(v));
}

Rect Around(const XCoordPt& p, int16_t r) {
    const int16_t h = Pixel(p.x), v = Pixel(p.y);
    return Rect{static_cast<int16_t>(v - r), static_cast<int16_t>(h - r), static_cast<int16_t>(v + r),
                static_cast<int16_t>(h + r)};
}

void MoveEnds(TXLine& l, double startBy, double endBy) {
    const XCoordPt u = l.Vector().Normal();
    l.fStart = l.fStart + u * startBy;
    l.fEnd = l.fEnd + u * endBy;
}

}  // namespace

void TWallSymbolView::ComputeWallPicture(CallBackBlock* cbp, ObjectHandle wall, int16_t maxLength) {
    fCaps = TWallCaps();
    KT_ForEachBreak(cbp, wall, GetCaps, &fCaps);
    const int32_t w = KT_GetWallWidth(cbp, wall);
    CoordPt a(0, 0), b(0, 0);
    KT_GetEndPoints(cbp, wall, &a, &b);
    XCoordPt start(a.x, -static_cast<double>(a.y)), end(b.x, -static_cast<double>(b.y));
    const XCoordPt mid((start.x + end.x) / 2, (start.y + end.y) / 2);
    TXLine centre(start - mid, end - mid);
    const XCoordPt n = centre.UnitPerpVector();
    const double half = w / 2;
    TXLine face1(centre.fStart - n * half, centre.fEnd - n * half);
    TXLine face2(centre.fStart + n * half, centre.fEnd + n * half);
    MoveEnds(face1, fCaps.hasStart ? fCaps.s2 : 0, fCaps.hasEnd ? fCaps.e2 : 0);
    MoveEnds(face2, fCaps.hasStart ? fCaps.s1 : 0, fCaps.hasEnd ? fCaps.e1 : 0);
    fLength = static_cast<int32_t>(std::trunc(centre.Length()));
    // 16 pixels thick; a wall of no width or no length is drawn unscaled.
    fScale = w != 0 && fLength != 0 ? 16.0 / w : 1.0;
    fLines[0] = centre;
    fLines[1] = face1;
    fLines[2] = face2;
    double longest = 0;
    for (TXLine& l : fLines) {
        l.fStart = l.fStart * fScale;
        l.fEnd = l.fEnd * fScale;
        if (l.Length() > longest) longest = l.Length();
    }
    const double k = std::trunc(longest - maxLength);
    for (TXLine& l : fLines) MoveEnds(l, k / 2, -k / 2);
    fMark = Point{0, 0};
}

Boolean TWallSymbolView::IWallSymbolView(TWallSymbolDlg* dialog, int16_t item) {
    if (!dialog || !IDlgView(dialog->fWindow, item)) return false;
    fDialog = dialog;
    fCBP = dialog->fCBP;
    fSetting = 2;  // view coordinates from the view's centre
    const int16_t side = fWidth < fHeight ? fWidth : fHeight;
    ComputeWallPicture(fCBP, dialog->fBreakRec->fWall, static_cast<int16_t>(side - 10));
    const XCoordPt mark(fMark.h, fMark.v);
    static const int16_t kQuad[4][4] = {{0, 25, -25, 0}, {-25, 0, -25, 0}, {0, 25, 0, 25}, {-25, 0, 0, 25}};
    static const int16_t kArrow[4][3][2] = {{{5, -5}, {15, -5}, {10, -10}},
                                            {{-5, -5}, {-15, -5}, {-10, -10}},
                                            {{5, 5}, {15, 5}, {10, 10}},
                                            {{-5, 5}, {-15, 5}, {-10, 10}}};
    const double angle = fLines[0].Angle();
    for (int q = 0; q < 4; ++q) {
        const double h0 = kQuad[q][0], h1 = kQuad[q][1], v0 = kQuad[q][2], v1 = kQuad[q][3];
        const XCoordPt corners[4] = {XCoordPt(h0, v0), XCoordPt(h1, v0), XCoordPt(h1, v1), XCoordPt(h0, v1)};
        for (int i = 0; i < 4; ++i) {
            const XCoordPt p = Turned(mark + corners[i], mark, angle);
            fQuadrants[q][i] = Point{Pixel(std::round(p.y)), Pixel(std::round(p.x))};
        }
        for (int i = 0; i < 3; ++i) {
            const XCoordPt p = Turned(mark + XCoordPt(kArrow[q][i][0], kArrow[q][i][1]), mark, angle);
            fArrows[q][i] = Point{Pixel(std::round(p.y)), Pixel(std::round(p.x))};
        }
        fRegions[q] = NewRegion();
        if (!fRegions[q]) return false;
        BeginRegionCapture();
        MovePenTo(fQuadrants[q][3].h, fQuadrants[q][3].v);
        for (int i = 0; i < 4; ++i) DrawLineTo(fQuadrants[q][i].h, fQuadrants[q][i].v);
        EndRegionCapture(fRegions[q]);
    }
    for (int l = 0; l < 3; ++l) {
        fHandles[2 * l] = Around(fLines[l].fStart, 3);
        fHandles[2 * l + 1] = Around(fLines[l].fEnd, 3);
    }
    HexTextToBytes("AA55AA55AA55AA55", fGrey.bytes, 8);
    HexTextToBytes("FFFFFFFFFFFFFFFF", fBlack.bytes, 8);
    return true;
}

void TWallSymbolView::Free() {
    for (RgnHandle& r : fRegions) {
        if (r) DisposeRegion(r);
        r = 0;
    }
    TDlgView::Free();
}

void TWallSymbolView::Draw() {
    SetForegroundColor(kColorBlack);
    const int16_t hw = static_cast<int16_t>(fWidth / 2), hh = static_cast<int16_t>(fHeight / 2);
    Rect box{static_cast<int16_t>(-hh), static_cast<int16_t>(-hw), static_cast<int16_t>(fHeight - hh),
             static_cast<int16_t>(fWidth - hw)};
    SetPenPattern(&fGrey);
    FrameRectArea(&box);
    SetPenPattern(&fBlack);
    InsetRectBy(&box, 1, 1);
    EraseRectArea(&box);
    for (const TXLine& l : fLines) {
        MovePenTo(Pixel(l.fStart.x), Pixel(l.fStart.y));
        DrawLineTo(Pixel(l.fEnd.x), Pixel(l.fEnd.y));
    }
    const Rect mark = Around(XCoordPt(fMark.h, fMark.v), 3);
    OutlineShapeIn(&mark);
    const int32_t o = ((fDialog->fOrientation % 4) + 4) % 4;
    SetPenSize(2, 2);
    MovePenTo(fArrows[o][0].h, fArrows[o][0].v);
    DrawLineTo(fArrows[o][1].h, fArrows[o][1].v);
    DrawLineTo(fArrows[o][2].h, fArrows[o][2].v);
    SetPenSize(1, 1);
    for (const Rect& r : fHandles) OutlineShapeIn(&r);
    const int32_t ref = fDialog->fReference;
    if (ref >= 0 && ref < kReferenceCount) FillShapeIn(&fHandles[ref]);
}

void TWallSymbolView::DoMouseDown(Point where) {
    bool hit = false;
    for (int q = 0; q < 4 && !hit; ++q)
        if (fRegions[q] && PointInRegion(where, fRegions[q])) {
            fDialog->fOrientation = q;
            hit = true;
        }
    for (int k = 0; k < kReferenceCount && !hit; ++k)
        if (PointInRect(where, &fHandles[k])) {
            fDialog->SetReference(k, false);
            hit = true;
        }
    if (!hit) return;
    SetPortOrigin(0, 0);
    fDialog->RedrawItem(fItem);
}

// ---------------------------------------------------------------- the dialog

Boolean TWallSymbolDlg::IWallSymbolDlg(TWallBreak* breakRec, CallBackBlock* cbp) {
    if (!breakRec) return false;
    if (!IVLDialog(kWallSymbolDialog, kWallSymbolItems, cbp)) return false;
    fBreakRec = breakRec;
    fView = nullptr;
    fReplacement = 0;
    fOffset = breakRec->fOffset;
    fHeight = breakRec->Height();
    fCurrentDef = KT_GetDefinition(cbp, breakRec->Symbol());
    long state = OrientationFromFlags(breakRec->fRecord[kBreakSideAt], breakRec->fRecord[kBreakFlipAt]);
    if (fCurrentDef) AdjustOrientation(cbp, fCurrentDef, &state);
    fOrientation = static_cast<int32_t>(state);
    fReference = 0;
    return true;
}

void TWallSymbolDlg::GetWallSymbolResults(ObjectHandle* replacement, int32_t* offset, int32_t* height,
                                          long* orientation) {
    SetReference(0, true);
    *replacement = fReplacement;
    *offset = fOffset;
    *height = fHeight;
    *orientation = fOrientation;
}

void TWallSymbolDlg::SetReference(long r, Boolean silent) {
    if (r == fReference || !fView) return;
    if (!silent && ItemWasEdited(kWallOffset)) {
        fReference = static_cast<int32_t>(r);
        return;
    }
    int32_t typed = fOffset;
    if (GetDlgCoord(kWallOffset, typed)) fOffset = typed;
    const int32_t d = DistanceFromStart(fReference, fOffset, fView->fLength, fView->fCaps);
    fReference = static_cast<int32_t>(r);
    fOffset = OffsetFromReference(fReference, d, fView->fLength, fView->fCaps);
    if (!silent) PutDlgCoord(kWallOffset, fOffset, true);
}

// The view is the dialog's: the base Free releases it with the others.
void TWallSymbolDlg::Free() {
    fView = nullptr;
    TVLDialog::Free();
}

Boolean TWallSymbolDlg::Prep() {
    SetHelpView(kWallHelp, kWallHelpList);
    InitEdText(kWallOffset);
    InitEdText(kWallHeight);
    TWallSymbolView* view = new TWallSymbolView;
    if (!view) return false;
    if (!view->IWallSymbolView(this, kWallPicture)) {
        view->Free();
        delete view;
        return false;
    }
    if (!frame::AdoptView(*this, view)) return false;
    fView = view;
    return true;
}

Boolean TWallSymbolDlg::ImportData() {
    GrayItem(kWallReplace, true);
    if (fCurrentDef) {
        ShowName(this, kWallName, fCBP, fCurrentDef);
        KT_GetSymbolDefinitionIcon(fCBP, fCurrentDef, fCurrentIcon);
    }
    PutDlgCoord(kWallHeight, fHeight);
    PutDlgCoord(kWallOffset, fOffset, true);
    int16_t product = 0, major = 0, minor = 0;
    KT_GetHostInfo(fCBP, &product, &major, &minor);
    if (product == 2) {
        fNoHeight = true;
        HideDialogEntry(fWindow, kWallHeight);
        HideDialogEntry(fWindow, kWallLabelHeight);
    }
    return true;
}

void TWallSymbolDlg::ItemHit(int16_t item) {
    if (item != kWallChoose) return;
    Boolean failed = false;
    const ObjectHandle chosen = ChooseDefinition(fCBP, fCurrentDef, &failed);
    fFailed = fFailed || failed;
    if (!chosen) return;
    fReplacement = chosen;
    GrayItem(kWallReplace, false);
    PutDlgChkRadio(kWallReplace, true);
    ShowName(this, kWallReplacementName, fCBP, chosen);
    KT_GetSymbolDefinitionIcon(fCBP, chosen, fReplacementIcon);
    RedrawItem(kWallReplacementIcon);
}

void TWallSymbolDlg::DrawExtras() {
    if (fCurrentDef) PlotIconInItem(fWindow, kWallIcon, fCurrentIcon);
    if (fReplacement) PlotIconInItem(fWindow, kWallReplacementIcon, fReplacementIcon);
}

Boolean TWallSymbolDlg::AnyBadValues() {
    int32_t offset = fOffset, height = fHeight;
    if (!GetDlgCoord(kWallOffset, offset)) return true;
    if (!fNoHeight && !GetDlgCoord(kWallHeight, height)) return true;
    fOffset = offset;
    fHeight = height;
    if (!GetDlgChkRadio(kWallReplace)) fReplacement = 0;
    return false;
}

}  // namespace blockinfo
