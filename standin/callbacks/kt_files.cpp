// The plug-in folder and its path: what a plug-in needs to find the files
// that come with it.
#include <cstring>
#include <string>

#include "host/KTFiles.h"
#include "standin/callbacks/kt_internal.h"

using standin::Host;

namespace {
const int16_t kVolume = 1;  // the stand-in's one volume
const int16_t kNoFolder = -120;
}  // namespace

extern "C" {

int16_t KT_GetExternalsFolder(CallBackBlock* cbp, int16_t* volume, int32_t* folder) {
    KT_HOST(cbp, kNoFolder);
    std::string path = host.PlugIns().PlugInFolder();
    if (path.empty()) return kNoFolder;
    if (volume) *volume = kVolume;
    if (folder) *folder = host.PlugIns().FolderId(path);
    return 0;
}

int16_t GetFolderPath(int32_t folder, int16_t volume, int32_t, char* path) {
    Host* host = Host::Current();
    if (!path) return kNoFolder;
    path[0] = 0;
    const std::string* p = host && volume == kVolume ? host->PlugIns().FolderPath(folder) : nullptr;
    if (!p) return kNoFolder;
    if (p->size() + 1 > kFolderPathBytes) return kNoFolder;
    std::memcpy(path, p->c_str(), p->size() + 1);
    return 0;
}

}  // extern "C"
