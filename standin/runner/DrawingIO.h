// Drawing files: the stand-in host's drawing as plain JSON (described in
// docs/drawing-format.md). Saving is deterministic, so save, load, save
// gives the same bytes; handles are not kept, structure and order are.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "standin/callbacks/Host.h"
#include "standin/toolbox/JsonReader.h"  // ReadFile, LineColumn
#include "standin/toolbox/TextSupport.h"  // Base64Encode, ValidUtf8

namespace standin {

// The name of an object type in drawing files ("line", "rect", ...);
// nullptr for a code that has no name.
const char* ObjectTypeName(int16_t type);
// The type code for a name; -1 when the name is unknown.
int ObjectTypeFromName(const std::string& name);

// Every key an object may have in a drawing file.
std::vector<std::string> ObjectKeyNames();

// Writes the host's drawing.
void SaveDrawing(const Host& host, std::ostream& out);
std::string SaveDrawingToString(const Host& host);

// Replaces the host's drawing with the one in `text`. `source` names the
// text in messages. On failure the drawing is left as it was and `error`
// reads "source:line:column: /json/pointer: what is wrong".
bool LoadDrawing(Host& host, const std::string& text, const std::string& source, std::string& error);
bool LoadDrawingFile(Host& host, const std::string& path, std::string& error);
// Whether the host's drawing, saved, loads again into a fresh host: what the
// runner writes it must read. `error` says why not.
bool DrawingReloads(const Host& host, std::string& error);

// Writes a file through a temporary file beside it and a rename, so that
// a reader never sees half a file; false with `error` set. OutputFiles
// (OutputFiles.h) does the same for several files at once.
bool WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write,
                         std::string& error);
bool SaveDrawingFile(const Host& host, const std::string& path, std::string& error);

}  // namespace standin
