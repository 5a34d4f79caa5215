// The drawing as an SVG picture: a plan view of every visible object (3D
// objects seen from above), one group per layer, pen and fill colours
// from the palette, line weights, text, the drawing's extent framed.
// Written as it goes, so a drawing of millions of objects never sits in
// memory as text.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "standin/callbacks/Host.h"
#include "standin/document/SvgCanvas.h"  // PaletteColor
#include "standin/toolbox/Transcript.h"
#include "standin/document/kinds/Kind.h"  // Extent

namespace standin {

// What one use of a tool left on screen when it ended: the feedback of its
// last drag step (or all it drew, without a drag) and the data bar's last text.
struct ToolResult {
    std::string tool;
    CoordPt at{0, 0};  // where it was clicked
    std::vector<Drawn> shapes;
    std::string dataBar;
    // The place in the undo history of what the use made (from 1); 0 when
    // it made nothing the user can undo. An undo that takes it back drops
    // the use from the picture.
    size_t undoAction = 0;
};

struct SvgOptions {
    int longSide = 1200;  // pixels along the picture's longer side
    // The tools' previews are drawn dashed beneath the drawing, so what the
    // tools made stays in sight; the data bar's texts and outlines round
    // the objects left selected go over it.
    std::vector<ToolResult> results;
    bool overlay = false;
    // Framed along with the picture's own extent: the before and after
    // views of a session share one frame, so each object lies at the same
    // place and size in both.
    Extent alsoFramed;
    // alsoFramed already holds this picture's own extent: the drawing is
    // not walked again for it.
    bool alsoFramedHoldsAll = false;
};

// What the picture frames, before its margin: the visible objects, the
// overlay when asked for, the sheet when shown, and options.alsoFramed.
Extent PictureExtent(const Host& host, const SvgOptions& options = SvgOptions());

void WriteSvg(const Host& host, std::ostream& out, const SvgOptions& options = SvgOptions());
bool WriteSvgFile(const Host& host, const std::string& path, std::string& error,
                  const SvgOptions& options = SvgOptions());

}  // namespace standin
