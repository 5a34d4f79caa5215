// Objects come from pooled blocks: each new one sits at its own aligned
// place and starts as a fresh object, also where a freed one stood.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "standin/Drawing.h"
#include "standin/kinds/Fields.h"
#include "standin/kinds/LayerData.h"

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
        o.Data<standin::LayerData>().scale = 3;
    };
    // More than one block's worth.
    for (int i = 0; i < 20000; ++i) make();
    for (const auto& o : objects) EXPECT_TRUE(places.insert(o.get()).second);
    objects.resize(5000);
    for (int i = 0; i < 15000; ++i) make();
    std::set<const Object*> live;
    for (const auto& o : objects) EXPECT_TRUE(live.insert(o.get()).second);
}

}  // namespace
