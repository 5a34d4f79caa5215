// Symbol definitions: the objects a symbol stands for; drawn only where placed.
// A definition's plane has the insertion point at its origin, so its bounds
// are relative to that point. It also carries its kind (2D, 3D or hybrid)
// and an icon the symbol library shows.
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/toolbox/Icons.h"

namespace standin {

const char SymbolDefData::kTag = 0;

namespace {

// "definitionKind": 0 2D, 1 3D, 2 hybrid
void WriteDefKind(FieldOut& out, const Object& o) { out.IntField("definitionKind", o.Data<SymbolDefData>().defKind, 0); }

void ReadDefKind(const Json& v, Object& o, FieldIn&) {
    o.Edit<SymbolDefData>().defKind = static_cast<int16_t>(WholeNumber(v, 0, 2, "definitionKind (0 2D, 1 3D, 2 hybrid)"));
}

// "icon": 32 rows of '#' and '.'
void WriteIcon(FieldOut& out, const Object& o) {
    if (o.Data<SymbolDefData>().icon.size() != kIconBytes) return;
    out.Key("icon");
    out.Raw("[");
    const char* sep = "";
    for (const std::string& row : IconRows(o.Data<SymbolDefData>().icon)) {
        out.Raw(sep);
        out.Str(row);
        sep = ", ";
    }
    out.Raw("]");
}

void ReadIcon(const Json& v, Object& o, FieldIn&) { o.Edit<SymbolDefData>().icon = IconFromRows(v, "icon"); }

}  // namespace

extern const FieldSpec kDefKindField = {"definitionKind", WriteDefKind, ReadDefKind, false};
extern const FieldSpec kIconField = {"icon", WriteIcon, ReadIcon, false};

namespace {
const FieldSpec* const kFields[] = {&kDefKindField, &kIconField};
}

constexpr Kind kSymbolDefKind = Kind(kObjSymbolDef, "symbolDefinition", kHoldsMembers | kAcceptsMembers | kNotDrawn)
    .Fields(kFields);
const KindRegistration kSymbolDefRegistered(kSymbolDefKind);

}  // namespace standin
