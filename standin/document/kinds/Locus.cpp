// Loci: a point that marks a place, in plan or in 3D. Drawn as crosses of
// a fixed size on the picture, whatever the drawing's scale, or as dots
// where there are thousands.
#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"

namespace standin {
namespace {

bool Svg(SvgCanvas& c, const Object& o, int depth) {
    if (o.verts.empty() && o.pts3.empty()) return false;
    if (c.lociAsDots) c.Dots(o, depth);
    else c.Crosses(PointsOf(o), o, depth, 3);
    return true;
}

const FieldSpec* const kFields[] = {&kPointsField};
const FieldSpec* const kFields3D[] = {&kPoints3Field};

}  // namespace

constexpr Kind kLocusKind = Kind(kObjLocus, "locus", kPointLike)
    .Moves(MovePoints).Rotates(RotatePoints).Draws(Svg).Fields(kFields);
const KindRegistration kLocusRegistered(kLocusKind);
constexpr Kind kLocus3DKind = Kind(kObjLocus3D, "locus3D", kPointLike | kThreeD)
    .Moves(MovePoints).Rotates(RotatePoints).Draws(Svg).ZRange(PointsZRange).Fields(kFields3D);
const KindRegistration kLocus3DRegistered(kLocus3DKind);

}  // namespace standin
