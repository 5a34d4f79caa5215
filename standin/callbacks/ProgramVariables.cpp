#include "standin/callbacks/ProgramVariables.h"

#include <cstring>

namespace standin {
namespace {

// What the stand-in answers, with the values a new host starts with.
const std::pair<int16_t, int16_t> kKnown[] = {
    {55, 0},  // how curves turn into polygons
};

}  // namespace

ProgramVariables::ProgramVariables() {
    for (const auto& k : kKnown) fValues[k.first] = k.second;
}

bool ProgramVariables::Get(int16_t selector, void* bytes) const {
    auto it = fValues.find(selector);
    if (it == fValues.end()) return false;
    std::memcpy(bytes, &it->second, sizeof it->second);
    return true;
}

bool ProgramVariables::Set(int16_t selector, const void* bytes) {
    auto it = fValues.find(selector);
    if (it == fValues.end()) return false;
    std::memcpy(&it->second, bytes, sizeof it->second);
    sets.emplace_back(selector, it->second);
    return true;
}

int16_t ProgramVariables::Value(int16_t selector) const {
    auto it = fValues.find(selector);
    return it == fValues.end() ? 0 : it->second;
}

}  // namespace standin
