// A kind's own keys in drawing files: each written by the unit that owns it
// when it differs from a fresh object's, and read back one key at a time.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>

#include "standin/document/Drawing.h"
#include "standin/toolbox/JsonReader.h"

namespace standin {

// Where a field writes itself, as JSON text appended to a buffer: Key
// starts one (", \"key\": "). Plain calls, since a large drawing writes
// millions of them.
class FieldOut {
public:
    explicit FieldOut(std::string& text) : fText(text) {}

    // Objects that others name, by the number the file gives them.
    std::unordered_map<ObjectHandle, int64_t> ids;
    int64_t IdOf(ObjectHandle h) const {  // 0 when the file gives it none
        if (ids.empty()) return 0;
        auto it = ids.find(h);
        return it == ids.end() ? 0 : it->second;
    }

    void Key(const char* key) {
        fText += ", \"";
        fText += key;
        fText += "\": ";
    }
    void Raw(const char* text) { fText += text; }
    void Int(int64_t v) {
        char b[24];
        auto r = std::to_chars(b, b + sizeof b, v);
        fText.append(b, static_cast<size_t>(r.ptr - b));  // by length: a range goes through replace
    }
    // Shortest text that reads back as the same double; null for NaN and the infinities.
    void Double(double v);
    // A JSON string, or {"hex": "..."} for bytes that are not UTF-8.
    void Str(const std::string& s);
    void Ints(std::initializer_list<int64_t> values) {  // [a, b, ...]
        // A point's few numbers go in as one piece: a large drawing writes
        // millions of them.
        char b[2 + 4 * 22];
        if (values.size() > 4) {
            fText += '[';
            const char* sep = "";
            for (int64_t v : values) {
                fText += sep;
                Int(v);
                sep = ", ";
            }
            fText += ']';
            return;
        }
        char* p = b;
        *p++ = '[';
        for (const int64_t* v = values.begin(); v != values.end(); ++v) {
            if (v != values.begin()) {
                *p++ = ',';
                *p++ = ' ';
            }
            p = std::to_chars(p, b + sizeof b, *v).ptr;
        }
        *p++ = ']';
        fText.append(b, static_cast<size_t>(p - b));
    }
    // The key and value unless the value is the default.
    void IntField(const char* key, int64_t v, int64_t def) {
        if (v == def) return;
        Key(key);
        Int(v);
    }
    void BoolField(const char* key, bool v, bool def) {
        if (v == def) return;
        Key(key);
        fText += v ? "true" : "false";
    }
    void DoubleField(const char* key, double v, double def) {  // -0 is not 0
        if (v == def && std::signbit(v) == std::signbit(def)) return;
        Key(key);
        Double(v);
    }

private:
    std::string& fText;
};

// What a field's reader may ask of the file beyond its value.
class FieldIn {
public:
    virtual ~FieldIn() = default;
    // The object reads as naming the object the file numbers id, which may
    // come later in the file.
    virtual void Refer(int64_t id) = 0;
};

// Every field at its default; inline, as each field asks for every object written.
inline const Object& FreshObject() {
    static const Object fresh;
    return fresh;
}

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
// that uses it; Kinds.cpp keeps the order files have them in (a field new
// to the files comes after those, by its key).
extern const FieldSpec kPointsField, kClosedField;          // Polyshape.cpp
extern const FieldSpec kPoints3Field;                       // Poly3D.cpp
extern const FieldSpec kRectField;                          // Rect.cpp
extern const FieldSpec kStartAngleField, kSweepAngleField;  // Arc.cpp
extern const FieldSpec kDiametersField;                     // RoundRect.cpp
extern const FieldSpec kQuadrantField;                      // QuarterArc.cpp
extern const FieldSpec kTextField, kFontField;              // Text.cpp
extern const FieldSpec kStylesField;                        // TextStyle.cpp
extern const FieldSpec kZField, kDefinitionField;           // Symbol.cpp
extern const FieldSpec kAtField, kAngleField, kMirrorField;  // Symbol.cpp
extern const FieldSpec kWidthField, kFacesField;            // Wall.cpp
extern const FieldSpec kOffsetField, kSideField, kFlipField, kHeightField;  // Wall.cpp: a wall member's break
extern const FieldSpec kScaleField, kProjectionField;       // Layer.cpp
extern const FieldSpec kTagField;                           // DataObject.cpp
extern const FieldSpec kArrowHeadsField;                    // Line.cpp
extern const FieldSpec kDefKindField, kIconField;          // SymbolDefinition.cpp
extern const FieldSpec kLightField;                         // Light.cpp
extern const FieldSpec kViewMatrixField;                    // Layer.cpp
extern const FieldSpec kOffset3Field;                       // LayerRef.cpp

}  // namespace standin
