// Breaks added to one wall one at a time, as Wallstamp adds them: a wall
// 100 m long (10 units a millimetre) gets a control joint every millimetre,
// along the wall and back again, then its breaks are walked once, its plan
// is made and the wall is picked once (the pick's index follows every member
// the adding changed). Each count (by default 2,001, 10,001 and 100,000; arguments give
// others) is timed; adding must stay linear in the count.
//
//   build/bench/wall_breaks_bench [breaks ...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"
#include "standin/callbacks/kt_internal.h"
#include "standin/document/kinds/WallData.h"
#include "standin/document/kinds/Walls.h"

namespace {

double Since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Figures {
    double add = 0, walk = 0, plan = 0, pick = 0;
    long walked = 0;
};

Boolean Count(int32_t, int16_t, int32_t, int32_t, void*, CallBackBlock*, void* env) {
    ++*static_cast<long*>(env);
    return false;
}

// n breaks 10 units apart, from the start (`back` false) or from the far end.
Figures Run(long n, bool back) {
    standin::Host host;
    CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
    ObjectHandle wall = host.Doc().CreateInCurrentLayer(kObjWall);
    standin::Object& w = *host.Doc().Obj(wall);
    const int32_t length = 1000000;
    w.verts = {standin::Vertex{CoordPt(0, 0)}, standin::Vertex{CoordPt(length, 0)}};
    w.Edit<standin::WallData>().width = 2000;
    // A control joint: one line across the wall, no extent along it.
    ObjectHandle def = host.Doc().NewObject(kObjSymbolDef);
    host.Doc().Append(def, host.Doc().Header());
    CoordPt a(0, -1000), b(0, 1000);
    KT_AddObjectToContainer(cbp, KT_CreateLine(cbp, &a, &b), def);
    CoordPt origin(0, 0);
    ObjectHandle joint = KT_PlaceSymbol(cbp, def, &origin, 0, 0);
    uint8_t record[kBreakRecordSize] = {};
    std::memcpy(record, &joint, 4);

    Figures f;
    auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) {
        const int32_t offset = static_cast<int32_t>((back ? n - 1 - i : i) * 10 % length);
        if (!KT_AddBreak(cbp, wall, offset, kSymbolBreak, record)) {
            std::fprintf(stderr, "break %ld refused\n", i);
            break;
        }
    }
    f.add = Since(t0);
    t0 = std::chrono::steady_clock::now();
    KT_ForEachBreak(cbp, wall, Count, &f.walked);
    f.walk = Since(t0);
    t0 = std::chrono::steady_clock::now();
    standin::WallPlan plan = standin::PlanOf(host.Doc(), *host.Doc().Obj(wall));
    f.plan = Since(t0);
    t0 = std::chrono::steady_clock::now();
    if (standin::kt::HitTest(host, CoordPt(length / 2, 0), 1).handle != wall) std::fprintf(stderr, "the pick missed the wall\n");
    f.pick = Since(t0);
    host.PlugIns().LeaveCall();
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
    if (counts.empty()) counts = {2001, 10001, 100000};
    std::printf("%10s %9s %12s %12s %10s %10s %10s\n", "breaks", "order", "add s", "per break us", "walk s", "plan s",
                "pick s");
    for (long n : counts)
        for (bool back : {false, true}) {
            Figures f = Run(n, back);
            std::printf("%10ld %9s %12.3f %12.3f %10.3f %10.3f %10.3f%s\n", n, back ? "backward" : "forward", f.add,
                        n ? f.add / static_cast<double>(n) * 1e6 : 0.0, f.walk, f.plan, f.pick,
                        f.walked == n + 2 ? "" : "  (walk missed breaks)");
        }
    return 0;
}
