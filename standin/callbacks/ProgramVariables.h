// The host's program variables: settings a plug-in reads and changes by
// selector. The stand-in knows a few selectors, each a 16-bit value; every
// change is kept in order so a test can see what a command did.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace standin {

class ProgramVariables {
public:
    ProgramVariables();

    // Copy the value into or out of two bytes in host order; false for an
    // unknown selector.
    bool Get(int16_t selector, void* bytes) const;
    bool Set(int16_t selector, const void* bytes);

    int16_t Value(int16_t selector) const;  // 0 for an unknown selector

    std::vector<std::pair<int16_t, int16_t>> sets;  // every Set, in order

private:
    std::map<int16_t, int16_t> fValues;
};

}  // namespace standin
