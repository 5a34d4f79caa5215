/*
 * Each law takes u by pointer and returns the lift fraction, and LawFunction picks one by number.
 * The two blended laws are plain averages of two others. Every law gives 0 at u = 0.
 */
#include "generators/lobeform/CamLaws.h"

#include <cmath>

#include "frame/Geometry.h"

namespace lobeform {

double UniformLaw(const double* u) { return *u; }

double ParabolicLaw(const double* u) {
    const double v = *u;
    // Both branches give 0.5 at u = 0.5: 2·0.25 here, and −2·(−1.2071)·0.20711 below.
    if (v <= 0.5) return 2.0 * v * v;
    return -2.0 * (v - 1.7071) * (v - 0.29289);
}

double HarmonicLaw(const double* u) { return 0.5 - std::cos(kPi * *u) / 2.0; }

double CycloidalLaw(const double* u) {
    const double a = 2.0 * kPi * *u;
    return (a - std::sin(a)) * 0.5 / kPi;
}

double ParabolicCycloidalLaw(const double* u) { return (ParabolicLaw(u) + CycloidalLaw(u)) / 2.0; }

double HarmonicCycloidalLaw(const double* u) { return (HarmonicLaw(u) + CycloidalLaw(u)) / 2.0; }

CamLaw LawFunction(int32_t law) {
    switch (law) {
        case kParabolicLaw: return ParabolicLaw;
        case kHarmonicLaw: return HarmonicLaw;
        case kCycloidalLaw: return CycloidalLaw;
        case kParabolicCycloidalLaw: return ParabolicCycloidalLaw;
        case kHarmonicCycloidalLaw: return HarmonicCycloidalLaw;
        default: return UniformLaw;
    }
}

}  // namespace lobeform
