// The host's callbacks for arrowheads on lines (the terrain's slope arrows).
#include <map>

#include "host/KTESDK.h"
#include "standin/kt_internal.h"

using standin::Host;
using standin::Object;
namespace kt = standin::kt;

namespace {

// The drawing's default arrowhead.
constexpr int16_t kDefaultArrowStyle = 1;
constexpr int16_t kDefaultArrowSize = 2;

struct ArrowHeads {
    const Object* object;  // the line they were set on, so a reused handle starts bare
    bool atStart, atEnd;
    int16_t style, size;
};

// Kept beside the drawing, per host and line.
std::map<const Host*, std::map<ObjectHandle, ArrowHeads>>& Table() {
    static std::map<const Host*, std::map<ObjectHandle, ArrowHeads>> table;
    return table;
}

}  // namespace

extern "C" {

void KT_GetDefaultArrowHeads(CallBackBlock* cbp, int16_t* style, int16_t* size) {
    KT_HOST(cbp, );
    (void)host;
    if (style) *style = kDefaultArrowStyle;
    if (size) *size = kDefaultArrowSize;
}

void KT_SetArrowHeads(CallBackBlock* cbp, ObjectHandle line, Boolean atStart, Boolean atEnd, int16_t style, int16_t size) {
    KT_HOST(cbp, );
    KT_OBJ(o, line, );
    if (o->type != kObjLine) {
        host.Fault("KT_SetArrowHeads: not a line");
        return;
    }
    Table()[&host][line] = ArrowHeads{o, atStart != 0, atEnd != 0, style, size};
}

void KT_GetArrowHeads(CallBackBlock* cbp, ObjectHandle line, Boolean* atStart, Boolean* atEnd, int16_t* style,
                      int16_t* size) {
    KT_HOST(cbp, );
    ArrowHeads a{nullptr, false, false, 0, 0};
    if (atStart) *atStart = 0;
    if (atEnd) *atEnd = 0;
    if (style) *style = 0;
    if (size) *size = 0;
    KT_OBJ(o, line, );
    auto& lines = Table()[&host];
    auto it = lines.find(line);
    if (it != lines.end() && it->second.object == o) a = it->second;
    if (atStart) *atStart = a.atStart;
    if (atEnd) *atEnd = a.atEnd;
    if (style) *style = a.style;
    if (size) *size = a.size;
}

}  // extern "C"
