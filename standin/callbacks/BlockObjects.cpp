/*
 * Creates, copies and recognises drawing objects whose handle also names a memory block.
 * NewBlockObject allocates the block before it makes the object, so running out of memory leaves
 * the document untouched. CopyBlockObject builds on it, then overwrites the new object's fields
 * with the source's and cuts every container and member link.
 */
#include "standin/callbacks/BlockObjects.h"

#include <cstring>

#include "standin/callbacks/Host.h"
#include "standin/document/kinds/Kind.h"

namespace standin {

ObjectHandle NewBlockObject(Host& host, int16_t type, const std::vector<uint8_t>& bytes) {
    Block b;
    if (!host.Memory().MakeBlock(static_cast<int32_t>(bytes.size()), &b)) return 0;
    if (!bytes.empty()) std::memcpy(b.data, bytes.data(), bytes.size());
    ObjectHandle h = host.Doc().NewObject(type);
    host.Memory().PutObjectBlock(h, b);
    return h;
}

ObjectHandle CopyBlockObject(Host& host, ObjectHandle h) {
    const Object* src = host.Doc().Obj(h);
    const Block* from = host.Memory().Blk(h);
    if (!src || !from) return 0;
    std::vector<uint8_t> bytes(from->data, from->data + from->size);
    // The source block's state is captured here and set on the copy's block at the end, so the
    // copy matches the source in size, bytes and state.
    const char state = from->state;
    ObjectHandle c = NewBlockObject(host, src->type, bytes);
    if (!c) return 0;
    Object copy = *host.Doc().Obj(h);
    copy.handle = c;
    // The copy keeps the source's other fields but belongs to no container and has no members or
    // auxiliary objects of its own.
    copy.parent = copy.prev = copy.next = 0;
    copy.isAux = false;
    copy.firstMember = copy.lastMember = copy.firstAux = copy.lastAux = 0;
    *host.Doc().Obj(c) = copy;
    host.Memory().Blk(c)->state = state;
    return c;
}

bool IsLooseBlockObject(const Host& host, ObjectHandle h) {
    const Object* o = host.Doc().Obj(h);
    return o && KindOf(*o).Has(kLooseBlock);
}

}  // namespace standin
