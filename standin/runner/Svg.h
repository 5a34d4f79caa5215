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

#include "standin/Host.h"
#include "standin/SvgCanvas.h"  // PaletteColor
#include "standin/Transcript.h"

namespace standin {

// What one use of a tool left on screen when it ended: the feedback of its
// last drag step (or all it drew, without a drag) and the data bar's last text.
struct ToolResult {
    std::string tool;
    CoordPt at{0, 0};  // where it was clicked
    std::vector<Drawn> shapes;
    std::string dataBar;
};

struct SvgOptions {
    int longSide = 1200;  // pixels along the picture's longer side
    // Drawn over the drawing in a group of their own, with outlines round
    // the objects left selected.
    std::vector<ToolResult> results;
    bool overlay = false;
};

void WriteSvg(const Host& host, std::ostream& out, const SvgOptions& options = SvgOptions());
bool WriteSvgFile(const Host& host, const std::string& path, std::string& error,
                  const SvgOptions& options = SvgOptions());

}  // namespace standin
