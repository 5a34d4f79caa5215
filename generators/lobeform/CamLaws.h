// The six motion laws of a cam segment: the normalised lift s at the
// normalised position u in the segment (0 at its first point, 1 at its last).
#pragma once

#include <cstdint>

namespace lobeform {

enum {
    kUniformLaw = 1,
    kParabolicLaw = 2,
    kHarmonicLaw = 3,
    kCycloidalLaw = 4,
    kParabolicCycloidalLaw = 5,
    kHarmonicCycloidalLaw = 6,
};

double UniformLaw(const double* u);
// Its second half uses the roots rounded to 1.7071 and 0.29289, so it ends
// about 5 millionths short of 1.
double ParabolicLaw(const double* u);
double HarmonicLaw(const double* u);
double CycloidalLaw(const double* u);
double ParabolicCycloidalLaw(const double* u);
double HarmonicCycloidalLaw(const double* u);

typedef double (*CamLaw)(const double* u);
// The law of a law number; 1 and every unknown number give UniformLaw.
CamLaw LawFunction(int32_t law);

}  // namespace lobeform
