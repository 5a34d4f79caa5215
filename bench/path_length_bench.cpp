// A path measured as it is drawn, the way the tape measure does: after
// every vertex added the path's length is read again. The polygon wrapper
// that keeps its length answers at once; measuring the path afresh each
// time makes the whole walk quadratic. Each count (by default 1,000,
// 10,000 and 50,000 vertices; arguments give others) is timed both ways.
//
//   build/bench/path_length_bench [vertices ...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/HostClasses.h"
#include "host/KTESDK.h"
#include "standin/callbacks/Host.h"

namespace {

double Walk(CallBackBlock* cbp, long n, bool kept, double& length) {
    ObjectHandle h = KT_CreatePolyshape(cbp);
    TVLPolygon path(cbp, h);
    const auto t0 = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i) {
        const CoordPt p(static_cast<int32_t>((i * 7919) % 100000), static_cast<int32_t>((i * 104729) % 100000));
        if (kept) {
            path.KT_AddVertex(p, kVertexCorner, 0);
            length = path.GetPolyLength();
        } else {
            KT_AddVertex(cbp, h, &p, kVertexCorner, 0);
            length = TVLPolygon(cbp, h).GetPolyLength();
        }
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    KT_DeleteObject(cbp, h);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<long> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
    if (counts.empty()) counts = {1000, 10000, 50000};
    standin::Host host;
    CallBackBlock* cbp = host.PlugIns().EnterCall(nullptr);
    for (long n : counts) {
        if (n < 1) continue;
        double keptLength = 0, freshLength = 0;
        const double kept = Walk(cbp, n, true, keptLength);
        const double fresh = Walk(cbp, n, false, freshLength);
        std::printf("%7ld vertices: kept length %.4f s, measured afresh %.4f s (lengths %.1f and %.1f)\n", n, kept, fresh,
                    keptLength, freshLength);
    }
    host.PlugIns().LeaveCall();
    return 0;
}
