// Built into every plug-in: the angle constants and the allocation operators
// over the host's allocator.
#include <cstddef>
#include <new>

#include "frame/Entry.h"
#include "frame/Geometry.h"
#include "host/KTEmul.h"
#include "host/KTESDK.h"

const double kDegreesPerRadian = 180.0 / kPi;
const double kRadiansPerDegree = kPi / 180.0;

TLine::TLine(CallBackBlock* cbp, ObjectHandle line) { KT_GetEndPoints(cbp, line, &fStart, &fEnd); }

ObjectHandle TLine::OffsetLine(CallBackBlock* cbp, ObjectHandle, double d) const {
    CoordPt start, end;
    return OffsetEnds(d, start, end) ? KT_CreateLine(cbp, &start, &end) : 0;
}

// The plug-ins are built with -fcheck-new, so a new-expression yields 0
// instead of constructing when the host has no memory. These operators are
// kept local to each plug-in library by its version script.
void* operator new(std::size_t size) {
    void* p = nullptr;
    InternalAlloc(static_cast<uint32_t>(size), &p);
    return p;
}
void* operator new[](std::size_t size) {
    void* p = nullptr;
    InternalAlloc(static_cast<uint32_t>(size), &p);
    return p;
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = nullptr;
    InternalAlloc(static_cast<uint32_t>(size), &p);
    return p;
}
void operator delete(void* p) noexcept {
    if (p) InternalFree(p);
}
void operator delete[](void* p) noexcept {
    if (p) InternalFree(p);
}
void operator delete(void* p, std::size_t) noexcept {
    if (p) InternalFree(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    if (p) InternalFree(p);
}
