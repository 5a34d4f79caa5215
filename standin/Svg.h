// The drawing as an SVG picture: a plan view of every visible object (3D
// objects seen from above), one group per layer, pen and fill colours
// from the palette, line weights, text, the drawing's extent framed.
// Written as it goes, so a drawing of millions of objects never sits in
// memory as text.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "standin/Host.h"

namespace standin {

struct Rgb {
    uint8_t r, g, b;
};

// The host's 256-colour palette: a 6x6x6 colour cube from white at 0,
// then ramps of red, green, blue and grey, and black at 255.
Rgb PaletteColor(uint8_t index);

struct SvgOptions {
    int longSide = 1200;  // pixels along the picture's longer side
};

void WriteSvg(const Host& host, std::ostream& out, const SvgOptions& options = SvgOptions());
bool WriteSvgFile(const Host& host, const std::string& path, std::string& error,
                  const SvgOptions& options = SvgOptions());

}  // namespace standin
