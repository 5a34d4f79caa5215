/*
 * Checks that a plug-in library needs nothing from its host beyond the SDK and the C/C++ runtime.
 * ReadDynamicSymbols loads the whole file, checks that it is 64-bit ELF and maps each version-need
 * index to its name. It then reads the first dynamic symbol table into defined names and imports,
 * taking each import's version by the symbol's position. ImportsBeyondSdk passes runtime versions
 * and toolchain and sanitizer hooks, then asks this process's dynamic linker which loaded file
 * defines each remaining name. ImportsMain runs both over each path.
 */
#include "standin/runner/PluginImports.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>

namespace standin {

namespace {

// Versions of the C and C++ runtime libraries.
const char* const kRuntimeVersions[] = {"GLIBC_", "GLIBCXX_", "CXXABI_", "GCC_"};

// Unversioned hooks the toolchain and the sanitizers add to every library.
const char* const kToolchainHooks[] = {"__gmon_start__", "_ITM_deregisterTMCloneTable", "_ITM_registerTMCloneTable",
                                       "__cxa_finalize", "_Jv_RegisterClasses"};
const char* const kSanitizerPrefixes[] = {"__asan_", "__ubsan_", "__lsan_", "__sanitizer_", "__odr_asan"};

// The stand-in libraries that carry the SDK.
const char* const kSdkLibraries[] = {"libvelmora_toolbox.so", "libvelmora_document.so", "libvelmora_callbacks.so"};

// The C and C++ runtime and the sanitizers' runtimes, by file: a sanitizer
// build links a plug-in's memcpy or sincos to the sanitizer's own, which
// carries no version.
const char* const kRuntimeLibraries[] = {"libc.so",    "libm.so",     "libstdc++.so", "libgcc_s.so", "ld-linux",
                                         "libasan.so", "libubsan.so", "liblsan.so",   "libclang_rt."};

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

std::string Basename(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// __cxa_demangle returns a malloc'd buffer when status is 0. A C name fails to demangle and comes
// back as given, and freeing the null pointer then does nothing.
std::string Demangled(const std::string& name) {
    int status = 0;
    char* text = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && text ? text : name;
    std::free(text);
    return out;
}

// Whether this process finds the name in the SDK's libraries (outside the
// stand-in's own namespace) or in the runtime's.
bool IsSdkOrRuntime(const std::string& name) {
    // RTLD_DEFAULT looks the name up in the process's global scope; dladdr then names the file the
    // address lies in.
    void* address = dlsym(RTLD_DEFAULT, name.c_str());
    Dl_info info;
    if (!address || !dladdr(address, &info) || !info.dli_fname) return false;
    const std::string file = Basename(info.dli_fname);
    // Runtime files match by prefix, so versioned names such as libc.so.6 count.
    for (const char* lib : kRuntimeLibraries)
        if (StartsWith(file, lib)) return true;
    bool sdkLibrary = false;
    for (const char* lib : kSdkLibraries) sdkLibrary = sdkLibrary || file == lib;
    return sdkLibrary && Demangled(name).find("standin::") == std::string::npos;
}

}  // namespace

bool ReadDynamicSymbols(const std::string& path, DynamicSymbols& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    // A path that cannot be opened reads as empty and fails the size check below as not an ELF
    // file.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Checks off against the size before subtracting, so off + size never overflows; each read
    // below is checked with fits first.
    auto fits = [&](uint64_t off, uint64_t size) { return off <= bytes.size() && size <= bytes.size() - off; };
    Elf64_Ehdr eh;
    if (!fits(0, sizeof eh)) {
        error = "not an ELF file";
        return false;
    }
    std::memcpy(&eh, bytes.data(), sizeof eh);
    // The entry size must match Elf64_Shdr and the whole table must lie in the file, so section(i)
    // stays in bounds for any i under e_shnum.
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
        eh.e_shentsize != sizeof(Elf64_Shdr) || !fits(eh.e_shoff, uint64_t{eh.e_shnum} * sizeof(Elf64_Shdr))) {
        error = "not a 64-bit ELF file";
        return false;
    }
    auto section = [&](size_t i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, bytes.data() + eh.e_shoff + i * sizeof sh, sizeof sh);
        return sh;
    };
    auto text = [&](const Elf64_Shdr& strings, uint64_t at) -> std::string {
        // strnlen stops at the string table's end, so a string without its NUL is cut there.
        if (at >= strings.sh_size) return "";
        const char* s = bytes.data() + strings.sh_offset + at;
        return std::string(s, strnlen(s, strings.sh_size - at));
    };
    // The versions the library needs, by the index its symbols name them with.
    std::map<uint16_t, std::string> versionNames;
    Elf64_Shdr versym{};  // sh_size 0 when the library has none
    for (size_t i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh = section(i);
        if (sh.sh_type == SHT_GNU_versym && fits(sh.sh_offset, sh.sh_size)) versym = sh;
        if (sh.sh_type != SHT_GNU_verneed || sh.sh_link >= eh.e_shnum || !fits(sh.sh_offset, sh.sh_size)) continue;
        Elf64_Shdr strings = section(sh.sh_link);
        if (!fits(strings.sh_offset, strings.sh_size)) continue;
        uint64_t need = 0;
        // Verneed entries, one per needed library, are chained by vn_next and their Vernaux
        // entries by vna_next, each offset relative to the entry before. sh_info and the section
        // size bound the walk, and a zero offset ends a chain.
        for (size_t files = 0; files < sh.sh_info && need + sizeof(Elf64_Verneed) <= sh.sh_size; ++files) {
            Elf64_Verneed vn;
            std::memcpy(&vn, bytes.data() + sh.sh_offset + need, sizeof vn);
            uint64_t aux = need + vn.vn_aux;
            for (size_t k = 0; k < vn.vn_cnt && aux + sizeof(Elf64_Vernaux) <= sh.sh_size; ++k) {
                Elf64_Vernaux va;
                std::memcpy(&va, bytes.data() + sh.sh_offset + aux, sizeof va);
                // The top bit of a version index marks it hidden, so only the low 15 bits key the
                // map, as they do when looked up below.
                versionNames[va.vna_other & 0x7fff] = text(strings, va.vna_name);
                if (va.vna_next == 0) break;
                aux += va.vna_next;
            }
            if (vn.vn_next == 0) break;
            need += vn.vn_next;
        }
    }
    for (size_t i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh = section(i);
        if (sh.sh_type != SHT_DYNSYM) continue;
        // Only the first dynamic symbol table is read; a malformed one ends the search with the
        // error below.
        if (sh.sh_link >= eh.e_shnum || !fits(sh.sh_offset, sh.sh_size)) break;
        Elf64_Shdr strings = section(sh.sh_link);
        if (!fits(strings.sh_offset, strings.sh_size)) break;
        for (uint64_t off = 0, index = 0; off + sizeof(Elf64_Sym) <= sh.sh_size; off += sizeof(Elf64_Sym), ++index) {
            Elf64_Sym sym;
            std::memcpy(&sym, bytes.data() + sh.sh_offset + off, sizeof sym);
            int bind = ELF64_ST_BIND(sym.st_info);
            std::string name = text(strings, sym.st_name);
            // Local symbols and unnamed entries, such as the null symbol at index 0, are skipped.
            if ((bind != STB_GLOBAL && bind != STB_WEAK) || name.empty()) continue;
            // A symbol with a section index is one the library defines; only undefined ones are
            // imports.
            if (sym.st_shndx != SHN_UNDEF) {
                out.defined.push_back(name);
                continue;
            }
            DynamicImport import{name, ""};
            // The version table holds one 2-byte entry per symbol, in the same order. Without one,
            // sh_size is 0 and the import stays unversioned.
            if ((index + 1) * 2 <= versym.sh_size) {
                uint16_t v;
                std::memcpy(&v, bytes.data() + versym.sh_offset + index * 2, 2);
                auto found = versionNames.find(v & 0x7fff);
                if (found != versionNames.end()) import.version = found->second;
            }
            out.imports.push_back(import);
        }
        return true;
    }
    error = "has no dynamic symbol table";
    return false;
}

