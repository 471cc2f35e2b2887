// The pivot switcher's centre switching as an animator sees it: the index field's rounding, the
// "Parent" keys kept whole, plotting frame by frame in either direction, and following the
// selection, with the hierarchy never jumping at a switch.
#include "pivot_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using pivottest::PivotScene;
using zrsim::Context;
using zrsim::Element;
using zrsim::Value;

class PivotSwitchTest : public HostTest {
protected:
    std::vector<int16_t> ties(const PivotScene& s)
    {
        Element* root = pivottest::findRoot(scene());
        EXPECT_NE(root, nullptr);
        return root ? pivottest::positionTiesOn(scene(), s, *root) : std::vector<int16_t>{};
    }
    // The centre whose position tie is the one switched on, -1 when none or several are.
    int32_t currentCentre(const PivotScene& s)
    {
        std::vector<int16_t> on = ties(s);
        int32_t k = -1;
        for (size_t i = 0; i < on.size(); ++i)
            if (on[i] == 1) k = (k == -1) ? static_cast<int32_t>(i) : -2;
        return k < 0 ? -1 : k;
    }
    size_t callsSince(uint64_t mark, const std::string& name)
    {
        size_t n = 0;
        for (const std::string& c : zrsim::callNamesSince(mark))
            if (c == name) ++n;
        return n;
    }
};

TEST_F(PivotSwitchTest, TheIndexFieldRoundsToACandidate)
{
    struct Case {
        float typed;
        int32_t expected;
    };
    const Case cases[] = {
        {2.5f, 3}, {-4.0f, 0}, {99.0f, 4}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1.49f, 1}, {0.5f, 1},
        // The float just below a half: adding the half in float rounds the sum up to 1.
        {std::nextafter(0.5f, 0.0f), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        zrsim::reset();
        PivotScene s = pivottest::buildPivotScene(5);
        Context& ctx = pivottest::applyPivot(s);
        ASSERT_EQ(zrsim::setItem(ctx, pivottest::kItemIndex, Value::ofFloat(c.typed)), 0);
        zrsim::Dialog* d = zrsim::openDialog(ctx);
        ASSERT_NE(d, nullptr);
        EXPECT_FLOAT_EQ(ctx.values["Parent"].f, static_cast<float>(c.expected));   // item 13 is bound to it
        const zrsim::TextList& list = d->lists[pivottest::kItemList];
        ASSERT_EQ(list.selected.size(), 5u);
        EXPECT_TRUE(list.selected[static_cast<size_t>(c.expected)]);
        ASSERT_EQ(scene().selection.size(), 1u);
        EXPECT_EQ(scene().selection[0].id, s.candidates[static_cast<size_t>(c.expected)]->id);
        zrtest::cleanupAll();
    }
}

TEST_F(PivotSwitchTest, ChoosingAListEntryWritesItsIndex)
{
    PivotScene s = pivottest::buildPivotScene(5);
    Context& ctx = pivottest::applyPivot(s);
    ASSERT_EQ(zrsim::selectEntries(ctx, pivottest::kItemList, {3}), 0);
    EXPECT_FLOAT_EQ(ctx.values["Parent"].f, 3.0f);
    EXPECT_EQ(scene().selection[0].id, s.candidates[3]->id);
    EXPECT_GE(zrsim::countCalls("SAA_sceneRefresh"), 1u);
}

TEST_F(PivotSwitchTest, TheCurveCallbackKeepsParentKeysWholeAndInRange)
{
    PivotScene s = pivottest::buildPivotScene(3);
    Context& ctx = pivottest::rigPivot(s, false, true);
    // Init rewrote the curve; the callback that this caused only re-armed itself.
    EXPECT_EQ(zrsim::countCalls("SAA_fcurveSetInterpolation"), 1u);
    ASSERT_EQ(pivottest::keyParent(ctx, {{10, 1.5f}, {20, -1.0f}, {30, 7.2f}}), 0);
    std::vector<zrsim::Key> keys = pivottest::parentKeys(ctx);
    ASSERT_EQ(keys.size(), 4u);
    const float expected[] = {0.0f, 2.0f, 0.0f, 2.0f};
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(keys[i].value, expected[i]) << i;
    EXPECT_EQ(pivottest::parentCurve(ctx)->curve.interpolation, 0);
    // The call that the write-back caused did nothing: one frame set, by the edit's call.
    EXPECT_EQ(zrsim::countCalls("SAA_sceneSetPlayCtrlCurrentFrame"), 1u);
    EXPECT_TRUE(zrsim::violations().empty()) << zrtest::violationsText();
}

