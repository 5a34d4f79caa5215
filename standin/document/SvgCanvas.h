// What the kinds draw the SVG picture with: the output, the picture's
// scale, styles and paths. Made by WriteSvg.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "standin/document/Document.h"
#include "standin/document/Trim.h"
#include "standin/document/kinds/Kind.h"
#include "standin/toolbox/TextSupport.h"

namespace standin {

struct Rgb {
    uint8_t r, g, b;
};

// The host's 256-colour palette: a 6x6x6 colour cube from white at 0,
// then ramps of red, green, blue and grey, and black at 255.
Rgb PaletteColor(uint8_t index);

// A pattern's colour as #rrggbb: 0 is none (false), 1 the background
// colour, 2 and the dashed pens (negative) the foreground colour, the bit
// patterns an even mix of the two.
bool PatternColor(int16_t pat, uint8_t fore, uint8_t back, std::string& out);

class SvgOut : public ChunkedOut {
public:
    explicit SvgOut(std::ostream& os) : ChunkedOut(os) {}
    SvgOut& operator<<(const char* s) {
        fBuf += s;
        return *this;
    }
    SvgOut& operator<<(const std::string& s) {
        fBuf += s;
        return *this;
    }
    SvgOut& operator<<(char c) {
        fBuf += c;
        return *this;
    }
    SvgOut& Int(int64_t v) {
        AppendInt(v);
        return *this;
    }
    // Up to three decimals, no trailing zeros: enough for a plan view.
    SvgOut& Num(double v);
    // XML text: the five special characters escaped, control characters
    // that XML cannot carry dropped (U+FFFE and U+FFFF too), bytes that are
    // not UTF-8 read as Latin-1.
    SvgOut& Text(const std::string& s);
    static void AppendText(std::string& out, const std::string& s);  // the same, onto out

    // When what was written from `start` (a Written() count) is one unfilled
    // path without markers, and the path written just before it ends there,
    // at the same depth and with the same attributes, its data becomes one
    // more subpath of that path (up to kJoinedPathsMax of them).
    void JoinPath(uint64_t start);
    // A flush leaves the end of a path still open to joining in the buffer.
    void MaybeFlush();

private:
    uint64_t fRunEnd = UINT64_MAX;  // where the path open to joining ends
    std::string fRunTail;           // its closing quote, attributes and end
    size_t fRunIndent = 0;
    size_t fRunCount = 0;
};

// Drawings of this many objects and more draw runs of like paths as one
// path each: millions of elements would make a picture no viewer opens.
constexpr size_t kPathsJoinedFrom = 50000;
constexpr size_t kJoinedPathsMax = 1000;
constexpr uint64_t kPlacedBytesMax = uint64_t{32} << 20;

class SvgCanvas {
public:
    SvgCanvas(const Document& host, std::ostream& os) : fHost(host), fOut(os) {}

    const Document& host() const { return fHost; }  // the drawing drawn
    SvgOut& out() { return fOut; }
    double UnitsPerPixel() const { return fUnitsPerPixel; }

    double StrokeWidth(int16_t mils) const;
    void Indent(int depth);
    // Attributes that differ from the layer's defaults.
    void Style(const Object& o, bool fillable);
    void ClassAttr(const Object& o);
    void Pt(double x, double y);  // "x -y": the drawing's y grows upwards
    // The pen's colour; false when the object has no pen.
    bool PenColor(const Object& o, std::string& out) const;
    // The outline as a path; a pie is closed through centre.
    void WritePath(const Object& o, const Path& p, bool pie, const XCoordPt& centre, int depth);
    void WriteObject(const Object& o, int depth);  // the object, or its points or box when it draws nothing
    // A cross of a fixed size on the picture at each point, halfPixels each way.
    void Crosses(const std::vector<XCoordPt>& pts, const Object& o, int depth, double halfPixels = 4);
    // A round dot at each of the object's points, twice its line weight across.
    void Dots(const Object& o, int depth);
    // The fill attributes: a solid fill at kFillOpacity, a bit pattern as
    // the hatch HatchId names (defined once at the picture's top): lines of
    // the foreground colour over the background at kHatchTint.
    void Fill(const Object& o);
    static std::string HatchId(const Object& o);
    static constexpr const char* kFillOpacity = "0.5";
    static constexpr const char* kHatchTint = "0.3";
    // The id of the arrowhead marker for the object's end (start or end).
    std::string ArrowMarker(const Object& o, bool atStart);
    // The marker-start and marker-end attributes of its arrowheads, if it
    // has any and a pen to draw them.
    void ArrowMarkers(const Object& o);
    // An unstroked, unfilled copy of the path that carries only its arrowheads.
    void MarkersAlong(const Object& o, const Path& p, int depth);
    // Instances being drawn within instances, outermost first.
    int SymbolNesting() const { return fSymbolNesting; }
    void EnterSymbol() { ++fSymbolNesting; }
    void LeaveSymbol() { --fSymbolNesting; }

    // A label's box as drawn, its corners in turn round it.
    using LabelBox = std::array<XCoordPt, 4>;
    // Labels may not pile up: false when the box overlaps a label already
    // drawn (the caller then leaves it out and it is counted), else the
    // box is taken. Boxes that only touch do not overlap. Only boxes in
    // the picture's own coordinates count: not inside a placed symbol.
    bool ClaimLabel(const LabelBox& box);
    // Loci as dots: in a drawing of thousands of survey points, where
    // crosses would read as a pattern.
    bool lociAsDots = false;
    int placedDepth = 0;  // how many placed symbols' transforms the output is inside
    // A placed symbol's drawing goes between these two.
    void EnterPlacement() {
        if (placedDepth++ == 0) fPlacedFrom = fOut.Written();
    }
    void LeavePlacement() {
        if (--placedDepth == 0) fPlacedBytes += PlacingNow();
    }
    // Instances within instances multiply: once placed symbols have drawn
    // kPlacedBytesMax, a symbol is drawn as its box instead, and counted,
    // so a small file cannot make a picture without end.
    bool MayPlace() const {
        return fPlacedBytes + (placedDepth > 0 ? PlacingNow() : 0) < kPlacedBytesMax;
    }
    size_t symbolsBoxed = 0;
    bool joinPaths = false;  // runs of like paths are drawn as one (SvgOut::JoinPath)
    size_t labelsLeftOut = 0;

protected:
    const Document& fHost;  // the host's drawing
    // The labels drawn, and where to find them: a grid of cells a few
    // pixels wide, each listing the labels whose bounds reach into it.
    struct Label {
        LabelBox box;
        Extent bounds;
        uint64_t seen = 0;  // the last query that tested it
    };
    std::vector<Label> fLabels;
    std::unordered_map<uint64_t, std::vector<uint32_t>> fLabelCells;
    uint64_t fLabelQueries = 0;
    std::vector<std::string> fClassAttrs;  // by class id: its data-class attribute, once written
    SvgOut fOut;
    double fUnitsPerPixel = 1;
    int fSymbolNesting = 0;
    uint64_t fPlacedBytes = 0;  // written inside placed symbols, those being drawn aside
    uint64_t fPlacedFrom = 0;   // where the outermost one being drawn began
    // Joined paths can take back what was written: never below zero.
    uint64_t PlacingNow() const { return fOut.Written() > fPlacedFrom ? fOut.Written() - fPlacedFrom : 0; }
    void PathData(const Path& path, bool pieCentre, const XCoordPt& centre);
    void DrawObject(const Object& o, int depth);
};

}  // namespace standin
