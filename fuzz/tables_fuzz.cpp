// Fuzz target of the host's size-table reader: any text is loaded or refused
// with its error, a loaded table answers every cell, and nothing is left
// allocated. The first byte chooses the column count (1 to 16).
#include <cstdint>
#include <cstdlib>

#include "frame/Dialogs.h"
#include "host/HostClasses.h"
#include "standin/callbacks/Host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int16_t columns = static_cast<int16_t>(1 + data[0] % 16);
    standin::Host host;
    const size_t live = host.Memory().LiveAllocations();
    {
        TStream stream;
        TTable table;
        if (stream.WriteBytes(data + 1, static_cast<int32_t>(size - 1)) && table.ITable(columns) &&
            table.Load(&stream) == kTableOK) {
            for (int16_t r = -1; r <= table.RowCount(); ++r) {
                CStr31 name;
                table.GetCStr31(r, 0, name);
                for (int16_t c = -1; c <= columns; ++c) {
                    double v = 0;
                    table.GetDouble(r, c, v);
                }
            }
        }
        table.Free();
        stream.Free();
    }
    if (host.Memory().LiveAllocations() != live) std::abort();
    return 0;
}
