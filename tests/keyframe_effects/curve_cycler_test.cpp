// The curve cycler as the user runs it: the dialog it prepares, the channels its toggles choose,
// the keys it adds period after period, what it refuses, and its failure paths.
#include "keyframe_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using zrsim::Context;
using zrsim::Element;
using zrsim::Value;

// Item numbers of the cycler's dialog. The translation toggles do not follow axis order (x is 24,
// y is 22, z is 23), so one number cannot be worked out from another.
constexpr int32_t kTranslationXToggle = 24;
constexpr int32_t kTranslationYToggle = 22;
constexpr int32_t kTranslationZToggle = 23;
constexpr int32_t kTranslationGroup = 25;
constexpr int32_t kTranslationXOffset = 29;
constexpr int32_t kScalingXToggle = 7;
constexpr int32_t kType7Toggle = 6;
constexpr int32_t kTargetSwitch = 40;
constexpr int32_t kStartItem = 12;
constexpr int32_t kEndItem = 14;

// An added key as a test expects it, with its time in seconds, while the dialog's start and end
// are in frames.
struct KeyCase {
    float time;
    float value;
};

// Fixture for the cycler's runs. 24 frames make a second, so the usual start of 12 and end of 96
// are 0.5 s and 4 s. On the linear curve below, the value at that start is 5 and the slope 10 per
// second, from which the expected keys of most tests follow.
class CurveCyclerTest : public HostTest {
protected:
    // A linear curve with keys (0 s, 0), (1 s, 10), (2 s, 20).
    Element& linearCurve(Element& owner, int32_t channel)
    {
        Element& curve = zrsim::curveOf(scene(), owner, channel);
        zrsim::addKey(scene(), curve, 0.0f, 0.0f);
        zrsim::addKey(scene(), curve, 1.0f, 10.0f);
        zrsim::addKey(scene(), curve, 2.0f, 20.0f);
        return curve;
    }
    Context& applyCycler(HostStatus expected = 0)
    {
        // Starts at -1, so a status that was not written cannot pass for success.
        HostStatus st = -1;
        Context& c = zrsim::apply(kftest::effect("CC"), {}, &st);
        EXPECT_EQ(st, expected) << zrtest::statusDump();
        return c;
    }
    // Chooses the channel's toggle, the offset flag and the frames, then runs the effect.
    HostStatus cycle(Context& c, int32_t toggle, int32_t offsetItem, bool offset, float start, float end)
    {
        EXPECT_EQ(zrsim::setItem(c, toggle, Value::ofState(1)), 0);
        EXPECT_EQ(zrsim::setItem(c, offsetItem, Value::ofState(offset ? 1 : 0)), 0);
        EXPECT_EQ(zrsim::setItem(c, kStartItem, Value::ofFloat(start)), 0);
        EXPECT_EQ(zrsim::setItem(c, kEndItem, Value::ofFloat(end)), 0);
        // Closing with OK is what runs the cycling, so this status is the run's own, while the
        // item settings above are checked on the spot.
        return zrsim::closeDialog(c, true);
    }
    // 0 means the item is in reach and 1 that it is greyed out. An item without recorded flags
    // counts as 0, and -1 stands for no open dialog.
    int32_t sensitivity(Context& c, int32_t item)
    {
        zrsim::Dialog* d = zrsim::openDialog(c);
        EXPECT_NE(d, nullptr);
        if (!d) return -1;
        auto it = d->flags.find(item);
        return it == d->flags.end() ? 0 : it->second.sensitivity;
    }
    // An item without an entry in the dialog reads as 0, the same as one switched off.
    int16_t state(Context& c, int32_t item)
    {
        zrsim::Dialog* d = zrsim::openDialog(c);
        if (!d) return -1;
        auto it = d->items.find(item);
        return it == d->items.end() ? 0 : it->second.state;
    }
    // Compares the added keys with the expected ones. Kept is the number of keys before the run,
    // so the total is checked as well as the new keys. This suits curves made by linearCurve
    // alone, because the cut at 2 s is that curve's last key.
    void expectAdded(const Element& curve, const std::vector<KeyCase>& added, size_t kept)
    {
        std::vector<zrsim::Key> keys = zrsim::keysInOrder(curve);
        ASSERT_EQ(keys.size(), kept + added.size());
        // New keys have slope type 1, but so does the last original key once the cycler has given
        // it a slope; the time test leaves that one out.
        std::vector<zrsim::Key> newKeys;
        for (const zrsim::Key& k : keys)
            if (k.slopeType == 1 && k.time > 2.0f) newKeys.push_back(k);
        ASSERT_EQ(newKeys.size(), added.size());
        for (size_t i = 0; i < added.size(); ++i) {
            SCOPED_TRACE(i);
            // The time tolerance is far finer than the 0.0001 s by which a restart key follows the
            // end of a period.
            EXPECT_NEAR(newKeys[i].time, added[i].time, 1e-6f);
            EXPECT_NEAR(newKeys[i].value, added[i].value, 1e-4f);
        }
    }
    Element& box()
    {
        Element& b = zrsim::addModel(scene(), "box", kModelNull);
        kftest::select(scene(), b);
        return b;
    }
};

