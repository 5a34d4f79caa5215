// The drawing the stand-in host keeps: the object table, the tree of
// containers and auxiliary lists, layers, classes, units, the drawing's
// defaults and the selection. Handles are 32-bit ids shared with the host's
// memory blocks (a data object's handle is also its block's), so the
// document asks the blocks' owner to copy or drop them with the objects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/HostTypes.h"
#include "standin/document/Drawing.h"

namespace standin {

// The memory behind data objects, as the document needs it.
class DataBlocks {
public:
    virtual ~DataBlocks() = default;
    // The bytes of the block the handle names; false when it names none.
    virtual bool BlockBytes(ObjectHandle h, std::vector<uint8_t>& bytes, char& state) const = 0;
    // Makes (or replaces) the block of handle h with these bytes.
    virtual void PutBlock(ObjectHandle h, const std::vector<uint8_t>& bytes, char state) = 0;
    virtual void DropBlock(ObjectHandle h) = 0;  // nothing when there is none
};

class HitIndex;

class Document {
public:
    explicit Document(DataBlocks& blocks);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // ---- handles
    ObjectHandle NewHandleId();  // for objects and memory blocks alike
    Object* Obj(ObjectHandle h);  // nullptr when h names no live object
    const Object* Obj(ObjectHandle h) const;
    bool Alive(ObjectHandle h) const { return Obj(h) != nullptr; }
    size_t ObjectCount() const { return fObjectCount; }

    // ---- the tree
    ObjectHandle Header() const { return fHeader; }
    ObjectHandle CurrentLayer() const { return fCurrentLayer; }
    void SetCurrentLayer(ObjectHandle layer) { fCurrentLayer = layer; }
    ObjectHandle NewObject(int16_t type);  // in no container
    ObjectHandle CreateInCurrentLayer(int16_t type);  // appended to the current layer, selected
    ObjectHandle AddLayer(const std::string& name, double scale = 1.0);
    ObjectHandle FindLayer(const std::string& name) const;
    std::vector<ObjectHandle> Layers() const;
    std::vector<ObjectHandle> Members(ObjectHandle container) const;
    std::vector<ObjectHandle> AuxObjects(ObjectHandle owner) const;
    void Append(ObjectHandle h, ObjectHandle container);   // unlinks first
    void InsertBefore(ObjectHandle h, ObjectHandle before);
    void AttachAux(ObjectHandle aux, ObjectHandle owner);
    void Unlink(ObjectHandle h);
    // Links an unlinked object into parent's members (or auxiliary objects)
    // right after `after` (0: first).
    void LinkAfter(ObjectHandle h, ObjectHandle parent, bool aux, ObjectHandle after);
    void DeleteTree(ObjectHandle h);  // the object, its members and aux objects
    ObjectHandle CloneTree(ObjectHandle h);  // deep copy in no container
    // Puts a copy of o under its own handle, tree links as they are; what
    // stood under that handle goes first.
    void PutObject(const Object& o);
    CoordRect Bounds(ObjectHandle h) const;  // BoundsOf, or all zero for an object without extent

    // ---- changes, for caches that follow the drawing (the hit test's index)
    // Once watched, every object handed out for change (the non-const Obj)
    // is listed until taken; false when more were handed out than are
    // worth listing, so that anything may have changed.
    void WatchChanges() const;
    bool TakeChanged(std::vector<ObjectHandle>& out) const;
    // The hit test's index, made at its first use and kept with the
    // drawing it follows.
    HitIndex& Hits() const;

    // ---- the blocks the host made for texts and style records, by handle:
    // what each was last made from, so a block is made again only when its
    // object changed, and one left as made is known (a saved drawing leaves
    // it out). Kept with the drawing whose handles name them.
    struct MadeRecord {
        std::vector<uint8_t> record;
        std::string chars;       // a text's characters as its own block holds them
        Handle charsHandle = 0;  // that block
    };
    std::map<Handle, MadeRecord>& MadeRecords() { return fMadeRecords; }
    const std::map<Handle, MadeRecord>& MadeRecords() const { return fMadeRecords; }

    // ---- failures
    // The nth object a plug-in asks to create (KT_Create*, KT_DuplicateObject,
    // KT_PlaceSymbol; 1 = the next one) is not made and the call gives 0; 0
    // turns failures off.
    void FailNthCreation(int n) { fCreationFailCountdown = n; }
    bool NextCreationFails();
    // Creations asked for so far, failed ones included, for stepping a
    // failure through every one.
    uint64_t CreationsAsked() const { return fCreationsAsked; }

    // ---- classes: id 0 is "None"
    int32_t AddClass(const std::string& name);
    int32_t ClassId(const std::string& name) const;  // -1 when unknown
    std::string ClassName(int32_t id) const;
    const std::vector<std::string>& Classes() const { return fClasses; }

    // ---- units: one inch spans perInch * scale coordinates. Kept as set,
    // however odd: plug-ins are tried against a host that gives them odd ones.
    struct Units {
        int32_t perInch = 1;
        double scale = 1.0;
        std::string mark = "\"";  // written after a length shown in them
    };
    Units units;

