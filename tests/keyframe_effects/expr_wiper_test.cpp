// The expression wiper as the user runs it: which expressions go, what it refuses, and that a
// failure on one element is reported even when the others are wiped.
#include "keyframe_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zrsim::Element;

// The status covers init and cleanup together, as runEffect runs both.
HostStatus runWiper()
{
    return kftest::runEffect(kftest::effect("ZR_ExprWiper"));
}

class ExprWiperTest : public HostTest {
protected:
    // Makes a model with the given number of expressions, all on etrnx and numbered in their text.
    // It does not select the model, so a test can leave one out of the selection.
    Element& withExpressions(const std::string& name, int count)
    {
        Element& e = zrsim::addModel(scene(), name);
        for (int i = 0; i < count; ++i) kftest::addExpression(scene(), e, "etrnx", std::to_string(i));
        return e;
    }
    // Counts live expressions, so a destroyed one no longer appears here.
    size_t expressionsOn(const Element& e) { return kftest::expressionsOf(scene(), e).size(); }
};

TEST_F(ExprWiperTest, WipesEveryExpressionOfEverySelectedElementOnly)
{
    Element& a = withExpressions("a", 3);
    // An element without expressions between two that have some must neither end the loop nor turn
    // the result into a refusal.
    Element& b = withExpressions("b", 0);
    Element& c = withExpressions("c", 2);
    Element& untouched = withExpressions("untouched", 2);
    Element& cam = zrsim::addCamera(scene(), "cam");
    kftest::addExpression(scene(), cam, "cmfnfc");
    // Leaves out the element named untouched, whose two expressions must survive. The camera shows
    // that the wiping is not limited to models.
    for (Element* e : {&a, &b, &c, &cam}) kftest::select(scene(), *e);
    ASSERT_EQ(runWiper(), 0) << zrtest::statusDump();
    EXPECT_EQ(expressionsOn(a), 0u);
    EXPECT_EQ(expressionsOn(c), 0u);
    EXPECT_EQ(expressionsOn(cam), 0u);
    EXPECT_EQ(expressionsOn(untouched), 2u);
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_ExprWiper, Module: Motion, Version: 1.00", kStatusInformation));
}