// The period runs from the start to the last key, 2 - 0.5 = 1.5 s, and rises by 20 - 5 = 15. Keys
// 1 and 2 land at 2.5 s with 25 and 3.5 s with 35; the second period puts key 1 at 4 s with 10 +
// 30 = 40, and key 2 would come at 5 s, past the end.
TEST_F(CurveCyclerTest, WithOffsetEachPeriodIsRaisedByTheRise)
{
    Element& curve = linearCurve(box(), kFcurveTranslationX);
    // Keys are stored under their ids, so the second key in time order is first looked up for its
    // id. Its unequal slopes mark the keys copied from it.
    zrsim::Key& second = curve.curve.keys[zrsim::keysInOrder(curve)[1].id];
    second.inSlope = 3.0f;
    second.outSlope = 4.0f;
    Context& c = applyCycler();
    ASSERT_EQ(cycle(c, kTranslationXToggle, kTranslationXOffset, true, 12.0f, 96.0f), 0) << zrtest::statusDump();
    expectAdded(curve, {{2.5f, 25.0f}, {3.5f, 35.0f}, {4.0f, 40.0f}}, 3);
    std::vector<zrsim::Key> keys = zrsim::keysInOrder(curve);
    EXPECT_EQ(keys[2].slopeType, 1);
    EXPECT_NEAR(keys[2].outSlope, 10.0f, 1e-2f);   // the curve's slope at the start
    EXPECT_EQ(keys[3].inSlope, 3.0f);              // copies of key 1
    EXPECT_EQ(keys[3].outSlope, 4.0f);
    EXPECT_EQ(keys[5].outSlope, 4.0f);
    EXPECT_NEAR(keys[4].outSlope, 10.0f, 1e-2f);   // a copy of the last key, with its new slope
}

// No rise is added, so each period needs an extra key with the start value 5 to jump back to. It
// stands 0.0001 s after the previous period's end, at 2.0001 s and 3.5001 s, because two keys
// cannot share a time.
TEST_F(CurveCyclerTest, WithoutOffsetEachPeriodRestartsFromTheStartValue)
{
    Element& curve = linearCurve(box(), kFcurveTranslationX);
    Context& c = applyCycler();
    ASSERT_EQ(cycle(c, kTranslationXToggle, kTranslationXOffset, false, 12.0f, 96.0f), 0) << zrtest::statusDump();
    expectAdded(curve, {{2.0001f, 5.0f}, {2.5f, 10.0f}, {3.5f, 20.0f}, {3.5001f, 5.0f}, {4.0f, 10.0f}}, 3);
    std::vector<zrsim::Key> keys = zrsim::keysInOrder(curve);
    // Positions 3 and 6 are the two restart keys; both take the curve's slope at the start, 10 per
    // second, on either side.
    for (size_t i : {3u, 6u}) {
        EXPECT_NEAR(keys[i].inSlope, 10.0f, 1e-2f) << i;
        EXPECT_NEAR(keys[i].outSlope, 10.0f, 1e-2f) << i;
    }
    EXPECT_EQ(keys[2].outSlope, 0.0f);   // without offset the last key keeps its slopes
}

