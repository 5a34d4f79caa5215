// A stand-in host with Landform's resources and an empty TIN list, for
// driving the TIN commands and their dialogs directly in a context like the
// manager's, plus builders for data layers and readers of the drawing.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/PlugIn.h"
#include "standin/document/kinds/SymbolData.h"
#include "standin/document/kinds/TextData.h"
#include "standin/toolbox/DialogDriver.h"
#include "terrain/commands/LandCommands.h"
#include "terrain/commands/TINCommands.h"
#include "terrain/commands/TerrainDialogs.h"
#include "terrain/commands/TerrainLayers.h"
#include "tests/support/host_fixture.h"

namespace landtest {

struct PStr {
    Str255 s;
    explicit PStr(const std::string& t) { ToPStr(t, s); }
    operator ConstStringPtr() const { return s; }
};

typedef std::function<int32_t(int32_t x, int32_t y)> ZOf;

class LandTest : public kttest::HostFixture {
public:
    using kttest::HostFixture::host;
    standin::Resources res;
    // Stands for Landform being called: the host takes strings, alerts and
    // dialogs from its resources.
    std::unique_ptr<standin::PlugIn> landform;
    CallBackBlock* cbp = nullptr;
    TTINSet tins;
    TDTMClasses classes;
    // What the commands draw with; a test may replace entries.
    TTINDrawOps draw = DefaultTINDrawOps();

    // The context of a command run now.
    TLandContext Ctx() {
        TLandContext ctx = MakeLandContext(cbp, &tins, classes);
        ctx.draw = draw;
        return ctx;
    }

protected:
    void SetUp() override {
        ASSERT_TRUE(res.Load(VELMORA_SOURCE_DIR "/terrain/Landform.rsrc.json")) << res.error;
        landform = std::make_unique<standin::PlugIn>(host, "Landform", "", nullptr, nullptr, res);
        cbp = host.PlugIns().EnterCall(landform.get());
        tins.fTINList = new TLinkedList;
        ASSERT_TRUE(tins.fTINList->ILinkedList());
        AddClasses(cbp, &classes);
    }

    void TearDown() override {
        tins.FreeAll();
        EXPECT_TRUE(host.Dialogs().steps.empty()) << "unplayed dialog steps: " << host.Dialogs().steps.size();
        EXPECT_TRUE(host.User().confirms.empty()) << "unasked confirmations: " << host.User().confirms.size();
        host.PlugIns().LeaveCall();
    }

public:
    // ---- the drawing

    ObjectHandle MakeLayer(const std::string& name, double scale = 1.0) { return host.Doc().AddLayer(name, scale); }
    ObjectHandle LayerNamed(const std::string& name) const { return host.Doc().FindLayer(name); }
    void UseLayer(ObjectHandle layer) { KT_SetCurrentLayer(cbp, layer); }

    ObjectHandle Locus(int32_t x, int32_t y, int32_t z) {
        CoordPt3 p(x, y, z);
        return KT_CreateLocus3D(cbp, &p);
    }

    // 3D loci on the grid x0..x1, y0..y1 in the current layer.
    void Grid(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step, const ZOf& z) {
        for (int32_t y = y0; y <= y1; y += step)
            for (int32_t x = x0; x <= x1; x += step) Locus(x, y, z(x, y));
    }

    ObjectHandle Symbol(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t zLow, int32_t zHigh) {
        ObjectHandle h = host.Doc().CreateInCurrentLayer(kObjSymbol);
        standin::Object* o = host.Doc().Obj(h);
        o->rect = CoordRect(left, top, right, bottom);
        o->Edit<standin::SymbolData>().zLow = zLow;
        o->Edit<standin::SymbolData>().zHigh = zHigh;
        return h;
    }

    // A data layer with a grid of loci, made current.
    ObjectHandle DataLayer(const std::string& name, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step,
                           const ZOf& z) {
        ObjectHandle layer = MakeLayer(name);
        UseLayer(layer);
        Grid(x0, y0, x1, y1, step, z);
        return layer;
    }

