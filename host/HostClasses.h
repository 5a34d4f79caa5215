// The host's classes that plug-ins construct, derive from and call: dialogs,
// dialog views, pop-up menus, list boxes, linked and sorted lists, streams,
// strings, key lists, the growable cell array, size tables and polygons,
// plus the toolbox calls that work on dialog windows and menus.
//
// Members marked inline here are the frame's: frame/Lists.h and
// frame/Dialogs.h define them, and the files that call them include those.
//
// Virtual methods are declared in the host's slot order; a subclass keeps the
// host's method in every slot it does not override. Where a class has a
// virtual destructor it comes after the host's slots, so the slots keep their
// positions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/HostTypes.h"
#include "host/KTEmul.h"

// Plug-ins are built with hidden visibility; the host's classes must still
// resolve against the host library and export their inline members.
#define HOST_CLASS __attribute__((visibility("default")))

// Objects of the host's classes live in the host's allocator, whoever
// creates or releases them (a plug-in, or the host releasing a plug-in's view).
#define HOST_ALLOCATED                                                \
    static void* operator new(std::size_t size) noexcept {            \
        void* p = nullptr;                                            \
        InternalAlloc(static_cast<uint32_t>(size), &p);               \
        return p;                                                     \
    }                                                                 \
    static void operator delete(void* p) noexcept {                   \
        if (p) InternalFree(p);                                       \
    }

struct DialogWindowRec;  // the host's window of a dialog
typedef DialogWindowRec* DialogWindow;
struct MenuRec;  // a pop-up's menu
typedef MenuRec* MenuRef;
struct ListRec;  // a list box's rows
typedef ListRec* ListRef;

class TDlgView;
class TPopUp;
class TList;

// ---------------------------------------------------------------- growable cell array

// Cells of a fixed size addressed by a 16-bit index from 0.
class HOST_CLASS TArrayHandler {
public:
    HOST_ALLOCATED
    explicit TArrayHandler(int16_t cellSize);
    ~TArrayHandler();
    TArrayHandler(const TArrayHandler&) = delete;
    TArrayHandler& operator=(const TArrayHandler&) = delete;

    // Copies one cell from `cell` to the end; false when not appended.
    Boolean AppendCellAndData(const void* cell);
    // The cell's address, valid until the array changes; 0 out of range.
    void* GetCellPtr(int16_t index);
    int16_t NumItems() const { return fCount; }
    void DeleteCells(int16_t count, int16_t first);

    // The frame's wrappers (frame/Lists.h).
    inline Boolean Append(const void* cell);
    inline void* Get(int16_t index);

    int16_t fCellSize;
    int16_t fCount;
    int16_t fCapacity;
    uint8_t* fCells;
};

// ---------------------------------------------------------------- strings

class HOST_CLASS CStr255 {
public:
    inline CStr255();  // frame/Dialogs.h
    // Copies at most `limit` characters into a length-prefixed string.
    void ToPStr(StringPtr out, int16_t limit = 255) const;
    void LoadIndString(int16_t list, int16_t index);
    void Set(ConstStringPtr s);
    int16_t Length() const { return fStr[0]; }

    uint8_t fStr[256];
};

class HOST_CLASS CStr31 {
public:
    inline CStr31();  // frame/Dialogs.h
    // The number with `decimals` digits after the point; with `trim` set,
    // trailing zeros (and a bare point) are dropped.
    CStr31(double value, int16_t decimals, int16_t trim);
    void ToPStr(StringPtr out, int16_t limit = 255) const;
    void Set(ConstStringPtr s);
    int16_t Length() const { return fStr[0]; }

    uint8_t fStr[32];
};

extern "C" {
// Copies a zero-terminated text into `out`, at most 31 characters (so a
// text with no terminator within 31 bytes is cut there).
void CopyC2CStr(const char* text, CStr31* out);
}
// The whole text as a number, in any locale; 0 when it is not one.
double cstr2num(const CStr31& text);

