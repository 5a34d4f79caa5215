/*
 * Records, for each object reached from the layers, its kind, its point count and its last point,
 * and turns two such records into log lines. StepChanges takes the first record at once and
 * returns a function that takes the second each time it is called and compares the two, so the
 * document it captures by reference must still exist then. Made and deleted objects are found by
 * handles present in only one record; changed ones by a different point count under the same
 * handle.
 */
#include "standin/document/DrawingChanges.h"

#include <algorithm>
#include <unordered_map>

#include "standin/document/Document.h"
#include "standin/document/kinds/Kind.h"

namespace standin {

namespace {

// Each object as far as a dialog step shows its change: its kind and how
// many points it has, the last of them.
struct ObjectLook {
    int16_t type = kObjNone;
    size_t points = 0;
    CoordPt3 last{0, 0, 0};
};
using DrawingLook = std::unordered_map<ObjectHandle, ObjectLook>;

// Walks depth-first from the layers through each object's members, skipping handles Obj does not
// resolve. Points come from pts3 when it has any, otherwise from verts with z set to 0. An object
// with neither keeps 0 points.
DrawingLook LookAt(const Document& doc) {
    DrawingLook look;
    look.reserve(doc.ObjectCount());
    std::vector<ObjectHandle> stack = doc.Layers();
    while (!stack.empty()) {
        const ObjectHandle h = stack.back();
        stack.pop_back();
        const Object* o = doc.Obj(h);
        if (!o) continue;
        ObjectLook& l = look[h];
        l.type = o->type;
        if (!o->pts3.empty()) {
            l.points = o->pts3.size();
            l.last = o->pts3.back();
        } else if (!o->verts.empty()) {
            l.points = o->verts.size();
            l.last = CoordPt3{o->verts.back().p.x, o->verts.back().p.y, 0};
        }
        for (ObjectHandle m : doc.Members(h)) stack.push_back(m);
    }
    return look;
}

// A kind without a name reads as "object", as in "object #42".
std::string ObjectWord(ObjectHandle h, int16_t type) {
    const char* name = KindOf(type).name;
    return std::string(name ? name : "object") + " #" + std::to_string(h);
}

// flat leaves z out, giving two coordinates instead of three.
std::string PointText(const ObjectLook& l, bool flat) {
    return "(" + std::to_string(l.last.x) + ", " + std::to_string(l.last.y) +
           (flat ? "" : ", " + std::to_string(l.last.z)) + ")";
}

// The drawing's changes: objects made and deleted (counted when many),
// points added to or taken from an object.
void DrawingChanges(const DrawingLook& before, const DrawingLook& after,
                    std::vector<std::string>& out) {
    // Lists longer than this are counted, not named: four new objects give the single line "4
    // objects made".
    constexpr size_t kNamedUpTo = 3;
    std::vector<ObjectHandle> made, gone;
    for (const auto& [h, l] : after)
        if (!before.count(h)) made.push_back(h);
    for (const auto& [h, l] : before)
        if (!after.count(h)) gone.push_back(h);
    std::sort(made.begin(), made.end());
    std::sort(gone.begin(), gone.end());
    auto list = [&](const std::vector<ObjectHandle>& hs, const DrawingLook& look, const char* verb) {
        if (hs.empty()) return;
        if (hs.size() > kNamedUpTo) {
            out.push_back(std::to_string(hs.size()) + " objects " + verb);
            return;
        }
        for (ObjectHandle h : hs) out.push_back(ObjectWord(h, look.at(h).type) + " " + verb);
    };
    list(made, after, "made");
    list(gone, before, "deleted");
    // Only the point count is compared, so moved points or a new kind with the same count report
    // nothing.
    std::vector<ObjectHandle> changed;
    for (const auto& [h, l] : after) {
        auto b = before.find(h);
        if (b != before.end() && b->second.points != l.points) changed.push_back(h);
    }
    std::sort(changed.begin(), changed.end());
    if (changed.size() > kNamedUpTo) {
        out.push_back(std::to_string(changed.size()) + " objects changed their points");
        return;
    }
    for (ObjectHandle h : changed) {
        const ObjectLook& b = before.at(h);
        const ObjectLook& a = after.at(h);
        const bool flat = !KindOf(a.type).Has(kThreeD);
        // The difference is taken larger minus smaller, since size_t would wrap below zero: 5
        // before and 2 after give "3 point(s) taken away, 2 now".
        const size_t by = a.points > b.points ? a.points - b.points : b.points - a.points;
        std::string says = ObjectWord(h, a.type) + ": " + std::to_string(by) + " point(s) " +
                           (a.points > b.points ? "added" : "taken away") + ", " + std::to_string(a.points) + " now";
        if (a.points) says += ", the last at " + PointText(a, flat);
        out.push_back(says);
    }
}

}  // namespace

// The first record is captured by value now. Every call looks at the drawing again but compares it
// with that same first record.
std::function<void(std::vector<std::string>&)> StepChanges(const Document& doc) {
    return [&doc, before = LookAt(doc)](std::vector<std::string>& out) { DrawingChanges(before, LookAt(doc), out); };
}

}  // namespace standin
