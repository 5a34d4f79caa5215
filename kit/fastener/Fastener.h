// The screw record shared by Boltcraft and Threadwork: a screw's dimensions
// in drawing coordinates, built from a size-table row, and the drawing every
// kind shares: the thread turn by turn or simplified, the tip, the shank and
// the grouping of the new objects as one undoable step.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"

class TTable;

class TFastener {
public:
    // Every field starts at 0, so a field a row cannot fill is never left unset.
    TFastener() = default;

    // Reads the units and sets the defaults (a half-inch screw an inch long,
    // 13 threads per inch), the thread form last.
    void IFastener(CallBackBlock* cbp, const CoordPt& centre);

    // cpi x inches truncated toward zero, forgiving floating-point error far
    // below a coordinate; kept as a double so that a value past the 32-bit
    // coordinates is caught by Check, not wrapped.
    double ToCoords(double inches) const;
    // A table's length cell v (unit table units per inch) in coordinates,
    // as v x cpi / unit, so a metric 16 at 10 per mm is 160, not 159.
    double TableCoords(double v, double unit) const;
    double ToInches(double coords) const { return coords * fInchesPerCoord; }
    void UpdateThreadForm();

    CoordRect SquareAbout(double size, const CoordPt& centre) const;
    CoordRect RectFromCorner(const CoordPt& corner, double height, double width) const;

    // The threaded length: the long rule (column 2) or the short one.
    double ThreadLength(bool useColumn2) const;
    // Turns DrawThreadTurns(t) draws: the smallest whole number not below t's count.
    double Turns(double t) const;

    // `lines`: the tip as three lines rather than one open polyshape.
    void DrawSimpleThread(double t, bool lines);
    void DrawThreadTurns(double t);
    void DrawThreadTip();
    void DrawShank(double t);
    // Groups the selection (this screw's objects) as one undoable group;
    // false when the host made no group.
    bool Group();
    // Deletes what this screw made so far (the selection).
    void Discard();
    // Every creation passes through here, so that one the host refused
    // (out of memory) stops the screw as a whole rather than leaving a gap.
    ObjectHandle Made(ObjectHandle h) {
        if (!h) fFailed = true;
        return h;
    }
    bool fFailed = false;

    // A value as a drawing coordinate: truncated toward zero, held in 32 bits.
    static int32_t T(double v);
    CoordPt At(double x, double y) const { return CoordPt(T(x), T(y)); }

    // How far the head is drawn from the centre: behind it along the axis
    // (a side view's head lies behind, its shank and thread ahead) and
    // across the axis either side (a top view's: every way).
    struct Reach {
        double behind = 0;
        double across = 0;
    };
    // kBadValues when a field or the head's reach is not finite or past 32
    // bits, the pitch is below 1, or (side view, t the threaded length) the
    // thread has over kMaxTurns turns; kOutside when the screw drawn at its
    // centre would reach past the coordinate range: its tip the length
    // ahead, its last turn up to two pitches behind, the head as it reaches.
    enum Fit { kFits, kBadValues, kOutside };
    Fit Check(bool sideView, double t, const Reach& head) const;
    static constexpr double kMaxTurns = 10000;

    CallBackBlock* fCBP = nullptr;
    CoordPt fCentre{0, 0};
    double fPitch = 0;           // P, in coordinates, not truncated: the turns are placed from it
    double fThreadDepth = 0;     // H
    double fMinorDia = 0;        // d
    double fMajorDiaInches = 0;
    double fMajorDia = 0;        // D
    double fThreadsPerInch = 0;
    double fHeadDia = 0;         // A
    double fHeadHeight = 0;      // B
    double fDimE = 0;            // E
    double fLength = 0;          // L
    double fCoordsPerInch = 0;
    double fInchesPerCoord = 0;
    double fDimF = 0;            // F
    double fDimG = 0;            // G
};