// ---------------------------------------------------------------- key list

// The keys a dialog answers to: a handle whose block starts with a signed
// 16-bit count.
class HOST_CLASS KeyList {
public:
    KeyList() : fKeys(0), fValue(-1) {}
    inline Boolean HasKeys() const;  // frame/Dialogs.h; exported by the plug-ins

    Handle fKeys;    // 0 = none
    int16_t fValue;  // -1 when constructed
};

// ---------------------------------------------------------------- dialogs

// Kinds reported by GetDialogItemInfo.
enum {
    kDialogUserItem = 0,
    kDialogButton = 4,
    kDialogCheckBox = 5,
    kDialogRadio = 6,
    kDialogPopUp = 7,
    kDialogStaticText = 8,
    kDialogEditText = 16,
};

// EditTextUpdated's second argument.
enum { kEditChanging = 1, kEditChanged = 2 };

class HOST_CLASS TDialog {
public:
    HOST_ALLOCATED
    TDialog() : fViews(nullptr), fDefaultItem(0), fWindow(nullptr), fCBP(nullptr), fQD() {}

    virtual void Free();                                    //  1 disposes of the window and the views
    virtual Boolean DoDialog();                             //  2 true when the user confirmed
    virtual void ShowWindo();                               //  3
    virtual void DisposeDialog();                           //  4
    virtual void UpdateBehind();                            //  5
    virtual void CheckUserItems();                          //  6
    virtual void DrawExtras();                              //  7
    virtual void Activate(Boolean active);                  //  8
    virtual void InitQDGlobals();                           //  9
    virtual Boolean Prep();                                 // 10 false: the dialog is not shown
    virtual Boolean ImportData();                           // 11 false: the dialog is not shown
    virtual void First();                                   // 12
    virtual void ExportData();                              // 13
    virtual Boolean AnyBadValues();                         // 14 true keeps the dialog open
    virtual void UserItemHit(int16_t item);                 // 15
    virtual void ItemHit(int16_t item);                     // 16
    virtual void CheckBoxHit(int16_t item, Boolean state);  // 17 state: the box's new setting
    virtual void RadioButtonHit(int16_t item);              // 18 already selected in its group
    virtual void PopUpHit(int16_t item, int16_t choice);    // 19
    virtual void EditTextUpdated(int16_t item, int16_t time);  // 20 kEditChanging, kEditChanged
    virtual Boolean UserItemGrayed(int16_t item);           // 21
    virtual void DrawGrayUserItem(int16_t item);            // 22
    virtual Boolean PreFilter(int16_t* item);               // 23
    virtual Boolean PostFilter(int16_t* item);              // 24
    virtual void Idle();                                    // 25
    virtual ~TDialog();

    // Item values. A get is false when the item's text does not read; the
    // third argument of a put selects the item's whole text.
    Boolean GetDlgCoord(int16_t item, int32_t& value);  // document units to coordinates
    void PutDlgCoord(int16_t item, int32_t value, Boolean select = false);
    Boolean GetDlgAngle(int16_t item, double& degrees);
    void PutDlgAngle(int16_t item, double degrees, Boolean select = false);
    Boolean GetDlgDouble(int16_t item, double& value);
    void PutDlgDouble(int16_t item, double value, Boolean select = false);
    Boolean GetDlgLong(int16_t item, int32_t& value);
    void PutDlgLong(int16_t item, int32_t value, Boolean select = false);
    Boolean GetDlgWord(int16_t item, int16_t& value);
    void PutDlgWord(int16_t item, int16_t value, Boolean select = false);
    Boolean GetDlgString(int16_t item, StringPtr text);
    void PutDlgString(int16_t item, ConstStringPtr text, Boolean select = false);
    Boolean GetDlgChkRadio(int16_t item);
    void PutDlgChkRadio(int16_t item, Boolean on);