// Frame 48 is 2 s, exactly the last key, so no copy fits before the end, yet the channel still
// counts as cycled and its last key is prepared for a continuation.
TEST_F(CurveCyclerTest, AnEndAtTheLastKeyAddsNothingYetSetsItsSlope)
{
    Element& curve = linearCurve(box(), kFcurveTranslationX);
    Context& c = applyCycler();
    ASSERT_EQ(cycle(c, kTranslationXToggle, kTranslationXOffset, true, 12.0f, 48.0f), 0);
    std::vector<zrsim::Key> keys = zrsim::keysInOrder(curve);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[2].slopeType, 1);
    EXPECT_NEAR(keys[2].outSlope, 10.0f, 1e-2f);
}

// With the start ahead of the whole curve there is no earlier key to take the restart key's
// interpolation from, so the first key supplies it.
TEST_F(CurveCyclerTest, AnOpeningKeyTakesKeyZerosInterpolationWhenEveryKeyIsAfterTheStart)
{
    Element& curve = linearCurve(box(), kFcurveTranslationX);
    std::vector<zrsim::Key> before = zrsim::keysInOrder(curve);
    // The first and last keys get different interpolations, so that each new key shows which one
    // it was copied from.
    curve.curve.keys[before[0].id].interpolation = 2;
    curve.curve.keys[before[2].id].interpolation = 0;
    Context& c = applyCycler();
    // Start at -12 frames (-0.5 s): the period is 2.5 s, and the first period ends at 4.5 s.
    ASSERT_EQ(cycle(c, kTranslationXToggle, kTranslationXOffset, false, -12.0f, 108.0f), 0);
    std::vector<zrsim::Key> keys = zrsim::keysInOrder(curve);
    // Copies of the three keys land 2.5 s later, at 2.5, 3.5 and 4.5 s, after the restart key. The
    // end, frame 108, is also 4.5 s, so the next period's restart key no longer fits.
    ASSERT_EQ(keys.size(), 3u + 4u);   // 2.0001, 2.5, 3.5, 4.5
    EXPECT_NEAR(keys[3].time, 2.0001f, 1e-6f);
    EXPECT_EQ(keys[3].interpolation, 2);
    EXPECT_EQ(keys[4].interpolation, 2);   // a copy of key 0
    EXPECT_EQ(keys[6].interpolation, 0);   // a copy of key 2
}

// Both keys of the first curve, at 0 s and 0.25 s, lie before the start at 0.5 s, so there is
// nothing to repeat. That must not end the run before the second channel has had its turn.
TEST_F(CurveCyclerTest, AChannelWithoutKeysAfterTheStartIsLeftAndTheOthersStillCycle)
{
    Element& b = box();
    Element& early = zrsim::curveOf(scene(), b, kFcurveTranslationX);
    zrsim::addKey(scene(), early, 0.0f, 1.0f);
    zrsim::addKey(scene(), early, 0.25f, 2.0f);
    Element& curve = linearCurve(b, kFcurveMultiKeyTranslation);
    Context& c = applyCycler();
    // Set separately because cycle switches on a single toggle, and this run needs two.
    ASSERT_EQ(zrsim::setItem(c, kTranslationXToggle, Value::ofState(1)), 0);
    ASSERT_EQ(cycle(c, kType7Toggle, 38, true, 12.0f, 96.0f), 0);
    EXPECT_EQ(zrsim::keysInOrder(early).size(), 2u);
    // Slope type 0 shows that the skipped curve's last key was not prepared either.
    EXPECT_EQ(zrsim::keysInOrder(early)[1].slopeType, 0);
    expectAdded(curve, {{2.5f, 25.0f}, {3.5f, 35.0f}, {4.0f, 40.0f}}, 3);
}

