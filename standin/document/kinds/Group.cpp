// Groups: objects kept together; hit, cut and walked through their members.
#include "standin/document/SvgCanvas.h"
#include "standin/document/kinds/Kind.h"

namespace standin {
namespace {

bool Svg(SvgCanvas& c, const Object& o, int depth) {
    SvgOut& out = c.out();
    c.Indent(depth);
    out << "<g";
    c.ClassAttr(o);
    out << ">\n";
    for (ObjectHandle m = o.firstMember; m; m = c.host().Obj(m)->next) c.WriteObject(*c.host().Obj(m), depth + 1);
    c.Indent(depth);
    out << "</g>\n";
    return true;
}

}  // namespace

constexpr Kind kGroupKind = Kind(kObjGroup, "group", kHoldsMembers | kAcceptsMembers | kHitThroughMembers)
    .Draws(Svg);
const KindRegistration kGroupRegistered(kGroupKind);

}  // namespace standin
