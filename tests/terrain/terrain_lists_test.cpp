// The containers: the elevation-sorted list, the number index and the
// plan-position index, each against a literal model of the original
// array-and-binary-search design.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "terrain/engine/TINLists.h"
#include "terrain/engine/TerrainStatus.h"

namespace {

// The original sorted list: binary search over positions, an equal element
// goes right after the one the search stops on.
void ModelInsert(std::vector<TTINVtx*>& list, TTINVtx* v) {
    int n = static_cast<int>(list.size());
    if (n == 0) {
        list.push_back(v);
        return;
    }
    int lo = 0, hi = n - 1, p = 0, last = 2;
    bool found = false;
    while (hi >= lo) {
        p = (lo + hi) / 2;
        int c = v->z < list[p]->z ? 0 : (v->z == list[p]->z ? 1 : 2);
        last = c;
        if (c == 1) {
            found = true;
            break;
        }
        if (c == 2) lo = p + 1;
        else hi = p - 1;
    }
    list.insert(list.begin() + ((found || last == 2) ? p + 1 : p), v);
}

std::vector<TTINVtx*> ListOrder(const TTINVtxListByZ& list) {
    std::vector<TTINVtx*> out;
    TVtxSeqIter it(list.Seq());
    for (TTINVtx* v = it.Next(); v; v = it.Next()) out.push_back(v);
    return out;
}

struct ZCase {
    const char* name;
    int count;
    int zRange;  // small ranges give long runs of equal elevations
    int zFrom;
};

TEST(TerrainLists, ElevationListMatchesTheOriginalOrder) {
    const ZCase cases[] = {{"distinct", 3000, 1000000000, 0},
                           {"runs", 3000, 40, 0},
                           {"flat", 2500, 1, 0},
                           {"two", 2000, 2, 0},
                           {"short runs", 3000, 600, 0},
                           {"mixed runs", 3000, 60, 0},
                           {"around zero", 3000, 2000, -1000},
                           {"full width", 3000, 2000000000, -1000000000}};
    for (const ZCase& c : cases) {
        std::mt19937 rng(7);
        TTINVtxListByZ one, bulk, laidOut;
        std::vector<TTINVtx*> model, made, moved;
        for (int i = 0; i < c.count; ++i) {
            int32_t z = c.zFrom + static_cast<int32_t>(rng() % static_cast<uint32_t>(c.zRange));
            TTINVtx* v = one.NewVtx(i, i, z);
            TTINVtx* w = bulk.NewVtx(i, i, z);
            // Spread over the plan, so that the layout moves them.
            moved.push_back(laidOut.NewVtx((i * 7919) % 1000, (i * 104729) % 997, z));
            ASSERT_TRUE(one.Insert(v));
            ModelInsert(model, v);
            made.push_back(w);
        }
        ASSERT_TRUE(bulk.InsertAll(made.data(), static_cast<int32_t>(made.size())));
        // As a build does it: laid out along the plan first, the elevation
        // order then sorted in the arrays the layout sorted in.
        TArr<uint64_t> work[2];
        ASSERT_TRUE(laidOut.BeginPlanLayout(work));
        for (TTINVtx*& v : moved) v = laidOut.MovedTo(v);
        laidOut.EndPlanLayout();
        ASSERT_TRUE(laidOut.InsertAll(moved.data(), static_cast<int32_t>(moved.size()), work));
        std::vector<TTINVtx*> got = ListOrder(one), gotBulk = ListOrder(bulk), gotLaidOut = ListOrder(laidOut);
        ASSERT_EQ(got.size(), model.size());
        ASSERT_EQ(gotBulk.size(), model.size());
        ASSERT_EQ(gotLaidOut.size(), model.size());
        for (size_t i = 0; i < model.size(); ++i) {
            EXPECT_EQ(got[i], model[i]) << c.name << " at " << i;
            EXPECT_EQ(gotBulk[i]->fOrd, model[i]->fOrd) << c.name << " (all at once) at " << i;
            EXPECT_EQ(gotLaidOut[i]->fOrd, model[i]->fOrd) << c.name << " (laid out) at " << i;
        }
        // Random access agrees with the walk.
        for (int i = 0; i < c.count; i += 97) EXPECT_EQ(one.At(i), model[i]);
    }
}

TEST(TerrainLists, ElevationListEnds) {
    TTINVtxListByZ list;
    TTINVtx* mid = list.NewVtx(0, 0, 5);
    TTINVtx* low = list.NewVtx(1, 0, 1);
    TTINVtx* high = list.NewVtx(2, 0, 9);
    ASSERT_TRUE(list.Insert(mid));  // into an empty list
    ASSERT_TRUE(list.Insert(low));
    ASSERT_TRUE(list.Insert(high));
    EXPECT_EQ(list.First(), low);
    EXPECT_EQ(list.Last(), high);
    EXPECT_EQ(list.Count(), 3);

    // Appending keeps the order given, equal elevations included.
    TTINVtxListByZ stored;
    std::vector<TTINVtx*> order;
    for (int i = 0; i < 700; ++i) {  // more than one chunk
        order.push_back(stored.NewVtx(i, 0, i / 300));
        ASSERT_TRUE(stored.Append(order.back()));
    }
    EXPECT_EQ(ListOrder(stored), order);
    EXPECT_EQ(stored.First(), order.front());
    EXPECT_EQ(stored.Last(), order.back());
}

TEST(TerrainLists, NumberIndex) {
    TKeyAndHdlArray a;
    ASSERT_EQ(a.Init(50), 0);
    int objects[50];
    for (int i = 49; i >= 0; --i) a.Append(i * 3, &objects[i]);  // descending
    a.Sort();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Find(i * 3), &objects[i]);
    EXPECT_EQ(a.Find(1), nullptr);
    TKeyAndHdlArray empty;
    ASSERT_EQ(empty.Init(0), 0);
    EXPECT_EQ(empty.Find(3), nullptr);
    EXPECT_EQ(empty.Find(0), nullptr);

