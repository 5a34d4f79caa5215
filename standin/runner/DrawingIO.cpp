#include "standin/runner/DrawingIO.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "standin/callbacks/MadeRecords.h"
#include "standin/document/kinds/DataObjectData.h"
#include "standin/document/kinds/Kind.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/Symbols.h"
#include "standin/runner/OutputFiles.h"
#include "standin/toolbox/JsonReader.h"
#include "standin/toolbox/TextSupport.h"

namespace standin {

using nlohmann::json;

// ---------------------------------------------------------------- names

const char* ObjectTypeName(int16_t type) { return KindOf(type).name; }

int ObjectTypeFromName(const std::string& name) { return KindCodeByName(name); }

bool WriteFileAtomically(const std::string& path, const std::function<void(std::ostream&)>& write,
                         std::string& error) {
    OutputFiles files;
    return files.Add(path, write, error) && files.Commit(error);
}

// ---------------------------------------------------------------- writing

namespace {

// The drawing as JSON text, written as it goes.
class Out : public ChunkedOut, public FieldOut {
public:
    explicit Out(std::ostream& os) : ChunkedOut(os), FieldOut(fBuf) {}

    using FieldOut::Raw;
    void Raw(const std::string& s) { fBuf += s; }
    void Base64(const uint8_t* data, size_t size) { Base64Append(fBuf, data, size); }
    void Char(char c) { fBuf += c; }
    void Indent(int depth) { fBuf.append(static_cast<size_t>(depth) * 2, ' '); }
};

class Writer {
public:
    Writer(const Host& host, std::ostream& os) : fHost(host), fOut(os) {}

    void Write() {
        NumberReferencedObjects();
        const Object& header = *fHost.Doc().Obj(fHost.Doc().Header());
        fOut.Raw("{\n  \"format\": \"velmora-drawing\",\n  \"version\": 1,\n");
        fOut.Raw("  \"units\": {\"unitsPerInch\": ");
        fOut.Int(fHost.Doc().units.perInch);
        fOut.Raw(", \"scale\": ");
        fOut.Double(fHost.Doc().units.scale);
        fOut.Raw(", \"mark\": ");
        fOut.Str(fHost.Doc().units.mark);
        fOut.Raw("},\n");
        // The default grid, an inch each way, is left out.
        if (fHost.Doc().sheet.grid != CoordPt(0, 0)) RootPoint("  \"grid\": [", fHost.Doc().sheet.grid, "],\n");
        static const Document::Defaults kBuiltIn;
        if (fHost.Doc().defaults != kBuiltIn) WriteDefaults(fHost.Doc().defaults, kBuiltIn);
        // Points at the origin are the defaults and are left out.
        if (fHost.Doc().sheet.userOrigin != CoordPt(0, 0)) RootPoint("  \"userOrigin\": [", fHost.Doc().sheet.userOrigin, "],\n");
        const bool ownScreen = fHost.Doc().view.ScreenWidth() != 800 || fHost.Doc().view.ScreenHeight() != 600 || fHost.Doc().view.DpiH() != 96 || fHost.Doc().view.DpiV() != 96;
        if (fHost.Doc().view.centre != CoordPt(0, 0) || fHost.Doc().view.UnitsPerPixel() != 1.0 || ownScreen) {
            RootPoint("  \"view\": {\"centre\": [", fHost.Doc().view.centre, "]");
            if (fHost.Doc().view.UnitsPerPixel() != 1.0) {
                fOut.Raw(", \"unitsPerPixel\": ");
                fOut.Double(fHost.Doc().view.UnitsPerPixel());
            }
            WriteScreen(ownScreen);
            fOut.Raw("},\n");
        }
        fOut.Raw("  \"classes\": [");
        const auto& classes = fHost.Doc().Classes();
        for (size_t i = 1; i < classes.size(); ++i) {
            if (i > 1) fOut.Raw(", ");
            fOut.Str(classes[i]);
        }
        fOut.Raw("],\n");
        WriteCurrentLayer();
        WriteActiveSymbol();
        WriteSheet();
        fOut.Raw("  \"layers\": [");
        WriteList(header.firstMember, 1);
        fOut.Raw("]");
        if (header.firstAux) {
            fOut.Raw(",\n  \"aux\": [");
            WriteList(header.firstAux, 1);
            fOut.Raw("]");
        }
        fOut.Raw("\n}\n");
        fOut.Flush();
    }

private:
    void RootPoint(const char* open, const CoordPt& p, const char* close) {
        fOut.Raw(open);
        fOut.Int(p.x);
        fOut.Raw(", ");
        fOut.Int(p.y);
        fOut.Raw(close);
    }

    const Host& fHost;
    Out fOut;

    // Symbols name their definition by a number local to the file, given to
    // the referenced objects in drawing order.
    void NumberReferencedObjects() {
        std::unordered_map<ObjectHandle, bool> referenced;
        Each(fHost.Doc().Header(), [&](const Object& o) {
            if (o.Data<SymbolData>().definition && fHost.Doc().Obj(o.Data<SymbolData>().definition)) referenced[o.Data<SymbolData>().definition] = true;
        });
        if (ActiveById()) referenced[fHost.Doc().symbols.active] = true;
        if (EditingWritten()) referenced[fHost.Doc().symbols.editing] = true;
        if (referenced.empty()) return;
        int64_t next = 1;
        Walk(fHost.Doc().Header(), [&](const Object& o) {
            if (referenced.count(o.handle)) fOut.ids[o.handle] = next++;
        });
    }

    // Every object of the tree once, in no set order: each is reached from
    // the one before it in its list, so none is looked at twice.
    template <typename F>
    void Each(ObjectHandle root, F&& f) {
        const Object* r = fHost.Doc().Obj(root);
        if (!r) return;
        f(*r);
        std::vector<ObjectHandle> stack;
        if (r->firstAux) stack.push_back(r->firstAux);
        if (r->firstMember) stack.push_back(r->firstMember);
        while (!stack.empty()) {
            const Object* o = fHost.Doc().Obj(stack.back());
            stack.pop_back();
            if (!o) continue;
            f(*o);
            if (o->next) stack.push_back(o->next);
            if (o->firstAux) stack.push_back(o->firstAux);
            if (o->firstMember) stack.push_back(o->firstMember);
        }
    }

    template <typename F>
    void Walk(ObjectHandle root, F&& f) {
        std::vector<ObjectHandle> stack{root};
        while (!stack.empty()) {
            ObjectHandle h = stack.back();
            stack.pop_back();
            const Object* o = fHost.Doc().Obj(h);
            if (!o) continue;
            f(*o);
            // Preorder, aux objects before members, each in list order.
            for (ObjectHandle m = o->lastMember; m; m = fHost.Doc().Obj(m)->prev) stack.push_back(m);
            for (ObjectHandle a = o->lastAux; a; a = fHost.Doc().Obj(a)->prev) stack.push_back(a);
        }
    }

    // By name when that finds it, else by id.
    bool ActiveById() const {
        const Object* a = fHost.Doc().Obj(fHost.Doc().symbols.active);
        return a && FirstDefinitionNamed(fHost.Doc(), fHost.Doc().Header(), a->name) != a->handle;
    }

    // The screen and its resolution; one dpi when both ways agree.
    void WriteScreen(bool own) {
        if (!own) return;
        fOut.Raw(", \"screen\": [");
        fOut.Int(fHost.Doc().view.ScreenWidth());
        fOut.Raw(", ");
        fOut.Int(fHost.Doc().view.ScreenHeight());
        fOut.Raw("], \"dpi\": ");
        if (fHost.Doc().view.DpiH() == fHost.Doc().view.DpiV()) {
            fOut.Int(fHost.Doc().view.DpiH());
        } else {
            fOut.Raw("[");
            fOut.Int(fHost.Doc().view.DpiH());
            fOut.Raw(", ");
            fOut.Int(fHost.Doc().view.DpiV());
            fOut.Raw("]");
        }
    }

