// Objects come from pooled blocks: each new one sits at its own aligned
// place and starts as a fresh object, also where a freed one stood.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "standin/document/Drawing.h"
#include "standin/document/kinds/Fields.h"
#include "standin/document/kinds/LayerData.h"

namespace {

using standin::FreshObject;
using standin::Object;

TEST(ObjectPool, NewObjectsAreAlignedDistinctAndFreshAfterReuse) {
    std::vector<std::unique_ptr<Object>> objects;
    std::set<const Object*> places;
    auto make = [&] {
        objects.push_back(std::make_unique<Object>());
        Object& o = *objects.back();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&o) % alignof(Object), 0u);
        EXPECT_EQ(o.name, "");
        EXPECT_TRUE(o.pts3.empty());
        EXPECT_EQ(o.lineWeight, FreshObject().lineWeight);
        EXPECT_EQ(o.Data<standin::LayerData>().scale, FreshObject().Data<standin::LayerData>().scale);
        // Dirty it, so that a place used again shows whether it was made fresh.
        o.name = "a name longer than a short string keeps in place";
        o.pts3.assign(3, CoordPt3(1, 2, 3));
        o.lineWeight = 99;
        o.Edit<standin::LayerData>().scale = 3;
    };
    // More than one block's worth.
    for (int i = 0; i < 20000; ++i) make();
    for (const auto& o : objects) EXPECT_TRUE(places.insert(o.get()).second);
    objects.resize(5000);
    for (int i = 0; i < 15000; ++i) make();
    std::set<const Object*> live;
    for (const auto& o : objects) EXPECT_TRUE(live.insert(o.get()).second);
}

// Point arrays of every small size side by side, some freed and taken
// again: each keeps its own points.
TEST(ObjectPool, SmallArraysKeepTheirPointsSideBySide) {
    std::vector<standin::CompactVector<CoordPt3>> arrays(3000);
    auto fill = [](standin::CompactVector<CoordPt3>& a, int32_t i) {
        a.clear();
        for (int32_t k = 0; k <= i % 7; ++k) a.push_back(CoordPt3(i, k, -i));
    };
    auto holds = [](const standin::CompactVector<CoordPt3>& a, int32_t i) {
        if (a.size() != static_cast<size_t>(i % 7 + 1)) return false;
        for (int32_t k = 0; k <= i % 7; ++k)
            if (!(a[static_cast<size_t>(k)] == CoordPt3(i, k, -i))) return false;
        return true;
    };
    for (size_t i = 0; i < arrays.size(); ++i) fill(arrays[i], static_cast<int32_t>(i));
    for (size_t i = 0; i < arrays.size(); i += 3) arrays[i] = standin::CompactVector<CoordPt3>();
    for (size_t i = 0; i < arrays.size(); i += 3) fill(arrays[i], static_cast<int32_t>(i + 5));
    for (size_t i = 0; i < arrays.size(); ++i)
        EXPECT_TRUE(holds(arrays[i], static_cast<int32_t>(i % 3 ? i : i + 5))) << "array " << i;
}

}  // namespace