    // Radio buttons first..last form a group with `selected` on; returns the
    // group's 0-based index.
    int16_t AddRadioGroup(int16_t first, int16_t last, int16_t selected);
    // The selected item of a group, -1 for none.
    int16_t SelectedRadioButton(int16_t group);
    void AddPopUp(TPopUp* popUp);
    void AddList(TList* list);
    inline void AddView(TDlgView* view);  // frame/Dialogs.h; exported by the plug-ins
    // `list`: a string list of per-item help texts, 0 for none.
    void SetHelpView(int16_t item, int16_t list = 0);
    void RedrawItem(int16_t item);
    void GrayItem(int16_t item, Boolean gray);
    void Update();
    // Clears the item's typed-into flag.
    void InitEdText(int16_t item);
    Boolean ItemWasEdited(int16_t item);

    TArrayHandler* fViews;   // TDlgView* cells; the dialog owns the views
    int16_t fDefaultItem;    // the item the Return key presses
    KeyList fKeys;
    DialogWindow fWindow;
    CallBackBlock* fCBP;
    QDGlobals fQD;           // the arrow, once InitQDGlobals has run
};

class HOST_CLASS TVLDialog : public TDialog {
public:
    TVLDialog() {}

    void Free() override;
    void ShowWindo() override;
    void DisposeDialog() override;
    void UpdateBehind() override;
    void InitQDGlobals() override;

    // False when the calling plug-in has no dialog `id` or it does not have
    // `itemCount` items.
    Boolean IVLDialog(int16_t id, int16_t itemCount, CallBackBlock* cbp);

    UnitsRecord fUnits;
};

// A view drawn in a user item of a dialog.
class HOST_CLASS TDlgView {
public:
    HOST_ALLOCATED
    TDlgView() : fWindow(nullptr), fItem(0), fWidth(0), fHeight(0), fSetting(0) {}

    virtual void Free();                     // 1
    virtual void Draw();                     // 2
    virtual void Gray();                     // 3
    virtual void DoMouseDown(Point where);   // 4 where: view coordinates
    virtual ~TDlgView();

    Boolean IDlgView(DialogWindow window, int16_t item);
    // Puts the drawing origin at the view's lower-left corner.
    void KT_SetUserOrigin();

    DialogWindow fWindow;
    int16_t fItem;
    int16_t fWidth;   // pixels
    int16_t fHeight;
    int32_t fSetting;
    Rect fBox;        // the item's box in the dialog
};

// A pop-up menu on a dialog item; entries are 1-based.
class HOST_CLASS TPopUp {
public:
    HOST_ALLOCATED
    TPopUp() : fWindow(nullptr), fItem(0), fLabelItem(0), fMenuId(0), fChoice(0), fVisible(1), fMenu(nullptr) {}

    virtual void Free();                      // 1
    virtual int16_t DoIt();                   // 2 lets the user choose; the entry, 0 for none
    virtual void NewChoice(int16_t choice);   // 3
    virtual void Draw();                      // 4
    virtual void Resize();                    // 5
    virtual void SetChoice(int16_t choice);   // 6
    virtual ~TPopUp();

    // The entries come from menu resource `menuId`; false without one.
    Boolean IPopUp(DialogWindow window, int16_t item, int16_t labelItem, int16_t menuId, int16_t options);
    Boolean AppendItem(ConstStringPtr text);
    // after = 0 puts the entry first.
    Boolean InsertItem(ConstStringPtr text, int16_t after);
    void DeleteItem(int16_t entry);
    void SetItemText(int16_t entry, ConstStringPtr text);
    void GetItemText(int16_t entry, StringPtr text);
    int16_t CountItems() const;
    int16_t GetNumItems() const { return CountItems(); }
    int16_t GetChoice() const { return fChoice; }
    void Show(Boolean visible);
    MenuRef Menu() const { return fMenu; }