    bool EditingWritten() const {
        const Object* e = fHost.Doc().Obj(fHost.Doc().symbols.editing);
        return e && e->type == kObjSymbolDef;
    }

    // The page once the picture shows it (the default sheet written out
    // then), and the definition being edited.
    void WriteSheet() {
        if (fHost.Doc().sheet.shown || fHost.Doc().sheet.page) {
            CoordRect p = fHost.Doc().PageBounds();
            fOut.Raw("  \"page\": ");
            fOut.Ints({p.left, p.bottom, p.right, p.top});
            fOut.Raw(",\n");
        }
        if (EditingWritten()) {
            fOut.Raw("  \"editing\": ");
            fOut.Int(fOut.IdOf(fHost.Doc().symbols.editing));
            fOut.Raw(",\n");
        }
    }

    void WriteActiveSymbol() {
        const Object* a = fHost.Doc().Obj(fHost.Doc().symbols.active);
        if (!a || !fHost.Doc().Obj(fHost.Doc().Header())) return;
        fOut.Raw("  \"activeSymbol\": ");
        if (ActiveById()) fOut.Int(fOut.IdOf(a->handle));
        else fOut.Str(a->name);
        fOut.Raw(",\n");
    }

    void WriteCurrentLayer() {
        ObjectHandle cur = fHost.Doc().CurrentLayer();
        const Object* c = fHost.Doc().Obj(cur);
        if (!c) return;
        // By name when that finds it, else by position among the header's members.
        int64_t index = 0, at = -1;
        bool firstByName = true;
        for (ObjectHandle h = fHost.Doc().Obj(fHost.Doc().Header())->firstMember; h; h = fHost.Doc().Obj(h)->next, ++index) {
            const Object* o = fHost.Doc().Obj(h);
            if (h == cur) {
                at = index;
                break;
            }
            if (o->type == kObjLayer && o->name == c->name) firstByName = false;
        }
        if (at < 0) return;
        fOut.Raw("  \"currentLayer\": ");
        if (firstByName) fOut.Str(c->name);
        else fOut.Int(at);
        fOut.Raw(",\n");
    }

    void WriteList(ObjectHandle first, int depth) {
        if (!first) return;
        for (ObjectHandle h = first; h; h = fHost.Doc().Obj(h)->next) {
            fOut.Raw(h == first ? "\n" : ",\n");
            WriteObject(*fHost.Doc().Obj(h), depth + 1);
            fOut.MaybeFlush();
        }
        fOut.Char('\n');
        fOut.Indent(depth);
    }

    void WriteObject(const Object& o, int depth) {
        fOut.Indent(depth);
        WriteIdentity(o);
        // The fields any object may carry, then the shared attributes, then
        // the fields only its kind takes.
        for (const FieldSpec* field : ObjectFields())
            if (field->anyKind) field->write(fOut, o);
        WriteLooks(o);
        const Kind& kind = KindOf(o);
        for (size_t i = 0; i < kind.fieldCount; ++i)
            if (!kind.fields[i]->anyKind) kind.fields[i]->write(fOut, o);
        WriteState(o);
        WriteInnerList("aux", o.firstAux, depth);
        WriteInnerList("members", o.firstMember, depth);
        fOut.Char('}');
    }

    // Its type, then what names it.
    void WriteIdentity(const Object& o) {
        fOut.Raw("{\"type\": ");
        if (const char* name = ObjectTypeName(o.type)) {
            fOut.Char('"');
            fOut.Raw(name);
            fOut.Char('"');
        } else {
            fOut.Int(o.type);
        }
        if (int64_t id = fOut.IdOf(o.handle)) {
            fOut.Key("id");
            fOut.Int(id);
        }
        if (!o.name.empty()) {
            fOut.Key("name");
            fOut.Str(o.name);
        }
        if (o.classId != FreshObject().classId) {
            fOut.Key("class");
            if (o.classId > 0 && static_cast<size_t>(o.classId) < fHost.Doc().Classes().size()) fOut.Raw(ClassText(o.classId));
            else fOut.Int(o.classId);
        }
    }

    // A class's name as the file gives it, made once: millions of objects
    // name a handful of classes.
    std::vector<std::string> fClassText;
    const std::string& ClassText(int32_t id) {
        if (fClassText.size() <= static_cast<size_t>(id)) fClassText.resize(static_cast<size_t>(id) + 1);
        std::string& text = fClassText[static_cast<size_t>(id)];
        if (text.empty()) FieldOut(text).Str(fHost.Doc().ClassName(id));
        return text;
    }

    // The arrow pair as before, then each other default that is not the built-in one.
    void WriteDefaults(const Document::Defaults& d, const Document::Defaults& b) {
        fOut.Raw("  \"defaults\": {\"arrowStyle\": ");
        fOut.Int(d.arrowStyle);
        fOut.Raw(", \"arrowSize\": ");
        fOut.Int(d.arrowSize);
        fOut.IntField("markerValue3", d.markerValue3, b.markerValue3);
        fOut.BoolField("markerAtStart", d.markerAtStart, b.markerAtStart);
        fOut.BoolField("markerAtEnd", d.markerAtEnd, b.markerAtEnd);
        // The built-in pen, fill, weight and colours are a fresh object's.
        Object looks;
        d.ApplyTo(looks);
        WriteLooks(looks);
        if (d.classId != b.classId) {
            fOut.Key("class");
            if (d.classId > 0 && static_cast<size_t>(d.classId) < fHost.Doc().Classes().size()) fOut.Str(fHost.Doc().ClassName(d.classId));
            else fOut.Int(d.classId);
        }
        fOut.IntField("wallThickness", d.wallThickness, b.wallThickness);
        fOut.Raw("},\n");
    }

    void WriteLooks(const Object& o) {
        const Object& d = FreshObject();
        fOut.IntField("pen", o.penPat, d.penPat);
        fOut.IntField("fill", o.fillPat, d.fillPat);
        fOut.IntField("weight", o.lineWeight, d.lineWeight);
        if (o.color.fillFore != d.color.fillFore || o.color.fillBack != d.color.fillBack ||
            o.color.penFore != d.color.penFore || o.color.penBack != d.color.penBack) {
            fOut.Key("color");
            fOut.Ints({o.color.fillFore, o.color.fillBack, o.color.penFore, o.color.penBack});
        }
    }

    // Its flags, then the bytes of the block its handle names.
    void WriteState(const Object& o) {
        const Object& d = FreshObject();
        fOut.BoolField("locked", o.locked, d.locked);
        fOut.BoolField("visible", o.visible, d.visible);
        fOut.BoolField("selected", o.selected, d.selected);
        const Block* b = fHost.Memory().Blk(o.handle);
        if (b && !IsMadeRecord(fHost, o.handle)) {
            if (b->state) {
                fOut.Key("blockState");
                fOut.Int(static_cast<unsigned char>(b->state));
            }
            fOut.Key("base64");
            fOut.Char('"');
            // In pieces of whole three-byte groups: the same text, and no
            // copy of a block of many megabytes held whole.
            const size_t size = static_cast<size_t>(b->size), piece = size_t(3) << 18;
            for (size_t at = 0; at < size; at += piece) {
                fOut.Base64(b->data + at, std::min(piece, size - at));
                fOut.MaybeFlush();
            }
            fOut.Char('"');
        }
    }

