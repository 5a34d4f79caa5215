// The stand-in host's in-memory drawing: objects in containers, auxiliary
// lists, layers, classes and the drawing header. Handles are 32-bit ids
// shared with the memory-block table (a data object's handle is also the
// handle of its block).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "standin/document/CompactVector.h"

#include "geometry/CoordMath.h"
#include "host/HostTypes.h"
#include "host/KTWalls.h"
#include "standin/geometry/Vertex.h"

namespace standin {

// The marker of a line's or an arc's ends: which ends carry it and its
// three values as the plug-in gave them (value 1 its style, value 2 its
// size, value 3 the host keeps unread).
struct ArrowHeads {
    bool atStart = false;
    bool atEnd = false;
    int16_t style = 0;
    int16_t size = 0;
    int16_t value3 = 0;
    bool Any() const { return atStart || atEnd; }
    bool operator==(const ArrowHeads& o) const {
        return atStart == o.atStart && atEnd == o.atEnd && style == o.style && size == o.size && value3 == o.value3;
    }
    bool operator!=(const ArrowHeads& o) const { return !(*this == o); }
};

// What a kind keeps beyond the record every object has: a struct of its
// fields with their defaults, declared beside the kind's unit, which
// defines its tag (a `static const char kTag`, whose address names it).
// An object holds the data of the kinds whose fields it was given; a file
// may give any object some of them, and a turned arc becomes a polygon
// that keeps its angles, so an object may hold more than one.
struct KindData {
    explicit KindData(const char* t) : tag(t) {}
    virtual ~KindData() = default;
    virtual std::unique_ptr<KindData> Copy() const = 0;
    const char* const tag;
    std::unique_ptr<KindData> next;
};

template <class T>
struct HeldData final : KindData {
    HeldData() : KindData(&T::kTag) {}
    std::unique_ptr<KindData> Copy() const override { return std::make_unique<HeldData>(*this); }
    HeldData(const HeldData& o) : KindData(&T::kTag), value(o.value) {}
    T value{};
};

// An object's kind data, copied whole with the object.
struct KindDataList {
    KindDataList() = default;
    KindDataList(const KindDataList& o);
    KindDataList& operator=(const KindDataList& o);
    KindDataList(KindDataList&&) noexcept = default;
    KindDataList& operator=(KindDataList&&) noexcept = default;
    ~KindDataList() = default;
    std::unique_ptr<KindData> head;
};

// An object's name, which most objects leave empty: one pointer, null
// while empty, read as a std::string.
class ObjectName {
public:
    ObjectName() = default;
    ObjectName(const ObjectName& o) { Set(o.str()); }
    ObjectName(ObjectName&&) noexcept = default;
    ObjectName(std::string s) { Set(std::move(s)); }
    ObjectName(const char* s) { Set(s); }
    ObjectName& operator=(const ObjectName& o) {
        if (this != &o) Set(o.str());
        return *this;
    }
    ObjectName& operator=(ObjectName&&) noexcept = default;
    ObjectName& operator=(std::string s) {
        Set(std::move(s));
        return *this;
    }
    ObjectName& operator=(const char* s) {
        Set(s);
        return *this;
    }

    const std::string& str() const { return fText ? *fText : Empty(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return !fText; }
    std::size_t size() const { return fText ? fText->size() : 0; }
    const char* c_str() const { return str().c_str(); }
    const char* data() const { return str().data(); }

    friend bool operator==(const ObjectName& a, const ObjectName& b) { return a.str() == b.str(); }
    friend bool operator==(const ObjectName& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const std::string& a, const ObjectName& b) { return a == b.str(); }
    friend bool operator==(const ObjectName& a, const char* b) { return a.str() == b; }
    friend bool operator!=(const ObjectName& a, const ObjectName& b) { return !(a == b); }
    friend bool operator!=(const ObjectName& a, const std::string& b) { return !(a == b); }
    friend bool operator!=(const std::string& a, const ObjectName& b) { return !(a == b); }
    friend bool operator!=(const ObjectName& a, const char* b) { return !(a == b); }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    void Set(std::string s) { fText = s.empty() ? nullptr : std::make_unique<std::string>(std::move(s)); }

    std::unique_ptr<std::string> fText;
};

std::ostream& operator<<(std::ostream& out, const ObjectName& name);

// Bytes of the objects' pool in live objects and arrays (slots and all; 0
// where the pool is not used).
std::size_t PooledBytesInUse();

struct Object {
    // Taken from large pooled blocks: a drawing may hold millions of objects,
    // and one allocation (and page) each costs more than the work on them.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    ObjectHandle handle = 0;
    int16_t type = kObjNone;

    // attributes
    int16_t penPat = 2;  // 0 none, 1 white, 2 solid black, others patterns
    int16_t fillPat = 0;
    int16_t lineWeight = 7;  // mils
    ObjectColor color{0, 255, 255, 0};
    int32_t classId = 0;  // 0 = "None"
    bool locked = false;
    bool visible = true;
    bool selected = false;
    bool closed = false;  // polyshapes and 3D polygons
    ArrowHeads arrows;    // lines and arcs

    // tree links: an object is either a member of its parent's member list
    // or (isAux) in its owner's auxiliary list; prev/next link within that list
    bool isAux = false;
    ObjectHandle parent = 0;
    ObjectHandle prev = 0, next = 0;
    ObjectHandle firstMember = 0, lastMember = 0;
    ObjectHandle firstAux = 0, lastAux = 0;

    ObjectName name;

    // The geometry the host moves, turns and bounds for every kind, and all
    // that the many plain objects of a large drawing have: plan vertices
    // (line 2, locus 1, polygon / polyline), 3D points (3D polygon, 3D
    // locus, light) and the box (rectangle, oval, round rectangle, arcs,
    // text, symbol).
    CompactVector<Vertex> verts;
    CompactVector<CoordPt3> pts3;
    CoordRect rect{0, 0, 0, 0};

    bool IsContainer() const;  // its kind holds members (kinds/Kind.h)

    // A kind's own data: the object's, or the defaults when it has none.
    // Reading never makes a record: a getter leaves the object as it was.
    template <class T>
    const T& Data() const {
        if (const KindData* d = Find(&T::kTag)) return static_cast<const HeldData<T>*>(d)->value;
        static const T fresh{};
        return fresh;
    }
    // The object's own for changing, made at its defaults when it has none.
    template <class T>
    T& Edit() {
        if (KindData* d = Find(&T::kTag)) return static_cast<HeldData<T>*>(d)->value;
        auto held = std::make_unique<HeldData<T>>();
        T& value = held->value;
        held->next = std::move(fData.head);
        fData.head = std::move(held);
        return value;
    }
    template <class T>
    bool Holds() const {
        return Find(&T::kTag) != nullptr;
    }

private:
    const KindData* Find(const char* tag) const {
        for (const KindData* d = fData.head.get(); d; d = d->next.get())
            if (d->tag == tag) return d;
        return nullptr;
    }
    KindData* Find(const char* tag) {
        for (KindData* d = fData.head.get(); d; d = d->next.get())
            if (d->tag == tag) return d;
        return nullptr;
    }

    KindDataList fData;
};

}  // namespace standin
