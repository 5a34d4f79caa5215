// A TIN's drawing objects on its 2D and 3D layers: triangles, the hull and
// a text, contour polylines with labels, the grid mesh with slope arrows,
// and objects floated onto the terrain. Everything goes through the host.
#pragma once

#include <cstdint>

#include "host/HostTypes.h"
#include "terrain/engine/ContourGeometry.h"
#include "terrain/engine/ContourMap.h"
#include "terrain/engine/TIN.h"
#include "terrain/engine/TINMeshGrid.h"
#include "terrain/draw/TINLayers.h"

// Entries of the terrain class table.
enum {
    kDTMClassMinor2D = 1,
    kDTMClassMajor2D = 2,
    kDTMClassMinor3D = 3,
    kDTMClassMajor3D = 4,
    kDTMClass2DTri = 5,
    kDTMClass3DTri = 6,
    kDTMClassLabels = 7,
    kDTMClassHull = 8,
    kDTMClassText = 9,
    kDTMClassGroups = 10,
    kDTMClassMesh = 11,
    kDTMClassArrows = 12,
    kDTMClassCount = 12,
};

// Pen and fill values the drawing uses.
enum : uint8_t { kPenContour2D = 210, kPenContour3D = 216, kPenHull = 138, kFillSteep = 216, kFillGentle = 210 };

// What every drawing call needs: the call's callback block and the class
// IDs of the terrain class table (by entry; 0 is the class None).
struct TTINDrawEnv {
    CallBackBlock* cbp;
    int32_t classIds[kDTMClassCount + 1];
};

// Entry i's class is named names[i - 1] (length-prefixed) or, without
// names, string i of list 11103; an empty name leaves the entry at None.
void AddTerrainClasses(TTINDrawEnv* env, const uint8_t* const* names = nullptr);


// ---- triangles, hull, text
int32_t MakeGroupAndPolysForTriangles(const TTINDrawEnv& env, TTIN* tin);
// mode 0: 2D polygons, 1: 3D polygons.
int32_t MakeOnePolyForEachTriangle(const TTINDrawEnv& env, TTIN* tin, ObjectHandle container, uint8_t mode);
// The hull and the text give kLandNoTINLayer without the 2D layer and
// kErrDrawNoObject when the host cannot make an object; 0 otherwise.
int32_t MakeOnePolyConvexHull(const TTINDrawEnv& env, TTIN* tin);
// A closed polygon of the hull in the current layer, owned by the caller; 0
// without a hull.
ObjectHandle MakePlainPolyOfHull(const TTINDrawEnv& env, TTIN* tin);
int32_t CreateTextObject(const TTINDrawEnv& env, TTIN* tin, const uint8_t* text);

// ---- contours (the TIN's contour map)
int32_t MakeGroupAndPolysForContourPolylines(const TTINDrawEnv& env, TTIN* tin, int16_t vtxType, bool draw2D,
                                             bool draw3D, bool labels, bool groups);
int32_t MakeOnePolyForEachContourPolyline(const TTINDrawEnv& env, TTIN* tin, ObjectHandle parent, int16_t parentType,
                                          int16_t vtxType, bool labels, bool draw3D);
// 0, or kErrDrawNoObject when the polyline or a label cannot be made.
int32_t MakeOnePoly2D(const TTINDrawEnv& env, const TTINContourPolyline& poly, int16_t vtxType, ObjectHandle parent,
                   int16_t parentType, bool labels, int32_t minorClass, int32_t majorClass, int32_t labelClass,
                   TContourSpacing* spacing);
int32_t MakeOnePoly3D(const TTINDrawEnv& env, const TTINContourPolyline& poly, ObjectHandle parent, int16_t parentType,
                   int32_t minorClass, int32_t majorClass);

// ---- grid mesh and slope arrows (0, or kErrGridStep for a step of 0 or less)
int32_t MakeGridMeshAndSlopeArrows(const TTINDrawEnv& env, TTIN* tin);

// ---- floating: 3D loci and symbols directly in the layer onto the
// terrain; each moved object is registered for undo before it moves.
int32_t DoFloatLayer(const TTINDrawEnv& env, TTIN* tin, bool useCurrentLayer, bool* moved);
