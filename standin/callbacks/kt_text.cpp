// Texts' and style records' blocks, and the unit calls that turn drawing
// coordinates into inches in the world or on paper.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/KTESDK.h"
#include "host/KTEmul.h"
#include "standin/callbacks/TextRecords.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/LayerData.h"
#include "standin/document/kinds/TextData.h"
#include "standin/document/kinds/TextStyleData.h"
#include "standin/toolbox/FontEngine.h"

namespace standin {
namespace {

void Put16(std::vector<uint8_t>& b, size_t at, int32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, int64_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}

std::vector<uint8_t> TextRecord(const Object& o, const std::string& chars, Handle charsHandle) {
    std::vector<int32_t> starts{0};
    for (size_t i = 0; i < chars.size(); ++i)
        if (chars[i] == '\r' && i + 1 < chars.size()) starts.push_back(static_cast<int32_t>(i + 1));
    std::vector<uint8_t> b(kTextStarts + 2 * starts.size(), 0);
    CoordRect r;
    r.top = std::max(o.rect.top, o.rect.bottom);
    r.bottom = std::min(o.rect.top, o.rect.bottom);
    r.left = std::min(o.rect.left, o.rect.right);
    r.right = std::max(o.rect.left, o.rect.right);
    Put32(b, kTextBounds, r.top);
    Put32(b, kTextBounds + 4, r.left);
    Put32(b, kTextBounds + 8, r.bottom);
    Put32(b, kTextBounds + 12, r.right);
    Put32(b, kTextSize, o.Data<TextData>().textSize);
    Put16(b, kTextFont, o.Data<TextData>().font);
    b[kTextStyleBits] = o.Data<TextData>().textStyle;
    Put32(b, kTextWidth, static_cast<int64_t>(r.right) - r.left);
    Put32(b, kTextHeight, static_cast<int64_t>(r.top) - r.bottom);
    Put16(b, kTextCount, static_cast<int32_t>(std::min<size_t>(chars.size(), 32767)));
    Put16(b, kTextAngle, o.Data<TextData>().textAngle);
    b[kTextSpacing] = o.Data<TextData>().spacing;
    Put32(b, kTextChars, charsHandle);
    Put16(b, kTextLines, static_cast<int32_t>(starts.size()));
    for (size_t i = 0; i < starts.size(); ++i) Put16(b, kTextStarts + 2 * i, starts[i]);
    return b;
}

std::vector<uint8_t> StyleRecord(const Object& o) {
    const size_t m = o.Data<TextStyleData>().styleEntries.size(), n = o.Data<TextStyleData>().runs.size();
    std::vector<uint8_t> b(kStyleEntries + 14 * m + 4 * n, 0);
    Put16(b, kStyleEntryCount, static_cast<int32_t>(m));
    Put16(b, kStyleRunCount, static_cast<int32_t>(n));
    Put32(b, kStyleAdvance, o.Data<TextStyleData>().lineAdvance);
    for (size_t i = 0; i < m; ++i) {
        const size_t at = kStyleEntries + 14 * i;
        Put16(b, at + 4, o.Data<TextStyleData>().styleEntries[i].font);
        b[at + 6] = o.Data<TextStyleData>().styleEntries[i].style;
        Put32(b, at + 10, o.Data<TextStyleData>().styleEntries[i].size);
    }
    for (size_t i = 0; i < n; ++i) {
        const size_t at = kStyleEntries + 14 * m + 4 * i;
        Put16(b, at, o.Data<TextStyleData>().runs[i].start);
        Put16(b, at + 2, o.Data<TextStyleData>().runs[i].entry);
    }
    return b;
}

bool Same(const Block* b, const uint8_t* bytes, size_t size) {
    return b && static_cast<size_t>(b->size) == size && (size == 0 || std::memcmp(b->data, bytes, size) == 0);
}

void PutBytes(standin::Memory& mem, Handle h, const std::vector<uint8_t>& bytes) {
    Block nb;
    nb.size = static_cast<int32_t>(bytes.size());
    nb.data = GuardedAlloc(bytes.size());
    if (!bytes.empty()) std::memcpy(nb.data, bytes.data(), bytes.size());
    mem.PutObjectBlock(h, nb);
}

}  // namespace

std::string ToWindows1252(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t c = static_cast<uint8_t>(utf8[i]);
        uint32_t cp = c;
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        if (len > 1 && i + len <= utf8.size()) {
            cp = c & (0x7F >> len);
            for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
        } else if (len > 1) {
            len = 1;
            cp = '?';
        }
        i += len;
        char b = '?';
        if (cp == '\n') b = '\r';
        else if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) b = static_cast<char>(cp);
        else
            for (int k = 0x80; k < 0xA0; ++k)
                if (Windows1252ToUnicode(static_cast<uint8_t>(k)) == cp) b = static_cast<char>(k);
        out += b;
    }
    return out;
}