    void WriteInnerList(const char* key, ObjectHandle first, int depth) {
        if (!first) return;
        fOut.Key(key);
        fOut.Char('[');
        WriteList(first, depth);
        fOut.Char(']');
    }
};

}  // namespace

void SaveDrawing(const Host& host, std::ostream& out) { Writer(host, out).Write(); }

std::string SaveDrawingToString(const Host& host) {
    std::ostringstream ss;
    SaveDrawing(host, ss);
    return ss.str();
}

bool SaveDrawingFile(const Host& host, const std::string& path, std::string& error) {
    return WriteFileAtomically(path, [&](std::ostream& os) { SaveDrawing(host, os); }, error);
}

// ---------------------------------------------------------------- reading

namespace {

using Bad = JsonBad;

// The keys every object may have; the kinds' fields come after them.
enum ObjKey {
    kType, kId, kName, kClass, kPen, kFill, kWeight, kColor, kLocked, kVisible, kSelected, kBlockState, kBase64,
    kHex, kAux, kMembers, kObjKeyCount
};

const char* const kObjKeyNames[kObjKeyCount] = {
    "type", "id", "name", "class", "pen", "fill", "weight", "color", "locked", "visible", "selected", "blockState",
    "base64", "hex", "aux", "members"};

enum RootKey { kFormat, kVersion, kUnits, kDefaults, kUserOrigin, kView, kClasses, kCurrentLayer, kLayers, kRootAux, kActiveSymbol,
               kGrid,
               kPage, kEditing,
               kRootKeyCount };
const char* const kRootKeyNames[kRootKeyCount] = {"format", "version", "units", "defaults", "userOrigin", "view", "classes", "currentLayer", "layers", "aux", "activeSymbol",
                                                  "grid",
                                                  "page", "editing"};

}  // namespace

std::vector<std::string> ObjectKeyNames() {
    std::vector<std::string> keys(std::begin(kObjKeyNames), std::end(kObjKeyNames));
    for (const FieldSpec* f : ObjectFields()) keys.push_back(f->key);
    return keys;
}

namespace {

// Room for the keys of every object (the shared ones, then the kinds' own)
// and of the drawing; checked when the first file is read.
const size_t kMaxKeys = 256;

// An object key's index: the shared keys', then kObjKeyCount + its place
// among the kinds' fields; -1 when no object has the key.
int ObjectKeyIndex(const std::string& k) {
    // Looked up for every key of every object.
    static const std::unordered_map<std::string, int> index = [] {
        std::unordered_map<std::string, int> m;
        for (int i = 0; i < kObjKeyCount; ++i) m.emplace(kObjKeyNames[i], i);
        const std::vector<const FieldSpec*>& fields = ObjectFields();
        for (size_t j = 0; j < fields.size(); ++j) m.emplace(fields[j]->key, kObjKeyCount + static_cast<int>(j));
        return m;
    }();
    auto it = index.find(k);
    return it == index.end() ? -1 : it->second;
}


class Reader : public nlohmann::json_sax<json>, public FieldIn {
public:
    Reader(Host& host, std::string_view text, const std::string& source)
        : fHost(host), fText(text), fSource(source), fPos(text.data()) {}

    bool Run(std::string& error) {
        if (kObjKeyCount + ObjectFields().size() > kMaxKeys) {
            error = fSource + ": the host has more object keys than a reader tracks";
            return false;
        }
        fStage = fHost.Doc().NewObject(kObjGroup);
        CountingIterator first{fText.data(), &fPos}, last{fText.data() + fText.size(), &fPos};
        bool ok = json::sax_parse(first, last, this) && fError.empty();
        if (ok) ok = Finish();
        if (!ok) {
            fHost.Doc().DeleteTree(fStage);
            error = fError.empty() ? fSource + ": not a drawing" : fError;
            return false;
        }
        Commit();
        return true;
    }

    // ---- SAX events
    bool null() override { return Unflatten(), Scalar(json(nullptr)); }
    bool boolean(bool v) override { return Unflatten(), Scalar(json(v)); }
    bool number_integer(number_integer_t v) override {
        if (fFlat && FlatNumber(v)) return true;
        return Unflatten(), Scalar(json(v), true);
    }
    bool number_unsigned(number_unsigned_t v) override {
        if (fFlat && v <= static_cast<number_unsigned_t>(INT32_MAX) && FlatNumber(static_cast<int64_t>(v))) return true;
        return Unflatten(), Scalar(json(v), true);
    }
    bool number_float(number_float_t v, const string_t&) override { return Unflatten(), Scalar(json(v), true); }
    bool string(string_t& v) override {
        Unflatten();
        // The type every object names is read from the text as it stands:
        // no JSON value is made for it, as Scalar would.
        if (fDom.empty() && !fFrames.empty() && fFrames.back().kind == Frame::Obj && fFrames.back().key == kType) {
            MarkEnd();
            if (!BeginValue(false)) return false;
            fSegs.pop_back();
            Frame& f = fFrames.back();
            return Guard([&] { SetType(f, NamedType(v)); });
        }
        return Scalar(json(std::move(v)));
    }
    bool binary(binary_t&) override { return Fail("", "binary values are not JSON text"); }

    bool key(string_t& k) override {
        MarkEnd();
        fSegs.back().key = k;
        if (!fDom.empty()) {
            fDomKeys.back() = k;
            return true;
        }
        Frame& f = fFrames.back();
        if (f.kind == Frame::Root) {
            f.key = KeyIndex(kRootKeyNames, k);
            if (f.key < 0) return Fail("", "unknown key \"" + k + "\" in a drawing");
        } else {
            f.key = RecentObjectKeyIndex(k);
            if (f.key < 0) return Fail("", "unknown key \"" + k + "\" in an object");
        }
        if (f.seen.test(static_cast<size_t>(f.key))) return Fail("", "\"" + k + "\" appears twice");
        f.seen.set(static_cast<size_t>(f.key));
        return true;
    }

    // The objects of a file repeat a few keys over and over: the last ones
    // looked up are compared first, before the keys' hash is asked.
    int RecentObjectKeyIndex(const std::string& k) {
        for (const auto& [key, index] : fRecentKeys)
            if (key == k) return index;
        const int index = ObjectKeyIndex(k);
        fRecentKeys[fRecentNext] = {k, index};
        fRecentNext = (fRecentNext + 1) % fRecentKeys.size();
        return index;
    }

    bool start_object(std::size_t) override {
        Unflatten();
        MarkEnd();
        if (!BeginValue(false)) return false;
        if (!fDom.empty() || (!fFrames.empty() && fFrames.back().kind != Frame::List)) return DomStart(json::object());
        if (fFrames.empty()) {
            fFrames.push_back(Frame{Frame::Root});
            return true;
        }
        // An element of an object list: a new object, placed now so order is kept.
        Frame& list = fFrames.back();
        Frame f{Frame::Obj};
        f.handle = fHost.Doc().NewObject(kObjNone);
        f.topLevel = list.topLevel;
        if (list.aux) fHost.Doc().AttachAux(f.handle, list.parent);
        else fHost.Doc().Append(f.handle, list.parent);
        fFrames.push_back(std::move(f));
        return true;
    }

    bool end_object() override {
        MarkEnd();
        fSegs.pop_back();
        if (!fDom.empty()) return DomEnd();
        Frame f = std::move(fFrames.back());
        fFrames.pop_back();
        if (f.kind == Frame::Obj) return Guard([&] { FinishObject(f); });
        return true;
    }

