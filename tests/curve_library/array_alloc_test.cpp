// Arrays sized by counts from outside: a count whose byte size does not fit the build's size_t,
// or a negative one, must read as a failed allocation, never as a small block that is then
// written past; an empty list is a valid block, not a failure.
#include "curve_library/array_alloc.h"
#include "curve_library/fcurve_snapshot.h"
#include "curve_test_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr bool kSize32 = sizeof(size_t) == 4;

struct CountCase {
    const char* what;
    int32_t count;
    size_t size;
    bool fits;   // whether the byte size fits this build's size_t
};

const CountCase kCountCases[] = {
    {"none", 0, 4, true},
    {"one", 1, 4, true},
    {"byte size wraps 32 bits", 0x40000001, 4, !kSize32},
    {"largest int32", INT32_MAX, 4, !kSize32},
    {"negative", -1, 4, false},
    {"byte size wraps every size_t", 3, SIZE_MAX / 2, false},
};

TEST(ArrayAlloc, RefusesCountsWhoseByteSizeDoesNotFit)
{
    for (const CountCase& c : kCountCases) {
        SCOPED_TRACE(c.what);
        // Blocks of several gigabytes are not asked for here: a size that fits is only ever
        // allocated for the small counts.
        if (c.fits && c.count > 1) continue;
        void* block = allocArray(c.count, c.size);
        EXPECT_EQ(block != nullptr, c.fits);
        if (block) static_cast<unsigned char*>(block)[0] = 1;   // a block of at least one byte
        free(block);
    }
}

TEST(ArrayAlloc, ScratchArrayOfNothingIsNoFailure)
{
    ScratchArray<int32_t> empty(0);
    EXPECT_FALSE(!empty);
    ScratchArray<int32_t> negative(-1);
    EXPECT_TRUE(!negative);
    ScratchArray<int32_t> one(1);
    ASSERT_FALSE(!one);
    one[0] = 7;
    EXPECT_EQ(one[0], 7);
}

class SnapshotCountTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        sc = zrsim::sceneHandleOf(scene());
    }
    SceneHandle sc{};
};

// The snapshot takes its key count from the host. A count no block can hold is the key-array
// allocation failure (70); on the 32-bit build it is refused before any allocation is asked for.
TEST_F(SnapshotCountTest, AHostKeyCountThatWrapsIsAFailedKeyArray)
{
    for (const CountCase& c : kCountCases) {
        if (c.size != 4 || c.count < 2) continue;
        SCOPED_TRACE(c.what);
        zrsim::Element& curve = curvetest::modelCurve(scene(), {{0.0f, 1.0f}, {1.0f, 2.0f}});
        FcurveSnapshot record;
        fcurveSnapshotInit(&record);
        record.curve = zrsim::handleOf(scene(), curve);
        zrsim::forceCount("SAA_fcurveGetNbKeys", c.count);
        uint64_t before = zrsim::allocationCount();
        // Where the size fits, the block is failed as the host's memory would refuse it.
        if (c.fits) zrsim::failAllocation(1);
        EXPECT_EQ(fcurveSnapshotCapture(&sc, &record), 70);
        if (!c.fits) {
            EXPECT_EQ(zrsim::allocationCount(), before);
        }
        fcurveSnapshotFree(&record);
        zrsim::clearFaults();
        EXPECT_EQ(zrsim::liveBlocks(), 0);
    }
}

}  // namespace
