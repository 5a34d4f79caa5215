/*
 * Builds the record blocks of kinds that make one, and tells whether a block is still what was
 * built. For each handle, the document's MadeRecords entry remembers the last record and character
 * text built and the handle of the character block. RefreshMadeRecord rewrites a block only when
 * the freshly built bytes differ from the remembered ones or the block is gone. IsMadeRecord
 * compares the block against the remembered record.
 */
#include "standin/callbacks/MadeRecords.h"

#include <cstring>
#include <string>
#include <vector>

#include "standin/callbacks/Host.h"
#include "standin/document/kinds/Kind.h"

namespace standin {
namespace {

bool Same(const Block* b, const uint8_t* bytes, size_t size) {
    // A missing block never matches; a size of 0 skips memcmp.
    return b && static_cast<size_t>(b->size) == size && (size == 0 || std::memcmp(b->data, bytes, size) == 0);
}

void PutBytes(standin::Memory& mem, Handle h, const std::vector<uint8_t>& bytes) {
    Block nb;
    nb.size = static_cast<int32_t>(bytes.size());
    nb.data = GuardedAlloc(bytes.size());
    if (!bytes.empty()) std::memcpy(nb.data, bytes.data(), bytes.size());
    mem.PutObjectBlock(h, nb);
}

}  // namespace

void RefreshMadeRecord(Host& host, Handle h) {
    const Object* o = host.Doc().Obj(h);
    if (!o || !KindOf(*o).record) return;
    const Kind& kind = KindOf(*o);
    standin::Memory& mem = host.Memory();
    Document::MadeRecord& made = host.Doc().MadeRecords()[h];
    if (kind.recordChars) {
        std::string chars = kind.recordChars(*o);
        // A rebuild also happens when the character block has gone, even if the text is unchanged.
        if (chars != made.chars || !mem.Blk(made.charsHandle)) {
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(chars.data());
            if (made.charsHandle && mem.Blk(made.charsHandle) && !Same(mem.Blk(made.charsHandle), bytes, chars.size()))
                mem.FreeBlock(made.charsHandle);
            made.charsHandle = mem.NewHostBlock(bytes, static_cast<int32_t>(chars.size()));
            made.chars.swap(chars);
        }
    }
    // Built after the characters are settled, so the record is given the current character handle.
    std::vector<uint8_t> record = kind.record(*o, made.chars, made.charsHandle);
    if (record != made.record || !mem.Blk(h)) {
        PutBytes(mem, h, record);
        made.record.swap(record);
    }
}

bool IsMadeRecord(const Host& host, Handle h) {
    const Object* o = host.Doc().Obj(h);
    if (!o || !KindOf(*o).record) return false;
    const auto& made = host.Doc().MadeRecords();
    auto it = made.find(h);
    // An entry with an empty remembered record counts as not made.
    return it != made.end() && !it->second.record.empty() &&
           Same(host.Memory().Blk(h), it->second.record.data(), it->second.record.size());
}

}  // namespace standin