    bool start_array(std::size_t) override {
        MarkEnd();
        if (!BeginValue(true)) return false;
        if (fFlat && fFlatDepth == 1) {
            fFlatDepth = 2;
            fFlatInPoint = 0;
            return true;
        }
        Unflatten();
        if (!fDom.empty()) return DomStart(json::array());
        if (fFrames.empty()) return Fail("", "a drawing is a JSON object");
        Frame& f = fFrames.back();
        if (f.kind == Frame::List) return Fail("", "expected an object here");
        if (f.kind == Frame::Obj && f.key == Points3Key()) {
            // A survey's millions of points: read as numbers, no DOM built.
            fFlat = true;
            fFlatDepth = 1;
            fFlatNumbers.clear();
            return true;
        }
        Frame list{Frame::List};
        if (f.kind == Frame::Root && (f.key == kLayers || f.key == kRootAux)) {
            list.parent = fStage;
            list.aux = f.key == kRootAux;
            list.topLevel = f.key == kLayers;
        } else if (f.kind == Frame::Obj && (f.key == kMembers || f.key == kAux)) {
            list.parent = f.handle;
            list.aux = f.key == kAux;
        } else {
            return DomStart(json::array());
        }
        fFrames.push_back(list);
        return true;
    }

    bool end_array() override {
        MarkEnd();
        fSegs.pop_back();
        if (fFlat && fFlatDepth == 2 && fFlatInPoint == 3) {
            fFlatDepth = 1;
            return true;
        }
        if (fFlat && fFlatDepth == 1) return FlatEnd();
        Unflatten();
        if (!fDom.empty()) return DomEnd();
        if (fFrames.back().topLevel && !fFrames.back().aux) fLayersPlace = HerePlace();
        fFrames.pop_back();
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        // The line and column of the offending character say it all.
        fError = fSource + ":" + LineColumn(fText, position > 0 ? position - 1 : 0) + ": " + ParseComplaint(ex.what());
        return false;
    }

private:
    struct Frame {
        enum Kind { Root, List, Obj };
        explicit Frame(Kind k) : kind(k) {}
        Kind kind;
        int key = -1;
        std::bitset<kMaxKeys> seen;
        std::vector<std::pair<const FieldSpec*, json>> kindFields;  // a kind's own, read before the object's type
        ObjectHandle handle = 0;  // Obj: the object; List: unused
        ObjectHandle parent = 0;  // List: where elements go
        bool aux = false;
        bool topLevel = false;
        // Obj: what can only be settled once every key is read
        bool hasType = false;
        std::string bytes;
        bool hasBytes = false;
        int blockState = 0;
    };
    struct Seg {
        explicit Seg(bool a) : array(a) {}
        bool array;
        int64_t index = -1;
        std::string key;
    };
    // Where a value stands, kept as a byte offset: its line and column are
    // counted only for a message.
    struct Place {
        size_t at;
        std::string pointer;
    };
    struct Pending {
        ObjectHandle handle;
        std::string name;
        Place where;
    };
    struct PendingRef {
        ObjectHandle handle;
        int64_t id;
        Place where;
    };

    Host& fHost;
    std::string_view fText;
    const std::string& fSource;
    const char* fPos;
    size_t fEnd = 0;
    std::optional<Place> fLayersPlace;  // the layers' list, once read
    std::string fError;
    std::vector<Frame> fFrames;
    std::vector<Seg> fSegs;
    std::vector<json*> fDom;  // the value being built, innermost last
    bool fFlat = false;       // reading a list of 3D points flat
    int fFlatDepth = 0;       // 1 in the list, 2 in a point
    size_t fFlatInPoint = 0;  // numbers read of the point
    std::vector<int32_t> fFlatNumbers;
    std::vector<std::string> fDomKeys;
    json fDomRoot;
    ObjectHandle fStage = 0;  // holds the new drawing until it is complete
    bool fSettles = false;    // an object read is of a kind that settles (instances, walls)
    // Object keys looked up lately and their indices; no key is empty, so
    // the empty ones at the start stand for none.
    std::array<std::pair<std::string, int>, 4> fRecentKeys{{{"", -1}, {"", -1}, {"", -1}, {"", -1}}};
    size_t fRecentNext = 0;

    // root values
    bool fHaveUnits = false;
    Document::Defaults fDefaults;
    std::string fDefaultClass;  // the defaults' class by name, resolved with the classes
    Place fDefaultClassPlace{};
    Document::View fView;
    Document::Sheet fSheet;
    int64_t fEditingId = 0;
    Place fEditingPlace{};
    ObjectHandle fNewEditing = 0;
    Document::Units fUnits;
    bool fHaveClasses = false;
    std::vector<std::string> fNewClasses;             // not yet in the host
    std::map<std::string, int32_t> fClassIds;          // every class the file may name
    json fCurrentLayer;
    Place fCurrentLayerPlace{};
    json fActiveSymbol;
    Place fActiveSymbolPlace{};
    ObjectHandle fNewActive = 0;
    std::vector<Pending> fPendingClasses;
    std::vector<PendingRef> fPendingRefs;
    std::unordered_map<int64_t, ObjectHandle> fIds;
    // The object whose field is being read, and where below it.
    ObjectHandle fReading = 0;
    std::string fReadingAt;

    // ---- places
    std::string Pointer() const {
        std::string p;
        for (const Seg& s : fSegs) {
            if (s.array) {
                if (s.index >= 0) p += "/" + std::to_string(s.index);
            }
            else if (!s.key.empty()) p += "/" + JsonPointerToken(s.key);
        }
        return p;
    }
    // Messages point at the last character of the value read: the parser
    // has consumed it, and after a number also the character that ended it.
    void MarkEnd(bool number = false) {
        size_t read = static_cast<size_t>(fPos - fText.data());
        size_t back = number ? 2 : 1;
        fEnd = read >= back ? read - back : 0;
    }
    std::string Here() const { return fSource + ":" + LineColumn(fText, fEnd) + ": "; }
    Place HerePlace(const std::string& below = "") const { return Place{fEnd, Pointer() + below}; }
    std::string Where(const Place& p) const { return fSource + ":" + LineColumn(fText, p.at) + ": " + p.pointer; }

    bool Fail(const std::string& below, const std::string& what) {
        if (fError.empty()) {
            std::string where = Pointer() + below;
            fError = Here() + (where.empty() ? "" : where + ": ") + what;
        }
        return false;
    }

    template <typename F>
    bool Guard(F&& f) {
        try {
            f();
            return true;
        } catch (const Bad& b) {
            return Fail(b.below, b.what);
        }
    }

    bool BeginValue(bool array) {
        if (!fSegs.empty() && fSegs.back().array) ++fSegs.back().index;
        fSegs.push_back(Seg{array});
        if (fSegs.size() > kMaxNesting) return Fail("", "nested too deeply");
        return true;
    }

    // ---- values built whole (everything but object lists)
    bool DomStart(json v) {
        // Most arrays are points of two or three numbers, and a drawing has
        // millions: one allocation each instead of one per growth.
        if (v.is_array()) v.get_ref<json::array_t&>().reserve(4);
        if (fDom.empty()) {
            fDomRoot = std::move(v);
            fDom.push_back(&fDomRoot);
        } else {
            json* parent = fDom.back();
            json* child;
            if (parent->is_array()) {
                parent->push_back(std::move(v));
                child = &parent->back();
            } else {
                child = &(*parent)[fDomKeys.back()];
                *child = std::move(v);
            }
            fDom.push_back(child);
        }
        fDomKeys.emplace_back();
        return true;
    }

    // ---- a list of 3D points read flat: [[x, y, z], ...] of coordinates
    // goes straight into the object; anything else turns back into the DOM
    // it would have been, and is read as any value is.
    static int Points3Key() {
        static const int key = [] {
            const std::vector<const FieldSpec*>& fields = ObjectFields();
            for (size_t j = 0; j < fields.size(); ++j)
                if (fields[j] == &kPoints3Field) return kObjKeyCount + static_cast<int>(j);
            return -1;
        }();
        return key;
    }

