// Data objects: a plug-in's bytes, in a block named by the object's handle.
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/DataObjectData.h"

namespace standin {

const char DataObjectData::kTag = 0;

namespace {

// The tag as four characters when they are printable, else as a number;
// a data object always says it.
void WriteTag(FieldOut& out, const Object& o) {
    if (o.Data<DataObjectData>().tag == FreshObject().Data<DataObjectData>().tag && o.type != kObjDataObject) return;
    out.Key("tag");
    char text[4];
    bool printable = true;
    for (int i = 0; i < 4; ++i) {
        text[i] = static_cast<char>((static_cast<uint32_t>(o.Data<DataObjectData>().tag) >> (24 - 8 * i)) & 255);
        if (text[i] < 0x20 || text[i] > 0x7E) printable = false;
    }
    if (printable) out.Str(std::string(text, 4));
    else out.Int(o.Data<DataObjectData>().tag);
}

void ReadTag(const Json& v, Object& o, FieldIn&) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s.size() != 4) throw JsonBad{"", "a tag is four characters or a number"};
        uint32_t t = 0;
        for (char c : s) t = (t << 8) | static_cast<unsigned char>(c);
        o.Edit<DataObjectData>().tag = static_cast<int32_t>(t);
    } else {
        o.Edit<DataObjectData>().tag = static_cast<int32_t>(WholeNumber(v, INT32_MIN, INT32_MAX, "tag"));
    }
}

}  // namespace

// Its bytes are its block's, which the drawing file's reader and writer
// keep with the host's memory. Registered in Kinds.cpp.
extern const FieldSpec kTagField = {"tag", WriteTag, ReadTag, true};

namespace {
const FieldSpec* const kFields[] = {&kTagField};
}

constexpr Kind kDataObjectKind = Kind(kObjDataObject, "data", kNotDrawn | kHasBlock | kBlockWithoutBytes).Fields(kFields);
const KindRegistration kDataObjectRegistered(kDataObjectKind);

}  // namespace standin