TEST_F(CurveCyclerTest, ACurveWithoutKeysIsNoShortageOfMemory)
{
    Element& b = box();
    Element& empty = zrsim::curveOf(scene(), b, kFcurveTranslationX);
    Context& c = applyCycler();
    // The first allocation is set to fail. A status of 0 then shows that a curve with no keys is
    // passed over and not reported as a lack of memory.
    zrsim::failAllocation(1, true);
    EXPECT_EQ(cycle(c, kTranslationXToggle, kTranslationXOffset, true, 12.0f, 96.0f), 0);
    EXPECT_TRUE(zrsim::keysInOrder(empty).empty());
}

// Channels are offered according to the curves that exist at setup: the three translation axes and
// scaling x here.
TEST_F(CurveCyclerTest, PreparesTheDialogFromTheCurvesTheElementHas)
{
    Element& b = box();
    linearCurve(b, kFcurveTranslationX);
    linearCurve(b, kFcurveTranslationY);
    linearCurve(b, kFcurveTranslationZ);
    linearCurve(b, kFcurveScalingX);
    // The play range, frames 5 to 80, differs from the dialog values used elsewhere and must turn
    // up as the suggested start and end.
    scene().play.start = 5;
    scene().play.end = 80;
    Context& c = applyCycler();
    struct Case {
        int32_t item;
        int32_t sensitivity;
    };
    const Case cases[] = {
        {kTranslationXToggle, 0}, {kTranslationXOffset, 0}, {kTranslationYToggle, 0}, {kTranslationZToggle, 0},
        {kTranslationGroup, 0},   {kScalingXToggle, 0},     {35, 0},                   {15, 1},
        {36, 1},                  {3, 1},                   {19, 1},                   {20, 1},
        {kType7Toggle, 1},        {38, 1},                  {kTargetSwitch, 1},
    };
    for (const Case& k : cases) EXPECT_EQ(sensitivity(c, k.item), k.sensitivity) << "item " << k.item;
    EXPECT_FLOAT_EQ(c.values["OFFSET"].f, 5.0f);
    EXPECT_FLOAT_EQ(c.values["END"].f, 80.0f);
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_CycleCurve, Module: Motion, Version: 2.00", kStatusInformation));
}

// A group is out of reach while one of its channels has no curve; with all three it switches
// them together, and switching one off switches the group off, not the other channels.
TEST_F(CurveCyclerTest, AGroupIsUsableOnlyWhenEveryChannelHasACurve)
{
    Element& b = box();
    Element& x = linearCurve(b, kFcurveTranslationX);
    Element& y = linearCurve(b, kFcurveTranslationY);
    Context& partial = applyCycler();
    EXPECT_EQ(sensitivity(partial, kTranslationGroup), 1);
    EXPECT_EQ(sensitivity(partial, kTranslationZToggle), 1);
    // Closes without OK, so nothing is cycled and the curve still has its three keys when the
    // effect is applied again.
    ASSERT_EQ(zrsim::closeDialog(partial, false), 0);

    Element& z = linearCurve(b, kFcurveTranslationZ);
    Context& c = applyCycler();
    EXPECT_EQ(sensitivity(c, kTranslationGroup), 0);
    // Setting the group must reach the channels' own toggles, since those are what the run goes
    // by.
    ASSERT_EQ(zrsim::setItem(c, kTranslationGroup, Value::ofState(1)), 0);
    EXPECT_EQ(state(c, kTranslationXToggle), 1);
    EXPECT_EQ(state(c, kTranslationYToggle), 1);
    EXPECT_EQ(state(c, kTranslationZToggle), 1);
    ASSERT_EQ(zrsim::setItem(c, kTranslationYToggle, Value::ofState(0)), 0);
    EXPECT_EQ(state(c, kTranslationGroup), 0);
    EXPECT_EQ(state(c, kTranslationXToggle), 1);
    EXPECT_EQ(state(c, kTranslationZToggle), 1);
    ASSERT_EQ(zrsim::setItem(c, kEndItem, Value::ofFloat(96.0f)), 0);
    ASSERT_EQ(zrsim::setItem(c, kStartItem, Value::ofFloat(12.0f)), 0);
    ASSERT_EQ(zrsim::closeDialog(c, true), 0);
    // x and z gained keys while y, switched off after the group was set, still has its original
    // three.
    EXPECT_GT(zrsim::keysInOrder(x).size(), 3u);
    EXPECT_EQ(zrsim::keysInOrder(y).size(), 3u);
    EXPECT_GT(zrsim::keysInOrder(z).size(), 3u);
}