    bool FlatNumber(int64_t v) {
        if (fFlatDepth != 2 || fFlatInPoint == 3 || v < INT32_MIN || v > INT32_MAX) return false;
        MarkEnd(true);
        if (!BeginValue(false)) return false;
        fSegs.pop_back();
        fFlatNumbers.push_back(static_cast<int32_t>(v));
        ++fFlatInPoint;
        return true;
    }

    bool FlatEnd() {
        fFlat = false;
        Frame& f = fFrames.back();
        Object& o = *fHost.Doc().Obj(f.handle);
        o.pts3.clear();
        o.pts3.reserve(fFlatNumbers.size() / 3);
        for (size_t i = 0; i + 2 < fFlatNumbers.size(); i += 3)
            o.pts3.push_back(CoordPt3(fFlatNumbers[i], fFlatNumbers[i + 1], fFlatNumbers[i + 2]));
        return true;
    }

    void Unflatten() {
        if (!fFlat) return;
        fFlat = false;
        auto number = [](int32_t v) { return v >= 0 ? json(static_cast<number_unsigned_t>(v)) : json(static_cast<number_integer_t>(v)); };
        const size_t whole = fFlatNumbers.size() - (fFlatDepth == 2 ? fFlatInPoint : 0);
        fDomRoot = json::array();
        for (size_t i = 0; i < whole; i += 3)
            fDomRoot.push_back(json::array({number(fFlatNumbers[i]), number(fFlatNumbers[i + 1]), number(fFlatNumbers[i + 2])}));
        fDom.push_back(&fDomRoot);
        fDomKeys.emplace_back();
        if (fFlatDepth == 2) {
            json point = json::array();
            for (size_t i = whole; i < fFlatNumbers.size(); ++i) point.push_back(number(fFlatNumbers[i]));
            fDomRoot.push_back(std::move(point));
            fDom.push_back(&fDomRoot.back());
            fDomKeys.emplace_back();
        }
    }

    bool DomEnd() {
        fDom.pop_back();
        fDomKeys.pop_back();
        if (!fDom.empty()) return true;
        json v = std::move(fDomRoot);
        return Apply(v);
    }

    bool Scalar(json v, bool number = false) {
        MarkEnd(number);
        if (!BeginValue(false)) return false;
        fSegs.pop_back();
        if (!fDom.empty()) {
            json* parent = fDom.back();
            if (parent->is_array()) parent->push_back(std::move(v));
            else (*parent)[fDomKeys.back()] = std::move(v);
            return true;
        }
        if (fFrames.empty()) return Fail("", "a drawing is a JSON object");
        if (fFrames.back().kind == Frame::List) return Fail("", "expected an object here");
        // The pointer should name this value: the key is the last segment.
        return Apply(v);
    }

    bool Apply(const json& v) {
        Frame& f = fFrames.back();
        return Guard([&] {
            if (f.kind == Frame::Root) ApplyRoot(f.key, v);
            else ApplyObject(f, f.key, v);
        });
    }

    // ---- the drawing's own keys: a reader per key, in the order of RootKey.
    // The lists (layers, aux) have none: their objects are read as they come.
    // Plain functions, each calling its reader directly: a call through a
    // member pointer makes GCC warn falsely under the sanitizers.
    using ReadValue = void (*)(Reader&, const json&);
    template <void (Reader::*F)(const json&)>
    static void Use(Reader& r, const json& v) {
        (r.*F)(v);
    }
    void ApplyRoot(int key, const json& v) {
        static const ReadValue kRead[kRootKeyCount] = {
            Use<&Reader::ReadFormat>, Use<&Reader::ReadVersion>, Use<&Reader::ReadUnits>,  Use<&Reader::ReadDefaults>,
            Use<&Reader::ReadUserOrigin>, Use<&Reader::ReadView>, Use<&Reader::ReadClasses>, Use<&Reader::ReadCurrentLayer>,
            nullptr /* layers */, nullptr /* aux */, Use<&Reader::ReadActiveSymbol>, Use<&Reader::ReadGrid>,
            Use<&Reader::ReadPage>, Use<&Reader::ReadEditing>};
        if (!kRead[key]) throw Bad{"", std::string(kRootKeyNames[key]) + " must be a list of objects"};
        kRead[key](*this, v);
    }

    // The members of a document key that is an object, each read by its own
    // entry (or, for the defaults that are one 16-bit value, straight into
    // its field); `what` names the key in the messages.
    struct MemberRead {
        const char* key;
        ReadValue read;
        int16_t Document::Defaults::*shortDefault;
    };
    template <size_t N>
    void ReadMembers(const json& v, const char* what, const MemberRead (&table)[N]) {
        if (!v.is_object()) throw Bad{"", std::string(what) + " must be an object"};
        for (const auto& item : v.items()) {
            // Named, not bound: clang 14 lets no lambda capture a structured binding.
            const std::string& k = item.key();
            const json& x = item.value();
            const MemberRead* m = std::find_if(std::begin(table), std::end(table),
                                               [&](const MemberRead& r) { return k == r.key; });
            if (m == std::end(table)) throw Bad{"/" + JsonPointerToken(k), "unknown key \"" + k + "\" in " + what};
            if (m->read) m->read(*this, x);
            else fDefaults.*(m->shortDefault) = static_cast<int16_t>(WholeNumber(x, INT16_MIN, INT16_MAX, m->key, "/" + k));
        }
    }

    void ReadFormat(const json& v) {
        if (!v.is_string() || v.get<std::string>() != "velmora-drawing") throw Bad{"", "format must be \"velmora-drawing\""};
    }
    void ReadVersion(const json& v) {
        if (!v.is_number_integer() || v.get<int64_t>() != 1) throw Bad{"", "version must be 1"};
    }

    void ReadUnits(const json& v) {
        static const MemberRead kMembers[] = {
            {"unitsPerInch", Use<&Reader::ReadUnitsPerInch>, nullptr},
            {"scale", Use<&Reader::ReadUnitsScale>, nullptr},
            {"mark", Use<&Reader::ReadUnitMark>, nullptr}};
        ReadMembers(v, "units", kMembers);
        fHaveUnits = true;
    }
    void ReadUnitsPerInch(const json& x) {
        fUnits.perInch = static_cast<int32_t>(WholeNumber(x, 1, INT32_MAX, "unitsPerInch", "/unitsPerInch"));
    }
    void ReadUnitsScale(const json& x) {
        if (!x.is_number() || !(x.get<double>() > 0)) throw Bad{"/scale", "scale must be a number above 0"};
        fUnits.scale = x.get<double>();
    }
    void ReadUnitMark(const json& x) {
        try {
            fUnits.mark = Text(x, "mark");
        } catch (Bad& b) {
            throw Bad{"/mark" + b.below, b.what};
        }
    }

