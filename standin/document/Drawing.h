// The stand-in host's in-memory drawing: objects in containers, auxiliary
// lists, layers, classes and the drawing header. Handles are 32-bit ids
// shared with the memory-block table (a data object's handle is also the
// handle of its block).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/Geometry.h"
#include "host/HostTypes.h"
#include "host/KTWalls.h"

namespace standin {

struct Vertex {
    CoordPt p;
    int16_t type = kVertexCorner;
    int32_t radius = 0;
    bool operator==(const Vertex& o) const { return p == o.p && type == o.type && radius == o.radius; }
};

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

// One style of a text's style record: font number, style bits, size in
// drawing coordinates.
struct TextStyleEntry {
    int16_t font = 0;
    uint8_t style = 0;
    int32_t size = 0;
    bool operator==(const TextStyleEntry& o) const { return font == o.font && style == o.style && size == o.size; }
};

// A style run: its first character and the entry it is set in.
struct TextRun {
    int16_t start = 0;
    int16_t entry = 0;
    bool operator==(const TextRun& o) const { return start == o.start && entry == o.entry; }
};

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
    std::string name;
    ArrowHeads arrows;  // lines and arcs

    // geometry (meaning by type)
    std::vector<Vertex> verts;      // line (2), locus (1), polygon / polyline
    bool closed = false;            // polyshapes
    std::vector<CoordPt3> pts3;     // 3D polygon, 3D locus (1)
    CoordRect rect{0, 0, 0, 0};     // rect, oval, round rect, arc and quarter arc box, text, symbol box
    double startAngle = 0;          // arc, degrees ccw from +x
    double sweepAngle = 0;
    int32_t xDiam = 0, yDiam = 0;   // round rect
    int16_t quadrant = 1;           // quarter arc
    std::string text;               // text block, UTF-8; lines end at carriage returns
    int32_t textSize = 0;           // text: drawing coordinates; 0 fills the box
    int16_t font = 0;               // text: font number
    uint8_t textStyle = 0;          // text: style bits, 1 bold, 2 italic
    int16_t textAngle = 0;          // text: degrees about the box's centre
    uint8_t spacing = 2;            // text: half lines between baselines; 0 the style record's advance
    std::vector<TextStyleEntry> styleEntries;  // text style record
    std::vector<TextRun> runs;
    int32_t lineAdvance = 0;
    int32_t zLow = 0, zHigh = 0;    // symbol 3D box
    ObjectHandle definition = 0;    // symbol -> definition

    // symbol placement: the definition's plane mirrored across its x axis
    // when flagged, turned by angle (degrees ccw) and moved to `at`
    CoordPt3 at{0, 0, 0};
    double angle = 0;
    bool mirror = false;
    bool atFromBox = false;  // read without `at`: placed by its box, and written that way
    // a wall member's break; its placement follows from it and the wall
    struct Break {
        bool on = false;
        int32_t offset = 0;  // along the centre line from its start
        uint8_t side = 0, flip = 0;
        int32_t height = 0;
        uint8_t spare[2] = {0, 0};
    } brk;

    // wall: width and both faces' ends ([face][0 start, 1 end]); the faces
    // follow the centre line and width until one of their ends is set apart
    int32_t width = 0;
    CoordPt faces[2][2] = {{CoordPt(0, 0), CoordPt(0, 0)}, {CoordPt(0, 0), CoordPt(0, 0)}};
    bool facesOwn = false;

    // layer
    double scale = 1.0;
    int16_t projection = 0;

    // data object
    int32_t tag = 0;

    // tree links: an object is either a member of its parent's member list
    // or (isAux) in its owner's auxiliary list; prev/next link within that list
    ObjectHandle parent = 0;
    bool isAux = false;
    ObjectHandle prev = 0, next = 0;
    ObjectHandle firstMember = 0, lastMember = 0;
    ObjectHandle firstAux = 0, lastAux = 0;

    bool IsContainer() const;  // its kind holds members (kinds/Kind.h)

    // symbol definition: 0 2D, 1 3D, 2 hybrid, and its 32 by 32 one-bit
    // icon (4 bytes a row, top row first, high bit leftmost), or none
    int16_t defKind = 0;
    std::vector<uint8_t> icon;
    // light: its kind (0 directional), the plan direction it shines in
    // (radians counter-clockwise from +y), its elevation (radians above the
    // horizontal), its two switches, brightness and colour (0 to 1 each)
    struct Light {
        int16_t kind = 0;
        double direction = 0;
        double elevation = 0;
        bool on = true;
        bool shadows = false;
        double brightness = 1.0;
        double color[3] = {1.0, 1.0, 1.0};
    } light;

    // layer: the 3D view it is seen in, the identity for plan
    TransformMatrix viewMatrix = IdentityViewMatrix();
    // layer link (its layer is `definition`): how far the linked view is moved in 3D
    CoordPt3 offset3{0, 0, 0};
    static TransformMatrix IdentityViewMatrix() {
        return TransformMatrix{{{1 << 30, 0, 0}, {0, 1 << 30, 0}, {0, 0, 1 << 30}}, CoordPt3(0, 0, 0)};
    }
};

}  // namespace standin
