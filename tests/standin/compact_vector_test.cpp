// The drawing's compact vector against std::vector, the behaviour it stands
// in for, and an object's name, which keeps no text while empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "standin/document/CompactVector.h"
#include "standin/document/Drawing.h"

namespace {

using standin::CompactVector;
using standin::Object;
using standin::ObjectName;
using standin::Vertex;

// Builds a vertex whose fields all follow from n, so each fresh n gives an element unequal to
// earlier ones; the type cycles through 0 to 4.
Vertex V(int32_t n) {
    Vertex v;
    v.p = CoordPt(n, -n);
    v.type = static_cast<int16_t>(n % 5);
    v.radius = n * 3;
    return v;
}

// Checks size, emptiness, capacity no smaller than size, each element by index, then the vector's
// own equality against std::vector.
void ExpectSame(const CompactVector<Vertex>& got, const std::vector<Vertex>& want, int step) {
    ASSERT_EQ(got.size(), want.size()) << "after step " << step;
    ASSERT_EQ(got.empty(), want.empty());
    ASSERT_GE(got.capacity(), got.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "element " << i << " after step " << step;
    ASSERT_TRUE(got == want);
}

// Random edits, each made to both; elements of the vector itself are passed
// back to it (pushed, inserted, filled with), also when it must grow.
TEST(CompactVector, EditsGiveWhatStdVectorGives) {
    // A fixed seed makes the 4000 steps repeat exactly, so a failing step number can be replayed.
    std::mt19937 rng(20261216);
    // Inclusive on both ends: pick(n - 1) is a valid index when n is nonzero, and pick(13) chooses
    // among cases 0 to 12 and the default.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n)(rng); };
    CompactVector<Vertex> got;
    std::vector<Vertex> want;
    int32_t next = 1;
    for (int step = 0; step < 4000; ++step) {
        const size_t n = want.size();
        switch (pick(13)) {
            case 0:
            case 1: {
                const Vertex v = V(next++);
                got.push_back(v);
                want.push_back(v);
                break;
            }
            case 2:
                if (n) {
                    while (got.size() < got.capacity()) got.push_back(want.emplace_back(V(next++)));
                    const size_t i = pick(n - 1);
                    got.push_back(got[i]);  // at full capacity: the element's block is replaced
                    want.push_back(want[i]);
                }
                break;
            case 3: {
                const size_t at = pick(n), count = pick(4);
                const Vertex v = n ? want[pick(n - 1)] : V(next++);
                // The index of the first element equal to v, so got[from] is an element of got
                // itself holding v's value and the insert receives a reference into its own
                // storage.
                const size_t from = n ? static_cast<size_t>(std::find(want.begin(), want.end(), v) - want.begin()) : 0;
                got.insert(got.begin() + at, count, n ? got[from] : v);
                want.insert(want.begin() + at, count, v);
                break;
            }
            case 4: {
                std::vector<Vertex> more;
                for (size_t k = pick(6); k; --k) more.push_back(V(next++));
                const size_t at = pick(n);
                got.insert(got.begin() + at, more.begin(), more.end());
                want.insert(want.begin() + at, more.begin(), more.end());
                break;
            }
            case 5:
                if (n) {
                    const size_t at = pick(n - 1);
                    EXPECT_EQ(got.erase(got.begin() + at) - got.begin(), want.erase(want.begin() + at) - want.begin());
                }
                break;
            case 6: {
                // b lies between a and n, so the erased range may be empty or run to the end.
                const size_t a = pick(n), b = a + pick(n - a);
                EXPECT_EQ(got.erase(got.begin() + a, got.begin() + b) - got.begin(),
                          want.erase(want.begin() + a, want.begin() + b) - want.begin());
                break;
            }
            case 7: {
                // Up to five past the current size, so the resize grows as well as shrinks.
                const size_t to = pick(n + 5);
                const Vertex v = V(next++);
                got.resize(to, v);
                want.resize(to, v);
                break;
            }
            case 8:
                if (n) {
                    got.pop_back();
                    want.pop_back();
                }
                break;
            case 9:
                if (n) {
                    const size_t i = pick(n - 1), count = pick(8);
                    const Vertex v = want[i];
                    // got is filled from one of its own elements while its contents are replaced;
                    // the std side gets v, copied before.
                    got.assign(count, got[i]);
                    want.assign(count, v);
                }
                break;
            case 10: {
                // Copy construction, move construction, copy assignment and move assignment in
                // turn, ending with got holding its earlier contents and the moved-from vector
                // empty.
                CompactVector<Vertex> copy(got);
                ExpectSame(copy, want, step);
                CompactVector<Vertex> moved(std::move(copy));
                got = moved;
                got = std::move(moved);
                EXPECT_TRUE(moved.empty());
                break;
            }
            case 11:
                // Touches only capacity, so ExpectSame below still requires the same elements;
                // pick(1) shrinks on about half of these steps.
                got.reserve(n + pick(10));
                if (pick(1)) got.shrink_to_fit();
                break;
            case 12:
                if (pick(9) == 0) {
                    got.clear();
                    want.clear();
                }
                break;
            // Reached when pick gives 13: both sides are assigned from one std::vector of up to
            // five new vertices.
            default: {
                std::vector<Vertex> other;
                for (size_t k = pick(5); k; --k) other.push_back(V(next++));
                got = other;
                want = other;
                break;
            }
        }
        ExpectSame(got, want, step);
    }
}

TEST(CompactVector, AtChecksItsIndexAndBackReadsTheLast) {
    // Built from an initializer list; index 2 is one past the end, so at must throw
    // std::out_of_range.
    CompactVector<CoordPt3> v{CoordPt3(1, 2, 3), CoordPt3(4, 5, 6)};
    EXPECT_EQ(v.at(1), CoordPt3(4, 5, 6));
    EXPECT_EQ(v.back(), CoordPt3(4, 5, 6));
    EXPECT_EQ(v.front(), CoordPt3(1, 2, 3));
    EXPECT_THROW(v.at(2), std::out_of_range);
    // Assigning a braced list replaces both elements; ToStd gives the contents back as a
    // std::vector.
    v = {CoordPt3(7, 8, 9)};
    EXPECT_EQ(v.ToStd(), std::vector<CoordPt3>{CoordPt3(7, 8, 9)});
}

TEST(ObjectName, EmptyUnlessGivenTextAndCopiedByValue) {
    ObjectName name;
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(name.str(), "");
    EXPECT_EQ(name, "");
    name = std::string("Layer-1");
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.size(), 7u);
    EXPECT_EQ(name, std::string("Layer-1"));
    EXPECT_NE(name, "Layer-2");

    // Assigning to the copy leaves the original's text unchanged, so a copy does not share text
    // with its source.
    ObjectName copy = name;
    copy = "Door";
    EXPECT_EQ(name, "Layer-1");
    EXPECT_EQ(copy, "Door");
    name = copy;
    const ObjectName& same = name;
    name = same;  // itself
    EXPECT_EQ(name, "Door");

    // Assigning empty text makes the name empty and equal to a default-constructed one.
    name = "";
    EXPECT_TRUE(name.empty());
    EXPECT_EQ(name, ObjectName());
    EXPECT_NE(name, copy);
}

// A copied object owns its own name and points.
TEST(ObjectName, ACopiedObjectSharesNothingWithItsOriginal) {
    Object o;
    o.name = "Tree";
    o.verts = {V(1), V(2)};
    o.pts3 = {CoordPt3(1, 2, 3)};
    // Changes to the copy's name, first vertex and 3D points must leave the original untouched.
    Object copy = o;
    copy.name = "Bush";
    copy.verts[0] = V(9);
    copy.pts3.push_back(CoordPt3(4, 5, 6));
    EXPECT_EQ(o.name, "Tree");
    EXPECT_EQ(o.verts, (std::vector<Vertex>{V(1), V(2)}));
    EXPECT_EQ(o.pts3.size(), 1u);
    EXPECT_EQ(copy.verts, (std::vector<Vertex>{V(9), V(2)}));
}

}  // namespace
