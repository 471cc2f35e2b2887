// The mixer dialog as the user drives it: weights, expressions and their intensities, the edit
// dialog's cancel, and the reopening of the dialog.
#include "mixer_host_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mixtest::addMesh;
using zrsim::Context;
using zrsim::Element;
using zrsim::Value;

// Frame 1 in seconds at 24 frames a second, the time at which weight() reads the curves.
constexpr double kFrame1 = 1.0 / 24.0;

// Each test starts with applyToThree, which leaves the setup dialog open. Tests of the edit dialog
// then call closeOk and editFirstPage in that order, and ref and ctx carry the scene from one
// helper to the next.
class MixerDialogTest : public HostTest {
protected:
    Element* ref = nullptr;
    Context* ctx = nullptr;

    // Ref with Box and Ball as shapes 1 and 2, the setup dialog open.
    void applyToThree()
    {
        zrsim::addCamera(scene(), "cam1");
        ref = &addMesh(scene(), "Ref");
        Element& box = addMesh(scene(), "Box", 1.0);
        Element& ball = addMesh(scene(), "Ball", 2.0);
        // The order of the selection decides the roles: the first mesh becomes the reference and
        // the others shapes 1 and 2.
        mixtest::select(scene(), {ref, &box, &ball});
        // The status starts at -1, so an apply that never reports one fails the check. The helper
        // hands its results on through ref and ctx because ASSERT_EQ needs a function that returns
        // void.
        HostStatus status = -1;
        ctx = mixtest::applyMixer(&status);
        ASSERT_EQ(status, 0) << zrtest::statusDump();
    }

    void closeOk()
    {
        // OK takes two steps, the press of item 1 and then the closing as accepted; a cancel is
        // item 2 and a closing with false.
        ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0) << zrtest::statusDump();
        ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0) << zrtest::statusDump();
    }

    // The edit dialog shows the page item 233 stands for; a new dialog's toggle reads off, so the
    // user turns to the first page as they would.
    void editFirstPage()
    {
        ASSERT_EQ(zrsim::edit(*ctx), 0) << zrtest::statusDump();
        ASSERT_EQ(zrsim::setItem(*ctx, 233, Value::ofState(1)), 0);
    }

    // Shapes count from 1 here, as 0 is the reference, while the item helpers count rows from 0:
    // weightItem(0) drives weight(1).
    float weight(int32_t shape) { return mixtest::weightAt(scene(), *ref, shape, kFrame1); }
};

TEST_F(MixerDialogTest, EveryWeightItemOfARowSetsTheWeightFromItsFirstItem)
{
    applyToThree();
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0), Value::ofFloat(0.25f)), 0);
    EXPECT_NEAR(weight(1), 0.25f, 1e-6);
    // The host moved item 2's knob, but the effect reads item 1, which still shows 0.25.
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0, 1), Value::ofFloat(0.9f)), 0);
    EXPECT_NEAR(weight(1), 0.25f, 1e-6);
    EXPECT_NEAR(weight(2), 0.0f, 1e-6);
}