    DialogWindow fWindow;
    int16_t fItem;
    int16_t fLabelItem;
    int16_t fMenuId;
    int16_t fChoice;
    Boolean fVisible;
    MenuRef fMenu;
};

// A list box on a dialog's user item: rows of fixed-size cells.
class HOST_CLASS TList {
public:
    HOST_ALLOCATED
    TList() : fCBP(nullptr), fWindow(nullptr), fItem(0), fRowHeight(0), fCellSize(0), fMaxRows(0), fOptions(0),
              fSelFlags(0), fList(nullptr) {}

    virtual void Free();                               //  1
    virtual void Click(Point where) = 0;               //  2 the subclass's
    virtual Boolean Build() = 0;                       //  3 the subclass's
    virtual void _Draw();                              //  4
    virtual void _Activate(Boolean active);            //  5
    virtual void DoCheckBox(int16_t row);              //  6
    virtual void DoDoubleClick(int16_t row);           //  7 hands the row's cell to slot 9
    virtual void DoSingleClick(int16_t row);           //  8 hands the row's cell to slot 10
    virtual void RowDoubleClicked(const void* cell);   //  9 the subclass's
    virtual void RowSingleClicked(const void* cell);   // 10 the subclass's
    virtual ~TList();

    Boolean IList(CallBackBlock* cbp, DialogWindow window, int16_t item, int16_t rowHeight, int16_t cellSize,
                  int16_t maxRows, int16_t options);
    // Appends `count` empty rows; the first new row, -1 when none fit.
    int16_t AddRows(int16_t count);
    void DeleteAllRows();
    int16_t NumRows() const;
    Boolean SetCell(int16_t row, const void* data);
    Boolean GetCell(int16_t row, void* data) const;
    // With selection flag 128 set, selecting a row deselects the others.
    void SelectRow(int16_t row, Boolean on);
    // The first selected row from `from` on, -1 for none.
    int16_t NextSelected(int16_t from) const;

    CallBackBlock* fCBP;
    DialogWindow fWindow;
    int16_t fItem;
    int16_t fRowHeight;
    int16_t fCellSize;
    int16_t fMaxRows;
    int16_t fOptions;
    uint8_t fSelFlags;
    ListRef fList;
};

// ---------------------------------------------------------------- linked lists

// A node holds the data pointer first, then the links.
struct TLinkNode {
    void* fData;
    TLinkNode* fNext;
    TLinkNode* fPrev;
};

// A doubly linked list of untyped pointers with a current position.
class HOST_CLASS TLinkedList {
public:
    HOST_ALLOCATED
    TLinkedList() : fHead(nullptr), fTail(nullptr), fCurrent(nullptr), fSpare(nullptr) {}

    virtual void Free();  // 1 releases the nodes, not the data
    // 2: the order of a sorted list; a plain list never asks.
    virtual int16_t Compare(void* a, void* b);
    virtual ~TLinkedList();

    // False when the list cannot be set up (no memory).
    Boolean ILinkedList();
    // Insert after / before the current node (with none current: at the end /
    // at the start); the new node becomes current. False without memory.
    Boolean InsertAfter(void* data);
    Boolean InsertBefore(void* data);
    // Unlinks the current node; the one after it becomes current.
    void Remove();
    // Makes the node at a 0-based position current and returns the position;
    // -1 and none current when there is no such node.
    int32_t SetPos(int32_t index);
    // Step; false, with the current node unchanged, when there is none to go to.
    Boolean Next();
    Boolean Previous();
    int32_t Count() const;

    // The frame's inline members (frame/Lists.h).
    inline void ToStart();
    inline void ToEnd();
    inline Boolean Empty() const;
    inline void* Get() const;

    TLinkNode* fHead;
    TLinkNode* fTail;
    TLinkNode* fCurrent;
    TLinkNode* fSpare;  // kept from ILinkedList so the first insertion cannot fail

protected:
    Boolean Link(void* data, TLinkNode* before);
};

