// Files that come with the plug-ins: where the host's plug-in folder is, and
// its full path.
#pragma once

#include "host/HostTypes.h"

extern "C" {

// The folder the calling plug-in was loaded from, as a volume and a folder
// id; non-zero when there is none.
// when: any; fault: none
int16_t KT_GetExternalsFolder(CallBackBlock* cbp, int16_t* volume, int32_t* folder);

// The folder's full path as a C string in `path` (kFolderPathBytes bytes, the
// terminating 0 included); non-zero, with `path` empty, when the folder is
// unknown or its path does not fit.
int16_t GetFolderPath(int32_t folder, int16_t volume, int32_t flags, char* path);

}  // extern "C"

enum { kFolderPathBytes = 260 };
