/*
 * Loads plug-in libraries, owns them, and brackets each call into one. Load opens the library and
 * finds its main, its kind mark and an optional resource file beside it; it refuses the library
 * with loadError when any step fails. EnterCall and LeaveCall keep a call depth and the plug-in
 * being called. The outermost call gets the next serial and the next of two alternating blocks,
 * which CheckBlock compares against. Folder ids are positions in a list that only grows, so an id
 * stays the same for the registry's life.
 */
#include "standin/callbacks/PlugInRegistry.h"

#include <dlfcn.h>

#include <cstdio>

#include "standin/callbacks/Host.h"
#include "standin/toolbox/DialogDriver.h"

namespace standin {

PlugInRegistry::PlugInRegistry(Host& host) : fHost(host), fBlocks(new CallBackBlock[2]) {
    // Serial 0 matches fCallSerial only before the first call.
    for (int i = 0; i < 2; ++i) fBlocks[i] = CallBackBlock{&host, 0};
}

PlugInRegistry::~PlugInRegistry() = default;

void PlugInRegistry::Clear() { fPlugIns.clear(); }

PlugIn* PlugInRegistry::Load(const std::string& path) {
    loadError.clear();
    // RTLD_NOW resolves every symbol at load, so unresolved symbols fail here rather than
    // mid-call.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        loadError = path + ": cannot be loaded: " + dlerror();
        return nullptr;
    }
    void* entry = dlsym(lib, "main");
    if (!entry) {
        loadError = path + ": exports no main";
        dlclose(lib);
        return nullptr;
    }
    const void* mark = dlsym(lib, kPlugInKindSymbol);
    // A library without the mark gets kind 0, which is refused just below.
    int32_t kind = mark ? *static_cast<const int32_t*>(mark) : 0;
    if (kind != kPlugInKindMenu && kind != kPlugInKindTool) {
        loadError = path + ": declares neither a menu command nor a tool (no " kPlugInKindSymbol " of 1 or 2)";
        dlclose(lib);
        return nullptr;
    }
    // The file name after the last slash with ".so" dropped: "/p/Ruler.so" gives "Ruler". With no
    // slash, npos + 1 wraps to 0 and the whole path is kept.
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0) name.resize(name.size() - 3);
    // The last three characters are dropped whatever they are: "/p/Ruler.so" gives
    // "/p/Ruler.rsrc.json".
    std::string rsrcPath = path.substr(0, path.size() - 3) + ".rsrc.json";
    Resources res;
    // The file is only opened to test that it exists; a missing resource file is allowed, but one
    // that fails to load refuses the library.
    if (FILE* f = std::fopen(rsrcPath.c_str(), "r")) {
        std::fclose(f);
        if (!res.Load(rsrcPath)) {
            loadError = res.error;
            dlclose(lib);
            return nullptr;
        }
    }
    fPlugIns.push_back(std::make_unique<PlugIn>(fHost, name, path, lib, entry, std::move(res), kind));
    return fPlugIns.back().get();
}

CallBackBlock* PlugInRegistry::EnterCall(PlugIn* p) {
    fHost.MakeCurrent();
    // A call made from inside another (a mode event during a drag) shares its block.
    if (fCallDepth++ > 0) return &fBlocks[fCallSerial % 2];
    fCalling = p;
    // Alternate between two blocks so that a plug-in keeping an old one is caught.
    CallBackBlock* b = &fBlocks[++fCallSerial % 2];
    b->host = &fHost;
    b->serial = fCallSerial;
    return b;
}

void PlugInRegistry::LeaveCall() {
    // An unmatched LeaveCall does nothing; fCalling is cleared only when the outermost call ends.
    if (fCallDepth > 0 && --fCallDepth == 0) fCalling = nullptr;
}

bool PlugInRegistry::CheckBlock(CallBackBlock* cbp) {
    if (!cbp || cbp->host != &fHost || cbp->serial != fCallSerial) {
        fHost.Fault("host called with a callback block that is not the current call's");
        return false;
    }
    return true;
}

const Resources& PlugInRegistry::CurrentResources() const {
    static const Resources none;
    // Resources set up by the dialog driver for a test come before the calling plug-in's own.
    if (const Resources* test = fHost.Dialogs().TestResources()) return *test;
    return fCalling ? fCalling->Res() : none;
}

std::string PlugInRegistry::PlugInFolder() const {
    if (!folderOverride.empty()) return folderOverride;
    if (!fCalling) return std::string();
    const std::string& path = fCalling->Path();
    size_t slash = path.find_last_of('/');
    // A library path with no slash gives the folder ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

int32_t PlugInRegistry::FolderId(const std::string& path) {
    for (size_t i = 0; i < fFolders.size(); ++i)
        if (fFolders[i] == path) return static_cast<int32_t>(i + 1);
    fFolders.push_back(path);
    return static_cast<int32_t>(fFolders.size());
}

const std::string* PlugInRegistry::FolderPath(int32_t id) const {
    if (id < 1 || static_cast<size_t>(id) > fFolders.size()) return nullptr;
    return &fFolders[static_cast<size_t>(id) - 1];
}

}  // namespace standin
