// A kind's own keys in drawing files: each written by the unit that owns it
// when it differs from a fresh object's, and read back one key at a time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "standin/Drawing.h"
#include "standin/JsonReader.h"

namespace standin {

// Where a field writes itself: Key starts one (", \"key\": ").
class FieldOut {
public:
    virtual ~FieldOut() = default;
    virtual void Key(const char* key) = 0;
    virtual void Raw(const char* text) = 0;
    virtual void Int(int64_t v) = 0;
    // Shortest text that reads back as the same double; null for NaN and the infinities.
    virtual void Double(double v) = 0;
    // A JSON string, or {"hex": "..."} for bytes that are not UTF-8.
    virtual void Str(const std::string& s) = 0;
    // The number the file gives the object h names; 0 when it has none.
    virtual int64_t IdOf(ObjectHandle h) const = 0;

    void Ints(std::initializer_list<int64_t> values);  // [a, b, ...]
    // The key and value unless the value is the default.
    void IntField(const char* key, int64_t v, int64_t def);
    void BoolField(const char* key, bool v, bool def);
    void DoubleField(const char* key, double v, double def);  // -0 is not 0
};

// What a field's reader may ask of the file beyond its value.
class FieldIn {
public:
    virtual ~FieldIn() = default;
    // The object reads as naming the object the file numbers id, which may
    // come later in the file.
    virtual void Refer(int64_t id) = 0;
};

struct FieldSpec {
    const char* key;
    void (*write)(FieldOut& out, const Object& o);  // nothing when the value is a fresh object's
    void (*read)(const Json& v, Object& o, FieldIn& in);  // throws JsonBad
    // Kept on an object of any kind, as files have always allowed (a
    // rectangle turned into a polygon keeps its box); written before the
    // pen. Otherwise only the kinds that list it take it, written after the
    // colour.
    bool anyKind;
};

// The fields, each defined in the unit named and listed by every kind
// that uses it; their order in files is kept in Kinds.cpp.
extern const FieldSpec kPointsField, kClosedField;          // polyshape.cpp
extern const FieldSpec kPoints3Field;                       // poly3d.cpp
extern const FieldSpec kRectField;                          // rect.cpp
extern const FieldSpec kStartAngleField, kSweepAngleField;  // arc.cpp
extern const FieldSpec kDiametersField;                     // round_rect.cpp
extern const FieldSpec kQuadrantField;                      // quarter_arc.cpp
extern const FieldSpec kTextField;                          // text.cpp
extern const FieldSpec kZField, kDefinitionField;           // symbol.cpp
extern const FieldSpec kScaleField, kProjectionField;       // layer.cpp
extern const FieldSpec kTagField;                           // data_object.cpp
extern const FieldSpec kArrowHeadsField;                    // line.cpp

}  // namespace standin