TEST_F(PivotSwitchTest, AHalfInParentSwitchesToTheNextCandidate)
{
    PivotScene s = pivottest::buildPivotScene(5);
    Context& ctx = pivottest::rigPivot(s, true, true);
    ASSERT_EQ(pivottest::keyParent(ctx, {{3, 0.49f}, {4, 0.5f}, {6, 1.5f}}), 0);
    const int32_t expected[] = {0, 0, 0, 0, 1, 1, 2, 2};
    for (int32_t f = 1; f < 8; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(zrsim::goToFrame(f), 0) << zrtest::statusDump();
        EXPECT_EQ(currentCentre(s), expected[f]);
    }
}

// Plotting from frame 10 with the start at 0: where the walk starts, how many frames it
// evaluates and whether it says so.
TEST_F(PivotSwitchTest, APlotUpdateWalksFromTheNearerOfTheStartAndTheLastFrame)
{
    struct Case {
        int32_t to;
        size_t evaluations;   // Parent readings
        bool messages;
    };
    const Case cases[] = {
        {4, 6, true},     // replot: the start frame, then steps 0 to 4
        {5, 5, true},     // a tie walks back: steps 9 to 5
        {11, 1, false},   // one step
        {13, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        zrsim::reset();
        PivotScene s = pivottest::buildPivotScene(5);
        pivottest::rigPivot(s, true, true);
        ASSERT_EQ(zrsim::goToFrame(10), 0);
        zrsim::clearStatusLog();
        uint64_t mark = zrsim::hostCallCount();
        ASSERT_EQ(zrsim::goToFrame(c.to), 0);
        EXPECT_EQ(callsSince(mark, "SAA_updatelistEvalScene"), c.evaluations);
        EXPECT_EQ(zrtest::statusShown("Recalculating position...", kStatusInformation), c.messages);
        EXPECT_EQ(zrtest::statusShown("...done", kStatusInformation), c.messages);
        // Every update the evaluations ran came back to an armed rig: the next frame is plotted.
        mark = zrsim::hostCallCount();
        ASSERT_EQ(zrsim::goToFrame(c.to + 1), 0);
        EXPECT_EQ(callsSince(mark, "SAA_updatelistEvalScene"), 1u);
        zrtest::cleanupAll();
    }
}

// A scene evaluation runs the update of the instance that asked for it, never another's: two rigs
// plotting side by side each step once per frame.
TEST_F(PivotSwitchTest, TwoPlottingRigsEachStepOncePerFrame)
{
    PivotScene s = pivottest::buildPivotScene(3);
    Element& second = zrsim::addModel(scene(), "second");
    pivottest::rigPivot(s, true, true);
    Context& other = pivottest::applyPivot(s.candidates, &second);
    ASSERT_EQ(zrsim::setItem(other, pivottest::kItemPlot, Value::ofState(1)), 0);
    ASSERT_EQ(zrsim::closeDialog(other, true), 0);
    for (int32_t f = 1; f <= 4; ++f) {
        SCOPED_TRACE(f);
        uint64_t mark = zrsim::hostCallCount();
        ASSERT_EQ(zrsim::goToFrame(f), 0);
        EXPECT_EQ(callsSince(mark, "SAA_updatelistEvalScene"), 2u);
    }
}

// Each child moves rigidly with the current centre and keeps its world matrix across a switch,
// whichever way the rig got to the frame.
TEST_F(PivotSwitchTest, ThePlottedHierarchyIsContinuousAndRigidWithItsCentre)
{
    PivotScene s = pivottest::buildPivotScene(5);
    const zrsim::Mat4 top0 = pivottest::worldAt(*s.top, 0);
    const zrsim::Mat4 leaf0 = pivottest::worldAt(*s.leaf, 0);
    Context& ctx = pivottest::rigPivot(s, true, true);
    ASSERT_EQ(pivottest::keyParent(ctx, {{10, 1.0f}, {20, 3.0f}, {30, 2.0f}, {40, 4.0f}}), 0);
    auto check = [&](int32_t f, const char* how) {
        SCOPED_TRACE(std::string(how) + " frame " + std::to_string(f));
        EXPECT_LT(pivottest::matrixDistance(pivottest::worldAt(*s.top, f), pivottest::expectedWorld(ctx, s, top0, f)),
                  1e-4);
        EXPECT_LT(pivottest::matrixDistance(pivottest::worldAt(*s.leaf, f), pivottest::expectedWorld(ctx, s, leaf0, f)),
                  1e-4);
    };
    for (int32_t f = 1; f <= 45; ++f) {
        ASSERT_EQ(zrsim::goToFrame(f), 0);
        check(f, "forward");
    }
    for (int32_t f = 44; f >= 15; --f) {
        ASSERT_EQ(zrsim::goToFrame(f), 0);
        check(f, "backward");
    }
    for (int32_t f : {3, 42, 17, 60, 31}) {
        ASSERT_EQ(zrsim::goToFrame(f), 0);
        check(f, "jump");
    }
    // A key edited at the current frame: the callback replots up to it.
    ASSERT_EQ(pivottest::keyParent(ctx, {{25, 0.0f}}), 0);
    check(31, "after the edit");
    for (int32_t f = 30; f >= 20; --f) {
        ASSERT_EQ(zrsim::goToFrame(f), 0);
        check(f, "backward after the edit");
    }
    // Plot switched off and on again in the edit dialog: the plot is rebuilt from the start.
    ASSERT_EQ(zrsim::edit(ctx), 0);
    ASSERT_EQ(zrsim::setItem(ctx, pivottest::kItemPlot, Value::ofState(0)), 0);
    ASSERT_EQ(zrsim::pressItem(ctx, pivottest::kItemApply), 0);
    ASSERT_EQ(zrsim::setItem(ctx, pivottest::kItemPlot, Value::ofState(1)), 0);
    zrsim::clearStatusLog();
    ASSERT_EQ(zrsim::pressItem(ctx, pivottest::kItemApply), 0) << zrtest::statusDump();
    EXPECT_TRUE(zrtest::statusShown("Recalculating position...", kStatusInformation));
    ASSERT_EQ(zrsim::closeDialog(ctx, true), 0);
    check(20, "rebuilt");
    for (int32_t f = 21; f <= 26; ++f) {
        ASSERT_EQ(zrsim::goToFrame(f), 0);
        check(f, "forward after the rebuild");
    }
    EXPECT_TRUE(zrsim::violations().empty()) << zrtest::violationsText();
}

TEST_F(PivotSwitchTest, FollowingTheSelectionKeysEachChangeOnce)
{
    PivotScene s = pivottest::buildPivotScene(5);
    Context& ctx = pivottest::rigPivot(s, false, true);
    auto selectOnly = [&](std::vector<Element*> elements) {
        scene().selection.clear();
        for (Element* e : elements) scene().selection.push_back({e->chapter, e->id});
    };
    auto keyAt = [&](size_t i) { return pivottest::parentKeys(ctx)[i]; };

    // A change keys the new index at the frame's time.
    selectOnly({s.candidates[2]});
    const zrsim::Mat4 before = pivottest::worldAt(*s.top, 5);
    ASSERT_EQ(zrsim::goToFrame(5), 0);
    EXPECT_EQ(currentCentre(s), 2);
    EXPECT_LT(pivottest::matrixDistance(pivottest::worldAt(*s.top, 5), before), 1e-4);   // no jump
    ASSERT_EQ(pivottest::parentKeys(ctx).size(), 2u);
    EXPECT_FLOAT_EQ(keyAt(1).value, 2.0f);
    EXPECT_NEAR(keyAt(1).time, 5.0f / 24.0f, 1e-6);

    // The same frame again with another centre: the key there is replaced, not doubled.
    selectOnly({s.candidates[3]});
    ASSERT_EQ(zrsim::goToFrame(5), 0);
    ASSERT_EQ(pivottest::parentKeys(ctx).size(), 2u);
    EXPECT_FLOAT_EQ(keyAt(1).value, 3.0f);

    // The first selected candidate wins; a selection that names the current one changes nothing.
    selectOnly({s.leaf, s.candidates[4], s.candidates[1]});
    ASSERT_EQ(zrsim::goToFrame(8), 0);
    EXPECT_EQ(currentCentre(s), 4);
    ASSERT_EQ(pivottest::parentKeys(ctx).size(), 3u);
    uint64_t mark = zrsim::hostCallCount();
    ASSERT_EQ(zrsim::goToFrame(9), 0);
    EXPECT_EQ(callsSince(mark, "SAA_relationSetActive"), 0u);
    EXPECT_EQ(callsSince(mark, "SAA_sceneSetPlayCtrlCurrentFrame"), 0u);
    EXPECT_EQ(pivottest::parentKeys(ctx).size(), 3u);

    // When the curve already gives the new index there, no key is made, but the frame is set.
    selectOnly({s.candidates[0]});
    mark = zrsim::hostCallCount();
    ASSERT_EQ(zrsim::goToFrame(2), 0);   // the first key, 0, holds until frame 5
    EXPECT_EQ(currentCentre(s), 0);
    EXPECT_EQ(pivottest::parentKeys(ctx).size(), 3u);
    EXPECT_EQ(callsSince(mark, "SAA_sceneSetPlayCtrlCurrentFrame"), 1u);
}

TEST_F(PivotSwitchTest, WithNeitherModeOnUpdatesLeaveTheRigAlone)
{
    PivotScene s = pivottest::buildPivotScene(3);
    pivottest::rigPivot(s, false, false);
    EXPECT_EQ(currentCentre(s), -1);   // every tie made and left off
    scene().selection = {{kChapterModel, s.candidates[2]->id}};
    uint64_t mark = zrsim::hostCallCount();
    ASSERT_EQ(zrsim::goToFrame(7), 0);
    EXPECT_EQ(zrsim::callNamesSince(mark),
              (std::vector<std::string>{"SAA_errorSetFilter", "SAA_customContextGetInstanceData"}));
}

}  // namespace