void RefreshTextRecord(Host& host, Handle h) {
    const Object* o = host.Doc().Obj(h);
    if (!o || (o->type != kObjText && o->type != kObjTextStyle)) return;
    standin::Memory& mem = host.Memory();
    Document::MadeRecord& made = host.Doc().MadeRecords()[h];
    if (o->type == kObjTextStyle) {
        std::vector<uint8_t> record = StyleRecord(*o);
        if (record != made.record || !mem.Blk(h)) {
            PutBytes(mem, h, record);
            made.record.swap(record);
        }
        return;
    }
    std::string chars = ToWindows1252(o->Data<TextData>().text);
    if (chars != made.chars || !mem.Blk(made.charsHandle)) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(chars.data());
        if (made.charsHandle && mem.Blk(made.charsHandle) && !Same(mem.Blk(made.charsHandle), bytes, chars.size()))
            mem.FreeBlock(made.charsHandle);
        made.charsHandle = mem.NewHostBlock(bytes, static_cast<int32_t>(chars.size()));
        made.chars.swap(chars);
    }
    std::vector<uint8_t> record = TextRecord(*o, made.chars, made.charsHandle);
    if (record != made.record || !mem.Blk(h)) {
        PutBytes(mem, h, record);
        made.record.swap(record);
    }
}

bool IsMadeTextRecord(const Host& host, Handle h) {
    const Object* o = host.Doc().Obj(h);
    if (!o || (o->type != kObjText && o->type != kObjTextStyle)) return false;
    const auto& made = host.Doc().MadeRecords();
    auto it = made.find(h);
    return it != made.end() && !it->second.record.empty() &&
           Same(host.Memory().Blk(h), it->second.record.data(), it->second.record.size());
}

}  // namespace standin

namespace kt = standin::kt;

extern "C" {

double CoordsToWorldInches(CallBackBlock* cbp, double coords) {
    KT_HOST(cbp, 0.0);
    const double perInch = host.Doc().units.perInch * host.Doc().units.scale;
    return perInch > 0 ? coords / perInch : 0.0;
}

Boolean WorldInchesToCoords(CallBackBlock* cbp, double inches, int32_t* coords) {
    KT_HOST(cbp, false);
    if (!coords) {
        host.Fault("WorldInchesToCoords: a required address is 0");
        return false;
    }
    // half away from zero, as the plug-ins' own rounding
    return RoundCoord(inches * host.Doc().units.perInch * host.Doc().units.scale, coords);
}

namespace {
double LayerScale(const standin::Host& host) {
    const standin::Object* layer = host.Doc().Obj(host.Doc().CurrentLayer());
    return layer && layer->Data<standin::LayerData>().scale > 0 ? layer->Data<standin::LayerData>().scale : 1.0;
}
}  // namespace

double KT_CoordLengthToPageLength(CallBackBlock* cbp, double coords) {
    KT_HOST(cbp, 0.0);
    const double perInch = host.Doc().units.perInch * host.Doc().units.scale * LayerScale(host);
    return perInch > 0 ? coords / perInch : 0.0;
}

double KT_PageLengthToCoordLength(CallBackBlock* cbp, double pageInches) {
    KT_HOST(cbp, 0.0);
    return pageInches * host.Doc().units.perInch * host.Doc().units.scale * LayerScale(host);
}

}  // extern "C"