TEST_F(MixerDialogTest, ANewExpressionRecordsTheShownWeightsAndItsIntensityScalesThem)
{
    applyToThree();
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0), Value::ofFloat(0.5f)), 0);
    // The mark leaves out the calls made by the apply and the first slider, so the loop below
    // counts just what the create button causes.
    uint64_t mark = zrsim::hostCallCount();
    ASSERT_EQ(zrsim::pressItem(*ctx, mixtest::createItem(0)), 0);
    // The sliders are refreshed once for the new expression, not once per shape.
    size_t evals = 0;
    for (const std::string& c : zrsim::callNamesSince(mark)) evals += c == "SAA_fcurveEval";
    // Two shapes, two evaluations; a refresh repeated for each shape would double that.
    EXPECT_EQ(evals, 2u);
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::expressionNameItem(0)), "exprex1");
    EXPECT_EQ(mixtest::itemFloat(*ctx, mixtest::intensityItem(0)), 1.0f);
    EXPECT_FALSE(mixtest::itemEnabled(*ctx, mixtest::createItem(0)));
    EXPECT_TRUE(mixtest::itemEnabled(*ctx, mixtest::deleteItem(0)));
    // In the setup dialog the row's set-keys button stays off even though the expression exists;
    // the edit dialog, mode 2, enables it.
    EXPECT_FALSE(mixtest::itemEnabled(*ctx, mixtest::setKeysItem(0))) << "mode 1";

    // Share 0.5 at intensity 2, alone: 0.5 x 2 x 2 / 2 = 1.0. Ball's share is 0.0: untouched.
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(1), Value::ofFloat(0.3f)), 0);
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::intensityItem(0), Value::ofFloat(2.0f)), 0);
    EXPECT_NEAR(weight(1), 1.0f, 1e-6);
    // The slider has to follow the new weight, since the effect reads the weight back from this
    // item at the next change.
    EXPECT_NEAR(mixtest::itemFloat(*ctx, mixtest::weightItem(0)), 1.0f, 1e-6);
    EXPECT_NEAR(weight(2), 0.3f, 1e-6);

    // Deleting leaves the weights; the row is disabled and offers its create button again.
    ASSERT_EQ(zrsim::pressItem(*ctx, mixtest::deleteItem(0)), 0);
    EXPECT_NEAR(weight(1), 1.0f, 1e-6);
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::expressionNameItem(0)), "");
    EXPECT_EQ(mixtest::itemFloat(*ctx, mixtest::intensityItem(0)), 0.0f);
    EXPECT_TRUE(mixtest::itemEnabled(*ctx, mixtest::createItem(0)));
    EXPECT_FALSE(mixtest::itemEnabled(*ctx, mixtest::intensityItem(0)));
    EXPECT_FALSE(mixtest::itemEnabled(*ctx, mixtest::deleteItem(0)));
}

TEST_F(MixerDialogTest, EditCancelUndoesWhatWasNotCommittedAndOkKeepsTheSetKey)
{
    applyToThree();
    closeOk();
    editFirstPage();
    EXPECT_TRUE(mixtest::itemEnabled(*ctx, mixtest::setKeyItem(0))) << "mode 2";
    for (int32_t item : {96, 97, 98}) EXPECT_TRUE(mixtest::itemEnabled(*ctx, item)) << item;
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0), Value::ofFloat(0.6f)), 0);
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(1), Value::ofFloat(0.4f)), 0);
    // Cancel after two slider moves without a set key: neither curve may keep a key, although both
    // weights were changed while the dialog was open.
    ASSERT_EQ(zrsim::pressItem(*ctx, 2), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, false), 0);
    EXPECT_TRUE(mixtest::weightKeys(scene(), *ref, 1).empty());
    EXPECT_TRUE(mixtest::weightKeys(scene(), *ref, 2).empty());

    editFirstPage();
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0), Value::ofFloat(0.6f)), 0);
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(1), Value::ofFloat(0.4f)), 0);
    // The same moves again, but Box's key is now committed. OK keeps that one at 0.6 and still
    // drops Ball's 0.4, so closing with OK does not commit a slider by itself.
    ASSERT_EQ(zrsim::pressItem(*ctx, mixtest::setKeyItem(0)), 0);
    closeOk();
    std::vector<zrsim::Key> kept = mixtest::weightKeys(scene(), *ref, 1);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_NEAR(kept[0].value, 0.6f, 1e-6);
    EXPECT_TRUE(mixtest::weightKeys(scene(), *ref, 2).empty());
}