    void ReadDefaults(const json& v) {
        using D = Document::Defaults;
        static const MemberRead kMembers[] = {
            {"arrowStyle", nullptr, &D::arrowStyle},
            {"arrowSize", nullptr, &D::arrowSize},
            {"markerValue3", nullptr, &D::markerValue3},
            {"markerAtStart", Use<&Reader::ReadMarkerAtStart>, nullptr},
            {"markerAtEnd", Use<&Reader::ReadMarkerAtEnd>, nullptr},
            {"pen", nullptr, &D::penPat},
            {"fill", nullptr, &D::fillPat},
            {"weight", nullptr, &D::lineWeight},
            {"wallThickness", Use<&Reader::ReadWallThickness>, nullptr},
            {"color", Use<&Reader::ReadDefaultColor>, nullptr},
            {"class", Use<&Reader::ReadDefaultClassValue>, nullptr}};
        ReadMembers(v, "defaults", kMembers);
    }
    void ReadMarkerAtStart(const json& x) { fDefaults.markerAtStart = DefaultFlag(x, "markerAtStart"); }
    void ReadMarkerAtEnd(const json& x) { fDefaults.markerAtEnd = DefaultFlag(x, "markerAtEnd"); }
    void ReadWallThickness(const json& x) {
        fDefaults.wallThickness = static_cast<int32_t>(WholeNumber(x, 0, INT32_MAX, "wallThickness", "/wallThickness"));
    }
    void ReadDefaultColor(const json& x) {
        if (!x.is_array() || x.size() != 4) throw Bad{"/color", "color is [fill fore, fill back, pen fore, pen back]"};
        uint8_t c[4];
        for (size_t i = 0; i < 4; ++i)
            c[i] = static_cast<uint8_t>(WholeNumber(x[i], 0, 255, "a colour index", "/color/" + std::to_string(i)));
        fDefaults.color = ObjectColor{c[0], c[1], c[2], c[3]};
    }
    void ReadDefaultClassValue(const json& x) {
        if (x.is_number_integer()) fDefaults.classId = static_cast<int32_t>(WholeNumber(x, 0, INT32_MAX, "class", "/class"));
        else fDefaultClass = Text(x, "class");
        fDefaultClassPlace = HerePlace("/class");
    }

    void ReadUserOrigin(const json& v) {
        fSheet.userOrigin = Point2(v, "");
        fSheet.shown = true;
    }
    void ReadGrid(const json& v) {
        if (!v.is_array() || v.size() != 2) throw Bad{"", "grid is [x, y]"};
        fSheet.grid = CoordPt(static_cast<int32_t>(WholeNumber(v[0], 1, INT32_MAX, "the grid's x spacing", "/0")),
                              static_cast<int32_t>(WholeNumber(v[1], 1, INT32_MAX, "the grid's y spacing", "/1")));
    }

    void ReadView(const json& v) {
        static const MemberRead kMembers[] = {{"unitsPerPixel", Use<&Reader::ReadUnitsPerPixel>, nullptr},
                                              {"screen", Use<&Reader::ReadScreen>, nullptr},
                                              {"dpi", Use<&Reader::ReadDpi>, nullptr},
                                              {"centre", Use<&Reader::ReadViewCentre>, nullptr}};
        ReadMembers(v, "view", kMembers);
    }
    void ReadUnitsPerPixel(const json& x) {
        // A pixel spans between a millionth and a million units.
        using V = Document::View;
        if (!x.is_number() || !(x.get<double>() >= V::kFewestUnitsPerPixel && x.get<double>() <= V::kMostUnitsPerPixel))
            throw Bad{"/unitsPerPixel", "unitsPerPixel must be a number from 0.000001 to 1000000"};
        fView.SetUnitsPerPixel(x.get<double>());
    }
    void ReadScreen(const json& x) {
        using V = Document::View;
        if (!x.is_array() || x.size() != 2) throw Bad{"/screen", "screen is [width, height] in pixels"};
        const auto w = static_cast<int16_t>(WholeNumber(x[0], V::kLeastScreen, V::kMostScreen, "the screen's width", "/screen/0"));
        const auto h = static_cast<int16_t>(WholeNumber(x[1], V::kLeastScreen, V::kMostScreen, "the screen's height", "/screen/1"));
        fView.SetScreen(w, h);
        fSheet.shown = true;
    }
    void ReadDpi(const json& x) {
        using V = Document::View;
        if (x.is_array()) {
            if (x.size() != 2) throw Bad{"/dpi", "dpi is a number or [horizontal, vertical]"};
            const auto h = static_cast<int16_t>(WholeNumber(x[0], V::kLeastDpi, V::kMostDpi, "dpi", "/dpi/0"));
            const auto v = static_cast<int16_t>(WholeNumber(x[1], V::kLeastDpi, V::kMostDpi, "dpi", "/dpi/1"));
            fView.SetDpi(h, v);
        } else {
            const auto d = static_cast<int16_t>(WholeNumber(x, V::kLeastDpi, V::kMostDpi, "dpi", "/dpi"));
            fView.SetDpi(d, d);
        }
        fSheet.shown = true;
    }
    void ReadViewCentre(const json& x) {
        if (!x.is_array() || x.size() != 2) throw Bad{"/centre", "centre is [x, y]"};
        fView.centre = CoordPt(Coord(x[0], "/centre/0"), Coord(x[1], "/centre/1"));
    }

    void ReadClasses(const json& v) {
        if (!v.is_array()) throw Bad{"", "classes must be a list of names"};
        fClassIds.clear();
        fNewClasses.clear();
        fClassIds["None"] = 0;
        int32_t next = static_cast<int32_t>(fHost.Doc().Classes().size());
        for (size_t i = 0; i < v.size(); ++i) {
            std::string name;
            try {
                name = Text(v[i], "a class name");
            } catch (Bad& b) {
                throw Bad{"/" + std::to_string(i) + b.below, b.what};
            }
            if (fClassIds.count(name)) throw Bad{"/" + std::to_string(i), "class \"" + name + "\" is listed twice"};
            int32_t id = fHost.Doc().ClassId(name);
            if (id < 0) {
                id = next++;
                fNewClasses.push_back(name);
            }
            fClassIds[name] = id;
        }
        fHaveClasses = true;
        for (const Pending& p : fPendingClasses) ResolveClass(p.handle, p.name, p.where);
        fPendingClasses.clear();
    }

    void ReadPage(const json& v) {
        // [left, bottom, right, top] in page coordinates
        auto r = Ints(v, 4, "page is [left, bottom, right, top]");
        if (r[0] >= r[2] || r[1] >= r[3]) throw Bad{"", "page is [left, bottom, right, top], left below right and bottom below top"};
        fSheet.page = CoordRect(r[0], r[3], r[2], r[1]);
        fSheet.shown = true;
    }
    void ReadEditing(const json& v) {
        fEditingId = WholeNumber(v, 1, INT64_MAX, "editing (a symbol definition's id)");
        fEditingPlace = HerePlace();
    }
    void ReadActiveSymbol(const json& v) {
        if (!v.is_string() && !v.is_number_integer()) throw Bad{"", "activeSymbol must be a symbol definition's name or id"};
        fActiveSymbol = v;
        fActiveSymbolPlace = HerePlace();
    }
    void ReadCurrentLayer(const json& v) {
        if (!v.is_string() && !v.is_number_integer()) throw Bad{"", "currentLayer must be a layer name or a position in layers"};
        fCurrentLayer = v;
        fCurrentLayerPlace = HerePlace();
    }

    void ResolveClass(ObjectHandle h, const std::string& name, const Place& where) {
        auto it = fClassIds.find(name);
        if (it == fClassIds.end()) {
            fError = Where(where) + ": class \"" + name + "\" is not in the drawing's classes";
            throw Bad{"", ""};
        }
        fHost.Doc().Obj(h)->classId = it->second;
    }