// Compare(a, b): 0 when a comes before b, 1 when they are equal, 2 after.
enum { kCompareBefore = 0, kCompareEqual = 1, kCompareAfter = 2 };

class HOST_CLASS TSortedList : public TLinkedList {
public:
    TSortedList() : fOrdered(0) {}

    void Free() override;                       // 1
    int16_t Compare(void* a, void* b) override;  // 2 by address unless overridden

    Boolean ISortedList();
    // At its place in Compare order, after any equal elements; with the
    // ordering flag clear, first. The new node becomes current.
    Boolean Insert(void* data);
    // Makes current the first element that `data` does not come after, or the
    // last one when it comes after all; true when that element is equal.
    Boolean Find(void* data);

    Boolean fOrdered;  // set by ISortedList
};

// ---------------------------------------------------------------- streams

// A stream of bytes over a memory buffer.
class HOST_CLASS TStream {
public:
    HOST_ALLOCATED
    TStream() : fData(nullptr), fSize(0), fCapacity(0), fPos(0) {}

    virtual void Free();                                 //  1 releases the buffer
    virtual int32_t GetSize();                           //  2
    virtual Boolean SetSize(int32_t size);               //  3
    virtual int32_t GetPos();                            //  4
    virtual Boolean SetPos(int32_t pos);                 //  5
    virtual Boolean SkipBytes(int32_t count);            //  6
    virtual void ToStart();                              //  7
    virtual void ToEnd();                                //  8
    virtual Boolean AtEnd();                             //  9
    virtual int32_t ReadBytes(void* out, int32_t count);  // 10 the number read
    virtual Boolean UnReadBytes(int32_t count);          // 11
    virtual ~TStream();

    // Appends at the position, growing the stream; false without memory.
    Boolean WriteBytes(const void* data, int32_t count);

    uint8_t* fData;
    int32_t fSize;
    int32_t fCapacity;
    int32_t fPos;
};

// A stream over a file's contents, read whole when it is opened.
class HOST_CLASS TFileStream : public TStream {
public:
    TFileStream() : fFile(0) {}

    void Free() override;

    // `path` is a full path, length-prefixed; either separator is accepted.
    // 0 when opened, else a file error.
    int16_t Open(ConstStringPtr path, int16_t volume);
    void Close();

    int32_t fFile;  // 0 when no file is open
};

enum { kFileNotFound = -43, kFileIOError = -36, kFileNoMemory = -108 };

// ---------------------------------------------------------------- size tables

// What a table's load and reads give: 0 is success; a load's error number
// is the index of its text in the plug-in's table alerts.
typedef int16_t TableErr;
enum : TableErr {
    kTableOK = 0,
    kTableBadUnits = 1,      // no units line first, or a unit negative or not finite
    kTableBadName = 2,       // a row name empty or over 31 bytes
    kTableTooManyCells = 3,  // a row with more cells than the table has columns
    kTableTooManyRows = 4,   // over kTableMaxRows rows
    kTableBadLine = 5,       // a line over kTableMaxLine bytes, or a control byte
    kTableTooLarge = 6,      // a file over kTableMaxBytes bytes
    kTableNoMemory = 7,      // no memory, or no column count set
    kTableNoCell = 8,        // a read: no such cell, or it holds no number
};
enum { kTableMaxRows = 1000, kTableMaxLine = 1024, kTableMaxBytes = 256 * 1024 };

// Rows of a name and numbers read from a text file (docs/size-tables.md).
class HOST_CLASS TTable {
public:
    HOST_ALLOCATED
    TTable() : fColumns(0), fRows(0), fUnit(1.0), fCells(nullptr) {}

    // 1: `columns` counts the name column; false when the table cannot be used.
    virtual Boolean ITable(int16_t columns);
    virtual void Free();  // 2 releases the rows
    virtual ~TTable();

