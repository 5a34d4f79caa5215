// What a timing needs printed beside it to be read again: the processor,
// the cores the process may run on and the machine's load when it was taken.
#pragma once

#include <sched.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace bench {

// The first processor's model name, as /proc/cpuinfo gives it.
inline std::string CpuModel() {
    std::string model = "unknown processor";
    if (FILE* f = std::fopen("/proc/cpuinfo", "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, "model name", 10) == 0) {
                const char* colon = std::strchr(line, ':');
                if (!colon) continue;
                model = colon + 1 + (colon[1] == ' ');
                while (!model.empty() && (model.back() == '\n' || model.back() == ' ')) model.pop_back();
                break;
            }
        std::fclose(f);
    }
    return model;
}

// The 1, 5 and 15 minute load averages.
inline std::string LoadAverage() {
    double a = 0, b = 0, c = 0;
    std::string text = "unknown";
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf %lf %lf", &a, &b, &c) == 3) {
            char t[64];
            std::snprintf(t, sizeof t, "%.2f %.2f %.2f", a, b, c);
            text = t;
        }
        std::fclose(f);
    }
    return text;
}

// The cores this process may run on ("5" when pinned by taskset -c 5).
inline std::string AllowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return "unknown";
    std::string text;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (!CPU_ISSET(c, &set)) continue;
        int last = c;
        while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set)) ++last;
        if (!text.empty()) text += ',';
        text += std::to_string(c);
        if (last > c) text += '-' + std::to_string(last);
        c = last;
    }
    return text;
}

// One line for the top of a benchmark's output.
inline void PrintMachine(std::FILE* out = stdout) {
    std::fprintf(out, "machine: %s; cores allowed: %s; load average: %s\n", CpuModel().c_str(), AllowedCores().c_str(),
                 LoadAverage().c_str());
}

}  // namespace bench