// The same toggles stand for position or interest depending on the switch. The camera has one
// position curve, x, but all three interest curves, so the items in reach must change with it.
TEST_F(CurveCyclerTest, TheTargetSwitchMovesACamerasChannelsBetweenPositionAndInterest)
{
    Element& cam = zrsim::addCamera(scene(), "cam");
    kftest::select(scene(), cam);
    linearCurve(cam, kFcurveCameraPositionX);
    Element& interest = linearCurve(cam, kFcurveCameraInterestX);
    linearCurve(cam, kFcurveCameraInterestY);
    linearCurve(cam, kFcurveCameraInterestZ);
    Context& c = applyCycler();
    EXPECT_EQ(sensitivity(c, kTargetSwitch), 0);
    EXPECT_EQ(sensitivity(c, kTranslationXToggle), 0);
    EXPECT_EQ(sensitivity(c, kTranslationYToggle), 1);
    EXPECT_EQ(sensitivity(c, kTranslationGroup), 1);
    EXPECT_EQ(sensitivity(c, kScalingXToggle), 1);   // model curve types on a camera: none

    // Switched on before the target changes, to show that a choice made for position is not
    // carried over to interest.
    ASSERT_EQ(zrsim::setItem(c, kTranslationXToggle, Value::ofState(1)), 0);
    ASSERT_EQ(zrsim::setItem(c, kTargetSwitch, Value::ofState(1)), 0);
    EXPECT_EQ(state(c, kTranslationXToggle), 0);   // switched channels start off
    EXPECT_EQ(sensitivity(c, kTranslationYToggle), 0);
    EXPECT_EQ(sensitivity(c, kTranslationGroup), 0);
    // The x toggle now means interest x, so it is that curve, and not position x, that must gain
    // the keys.
    ASSERT_EQ(cycle(c, kTranslationXToggle, kTranslationXOffset, true, 12.0f, 96.0f), 0);
    expectAdded(interest, {{2.5f, 25.0f}, {3.5f, 35.0f}, {4.0f, 40.0f}}, 3);
}

// The light has a curve for spot interest y alone, so the y toggle comes into reach only after the
// switch.
TEST_F(CurveCyclerTest, TheTargetSwitchTakesALightsSpotInterest)
{
    Element& light = zrsim::addLight(scene(), "spot", 2);
    kftest::select(scene(), light);
    Element& interest = linearCurve(light, kFcurveSpotInterestY);
    Context& c = applyCycler();
    EXPECT_EQ(sensitivity(c, kTranslationYToggle), 1);
    ASSERT_EQ(zrsim::setItem(c, kTargetSwitch, Value::ofState(1)), 0);
    EXPECT_EQ(sensitivity(c, kTranslationYToggle), 0);
    // 30 is the offset item that belongs to the y toggle, as 29 does for x.
    ASSERT_EQ(cycle(c, kTranslationYToggle, 30, true, 12.0f, 96.0f), 0);
    expectAdded(interest, {{2.5f, 25.0f}, {3.5f, 35.0f}, {4.0f, 40.0f}}, 3);
}

