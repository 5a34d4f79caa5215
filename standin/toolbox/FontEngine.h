// The font engine behind the font-engine calls and the port's text calls:
// DejaVu faces read with FreeType, and what a test may change about it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/KTFontEngine.h"

namespace standin {

struct FontEngineHooks {
    int16_t rasterizerFlags = TT_AVAILABLE | TT_ENABLED;
    std::set<uint8_t> leadBytes;                     // IsDBCSLeadByte answers true
    std::map<UINT, std::vector<uint8_t>> crafted;    // code -> the native outline handed back
};

// Global, as the engine is: a test that changes them resets them.
FontEngineHooks& FontHooks();
void ResetFontEngine();  // hooks to defaults, the drawing port to its first settings

size_t LiveFontEngineDCs();
size_t LiveFontEngineFonts();

// The file of a font number (1 Sans, 2 Serif, 3 Sans Mono, others Sans) in
// style bits (1 bold, 2 italic), and the package that installs it.
std::string FontFile(int16_t font, int style, std::string* package = nullptr);
// The face's name as a logical font gives it.
const char* FontFaceName(int16_t font);
// The character of a Windows-1252 byte; 0 for the five bytes it leaves out.
uint32_t Windows1252ToUnicode(uint8_t code);
// How far a line of text advances, in ems, set in the face of a font
// number and style bits: the room a viewer's font takes for it, DejaVu's
// being among the widest. The text is UTF-8, or else Windows-1252. Six
// tenths of an em a character when the face cannot be had.
double TextAdvanceEms(const std::string& text, int16_t font, int style);

}  // namespace standin