    // The drawing's default attributes: what the objects plug-ins create
    // take (pen, fill, weight, colours, class) and what plug-ins that ask are
    // offered (the marker, the wall thickness). The built-in ones are a
    // fresh object's.
    struct Defaults {
        int16_t arrowStyle = 1;  // marker value 1
        int16_t arrowSize = 2;   // marker value 2
        int16_t markerValue3 = 0;
        bool markerAtStart = false, markerAtEnd = false;
        int16_t penPat = 2;
        int16_t fillPat = 0;
        int16_t lineWeight = 7;
        ObjectColor color{0, 255, 255, 0};
        int32_t classId = 0;
        int32_t wallThickness = 0;
        bool operator==(const Defaults& o) const {
            return arrowStyle == o.arrowStyle && arrowSize == o.arrowSize && markerValue3 == o.markerValue3 &&
                   markerAtStart == o.markerAtStart && markerAtEnd == o.markerAtEnd && penPat == o.penPat &&
                   fillPat == o.fillPat && lineWeight == o.lineWeight && color.fillFore == o.color.fillFore &&
                   color.fillBack == o.color.fillBack && color.penFore == o.color.penFore &&
                   color.penBack == o.color.penBack && classId == o.classId && wallThickness == o.wallThickness;
        }
        bool operator!=(const Defaults& o) const { return !(*this == o); }
        // The attributes a new object takes.
        void ApplyTo(Object& o) const {
            o.penPat = penPat;
            o.fillPat = fillPat;
            o.lineWeight = lineWeight;
            o.color = color;
            o.classId = classId;
        }
    };
    Defaults defaults;

    // ---- the symbol definitions in use, 0 for none
    struct Symbols {
        ObjectHandle active = 0;  // what new symbols are placed from
        // The one being edited; while it is, it is where new objects go
        // by default.
        ObjectHandle editing = 0;
    };
    Symbols symbols;

    // ---- the window onto the drawing (the drawing file's "view")
    class View {
    public:
        CoordPt centre{0, 0};  // the point it is centred on
        // The screen the window fills, in pixels, and its dots per inch; the
        // zoom is not kept apart: it follows from the units per pixel.
        static constexpr int16_t kLeastScreen = 16, kMostScreen = 16384;
        static constexpr int16_t kLeastDpi = 1, kMostDpi = 10000;
        int16_t ScreenWidth() const { return fScreenWidth; }
        int16_t ScreenHeight() const { return fScreenHeight; }
        int16_t DpiH() const { return fDpiH; }
        int16_t DpiV() const { return fDpiV; }
        // Either outside its range: unchanged, false.
        bool SetScreen(int16_t width, int16_t height);
        bool SetDpi(int16_t h, int16_t v);
        // Document units one screen pixel spans at the view's zoom, within
        // what drawing files accept.
        static constexpr double kFewestUnitsPerPixel = 1e-6, kMostUnitsPerPixel = 1e6;
        double UnitsPerPixel() const { return fUnitsPerPixel; }
        // Held within the range; not a number: unchanged.
        void SetUnitsPerPixel(double upp);

    private:
        double fUnitsPerPixel = 1.0;
        int16_t fScreenWidth = 800, fScreenHeight = 600;
        int16_t fDpiH = 96, fDpiV = 96;
    };
    View view;
    // The screen pixel showing p at the view's centre and zoom (v downwards,
    // the centre mid-window); far off the window it sticks at the limits.
    Point PixelOf(const CoordPt& p) const;

    // ---- selection
    std::vector<ObjectHandle> Selected() const;  // in drawing order, top level of each layer
    void DeselectAll();
    // The selected top-level objects and, in their place, each wall that is
    // not selected itself but holds a selected member.
    std::vector<ObjectHandle> SelectedAndHoldingWalls() const;

    // The grid spacing along x and y, one inch each way while sheet.grid
    // is not set.
    CoordPt GridSpacing() const;

    // ---- further drawings, for tests of plug-ins that tell drawings apart:
    // another header with its own layers, in the same object table. The
    // active drawing is the one every call sees (Header, its layers, the
    // selection, walks); only it is saved. (Drawings.cpp)
    ObjectHandle NewDrawing();  // a header with one layer, not made active
    void MakeDrawingActive(ObjectHandle header);
    // ---- the zoom and the printed page
    // Coordinates of the current layer one inch of page spans.
    double CoordsPerInch() const;
    // Screen pixels per printed pixel (1 shows the page at its size).
    double Zoom() const;
    void SetZoom(double zoom);  // not positive or not finite: unchanged

    // ---- the sheet: the printed page, the user origin and the grid
    struct Sheet {
        // The page in page coordinates (a layer's divided by its scale);
        // PageBounds gives an 11 by 8.5 inch sheet from the origin until
        // one is set.
        std::optional<CoordRect> page;
        // Where the user's coordinates start; plug-ins show positions from it.
        CoordPt userOrigin{0, 0};
        // The grid spacing along x and y (the drawing file's "grid"); 0 for
        // the default of one inch each way.
        CoordPt grid{0, 0};
        // Whether the picture shows the page, the window and the user
        // origin: once the file or a plug-in set one of them.
        bool shown = false;
    };
    Sheet sheet;
    CoordRect PageBounds() const;
    ObjectHandle DefaultContainer() const;  // the definition being edited, else the current layer

private:
    DataBlocks& fBlocks;
    std::vector<std::unique_ptr<Object>> fObjects;  // by handle id
    uint32_t fNextId = 1;
    size_t fObjectCount = 0;
    ObjectHandle fHeader = 0;
    ObjectHandle fCurrentLayer = 0;
    std::vector<std::string> fClasses;
    int fCreationFailCountdown = 0;
    std::vector<std::pair<ObjectHandle, ObjectHandle>> fDrawingLayers;  // each inactive header's current layer
    uint64_t fCreationsAsked = 0;
    mutable bool fWatching = false, fChangedOverflow = false;
    mutable std::vector<ObjectHandle> fChanged;
    mutable std::unique_ptr<HitIndex> fHits;
    std::map<Handle, MadeRecord> fMadeRecords;
    // Layers by name as a walk last found them; an entry is checked before
    // it is trusted, and the walk fills it afresh when one was stale.
    mutable std::unordered_map<std::string, ObjectHandle> fLayerByName;
};

}  // namespace standin
