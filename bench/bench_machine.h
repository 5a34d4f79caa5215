// The machine a figure was measured on: its processor model and how busy
// it was (the load average), printed beside the times so a reader can
// tell a quiet run from a run on a shared machine.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

// "model name" from /proc/cpuinfo; "unknown" where there is none.
inline std::string CpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 10, "model name") != 0) continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos) break;
        const size_t from = line.find_first_not_of(" \t", colon + 1);
        return from == std::string::npos ? "unknown" : line.substr(from);
    }
    return "unknown";
}

// The 1, 5 and 15 minute load averages, as /proc/loadavg gives them.
inline std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    if (!(in >> one >> five >> fifteen)) return "unknown";
    return one + " " + five + " " + fifteen;
}

inline void PrintMachine(std::FILE* out) {
    std::fprintf(out, "cpu: %s; load average: %s\n", CpuModel().c_str(), LoadAverage().c_str());
}

}  // namespace bench