std::vector<std::string> ImportsBeyondSdk(const DynamicSymbols& symbols) {
    std::vector<std::string> beyond;
    for (const DynamicImport& import : symbols.imports) {
        bool allowed = false;
        // Each rule ORs into allowed: a runtime version prefix, a toolchain hook by exact name, or
        // a sanitizer prefix. Only what none of them allows costs a lookup in this process.
        for (const char* v : kRuntimeVersions) allowed = allowed || StartsWith(import.version, v);
        for (const char* h : kToolchainHooks) allowed = allowed || import.name == h;
        for (const char* p : kSanitizerPrefixes) allowed = allowed || StartsWith(import.name, p);
        // Reported as the demangled name with "@version" when the import has one.
        if (!allowed && !IsSdkOrRuntime(import.name))
            beyond.push_back(Demangled(import.name) + (import.version.empty() ? "" : "@" + import.version));
    }
    return beyond;
}

int ImportsMain(const std::vector<std::string>& args, std::ostream& err) {
    if (args.empty()) {
        err << "usage: velmora imports LIBRARY...\n";
        return 2;
    }
    int status = 0;
    for (const std::string& path : args) {
        DynamicSymbols symbols;
        std::string error;
        // An unreadable library is reported and sets status 1, but the rest are still checked; 2
        // is only for an empty argument list.
        if (!ReadDynamicSymbols(path, symbols, error)) {
            err << path << ": " << error << "\n";
            status = 1;
            continue;
        }
        std::vector<std::string> beyond = ImportsBeyondSdk(symbols);
        if (beyond.empty()) continue;
        err << path << ": needs more than the SDK and the C/C++ runtime:\n";
        for (const std::string& name : beyond) err << "  " << name << "\n";
        status = 1;
    }
    return status;
}

}  // namespace standin