    // Runs the create command in a user action of its own.
    int32_t Create() {
        host.BeginUserAction("create");
        return LandCmd::CreateTINorDiffTIN(Ctx());
    }

    // A plain TIN of a new data layer, made with the new-TIN dialog's defaults.
    TTIN* PlainTIN(const std::string& name, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t step,
                   const ZOf& z) {
        DataLayer(name, x0, y0, x1, y1, step, z);
        host.Dialogs().In(kDlgNewTIN).Confirm();
        int32_t status = Create();
        EXPECT_EQ(0, status) << std::hex << status;
        return tins.GetTINByName(PStr(name), false);
    }

    int32_t Settings(TTIN* tin, int16_t selector) {
        host.BeginUserAction("settings");
        int16_t depth = 0;
        return TINCmd::ChangeTINSettingsOrViewOptions(Ctx(), tin, selector, &tin->fParams, &depth);
    }

    // ---- reading the drawing

    int32_t ClassId(int entry) const { return classes.ID(entry); }

    // Objects of the entry's class in the layer, group members included.
    int CountClass(ObjectHandle layer, int entry) const {
        int n = 0;
        std::function<void(ObjectHandle)> walk = [&](ObjectHandle c) {
            for (ObjectHandle h : host.Doc().Members(c)) {
                if (host.Doc().Obj(h)->classId == ClassId(entry)) ++n;
                if (host.Doc().Obj(h)->type == kObjGroup) walk(h);
            }
        };
        if (layer) walk(layer);
        return n;
    }
    int CountClass(const std::string& layer, int entry) const { return CountClass(LayerNamed(layer), entry); }

    // Every object of the drawing with what it looks like, layer by layer;
    // empty layers, visibility and the current layer are left out.
    std::string Fingerprint() const {
        std::ostringstream out;
        std::function<void(ObjectHandle, int)> walk = [&](ObjectHandle c, int depth) {
            for (ObjectHandle h : host.Doc().Members(c)) {
                const standin::Object& o = *host.Doc().Obj(h);
                out << std::string(static_cast<size_t>(depth), ' ') << o.type << " c" << o.classId << " f" << o.fillPat
                    << " w" << o.lineWeight << " p" << int(o.color.penFore) << "/" << int(o.color.fillFore)
                    << (o.closed ? " closed" : "");
                for (const standin::Vertex& v : o.verts) out << " (" << v.p.x << "," << v.p.y << ")";
                for (const CoordPt3& q : o.pts3) out << " (" << q.x << "," << q.y << "," << q.z << ")";
                if (o.type == kObjSymbol || o.type == kObjText)
                    out << " [" << o.rect.left << "," << o.rect.top << "," << o.rect.right << "," << o.rect.bottom
                        << "," << o.Data<standin::SymbolData>().zLow << "," << o.Data<standin::SymbolData>().zHigh << "]" << o.Data<standin::TextData>().text;
                out << "\n";
                if (o.IsContainer()) walk(h, depth + 1);
            }
        };
        for (ObjectHandle layer : host.Doc().Layers()) {
            if (host.Doc().Members(layer).empty()) continue;
            out << "layer " << host.Doc().Obj(layer)->name << "\n";
            walk(layer, 1);
        }
        return out.str();
    }

    // The title of the last message dialog, and how many were shown.
    std::string LastMessage() {
        const standin::DialogSnapshot* s = host.Dialogs().Last(kDlgMsg);
        return s ? s->Text(2) : std::string("(none)");
    }
    int Shown(int16_t dialog) const {
        int n = 0;
        for (const standin::Seen& s : host.Transcript().seen)
            if (s.kind == standin::Seen::Dialog && s.list == dialog && s.index == standin::kSeenDialogShown) ++n;
        return n;
    }
    std::string Problem(int16_t n) const { return res.String(kProblemList, n); }

    std::vector<int16_t> Alerts(standin::Seen::Kind kind) const {
        std::vector<int16_t> out;
        for (const standin::Seen& s : host.Transcript().seen)
            if (s.kind == kind) out.push_back(s.index);
        return out;
    }
};

}  // namespace landtest