    // Filled in part: the cells never appended take no part, so a stored 0
    // is found and a 0 never stored is not.
    TKeyAndHdlArray part;
    ASSERT_EQ(part.Init(10), 0);
    int held[3];
    const int32_t keys[] = {7, 0, -3};
    for (int i = 0; i < 3; ++i) part.Append(keys[i], &held[i]);
    part.Sort();
    EXPECT_EQ(part.Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(part.Find(keys[i]), &held[i]) << keys[i];
    EXPECT_EQ(part.Find(1), nullptr);
    TKeyAndHdlArray noZero;
    ASSERT_EQ(noZero.Init(8), 0);
    noZero.Append(5, &held[0]);
    noZero.Append(-5, &held[1]);
    noZero.Sort();
    EXPECT_EQ(noZero.Find(0), nullptr);
    EXPECT_EQ(noZero.Find(5), &held[0]);
    EXPECT_EQ(noZero.Find(-5), &held[1]);

    // No entry beyond the capacity.
    TKeyAndHdlArray full;
    ASSERT_EQ(full.Init(2), 0);
    for (int i = 0; i < 3; ++i) full.Append(keys[i], &held[i]);
    full.Sort();
    EXPECT_EQ(full.Count(), 2);
    EXPECT_EQ(full.Find(-3), nullptr);
    EXPECT_EQ(full.Find(0), &held[1]);
}

// The original plan-position array: sorted by x, a new entry in front of the
// equal one its search meets; nearest by |dx| + |dy| with its two scans.
struct ModelXY {
    struct E {
        int32_t x, y;
        TTINVtx* v;
    };
    std::vector<E> a;