// For a model channels 6 to 8 are its translation curves: the target switch stays out of reach
// and the translation channels cycle as they are.
TEST_F(CurveCyclerTest, TheTargetSwitchLeavesAModelsTranslationChannels)
{
    Element& curve = linearCurve(box(), kFcurveTranslationX);
    Context& c = applyCycler();
    // Sensitivity 1 keeps the user from a switch that has no meaning for a model, while the x
    // toggle stays usable beside it.
    EXPECT_EQ(sensitivity(c, kTargetSwitch), 1);
    EXPECT_EQ(sensitivity(c, kTranslationXToggle), 0);
    ASSERT_EQ(cycle(c, kTranslationXToggle, kTranslationXOffset, true, 12.0f, 96.0f), 0);
    expectAdded(curve, {{2.5f, 25.0f}, {3.5f, 35.0f}, {4.0f, 40.0f}}, 3);
}

// These refusals come from the setup, with status 95 and a message, so the run does not get as far
// as cycling.
TEST_F(CurveCyclerTest, RefusesWhatItCannotCycle)
{
    struct Case {
        const char* what;
        int selection;   // 0 none, 1 a material, 2 a model in multiple selection mode
        const char* message;
        int32_t level;
    };
    const Case cases[] = {
        {"empty selection", 0, "An object must be selected", kStatusError},
        {"a material", 1, "You must select a model, camera or light object", kStatusError},
        {"multiple selection mode", 2, "You must be in single selection mode", kStatusWarning},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Clears the scene and the messages of the case before, so that neither its selection nor
        // its text can satisfy this one.
        zrsim::reset();
        if (k.selection == 1) kftest::select(scene(), zrsim::addMaterial(scene(), "paint"));
        if (k.selection == 2) {
            // The box alone would be a good selection; the select mode is the one thing wrong in
            // this case.
            box();
            scene().selectMode = 1;
        }
        applyCycler(95);
        EXPECT_TRUE(zrtest::statusShown(k.message, k.level)) << zrtest::statusDump();
    }
}

