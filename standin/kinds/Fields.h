// A kind's own keys in drawing files: each written by its kind's unit when
// it differs from a fresh object's, and read back one key at a time.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "standin/Drawing.h"

namespace standin {

// Where a kind writes its fields: Key starts one (", \"key\": ").
class FieldOut {
public:
    virtual ~FieldOut() = default;
    virtual void Key(const char* key) = 0;
    virtual void Raw(const char* text) = 0;
    virtual void Int(int64_t v) = 0;
};

// A value a kind cannot take; below is the JSON pointer under the key.
struct FieldError {
    std::string below;
    std::string what;
};

struct FieldSpec {
    const char* key;
    void (*write)(FieldOut& out, const Object& o);  // nothing when the value is a fresh object's
    void (*read)(const nlohmann::json& v, Object& o);  // throws FieldError
};

}  // namespace standin
