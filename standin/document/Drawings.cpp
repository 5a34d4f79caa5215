// Further drawings in one document, for tests: switching which header is
// the drawing every call sees.
#include <algorithm>

#include "standin/document/Document.h"

namespace standin {

ObjectHandle Document::NewDrawing() {
    const ObjectHandle header = NewObject(kObjDrawingHeader);
    const ObjectHandle layer = NewObject(kObjLayer);
    Obj(layer)->name = "Layer-1";
    Append(layer, header);
    fDrawingLayers.emplace_back(header, layer);
    return header;
}

void Document::MakeDrawingActive(ObjectHandle header) {
    const Object* o = Obj(header);
    if (!o || o->type != kObjDrawingHeader || header == fHeader) return;
    auto it = std::find_if(fDrawingLayers.begin(), fDrawingLayers.end(),
                           [header](const std::pair<ObjectHandle, ObjectHandle>& d) { return d.first == header; });
    if (it == fDrawingLayers.end()) return;
    const ObjectHandle layer = it->second;
    *it = {fHeader, fCurrentLayer};
    fHeader = header;
    fCurrentLayer = layer;
}

}  // namespace standin