TEST_F(MixerDialogTest, ExpressionSetKeysCommitsOnlyShapesWithAShare)
{
    applyToThree();
    closeOk();
    editFirstPage();
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0), Value::ofFloat(0.8f)), 0);
    // The expression records the weights shown at this moment, 0.8 for Box and 0.0 for Ball. Its
    // default name counts from 1, so row 3 gives "exprex4".
    ASSERT_EQ(zrsim::pressItem(*ctx, mixtest::createItem(3)), 0);
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::expressionNameItem(3)), "exprex4");
    EXPECT_TRUE(mixtest::itemEnabled(*ctx, mixtest::setKeysItem(3)));
    // Ball is moved after the recording, so its weight is 0.2 but its share remains 0.0. The
    // set-keys button must go by the share, or Ball would get a key as well.
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(1), Value::ofFloat(0.2f)), 0);
    ASSERT_EQ(zrsim::pressItem(*ctx, mixtest::setKeysItem(3)), 0);
    closeOk();
    EXPECT_EQ(mixtest::weightKeys(scene(), *ref, 1).size(), 1u);
    EXPECT_TRUE(mixtest::weightKeys(scene(), *ref, 2).empty()) << "Ball's share is 0.0";
}

TEST_F(MixerDialogTest, CommitAllKeepsEveryShapesKeyAndResetZeroesThem)
{
    applyToThree();
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0), Value::ofFloat(0.7f)), 0);
    // Item 93 resets the weights: Box falls from 0.7 to 0. Ball is raised afterwards so that the
    // two shapes differ when item 94 commits them.
    ASSERT_EQ(zrsim::pressItem(*ctx, 93), 0);
    EXPECT_NEAR(weight(1), 0.0f, 1e-6);
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(1), Value::ofFloat(0.7f)), 0);
    ASSERT_EQ(zrsim::pressItem(*ctx, 94), 0);
    closeOk();
    // Box has a key too, with the value 0: committing all does not skip a shape whose weight is
    // zero.
    ASSERT_EQ(mixtest::weightKeys(scene(), *ref, 1).size(), 1u);
    ASSERT_EQ(mixtest::weightKeys(scene(), *ref, 2).size(), 1u);
    EXPECT_NEAR(weight(1), 0.0f, 1e-6);
    EXPECT_NEAR(weight(2), 0.7f, 1e-6);
}

TEST_F(MixerDialogTest, ReopeningShowsEveryIntensityAtZeroAndTheNamesTyped)
{
    applyToThree();
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0), Value::ofFloat(0.5f)), 0);
    ASSERT_EQ(zrsim::pressItem(*ctx, mixtest::createItem(0)), 0);
    // The names are typed over the defaults, "exprex1" and the name of shape 2, so finding them
    // after the reopening proves that they were stored and not made anew.
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::expressionNameItem(0), Value::ofString("smile")), 0);
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::nameItem(1), Value::ofString("Sphere")), 0);
    closeOk();
    editFirstPage();
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::expressionNameItem(0)), "smile");
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(1)), "Sphere");
    EXPECT_EQ(mixtest::itemFloat(*ctx, mixtest::intensityItem(0)), 0.0f);
    // The share is kept, its intensity was reset: moving the slider to 1 gives the share back.
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::intensityItem(0), Value::ofFloat(1.0f)), 0);
    EXPECT_NEAR(weight(1), 0.5f, 1e-6);
}

TEST_F(MixerDialogTest, CurrentShapeRadioChoosesTheShapeOfTheKeyButtons)
{
    applyToThree();
    closeOk();
    editFirstPage();
    // Ball, not Box, gets the key, so the key buttons can find one only if the radio has really
    // moved the current shape to Ball.
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(1), Value::ofFloat(0.5f)), 0);
    ASSERT_EQ(zrsim::pressItem(*ctx, mixtest::setKeyItem(1)), 0);
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::radioItem(1), Value::ofState(1)), 0);
    // Delete key on the frame shown now acts on Ball's committed key.
    ASSERT_EQ(zrsim::setItem(*ctx, 7, Value::ofInt(1)), 0);
    ASSERT_EQ(zrsim::pressItem(*ctx, 98), 0);
    // This message would appear if the delete had looked at a shape without a key on this frame,
    // such as Box. The empty key list after OK then shows that the deletion also outlasts the
    // dialog.
    EXPECT_FALSE(zrtest::statusShown("Not currently at a key!"));
    closeOk();
    EXPECT_TRUE(mixtest::weightKeys(scene(), *ref, 2).empty());
}

}  // namespace