    // Reads the whole stream from its start; on an error the table is empty.
    TableErr Load(TStream* stream);
    // Column 0 only: the row's name.
    TableErr GetCStr31(int16_t row, int16_t column, CStr31& text);
    // Columns 1 and up; fails on an empty or unreadable cell.
    TableErr GetDouble(int16_t row, int16_t column, double& value);
    int16_t RowCount() const { return fRows; }
    double Unit() const { return fUnit; }  // table units per inch

    int16_t fColumns;
    int16_t fRows;
    double fUnit;
    uint8_t* fCells;  // per row: the name (32 bytes), then per value column a flag byte and 8 bytes
};

class HOST_CLASS TSimpleTable : public TTable {
public:
    TSimpleTable() {}
};

// ---------------------------------------------------------------- polygons

// A polyshape of the drawing seen as a polygon.
class HOST_CLASS TVLPolygon {
public:
    TVLPolygon(CallBackBlock* cbp, ObjectHandle h) : fCBP(cbp), fHandle(h) {}

    // Replaces the vertices by a closed regular polygon of `sides` corners
    // about `centre` whose apothem is `size`, the first corner `degrees`
    // counter-clockwise from +x. False when the shape is not changed.
    Boolean MakeRegular(const CoordPt& centre, int16_t sides, double size, double degrees);

    CallBackBlock* fCBP;
    ObjectHandle fHandle;

    // ---- the polygon as a path: vertices 1..n, segment i from vertex i to
    // vertex i + 1 (a closed polygon's segment n back to vertex 1). Indexes
    // are cyclic: 0 is n, -1 is n - 1, n + 1 is 1.
    int32_t CountVertices() const;
    Boolean IsClosed() const;
    int32_t CyclicIndex(int32_t i) const;  // into 1..n; 0 without vertices
    CoordPt VertexAt(int32_t i) const;     // (0, 0) without vertices
    // The start of the segment nearest p; ties go to the lower index. 0 when
    // there is no segment.
    int32_t NearestSegStart(const CoordPt& p) const;
    // v's signed length along segment i's direction.
    double ScalarProjection(const XCoordPt& v, int32_t i) const;
    // Renumbers a closed polygon so that vertex i becomes vertex 1, in the
    // drawing; false (nothing changes) for an open one.
    Boolean Rotate(int32_t i);
    // Length along the path from vertex 1 to p's foot on the nearest segment.
    double PathLengthFromStart(const CoordPt& p) const;
    // The sum of the sides; the closing side only when closed.
    double GetPolyLength() const;
    // ---- offsets. One sign rule for every shape: a positive distance is
    // outside a closed shape and left of the direction of an open one.
    // Drops repeated consecutive points (and a last one repeating the first
    // on a closed shape) from the object itself.
    void RemoveDuplicateVertices();
    // The signed distance from pt to the nearest edge (0 on the outline).
    double Offset(const CoordPt& pt);
    // A new object of the same type and closed flag, every edge moved by d,
    // vertices where the moved edges meet, edges the move turns round
    // dropped, vertex types kept; 0 when the shape would vanish. A closed
    // shape gives its offset region: parts that meet merged, slits of no
    // width gone, an enclosed gap a hole (attached to the object); when the
    // region comes apart, a group (in the current layer) of one object a
    // part.
    ObjectHandle OffsetPoly(double d);
    // The outline as feedback lines.
    void DrawCoordPoly();

    // ---- turning
    // The sum of the signed turns at every vertex in degrees, the turn back
    // over the closing side included even when the shape is open: 360 for a
    // simple outline run counter-clockwise, -360 clockwise. Repeated points
    // are passed over; 0 with fewer than three distinct points.
    double TurnsThroughDeg() const;
    // ---- a path built vertex by vertex. Appends a vertex to the shape and
    // keeps the wrapper's length current, so that GetPolyLength costs nothing
    // however long the path grows. Changes made to the shape other than
    // through this wrapper are not seen by the length it keeps.
    Boolean KT_AddVertex(const CoordPt& p, int16_t vertexType, int32_t radius);

