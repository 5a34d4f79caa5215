// The terrain manager: the command cycle, and its side of the terrain data
// object. The byte image itself is DTMStore's; the host's object and block
// DTMHost's; the commands are LandCommands' and TINCommands'.
#include "terrain/LandMgr.h"

#include <cstring>

#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "terrain/commands/AreaVolume.h"
#include "terrain/commands/Filter3DPolys.h"
#include "terrain/commands/LandCommands.h"
#include "terrain/commands/TINCommands.h"
#include "terrain/commands/TerrainDialogs.h"
#include "terrain/commands/TerrainLayers.h"
#include "terrain/store/DTMHost.h"
#include "terrain/store/DTMStore.h"

namespace {

enum : int16_t {
    kMenuCreateTIN = 1,
    kMenuChangeTIN = 2,
    kMenuTINSettings = 3,
    kMenuTINViewOptions = 4,
    kMenuShowTIN = 5,
    kMenuDTM2DisplayAreaAndVol = 6,
    kMenuFloatObjects = 7,
    kMenuDeleteTIN = 8,
    kMenuFilter3DPolys = 9,
};

enum : int32_t {
    kResultChanged = 0,
    kResultUnchanged = 1,
    kResultNoSuchItem = 5,
    kLandLowMemory = 0x10010,
    kLandWrongHost = 0x120000,
};

int32_t ClassOf(int32_t status) { return status >> 16; }

// The result of a command that failed; a cancel is not reported.
int32_t FailedResult(int32_t* err) {
    if (ClassOf(*err) == 5) *err = 0;
    return kResultUnchanged;
}

// The product this plug-in was made for: the full product, version 7.
bool RightHost(CallBackBlock* cbp) {
    int16_t kind = 999, major = 0, minor = 0;
    KT_GetHostInfo(cbp, &kind, &major, &minor);
    return kind == 1 && major == 7;
}

// The items that keep away from the terrain data: no load, save or report.
bool RunWithoutTINs(CallBackBlock* cbp, int16_t item, int32_t* result) {
    Boolean changed = false;
    if (item == kMenuFilter3DPolys) {
        // A dialog that could not be made or filled is told.
        const int32_t status = Filter3DPolys(cbp, &changed);
        if (ClassOf(status) == 4) ReportTINStatus(cbp, status);
    } else {
        const bool option = IsKeyDown(kOptionKey);
        if (option && item == kMenuDeleteTIN) DeleteAllDTMInfo(cbp, &changed);
        else if (option && item == kMenuFloatObjects) {
            const int32_t status = LandCmd::EditElevs(MakeLandContext(cbp, nullptr));
            changed = status == 0;
            // A dialog that could not be made is told; a cancel or an empty selection is not.
            if (ClassOf(status) == 4) ReportTINStatus(cbp, status);
        } else {
            return false;
        }
    }
    *result = changed ? kResultChanged : kResultUnchanged;
    return true;
}

// Runs one item on the drawing's TINs; *err is its status.
int32_t RunItem(const TLandContext& ctx, int16_t item, int32_t* err) {
    switch (item) {
        case kMenuCreateTIN:
            // A create that fails takes back what it drew.
            *err = LandCmd::CreateTINorDiffTIN(ctx);
            return *err ? FailedResult(err) : kResultChanged;
        case kMenuChangeTIN:
        case kMenuTINSettings:
        case kMenuTINViewOptions: {
            TTIN* tin = nullptr;
            *err = LandCmd::GetDesiredTIN(ctx, &tin, item == kMenuChangeTIN ? kPromptRebuild : kPromptSettings);
            if (!*err && item == kMenuChangeTIN) {
                *err = TINCmd::ChangeTIN(ctx, tin);
            } else if (!*err) {
                int16_t depth = 0;
                const int16_t selector = item == kMenuTINSettings ? kSelSettings : kSelViewOptions;
                *err = TINCmd::ChangeTINSettingsOrViewOptions(ctx, tin, selector, &tin->fParams, &depth);
            }
            // A failed redraw puts the drawing and the TIN back as they were.
            if (*err) return FailedResult(err);
            TINCmd::ShowTINLayers(ctx, tin);
            return kResultChanged;
        }
        case kMenuShowTIN:
            LandCmd::ShowTIN(ctx);  // showing changes only the view
            return kResultUnchanged;
        case kMenuDTM2DisplayAreaAndVol:
        case kMenuFloatObjects: {
            int32_t out = 1;
            *err = item == kMenuFloatObjects ? LandCmd::FloatObjects(ctx, &out) : LandCmd::AreaAndVolume(ctx, &out);
            return *err ? FailedResult(err) : out;
        }
        case kMenuDeleteTIN:
            *err = LandCmd::DeleteTIN(ctx, nullptr);
            return *err ? FailedResult(err) : kResultChanged;
        default:
            return kResultNoSuchItem;
    }
}

// The commands that store the TINs themselves, while a failed store can
// still take back what they drew.
bool StoresItsOwnTINs(int16_t item) {
    return item == kMenuCreateTIN || item == kMenuChangeTIN || item == kMenuTINSettings || item == kMenuTINViewOptions;
}

enum : int32_t {
    kLoadNoMemList = 0x1000B,
    kLoadListInit = 0xC0001,
    kLoadNoList = 0xC0004,
};

// The non-zero entries of the list, in list order.
int32_t CollectTINs(const TTINSet& set, TArr<TTIN*>* out) {
    TLinkedListIter it(set.fTINList);
    for (void* p = it.First(); it.More(); p = it.Next())
        if (p && !out->Push(static_cast<TTIN*>(p))) return kErrDTMNoMemImage;
    return 0;
}

}  // namespace

