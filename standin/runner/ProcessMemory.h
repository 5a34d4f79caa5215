// How the velmora program's allocator treats freed memory. A run makes large
// temporaries one after another (the reader's structures, a TIN's arrays,
// growing arrays copied to their next size); memory handed back to the
// system and taken again is faulted in afresh, page by page, which on some
// machines costs far more than the work done in it.
#pragma once

namespace standin {

// From now on freed memory stays in the process for later allocations: no
// block gets a mapping of its own (unmapped again when freed) and the heap's
// top is never trimmed. For a program that runs one job and exits: its
// resident size never shrinks, so its peak is its high-water mark.
void KeepFreedMemory();

}  // namespace standin
