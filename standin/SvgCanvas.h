// What the kinds draw the SVG picture with: the output, the picture's
// scale, styles and paths. Made by WriteSvg.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "standin/Host.h"
#include "standin/TextSupport.h"
#include "standin/Trim.h"

namespace standin {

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
    // that XML cannot carry dropped, bytes that are not UTF-8 read as Latin-1.
    SvgOut& Text(const std::string& s);
};

class SvgCanvas {
public:
    SvgCanvas(const Host& host, std::ostream& os) : fHost(host), fOut(os) {}

    const Host& host() const { return fHost; }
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
    void Crosses(const std::vector<XCoordPt>& pts, const Object& o, int depth);
    void Dots(const std::vector<XCoordPt>& pts, const Object& o, int depth);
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

protected:
    const Host& fHost;
    SvgOut fOut;
    double fUnitsPerPixel = 1;
    int fSymbolNesting = 0;
    void PathData(const Path& path, bool pieCentre, const XCoordPt& centre);
};

}  // namespace standin