    // ---- an object's keys
    void ApplyObject(Frame& f, int key, const json& v) {
        Object& o = *fHost.Doc().Obj(f.handle);
        switch (key) {
            case kType: SetType(f, ReadType(v)); break;
            case kId: {
                int64_t id = WholeNumber(v, 1, INT64_MAX, "id");
                if (!fIds.emplace(id, f.handle).second) throw Bad{"", "id " + std::to_string(id) + " is used twice"};
                break;
            }
            case kName: o.name = Text(v, "name"); break;
            case kClass: ReadClass(f.handle, o, v); break;
            case kPen: o.penPat = static_cast<int16_t>(WholeNumber(v, INT16_MIN, INT16_MAX, "pen")); break;
            case kFill: o.fillPat = static_cast<int16_t>(WholeNumber(v, INT16_MIN, INT16_MAX, "fill")); break;
            case kWeight: o.lineWeight = static_cast<int16_t>(WholeNumber(v, INT16_MIN, INT16_MAX, "weight")); break;
            case kColor: {
                if (!v.is_array() || v.size() != 4)
                    throw Bad{"", "color is [fill fore, fill back, pen fore, pen back]"};
                uint8_t c[4];
                for (size_t i = 0; i < 4; ++i)
                    c[i] = static_cast<uint8_t>(WholeNumber(v[i], 0, 255, "a colour index", "/" + std::to_string(i)));
                o.color = ObjectColor{c[0], c[1], c[2], c[3]};
                break;
            }
            case kLocked: o.locked = Flag(v, "locked"); break;
            case kVisible: o.visible = Flag(v, "visible"); break;
            case kSelected: o.selected = Flag(v, "selected"); break;
            case kBlockState: f.blockState = static_cast<int>(WholeNumber(v, 0, 255, "blockState")); break;
            case kBase64:
            case kHex: ReadBytes(f, key == kBase64, v); break;
            default: {
                if (key < kObjKeyCount) throw Bad{"", std::string(kObjKeyNames[key]) + " must be a list of objects"};
                // One any object may carry is read now; a kind's own once the kind is known.
                const FieldSpec* field = ObjectFields()[static_cast<size_t>(key - kObjKeyCount)];
                if (field->anyKind || f.hasType) ApplyField(f.handle, o, field, v, "");
                else f.kindFields.emplace_back(field, v);
            }
        }
    }

    void SetType(Frame& f, int16_t type) {
        Object& o = *fHost.Doc().Obj(f.handle);
        o.type = type;
        f.hasType = true;
        if (const auto start = KindOf(o).readStart) start(o);
    }

    int16_t ReadType(const json& v) {
        if (v.is_string()) return NamedType(v.get_ref<const std::string&>());
        const int type = static_cast<int>(WholeNumber(v, 0, INT16_MAX, "type"));
        if (type == kObjDrawingHeader) throw Bad{"", "the drawing header is not an object of the file"};
        return static_cast<int16_t>(type);
    }

    static int16_t NamedType(const std::string& name) {
        const int type = ObjectTypeFromName(name);
        if (type < 0) throw Bad{"", "unknown object type \"" + name + "\""};
        if (type == kObjDrawingHeader) throw Bad{"", "the drawing header is not an object of the file"};
        return static_cast<int16_t>(type);
    }

    // By number, or by name once the drawing's classes are known.
    void ReadClass(ObjectHandle h, Object& o, const json& v) {
        if (v.is_number_integer()) {
            o.classId = static_cast<int32_t>(WholeNumber(v, INT32_MIN, INT32_MAX, "class"));
            return;
        }
        std::string name = Text(v, "class");
        if (fHaveClasses) ResolveClass(h, name, HerePlace());
        else if (name == "None") o.classId = 0;
        else fPendingClasses.push_back(Pending{h, name, HerePlace()});
    }

    // A data object's bytes, kept until the object is complete.
    void ReadBytes(Frame& f, bool base64, const json& v) {
        if (f.hasBytes) throw Bad{"", "give the bytes once, as base64 or as hex"};
        if (!v.is_string()) throw Bad{"", "the bytes must be a string"};
        const std::string& s = v.get_ref<const std::string&>();
        if (base64) {
            if (!Base64Decode(s, f.bytes)) throw Bad{"", "not valid base64"};
        } else if (!HexDecode(s, f.bytes)) {
            throw Bad{"", "not valid hex"};
        }
        if (f.bytes.size() > static_cast<size_t>(INT32_MAX) - 1) throw Bad{"", "too many bytes"};
        f.hasBytes = true;
    }

    void ApplyField(ObjectHandle h, Object& o, const FieldSpec* field, const json& v, const std::string& at) {
        if (!field->anyKind && !KindOf(o).Uses(field)) {
            const char* name = ObjectTypeName(o.type);
            throw Bad{at, "\"" + std::string(field->key) + "\" is not a field of " +
                              (name ? std::string(name) : "type " + std::to_string(o.type))};
        }
        fReading = h;
        fReadingAt = at;
        try {
            field->read(v, o, *this);
        } catch (const Bad& e) {
            throw Bad{at + e.below, e.what};
        }
    }

    void Refer(int64_t id) override { fPendingRefs.push_back(PendingRef{fReading, id, HerePlace(fReadingAt)}); }

    void FinishObject(Frame& f) {
        Object* o = fHost.Doc().Obj(f.handle);
        if (!f.hasType) {
            if (!f.topLevel) throw Bad{"", "an object needs a \"type\""};
            o->type = kObjLayer;
        }
        for (const auto& [field, v] : f.kindFields) ApplyField(f.handle, *o, field, v, std::string("/") + field->key);
        if (KindOf(*o).settle) fSettles = true;
        bool block = KindOf(*o).Has(kHasBlock);
        if ((f.hasBytes || f.blockState) && !block) throw Bad{"", "only data objects hold bytes"};
        // Other kinds with a block (records, their formats) have one only when given bytes.
        if (!block || (!KindOf(*o).Has(kBlockWithoutBytes) && !f.hasBytes)) return;
        // A data object's handle is also its block's, so it is made anew and
        // takes the place of the object read so far.
        // Without bytes the object gets the host's fresh header alone.
        int32_t size = static_cast<int32_t>(f.bytes.size());
        ObjectHandle d = fHost.NewDataObject(o->Data<DataObjectData>().tag, std::max<int32_t>(size, kDataObjectHeaderSize));
        if (!d) throw Bad{"", "no memory for the data object's bytes"};
        if (f.hasBytes && size < kDataObjectHeaderSize) fHost.Memory().ResizeBlock(d, size);
        Object* nd = fHost.Doc().Obj(d);
        o = fHost.Doc().Obj(f.handle);
        Object copy = *o;
        copy.handle = d;
        copy.parent = copy.prev = copy.next = 0;
        copy.isAux = false;
        copy.firstMember = copy.lastMember = copy.firstAux = copy.lastAux = 0;
        *nd = copy;
        for (ObjectHandle a : fHost.Doc().AuxObjects(f.handle)) fHost.Doc().AttachAux(a, d);
        for (ObjectHandle m : fHost.Doc().Members(f.handle)) fHost.Doc().Append(m, d);
        fHost.Doc().InsertBefore(d, f.handle);
        fHost.Doc().DeleteTree(f.handle);
        Block* b = fHost.Memory().Blk(d);
        if (!b || (f.hasBytes && b->size != size)) throw Bad{"", "the host made no block for the data object"};
        if (f.hasBytes && size > 0) std::memcpy(b->data, f.bytes.data(), f.bytes.size());
        b->state = static_cast<char>(f.blockState);
        // What named the placeholder now names the data object.
        for (auto& [id, h] : fIds)
            if (h == f.handle) h = d;
        for (Pending& p : fPendingClasses)
            if (p.handle == f.handle) p.handle = d;
        for (PendingRef& r : fPendingRefs)
            if (r.handle == f.handle) r.handle = d;
    }