TEST_F(ExprWiperTest, ReportsWhatTheSelectionHeld)
{
    struct Case {
        const char* what;
        std::vector<int> expressions;   // per selected element
        HostStatus expected;
        const char* message;            // level 3, or null
    };
    // One element with expressions is enough for success, wherever it stands in the selection. The
    // two refusals share status 124 and differ in their message.
    const Case cases[] = {
        {"only the first has expressions", {2, 0}, 0, nullptr},
        {"only the last has expressions", {0, 1}, 0, nullptr},
        {"none has any", {0, 0}, 124, "No valid expression"},
        {"empty selection", {}, 124, "No object selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the selection of the previous case, which would otherwise add its elements to this
        // one.
        zrsim::reset();
        for (size_t i = 0; i < c.expressions.size(); ++i)
            kftest::select(scene(), withExpressions("e" + std::to_string(i), c.expressions[i]));
        EXPECT_EQ(runWiper(), c.expected);
        if (c.message) {
            EXPECT_TRUE(zrtest::statusShown(c.message, kStatusError)) << zrtest::statusDump();
        }
        EXPECT_TRUE(kftest::liveElements(scene(), zrsim::kChapterExpression).empty());
    }
}

TEST_F(ExprWiperTest, AFailureOnAnEarlierElementIsReportedAndTheOthersAreStillWiped)
{
    Element& a = withExpressions("a", 2);
    Element& b = withExpressions("b", 1);
    kftest::select(scene(), a);
    kftest::select(scene(), b);
    zrsim::failCall("SAA_elementDestroy", 1, 41);
    // The 41 from the first element must outlast the later success on the second.
    EXPECT_EQ(runWiper(), 41);
    EXPECT_EQ(expressionsOn(a), 2u);   // the first failure stops the wiping of that element
    EXPECT_EQ(expressionsOn(b), 0u);
}

TEST_F(ExprWiperTest, AnUnreadableCountIsAFailureNotAnAbsenceOfExpressions)
{
    struct Case {
        const char* what;
        std::vector<int> expressions;
    };
    // In each case the first element's count fails and its single expression stays. In the second
    // case the other element's two are still wiped, so one expression remains in all three.
    const Case cases[] = {{"alone", {1}}, {"before one with expressions", {1, 2}}, {"before one without", {1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        for (size_t i = 0; i < c.expressions.size(); ++i)
            kftest::select(scene(), withExpressions("e" + std::to_string(i), c.expressions[i]));
        zrsim::failCall("SAA_elementGetNbExpressions", 1, 41);
        EXPECT_EQ(runWiper(), 41);
        // Unreadable must not be taken for empty, which would show this message and return 124
        // instead of 41.
        EXPECT_FALSE(zrtest::statusShown("No valid expression")) << zrtest::statusDump();
        EXPECT_EQ(kftest::liveElements(scene(), zrsim::kChapterExpression).size(), 1u);
    }
}

void buildSweepScene()
{
    zrsim::Scene& s = zrsim::currentScene();
    // The element without expressions stands in the middle, so the sweep also passes from an empty
    // element to one that has work left.
    for (int n : {2, 0, 1}) {
        Element& e = zrsim::addModel(s, "m" + std::to_string(n));
        for (int i = 0; i < n; ++i) kftest::addExpression(s, e, "etrnx");
        kftest::select(s, e);
    }
}

TEST_F(ExprWiperTest, EveryHostFailureComesBackUnchanged)
{
    // The filter of cleanup, which has nothing to release, is of no consequence.
    auto expect = [](const zrtest::SweepRun& r) {
        // The first filter call belongs to init and its failure is reported; the second belongs to
        // cleanup and leaves the status at 0.
        HostStatus expected = r.call == "SAA_errorSetFilter" && r.occurrence == 2 ? 0 : zrtest::kInjectedStatus;
        EXPECT_EQ(r.status, expected);
    };
    // The skip function leaves nothing out: the wiper has no record to fetch, so each call can be
    // failed.
    zrtest::SweepCounts counts =
        kftest::sweepHostCallsExcept(buildSweepScene, runWiper, [](const std::string&, size_t) { return false; }, expect);
    EXPECT_EQ(counts.status, 0);
    EXPECT_GT(counts.calls, 10u);
}

TEST_F(ExprWiperTest, EveryAllocationFailureIsReportedWithoutLeaks)
{
    zrtest::SweepCounts counts = zrtest::sweepAllocations(buildSweepScene, runWiper, zrtest::expectStatus(95));
    // The elements hold 2, 0 and 1 expressions, and the one with none needs no list: 1 + 2 = 3.
    EXPECT_EQ(counts.allocations, 3u);   // the selection and two expression lists
}

// The selection count is the host's. One whose byte size does not fit this build's size_t is a
// failed allocation (95), refused before any block is asked for; a count that fits is failed the
// way the host's memory would refuse a block of gigabytes. Nothing is written past a block.
TEST_F(ExprWiperTest, ASelectionCountNoBlockCanHoldIsAnAllocationFailure)
{
    constexpr bool kSize32 = sizeof(size_t) == 4;
    struct Case {
        const char* what;
        int32_t count;
        HostStatus expected;
        bool fits;   // the list's byte size fits size_t here
    };
    const Case cases[] = {
        {"none", 0, 124, true},
        {"one", 1, 0, true},
        {"byte size wraps 32 bits", 0x40000001, 95, !kSize32},
        {"largest int32", INT32_MAX, 95, !kSize32},
        {"negative", -1, 124, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        Element& a = withExpressions("a", 2);
        kftest::select(scene(), a);
        zrsim::forceCount("SAA_selectlistGetNbElements", c.count);
        uint64_t before = zrsim::allocationCount();
        bool huge = c.count > 1;
        if (huge && c.fits) zrsim::failAllocation(1);
        EXPECT_EQ(runWiper(), c.expected) << zrtest::statusDump();
        if (huge && !c.fits) {
            EXPECT_EQ(zrsim::allocationCount(), before);
        }
        if (c.expected == 0) {
            EXPECT_EQ(expressionsOn(a), 0u);
        }
        zrsim::clearFaults();
        EXPECT_EQ(zrsim::liveBlocks(), 0);
    }
}

}  // namespace
