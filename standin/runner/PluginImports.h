// What a plug-in library's dynamic symbol table says it defines and what it
// needs from the process that loads it: a plug-in may need the SDK (the KT_
// calls, the toolbox calls and the host's classes) and the C and C++ runtime,
// never the stand-in's own code.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace standin {

struct DynamicImport {
    std::string name;
    std::string version;  // the version it was linked against ("GLIBC_2.2.5"), or empty
};

struct DynamicSymbols {
    std::vector<std::string> defined;  // global and weak names the library defines
    std::vector<DynamicImport> imports;
};

// Reads the library's dynamic symbol table; false with `error` when it is no
// 64-bit ELF file or has no such table.
bool ReadDynamicSymbols(const std::string& path, DynamicSymbols& out, std::string& error);

// The imports that are neither an SDK entry point (defined by the stand-in's
// toolbox, document or callbacks library, outside its own namespace) nor the
// C/C++ runtime or a sanitizer's hooks. Asks this process, which must have
// the stand-in loaded.
std::vector<std::string> ImportsBeyondSdk(const DynamicSymbols& symbols);

// `velmora imports LIB...`: 0 when every library needs only the SDK and the
// runtime (printing nothing), 1 (naming what it reaches) when one needs more,
// 2 on bad arguments.
int ImportsMain(const std::vector<std::string>& args, std::ostream& err);

}  // namespace standin