    bool Finish() {
        try {
            if (!fPendingClasses.empty()) {
                const Pending& p = fPendingClasses.front();
                fError = Where(p.where) + ": class \"" + p.name + "\" is not in the drawing's classes";
                return false;
            }
            for (const PendingRef& r : fPendingRefs) {
                auto it = fIds.find(r.id);
                if (it == fIds.end()) {
                    fError = Where(r.where) + ": no object has id " + std::to_string(r.id);
                    return false;
                }
                fHost.Doc().Obj(r.handle)->Edit<SymbolData>().definition = it->second;
            }
            // Only instances close cycles, and they settle: a drawing
            // without an object that settles is not walked for either.
            if (ObjectHandle closing = fSettles ? FirstSymbolInCycle(fHost.Doc(), fStage) : 0)
                return RefuseSymbol(closing, "would be drawn inside itself: its definition holds it, directly or through others");
            std::vector<ObjectHandle> top = fHost.Doc().Members(fStage);
            ObjectHandle firstLayer = 0;
            for (ObjectHandle h : top)
                if (fHost.Doc().Obj(h)->type == kObjLayer) {
                    firstLayer = h;
                    break;
                }
            if (!firstLayer) {
                fError = (fLayersPlace ? Where(*fLayersPlace) + ": " : Here()) + "a drawing needs at least one layer";
                return false;
            }
            fNewCurrent = firstLayer;
            if (!ResolveActiveSymbol()) return false;
            if (!ResolveDefaultClass()) return false;
            if (!ResolveEditing()) return false;
            if (fCurrentLayer.is_string()) {
                const std::string name = fCurrentLayer.get<std::string>();
                fNewCurrent = 0;
                for (ObjectHandle h : top)
                    if (fHost.Doc().Obj(h)->type == kObjLayer && fHost.Doc().Obj(h)->name == name) {
                        fNewCurrent = h;
                        break;
                    }
                if (!fNewCurrent) {
                    fError = Where(fCurrentLayerPlace) + ": no layer is named \"" + name + "\"";
                    return false;
                }
            } else if (fCurrentLayer.is_number_integer()) {
                int64_t i = fCurrentLayer.get<int64_t>();
                if (i < 0 || static_cast<uint64_t>(i) >= top.size() || fHost.Doc().Obj(top[static_cast<size_t>(i)])->type != kObjLayer) {
                    fError = Where(fCurrentLayerPlace) + ": layers has no layer at position " + std::to_string(i);
                    return false;
                }
                fNewCurrent = top[static_cast<size_t>(i)];
            }
            // Settled before anything is committed: a symbol that cannot stand
            // within the coordinates refuses the file.
            if (ObjectHandle outside = fSettles ? SettleDrawing(fHost.Doc(), fStage) : 0)
                return RefuseSymbol(outside, "would be placed outside the coordinate range");
        } catch (const Bad&) {
            return false;
        }
        return true;
    }

    ObjectHandle fNewCurrent = 0;

    // The file refused for one symbol, named where its definition is given.
    bool RefuseSymbol(ObjectHandle symbol, const std::string& why) {
        const Object& def = *fHost.Doc().Obj(fHost.Doc().Obj(symbol)->Data<SymbolData>().definition);
        for (const PendingRef& r : fPendingRefs)
            if (r.handle == symbol) {
                // A group or layer can stand as a definition too, unnamed.
                const std::string of = def.name.empty() && KindOf(def).name
                                           ? std::string("an unnamed ") + KindOf(def).name
                                           : "\"" + def.name.str() + "\"";
                fError = Where(r.where) + ": this symbol of " + of + " " + why;
                break;
            }
        return false;
    }

    // The active symbol by id, or by name: the first definition so named.
    bool ResolveActiveSymbol() {
        if (fActiveSymbol.is_number_integer()) {
            auto it = fIds.find(fActiveSymbol.get<int64_t>());
            if (it != fIds.end() && fHost.Doc().Obj(it->second)->type == kObjSymbolDef) fNewActive = it->second;
        } else if (fActiveSymbol.is_string()) {
            fNewActive = FirstDefinitionNamed(fHost.Doc(), fStage, fActiveSymbol.get<std::string>());
        } else {
            return true;
        }
        if (!fNewActive) fError = Where(fActiveSymbolPlace) + ": no symbol definition is " + fActiveSymbol.dump();
        return fNewActive != 0;
    }

    static bool DefaultFlag(const json& x, const char* key) {
        try {
            return Flag(x, key);
        } catch (Bad& b) {
            throw Bad{std::string("/") + key + b.below, b.what};
        }
    }

    bool ResolveDefaultClass() {
        if (fDefaultClass.empty()) return true;
        auto it = fClassIds.find(fDefaultClass);
        if (it == fClassIds.end() && fDefaultClass != "None") {
            fError = Where(fDefaultClassPlace) + ": class \"" + fDefaultClass + "\" is not in the drawing's classes";
            return false;
        }
        fDefaults.classId = it == fClassIds.end() ? 0 : it->second;
        return true;
    }

    bool ResolveEditing() {
        if (!fEditingId) return true;
        auto it = fIds.find(fEditingId);
        if (it != fIds.end() && fHost.Doc().Obj(it->second)->type == kObjSymbolDef) fNewEditing = it->second;
        if (!fNewEditing) fError = Where(fEditingPlace) + ": no symbol definition has id " + std::to_string(fEditingId);
        return fNewEditing != 0;
    }

    void Commit() {
        if (fHaveUnits) fHost.Doc().units = fUnits;
        fHost.Doc().defaults = fDefaults;  // a file without them has the built-in ones
        fHost.Doc().view = fView;
        fHost.Doc().sheet = fSheet;
        for (const std::string& c : fNewClasses) fHost.Doc().AddClass(c);
        ObjectHandle header = fHost.Doc().Header();
        std::vector<ObjectHandle> oldMembers = fHost.Doc().Members(header), oldAux = fHost.Doc().AuxObjects(header);
        for (ObjectHandle h : fHost.Doc().Members(fStage)) fHost.Doc().Append(h, header);
        for (ObjectHandle h : fHost.Doc().AuxObjects(fStage)) fHost.Doc().AttachAux(h, header);
        fHost.Doc().SetCurrentLayer(fNewCurrent);
        fHost.Doc().symbols.active = fNewActive;
        fHost.Doc().symbols.editing = fNewEditing;
        for (ObjectHandle h : oldMembers) fHost.Doc().DeleteTree(h);
        for (ObjectHandle h : oldAux) fHost.Doc().DeleteTree(h);
        fHost.Doc().DeleteTree(fStage);
    }
};

}  // namespace

bool DrawingReloads(const Host& host, std::string& error) {
    Host fresh;
    return LoadDrawing(fresh, SaveDrawingToString(host), "the drawing saved", error);
}

bool LoadDrawing(Host& host, const std::string& text, const std::string& source, std::string& error) {
    Reader r(host, text, source);
    return r.Run(error);
}

namespace {

// A file's bytes mapped read-only: a drawing of hundreds of megabytes is
// parsed where the system already holds it, with no copy in fresh memory.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                fData = static_cast<const char*>(p);
                fSize = static_cast<size_t>(st.st_size);
#ifdef MADV_SEQUENTIAL
                ::madvise(p, fSize, MADV_SEQUENTIAL);
#endif
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (fData) ::munmap(const_cast<char*>(fData), fSize);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool Mapped() const { return fData != nullptr; }
    std::string_view Text() const { return {fData, fSize}; }

private:
    const char* fData = nullptr;
    size_t fSize = 0;
};

}  // namespace

bool LoadDrawingFile(Host& host, const std::string& path, std::string& error) {
    {
        const MappedFile file(path);
        if (file.Mapped()) {
            Reader r(host, file.Text(), path);
            return r.Run(error);
        }
    }
    // Empty files, pipes and whatever cannot be mapped are read whole.
    std::string text;
    if (!ReadFile(path, text, error)) return false;
    return LoadDrawing(host, text, path, error);
}

}  // namespace standin