int32_t TLandMgr::GetAllTINInfoFromDrawing() {
    FreeAllTINs();
    TLinkedList* list = new TLinkedList;
    if (!list) return kLoadNoMemList;
    if (!list->ILinkedList()) {
        delete list;
        return kLoadListInit;
    }
    fTINs.fTINList = list;
    int32_t status = 0;
    ObjectHandle header = KT_GetDrawingHeader(fCBP);
    if (!header) status = kErrDTMNoHeader;
    else if (ObjectHandle data = KT_FindDataObject(fCBP, header, kDTMTag)) status = ReadAllData(data);
    if (status) FreeAllTINs();
    return status;
}

int32_t TLandMgr::ReadAllData(ObjectHandle data) {
    TLinkedList* list = fTINs.fTINList;
    if (!list) return kLoadNoList;
    const int32_t size = HandleBlockSize(data);
    if (GetMemoryError() || size < 0) return kErrDTMBlockSize;
    TDTMUnits units;
    int32_t status = DTMGetUnits(fCBP, &units);
    if (status) return status;
    // Nothing below calls the host's memory, so the block stays in place.
    const uint8_t* bytes = static_cast<const uint8_t*>(HandleData(data));
    if (!bytes) return kErrDTMBlockSize;
    TArr<TTIN*> read;
    status = DTMReadBlock(bytes, static_cast<size_t>(size), units, &read);
    if (status) return status;  // the reader freed what it made

    const int32_t before = list->Count();
    for (int32_t i = 0; i < read.Count(); ++i) {
        list->ToEnd();
        if (list->InsertAfter(read[i])) continue;
        // Take back what went in, then free every TIN of this read: none
        // is left half-listed, none is lost.
        while (list->Count() > before && list->SetPos(before) == before) list->Remove();
        DTMFreeTINs(&read);
        return kErrDTMAppendTIN;
    }
    return 0;
}

int32_t TLandMgr::AttachDataToDrawing(ObjectHandle data, int32_t* offset) {
    TArr<TTIN*> tins;
    int32_t status = CollectTINs(fTINs, &tins);
    TDTMUnits units;
    if (!status) status = DTMGetUnits(fCBP, &units);
    if (status) return status;
    if (!data) {
        int64_t size = 0;
        status = DTMBlockSize(tins.Data(), tins.Count(), units, &size);
        if (!status) *offset = static_cast<int32_t>(size);
        return status;
    }
    TDTMImage image;
    status = DTMBuildImage(tins.Data(), tins.Count(), units, &image);
    if (status) return status;
    const int32_t blockSize = HandleBlockSize(data);
    uint8_t* bytes = static_cast<uint8_t*>(HandleData(data));
    if (GetMemoryError() || !bytes || blockSize < image.Size()) return kErrDTMTooBig;
    // The host's own first bytes are left as they are.
    std::memcpy(bytes + kDTMHeaderSize, image.Data() + kDTMHeaderSize,
                static_cast<size_t>(image.Size() - kDTMHeaderSize));
    *offset = image.Size();
    return 0;
}

int32_t TLandMgr::SaveAllTINs() {
    TArr<TTIN*> tins;
    int32_t status = CollectTINs(fTINs, &tins);
    if (status) return status;
    return DTMSaveToDrawing(fCBP, tins.Data(), tins.Count());
}

int32_t DeleteAllDTMInfo(CallBackBlock* cbp, Boolean* changed) {
    *changed = false;
    ObjectHandle header = KT_GetDrawingHeader(cbp);
    if (!header) return kErrDTMDeleteNoHeader;
    ObjectHandle data = KT_FindDataObject(cbp, header, kDTMTag);
    if (!data) {
        KT_PostNoteAlert(cbp, kLandStrings, 38);
        return 0;
    }
    if (KT_Confirm(cbp, kLandStrings, 36, 0) && KT_Confirm(cbp, kLandStrings, 37, 0)) {
        KT_DeleteAuxObject(cbp, data, header);
        *changed = true;
    }
    return 0;
}

int32_t TLandMgr::Run(MenuMessage* message) { return DoInterface(message); }

int32_t TLandMgr::DoInterface(MenuMessage* message) {
    const int16_t item = message ? message->fItem : 0;
    int32_t err = HostEnoughMemory() ? 0 : kLandLowMemory;
    int32_t result = kResultUnchanged;
    int32_t notice = 0;
    if (!err && RunWithoutTINs(fCBP, item, &result)) return result;

    if (!err && !RightHost(fCBP)) err = kLandWrongHost;
    if (!err) err = GetAllTINInfoFromDrawing();
    if (!err) {
        TLandContext ctx = MakeLandContext(fCBP, &fTINs);
        ctx.notice = &notice;
        if (StoresItsOwnTINs(item)) {
            ctx.saveTINs = [](void* env) { return static_cast<TLandMgr*>(env)->SaveAllTINs(); };
            ctx.saveEnv = this;
        }
        err = LandCmd::ValidateTINs(ctx);
        if (!err) {
            AddClasses(fCBP, &ctx.classes);
            result = RunItem(ctx, item, &err);
        }
    }
    if (result == kResultChanged && !err && !StoresItsOwnTINs(item)) err = SaveAllTINs();
    // What a command that succeeded left out is told once it is saved.
    if (!err) err = notice;
    FreeAllTINs();
    if (err) ReportTINStatus(fCBP, err);
    return result;
}

