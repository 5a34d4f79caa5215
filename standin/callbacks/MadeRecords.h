// The records plug-ins read through the handles of kinds that make one
// (Kind::record: texts, style records), kept up to date with their objects.
#pragma once

#include "host/HostTypes.h"

namespace standin {

class Host;

// Makes h's block the record its kind makes, when the object changed since
// the block was made; a block left as it was keeps whatever was written
// into it. Nothing for handles whose kind makes no record.
void RefreshMadeRecord(Host& host, Handle h);

// True when h's block is a record the host made and nothing was written
// into it since: derived from the object, so a saved drawing leaves it out
// (reading a text must not change the drawing).
bool IsMadeRecord(const Host& host, Handle h);

}  // namespace standin