    double fLength = 0;         // the sides' sum, when fLengthKept
    Boolean fLengthKept = 0;
};

// A polyline: the polygon's members serve it, curve vertices included.
class HOST_CLASS TVLPolyline : public TVLPolygon {
public:
    TVLPolyline(CallBackBlock* cbp, ObjectHandle h) : TVLPolygon(cbp, h) {}

    // ---- the polyline's control points as a path (the polygon's
    // GetPolyLength serves it as it stands).
    // The polygon's path length to p's foot, rounded to a whole length.
    int32_t PathLengthFromStart(const CoordPt& p) const;
    // The point of vertex i + 1 and of vertex i - 1 (indexes cyclic).
    CoordPt NextControlPoint(int32_t i) const;
    CoordPt PriorControlPoint(int32_t i) const;
};

// ---------------------------------------------------------------- offsets of boxes and arcs

// A rectangle as bounds; positive distances are outside.
class HOST_CLASS TVLRect {
public:
    explicit TVLRect(const CoordRect& bounds) : fBounds(bounds) {}

    // The signed distance from pt to the outline.
    double Offset(const CoordPt& pt) const;
    // A new rectangle with each side moved out by d; 0 when it would vanish.
    ObjectHandle OffsetRec(CallBackBlock* cbp, double d) const;

    CoordRect fBounds;
};

// A rounded rectangle: bounds and corner diameters.
class HOST_CLASS TVLRRect {
public:
    TVLRRect(const CoordRect& bounds, int32_t xDiam, int32_t yDiam) : fBounds(bounds), fXDiam(xDiam), fYDiam(yDiam) {}

    double Offset(const CoordPt& pt) const;  // as the bounding rectangle's
    // Bounds out by d and diameters by 2d (not below 0); 0 when it would vanish.
    ObjectHandle OffsetRRect(CallBackBlock* cbp, double d) const;
    // The outline as feedback: four sides and four corner arcs.
    void DrawCoordRRect(CallBackBlock* cbp) const;

    CoordRect fBounds;
    int32_t fXDiam;
    int32_t fYDiam;
};

// An arc as the host holds it: its frame, radii and angles (degrees,
// counter-clockwise from +x). Positive distances are away from the centre.
class HOST_CLASS TVLArc {
public:
    TVLArc(CallBackBlock* cbp, ObjectHandle h);

    Boolean RadiiEqual() const { return fXRadius == fYRadius; }
    // |pt - centre| - radius, for a circular arc.
    double Offset(const CoordPt& pt) const;
    // A new concentric arc of radius r + d, same angles; 0 when it would
    // vanish or the arc is not circular.
    ObjectHandle OffsetArc(double d) const;

    CallBackBlock* fCBP;
    ObjectHandle fHandle;
    CoordRect fFrame;
    XCoordPt fCentre;
    double fXRadius;
    double fYRadius;
    double fStartAngle;
    double fSweepAngle;

    // ---- extending to a boundary. `end` names an end: 0 the one at the
    // start angle, 1 the one the sweep reaches. A point whose coordinates
    // are both kNoExtendCoord is "no point".
    // True when pt lies within the host's hit tolerance of the arc; then
    // *end is the end nearer pt along the arc (ties give 0).
    Boolean Picked(const XCoordPt& pt, uint8_t* end) const;
    // Where the ellipse, continued past that end, first meets the
    // boundary's outline, short of coming round to the other end; no point
    // when it meets nothing there.
    CoordPt NearestExtendPt(CallBackBlock* cbp, ObjectHandle boundary, uint8_t end) const;
    // Of two points, the one the arc continued past that end reaches
    // first; no point stands for none.
    CoordPt MinExtendPt(const CoordPt& found, const CoordPt& best, uint8_t end) const;
    // Moves that end of the arc object to pt's angle on its ellipse, the
    // other end staying; no point (or pt at the other end's angle) leaves
    // the arc as it is.
    void Extend2(const CoordPt& pt, uint8_t end);
};

