// A test program that links a plug-in's objects in process: the plug-in's internal operations
// are plain calls, and their allocations reach the same hooks as the test variant's, so injected
// failures, the leak count and the sweeps cover them. The program's own allocations do not.
#include "host_fixture.h"
#include "sweep.h"

#include "sim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

char* probeCopyText(const char* text);
void probeFreeText(char* text);

namespace {

using InProcessTest = HostTest;

TEST_F(InProcessTest, PluginAllocationsAreCountedAndFreed)
{
    uint64_t before = zrsim::allocationCount();
    char* copy = probeCopyText("walk");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "walk");
    EXPECT_EQ(zrsim::allocationCount(), before + 1);
    EXPECT_EQ(zrsim::liveBlocks(), 1);
    probeFreeText(copy);
    EXPECT_EQ(zrsim::liveBlocks(), 0);
}

TEST_F(InProcessTest, AnInjectedFailureReachesThePluginOnly)
{
    zrsim::failAllocation(1, true);
    void* own = std::malloc(16);   // the test program's: never failed, never counted
    ASSERT_NE(own, nullptr);
    std::free(own);
    EXPECT_EQ(probeCopyText("walk"), nullptr);
    EXPECT_EQ(zrsim::liveBlocks(), 0);
    zrsim::clearFaults();
}

TEST_F(InProcessTest, TheAllocationSweepReachesInternalOperations)
{
    auto run = [] {
        char* a = probeCopyText("a");
        char* b = a ? probeCopyText("b") : nullptr;
        HostStatus st = a && b ? 0 : 95;
        probeFreeText(a);
        probeFreeText(b);
        return st;
    };
    zrtest::SweepCounts counts = zrtest::sweepAllocations([] {}, run);
    EXPECT_EQ(counts.allocations, 2u);
}

}  // namespace
