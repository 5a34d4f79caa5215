// The plug-ins loaded into the host, and the call being made to one of
// them: each call gets a fresh callback block.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "standin/callbacks/PlugIn.h"

struct CallBackBlock;

namespace standin {

class Host;
class Resources;

class PlugInRegistry {
public:
    explicit PlugInRegistry(Host& host);
    ~PlugInRegistry();
    PlugInRegistry(const PlugInRegistry&) = delete;
    PlugInRegistry& operator=(const PlugInRegistry&) = delete;

    // A library and the resource file beside it; nullptr with loadError set.
    PlugIn* Load(const std::string& path);
    std::string loadError;
    void Clear();  // unloads every plug-in

    PlugIn* Calling() const { return fCalling; }
    CallBackBlock* EnterCall(PlugIn* p);
    void LeaveCall();
    bool CheckBlock(CallBackBlock* cbp);  // a stale block is recorded as a fault

    // The resources of the plug-in being called (empty when none).
    const Resources& CurrentResources() const;

    // The plug-in folder: the calling plug-in's own, or `folderOverride`
    // when set (a test pointing the plug-ins elsewhere). Empty when neither.
    std::string folderOverride;
    std::string PlugInFolder() const;
    // Folders are named to plug-ins by ids from 1; 0 for none.
    int32_t FolderId(const std::string& path);
    const std::string* FolderPath(int32_t id) const;

private:
    Host& fHost;
    std::vector<std::unique_ptr<PlugIn>> fPlugIns;
    PlugIn* fCalling = nullptr;
    std::unique_ptr<CallBackBlock[]> fBlocks;  // two, used in turn
    uint32_t fCallSerial = 0;
    int fCallDepth = 0;
    std::vector<std::string> fFolders;  // id - 1
};

}  // namespace standin