// "No point" of the extension members: both coordinates this value.
const int32_t kNoExtendCoord = 2147483647;
inline bool IsNoExtendPoint(const CoordPt& p) { return p.x == kNoExtendCoord && p.y == kNoExtendCoord; }

// A quarter arc as its box and quadrant (1 to 4, counter-clockwise from +x).
class HOST_CLASS TVLQArc {
public:
    TVLQArc(const CoordRect& bounds, int16_t quadrant) : fBounds(bounds), fQuadrant(quadrant) {}

    // A new arc object in the current layer: the 90 degree arc of the
    // ellipse the quarter arc lies on, from (quadrant - 1) * 90 degrees.
    // Only the geometry: attributes and place are the caller's. 0 when it
    // cannot be made.
    ObjectHandle ArcFromQArc(CallBackBlock* cbp) const;

    CoordRect fBounds;
    int16_t fQuadrant;
};

// The path a tool walks along an object: a line or polygon is itself; any
// other shape with an outline gives a new polygon beside it (flag 1) which
// the caller deletes; an object without an outline comes back as it is.
ObjectHandle ConvertObjToPolygon(CallBackBlock* cbp, ObjectHandle h, int16_t flag);

// ---------------------------------------------------------------- toolbox calls on dialogs and menus

extern "C" {

// The item's kind (kDialog...), its control handle and its box.
void GetDialogItemInfo(DialogWindow window, int16_t item, int16_t* kind, Handle* control, Rect* box);
void SetControlSetting(Handle control, int16_t value);
int16_t GetControlSetting(Handle control);
// 255 makes the control inactive, 0 active again.
void HighlightControl(Handle control, int16_t hilite);
void SetDialogItemText(Handle control, ConstStringPtr text);
void GetDialogItemText(Handle control, Str255 text);
void SelectDialogText(DialogWindow window, int16_t item, int16_t start, int16_t end);
void HideDialogEntry(DialogWindow window, int16_t item);
void ShowDialogEntry(DialogWindow window, int16_t item);
// Texts that replace ^0 to ^3 in static items.
void SetAlertTexts(ConstStringPtr t0, ConstStringPtr t1, ConstStringPtr t2, ConstStringPtr t3);
void DisableMenuEntry(MenuRef menu, int16_t entry);
void EnableMenuEntry(MenuRef menu, int16_t entry);

}  // extern "C"

// ---------------------------------------------------------------- list boxes and dialogs from code

extern "C" {

// A click at `where` (dialog coordinates) in the list: the row under it is
// selected (alone, with selection flag 128). True when the click was the
// second of a double click.
Boolean ListClick(ListRef list, Point where, int16_t modifiers);
// The first selected row from `from` on; -1 for none.
int16_t ListNextSelected(ListRef list, int16_t from);
// The row's rectangle in dialog coordinates; empty for no such row.
void ListCellRect(ListRef list, int16_t row, Rect* r);
// Copies the row's cell into `data` (at most *length bytes; *length becomes
// the bytes copied); false for no such row.
Boolean ListGetCellData(ListRef list, int16_t row, void* data, int16_t* length);
// Presses OK from code: AnyBadValues runs as for the button, and the dialog
// closes confirmed when it finds nothing wrong.
void ConfirmDialog(DialogWindow window);

}  // extern "C"

// ---------------------------------------------------------------- ranges

// True when value lies between the two ends, in either order, ends included.
inline Boolean InclusiveBetween(int32_t value, int32_t end1, int32_t end2) {
    return end1 <= end2 ? end1 <= value && value <= end2 : end2 <= value && value <= end1;
}
