// Lights: making one, and the object variables a plug-in reads and sets on
// it through a variable block.
#pragma once

#include <cstring>

#include "host/HostTypes.h"

// Light kinds (variable 55).
enum { kLightDirectional = 0, kLightPoint = 1, kLightSpot = 2 };

// Object variables of a light: its kind (a 16-bit value), the plan
// direction it shines in (radians counter-clockwise from the page's +y) and
// its elevation (radians above the horizontal), both doubles.
enum { kVarLightKind = 55, kVarLightDirection = 57, kVarLightElevation = 58 };

// The value of an object variable: what it holds says `fType`, and the
// value sits at the start of `fData`. The host fills the type when it
// answers a get; a set must carry the variable's own type.
struct TVariableBlock {
    enum { kShort = 1, kReal = 2 };
    int16_t fType;
    int16_t fReserved[3];
    uint8_t fData[16];

    void SetShort(int16_t v) {
        fType = kShort;
        std::memset(fData, 0, sizeof fData);
        std::memcpy(fData, &v, sizeof v);
    }
    void SetReal(double v) {
        fType = kReal;
        std::memset(fData, 0, sizeof fData);
        std::memcpy(fData, &v, sizeof v);
    }
    int16_t Short() const {
        int16_t v;
        std::memcpy(&v, fData, sizeof v);
        return v;
    }
    double Real() const {
        double v;
        std::memcpy(&v, fData, sizeof v);
        return v;
    }
};
static_assert(sizeof(TVariableBlock) == 24, "variable block layout");

// A light's colour: red, green and blue from 0 to 1, each a double in the
// first eight bytes of a 10-byte slot.
struct TLightColor {
    uint8_t fSlot[3][10];

    void Set(int i, double v) {
        std::memset(fSlot[i], 0, sizeof fSlot[i]);
        std::memcpy(fSlot[i], &v, sizeof v);
    }
    double Get(int i) const {
        double v;
        std::memcpy(&v, fSlot[i], sizeof v);
        return v;
    }
};
static_assert(sizeof(TLightColor) == 30, "light colour layout");

extern "C" {

// A new light at `position` in the current layer, selected; `on` and
// `castsShadows` are its two switches, brightness and each colour component
// 0 to 1 (value: a kind, brightness or component outside). 0 when none was made.
// when: any; fault: address, value
ObjectHandle KT_CreateLight(CallBackBlock* cbp, const CoordPt3* position, int16_t kind, Boolean on, double brightness,
                            const TLightColor* color, Boolean castsShadows);
// Lights offer variables 55, 57 and 58; false for any other object (kind)
// or variable (value). Handle 0 is a fault here too.
// when: any; fault: address, handle, kind, value
Boolean KT_GetObjectVariable(CallBackBlock* cbp, ObjectHandle h, int16_t variable, TVariableBlock* value);
// As KT_GetObjectVariable; a light's kind cannot be set, and a direction or
// elevation takes a finite real (value), else false.
// when: any; fault: address, handle, kind, value
Boolean KT_SetObjectVariable(CallBackBlock* cbp, ObjectHandle h, int16_t variable, const TVariableBlock* value);

}  // extern "C"