    int Place(int32_t x) const {
        int lo = 0, hi = static_cast<int>(a.size()) - 1, place = 0;
        while (hi >= lo) {
            place = (lo + hi) / 2;
            if (x < a[place].x) hi = place - 1;
            else if (x > a[place].x) {
                lo = place + 1;
                place = lo;
            } else break;
        }
        return place;
    }
    void Add(TTINVtx* v) { a.insert(a.begin() + Place(v->x), E{v->x, v->y, v}); }
    TTINVtx* Nearest(int32_t x, int32_t y, bool* exact) const {
        int n = static_cast<int>(a.size());
        if (n == 0) return nullptr;
        int s = Place(x);
        if (s >= n) s = n - 1;
        auto dx = [&](int i) { return std::llabs(static_cast<long long>(x) - a[i].x); };
        auto dist = [&](int i) { return dx(i) + std::llabs(static_cast<long long>(y) - a[i].y); };
        int m = s;
        long long best = dx(s);
        if (best > 0) {
            for (int i = s - 1; i >= 0 && dx(i) < best; --i) best = dx(i), m = i;
            for (int j = m + 1; j < n && dx(j) < best; ++j) best = dx(j), m = j;
        }
        int win = m;
        best = dist(m);
        if (best > 0) {
            for (int i = m - 1; i >= 0 && dx(i) < best; --i)
                if (dist(i) < best) best = dist(i), win = i;
            for (int j = m; j < n && dx(j) < best; ++j)
                if (dist(j) < best) best = dist(j), win = j;
        }
        *exact = best == 0;
        return a[win].v;
    }
};

struct XYCase {
    const char* name;
    int count;
    int spacing;    // 0: random positions; else a grid with this spacing
    bool unlisted;  // every tenth vertex made is left out of the list
};

TEST(TerrainLists, NearestVertexMatchesTheOriginalArray) {
    const XYCase cases[] = {
        {"random", 1500, 0, false}, {"grid", 900, 10, false}, {"columns", 800, -1, false}, {"some unlisted", 1500, 0, true}};
    for (const XYCase& c : cases) {
        std::mt19937 rng(11);
        TTINVtxListByZ universe;
        int listed = 0;
        for (int i = 0; i < c.count; ++i) {
            int32_t x, y;
            if (c.spacing > 0) {
                x = (i % 30) * c.spacing, y = (i / 30) * c.spacing;
            } else if (c.spacing < 0) {  // few distinct x values, long runs
                x = static_cast<int32_t>(rng() % 6) * 50, y = static_cast<int32_t>(i) * 3;
            } else {
                x = static_cast<int32_t>(rng() % 5000), y = static_cast<int32_t>(rng() % 5000);
            }
            TTINVtx* v = universe.NewVtx(x, y, static_cast<int32_t>(rng() % 100));
            if (c.unlisted && i % 10 == 3) continue;
            ASSERT_TRUE(universe.Insert(v));
            ++listed;
        }
        TXYAndHdlArray index;
        ASSERT_EQ(index.InitTavoXYAndHdlArray(universe), 0);
        bool exact;
        EXPECT_EQ(index.GetHdlByXYNearest(TXYPair{1, 1}, &exact), nullptr);  // empty

        std::vector<TTINVtx*> order;
        TVtxSeqIter it(universe.Seq());
        for (TTINVtx* v = it.Next(); v; v = it.Next()) order.push_back(v);
        std::shuffle(order.begin(), order.end(), rng);
        ModelXY model;
        int mismatches = 0;
        for (size_t k = 0; k < order.size(); ++k) {
            ASSERT_EQ(index.AddXYAndHdl(TXYPair{order[k]->x, order[k]->y}, order[k]), 0);
            model.Add(order[k]);
            for (int q = 0; q < 6; ++q) {
                int32_t x, y;
                if (c.spacing != 0 && q < 4) {  // on and between lattice points: many ties
                    int step = c.spacing > 0 ? c.spacing : 25;
                    x = static_cast<int32_t>(rng() % 70) * step / 2 - step, y = static_cast<int32_t>(rng() % 70) * step / 2;
                } else {
                    x = static_cast<int32_t>(rng() % 6000) - 500, y = static_cast<int32_t>(rng() % 6000) - 500;
                }
                bool e1 = false, e2 = false;
                TTINVtx* want = model.Nearest(x, y, &e1);
                TTINVtx* got = index.GetHdlByXYNearest(TXYPair{x, y}, &e2);
                if (want != got || e1 != e2) ++mismatches;
            }
            // Exact lookups of entered positions.
            EXPECT_EQ(index.Find(TXYPair{order[k]->x, order[k]->y}), order[k]);
        }
        EXPECT_EQ(mismatches, 0) << c.name;
        EXPECT_EQ(index.Count(), listed);
    }
}

TEST(TerrainLists, ExactLookupIndex) {
    TTINVtxListByZ list;
    TXYAndHdlArray index;
    ASSERT_EQ(index.InitTavoXYAndHdlArray(4), 0);
    std::vector<TTINVtx*> made;
    for (int i = 0; i < 500; ++i) {  // grows well past its first size
        TTINVtx* v = list.NewVtx(i % 7, i / 7, 0);
        made.push_back(v);
        ASSERT_EQ(index.AddXYAndHdl(TXYPair{v->x, v->y}, v), 0);
    }
    for (TTINVtx* v : made) EXPECT_EQ(index.Find(TXYPair{v->x, v->y}), v);
    EXPECT_EQ(index.Find(TXYPair{7, 0}), nullptr);
    EXPECT_EQ(index.Count(), 500);
}

TEST(TerrainLists, SortedSearchHitFollowsTheHalving) {
    // n = 10, run [6, 8]: mids 4 (below), 7 (in the run).
    EXPECT_EQ(SortedSearchHit(10, 6, 8), 7);
    // n = 10, run [0, 0]: mids 4, 1, 0.
    EXPECT_EQ(SortedSearchHit(10, 0, 0), 0);
    // The whole list is the run: the middle.
    EXPECT_EQ(SortedSearchHit(9, 0, 8), 4);
    // An empty run is never met: its start.
    EXPECT_EQ(SortedSearchHit(10, 5, 4), 5);
}

}  // namespace