// These are refused at the run, after a normal setup. Comparisons with an undefined number are
// false, and a huge end or a tiny period would take an enormous number of steps, so the frames are
// checked before a curve is touched.
TEST_F(CurveCyclerTest, RefusesAnEndOrPeriodThatWouldNeverFinish)
{
    struct Case {
        const char* what;
        float start, end;
        const char* message;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The end of 1.0e9 frames is about 41.7 million seconds, some 28 million periods of 1.5 s. The
    // start of 47.9988 frames is 1.99995 s, which leaves a period of 0.00005 s, below the key
    // tolerance of 0.0001 s.
    const Case cases[] = {
        {"undefined end", 12.0f, nan, "The start and end frames must be finite"},
        {"infinite end", 12.0f, inf, "The start and end frames must be finite"},
        {"undefined start", nan, 96.0f, "The start and end frames must be finite"},
        {"an end beyond any scene", 12.0f, 1.0e9f, "Too many cycles before the end frame"},
        {"a period within the key tolerance", 47.9988f, 96.0f, "The cycle period is too short"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        zrsim::reset();
        Element& curve = linearCurve(box(), kFcurveTranslationX);
        Context& c = applyCycler();
        EXPECT_EQ(cycle(c, kTranslationXToggle, kTranslationXOffset, true, k.start, k.end), 95);
        EXPECT_TRUE(zrtest::statusShown(k.message, kStatusError)) << zrtest::statusDump();
        std::vector<zrsim::Key> keys = zrsim::keysInOrder(curve);
        ASSERT_EQ(keys.size(), 3u);
        // The last key's slope is the first thing a run changes, so slope type 0 shows that the
        // refusal came before it.
        EXPECT_EQ(keys[2].slopeType, 0) << "the curve is left as it was";
    }
}

TEST_F(CurveCyclerTest, AKeyThatCannotBeCompletedIsTakenOffTheCurve)
{
    Element& curve = linearCurve(box(), kFcurveTranslationX);
    Context& c = applyCycler();
    // Makes the first value call return 41. By then the key exists, so it has to be destroyed
    // again; the run goes on with the next key and still ends with 0.
    zrsim::failCall("SAA_fcurveKeySetValue", 1, 41);
    ASSERT_EQ(cycle(c, kTranslationXToggle, kTranslationXOffset, true, 12.0f, 96.0f), 0);
    // The key at 2.5 s is skipped: no key with the default time 0 and value 0 is left behind.
    expectAdded(curve, {{3.5f, 35.0f}, {4.0f, 40.0f}}, 3);
}

// Here the cleanup fails as well. The status is 41, from the call that failed first, and not 42
// from the removal.
TEST_F(CurveCyclerTest, AHalfWrittenKeyThatCannotBeRemovedIsAFailure)
{
    Element& curve = linearCurve(box(), kFcurveTranslationX);
    Context& c = applyCycler();
    zrsim::failCall("SAA_fcurveKeySetTime", 1, 41);
    zrsim::failCall("SAA_fcurveKeyDestroy", 1, 42);
    EXPECT_EQ(cycle(c, kTranslationXToggle, kTranslationXOffset, true, 12.0f, 96.0f), 41);
    EXPECT_EQ(zrsim::keysInOrder(curve).size(), 4u);   // the stray key, and cycling stopped there
}

// ---------------------------------------------------------------------------------------------
// Failure sweeps over every entry point and callback.

Context* sweepContext = nullptr;

// Scene for the failure sweeps, as a free function because the sweeps take one as their
// preparation. Interest x carries the usual keys at 0, 1 and 2 s, so frames 12 to 96 add three
// keys to it; position has a curve for y alone.
void buildSweepScene()
{
    zrsim::Scene& s = zrsim::currentScene();
    Element& cam = zrsim::addCamera(s, "cam");
    Element& curve = zrsim::curveOf(s, cam, kFcurveCameraInterestX);
    zrsim::addKey(s, curve, 0.0f, 0.0f);
    zrsim::addKey(s, curve, 1.0f, 10.0f);
    zrsim::addKey(s, curve, 2.0f, 20.0f);
    zrsim::addKey(s, zrsim::curveOf(s, cam, kFcurveCameraPositionY), 0.0f, 1.0f);
    // Every interest channel has a curve, so the interest group and its toggles are in reach.
    zrsim::addKey(s, zrsim::curveOf(s, cam, kFcurveCameraInterestY), 0.0f, 2.0f);
    zrsim::addKey(s, zrsim::curveOf(s, cam, kFcurveCameraInterestZ), 0.0f, 3.0f);
    kftest::select(s, cam);
}

// Keeps the context's address for the later steps, which run an entry point or set an item on it.
HostStatus applySweepCycler()
{
    HostStatus st = 0;
    sweepContext = &zrsim::apply(kftest::effect("CC"), {}, &st);
    return st;
}

// The setup dialog up, interest chosen, channel 6 on with its offset, frames set.
void prepareSweepInit()
{
    buildSweepScene();
    ASSERT_EQ(applySweepCycler(), 0);
    // The target is switched first because that turns the channel toggles off; a toggle set
    // earlier would be lost.
    ASSERT_EQ(zrsim::setItem(*sweepContext, kTargetSwitch, Value::ofState(1)), 0);
    ASSERT_EQ(zrsim::setItem(*sweepContext, kTranslationXToggle, Value::ofState(1)), 0);
    ASSERT_EQ(zrsim::setItem(*sweepContext, kTranslationXOffset, Value::ofState(1)), 0);
    ASSERT_EQ(zrsim::setItem(*sweepContext, kStartItem, Value::ofFloat(12.0f)), 0);
    ASSERT_EQ(zrsim::setItem(*sweepContext, kEndItem, Value::ofFloat(96.0f)), 0);
}

// Makes the setup's host calls fail in turn, where the injected status must come back. The lower
// bound on the count guards against a sweep that passes because it hardly called anything.
TEST_F(CurveCyclerTest, SetupLosesNoHostFailure)
{
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(buildSweepScene, applySweepCycler, zrtest::expectInjected());
    EXPECT_GT(counts.calls, 50u);
}

TEST_F(CurveCyclerTest, InitLosesNoHostFailure)
{
    // Inside a key's writing a failure only skips that key; the last key's own slope settings
    // (the first SetSlopeType and SetSlope) are the channel's and end the run.
    auto expect = [](const zrtest::SweepRun& r) {
        // The occurrence number separates the two uses of the slope calls: the first prepares the
        // curve's last key, later ones belong to the new keys, whose failure costs that key alone.
        bool keyWriting = r.call == "SAA_fcurveKeyCreate" || r.call == "SAA_fcurveKeySetTime" ||
                          r.call == "SAA_fcurveKeySetValue" || r.call == "SAA_fcurveKeySetInterpolation" ||
                          ((r.call == "SAA_fcurveKeySetSlopeType" || r.call == "SAA_fcurveKeySetSlope") &&
                           r.occurrence > 1);
        EXPECT_EQ(r.status, keyWriting ? 0 : zrtest::kInjectedStatus);
    };
    zrtest::SweepCounts counts =
        zrtest::sweepHostCalls(prepareSweepInit, [] { return zrsim::runEntry(*sweepContext, "init"); }, expect);
    EXPECT_EQ(counts.status, 0);
    EXPECT_GT(counts.calls, 20u);
}

TEST_F(CurveCyclerTest, CallbacksLoseNoHostFailure)
{
    auto prepare = [] {
        buildSweepScene();
        ASSERT_EQ(applySweepCycler(), 0);
    };
    // The y toggle is swept both ways, because switching a channel off also affects its group.
    const std::pair<int32_t, int16_t> actions[] = {
        {kTargetSwitch, 1}, {kTranslationGroup, 1}, {kTranslationYToggle, 0}, {kTranslationYToggle, 1}};
    for (const auto& a : actions) {
        SCOPED_TRACE("item " + std::to_string(a.first));
        zrtest::sweepHostCalls(
            [&] {
                prepare();
                // Interest has curves on all three axes and position has not, so the group is in
                // reach only after the switch. When the switch is itself the action under test, it
                // must not have been set already.
                if (a.first != kTargetSwitch) {
                    ASSERT_EQ(zrsim::setItem(*sweepContext, kTargetSwitch, Value::ofState(1)), 0);
                }
            },
            [&] { return zrsim::setItem(*sweepContext, a.first, Value::ofState(a.second)); }, zrtest::expectInjected());
    }
}

TEST_F(CurveCyclerTest, EveryAllocationFailureIsReportedWithoutLeaks)
{
    zrtest::SweepCounts setupCounts = zrtest::sweepAllocations(buildSweepScene, applySweepCycler);
    // Exact counts, 1 for the setup and 6 for the run, so an allocation that is added or dropped
    // shows up here and the numbers must be changed along with it.
    EXPECT_EQ(setupCounts.allocations, 1u);
    zrtest::SweepCounts initCounts =
        zrtest::sweepAllocations(prepareSweepInit, [] { return zrsim::runEntry(*sweepContext, "init"); });
    EXPECT_EQ(initCounts.allocations, 6u);
}

}  // namespace
