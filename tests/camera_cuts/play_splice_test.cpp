// Play mode: the camera's curves rebuilt as a splice of the cuts that are on.
#include "cuts_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using cutstest::handle;

struct TimedValue {
    float time;
    float value;
};

class PlaySpliceTest : public CutsInstanceTest {
protected:
    void SetUp() override
    {
        CutsInstanceTest::SetUp();
        if (HasFatalFailure()) return;
        scene().play.rate = 25.0f;
        scene().play.start = 1;
        scene().play.end = 100;
    }
    // A cut stored from the camera as animate leaves it, starting at the frame.
    CutEntry* storedCut(int32_t start, const std::function<void()>& animate)
    {
        EXPECT_EQ(clearCameraAnimation(instance), 0);
        animate();
        CutEntry* cut = newCutEntry(instance, 1);
        EXPECT_NE(cut, nullptr);
        if (!cut) return nullptr;
        EXPECT_EQ(storeCameraInCut(instance, cut), 0);
        cut->startFrame = start;
        EXPECT_EQ(clearCameraAnimation(instance), 0);
        return cut;
    }
    void keyCamera(int32_t channel, std::vector<TimedValue> keys)
    {
        zrsim::Element& curve = zrsim::curveOf(scene(), *cuts.camera, channel);
        for (const TimedValue& k : keys) zrsim::addKey(scene(), curve, k.time, k.value);
    }
    std::vector<TimedValue> cameraKeys(int32_t channel, bool activation = false)
    {
        zrsim::Element* curve = zrsim::findCurve(scene(), *cuts.camera, channel);
        if (curve && activation) curve = zrsim::findElement(scene(), zrsim::kChapterCurve, curve->curve.activation);
        std::vector<TimedValue> out;
        if (!curve) return out;
        for (const zrsim::Key& k : zrsim::keysInOrder(*curve)) out.push_back({k.time, k.value});
        return out;
    }
    void expectKeys(const std::vector<TimedValue>& actual, const std::vector<TimedValue>& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE("key " + std::to_string(i));
            EXPECT_NEAR(actual[i].time, expected[i].time, 1e-5);
            EXPECT_NEAR(actual[i].value, expected[i].value, 1e-4);
        }
    }
};

// At 25 frames per second the bridge sits in the last frame before the change: value keys at
// T - 0.028 s and T - 0.012 s, activation keys at T - 0.032 s and T - 0.008 s.
TEST_F(PlaySpliceTest, TwoCutsMeetThroughBridgingKeys)
{
    storedCut(1, [&] { keyCamera(142, {{0.0f, 1.0f}, {0.2f, 2.0f}}); });
    CutEntry* second = storedCut(10, [&] { keyCamera(142, {{0.5f, 5.0f}, {1.0f, 6.0f}}); });
    second->activations[1].constant = 0.0f;
    ASSERT_EQ(buildPlayAnimation(instance), 0);
    const float T = 0.4f;
    std::vector<TimedValue> keys = cameraKeys(142);
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_NEAR(keys[0].time, 0.2f, 1e-6);
    EXPECT_NEAR(keys[1].time, T - 0.028f, 1e-6);
    EXPECT_NEAR(keys[2].time, T - 0.012f, 1e-6);
    EXPECT_NEAR(keys[3].time, 0.5f, 1e-6);
    EXPECT_NEAR(keys[4].value, 6.0f, 1e-6);
    expectKeys(cameraKeys(142, true), {{0.04f, 1.0f}, {T - 0.032f, 1.0f}, {T - 0.008f, 0.0f}, {T, 0.0f}});
    // Channels that no cut keys and whose values agree get no curve.
    EXPECT_EQ(zrsim::findCurve(scene(), *cuts.camera, 143), nullptr);
    EXPECT_EQ(zrsim::findCurve(scene(), *cuts.camera, zrsim::kChannelFieldOfView), nullptr);
}

struct RateCase {
    float rate;
    float d;
};
const RateCase kRateCases[] = {{25.0f, 0.04f}, {0.0f, 0.04f}, {-5.0f, 0.04f}, {10.0f, 0.1f}};

TEST_F(PlaySpliceTest, BridgesFollowTheFrameRateOrFallBackToAFortiethOfASecond)
{
    for (const RateCase& c : kRateCases) {
        SCOPED_TRACE(std::to_string(c.rate));
        instance->shownCut = nullptr;
        while (instance->head) removeCutEntry(instance, instance->head, 1);
        scene().play.rate = c.rate;
        storedCut(1, [&] { zrsim::setStatic(*cuts.camera, zrsim::kChannelRoll, 1.0f); });
        storedCut(11, [&] { zrsim::setStatic(*cuts.camera, zrsim::kChannelRoll, 3.0f); });
        ASSERT_EQ(buildPlayAnimation(instance), 0);
        float T = 0.0f;
        ASSERT_EQ(SAA_frame2Seconds(&instance->scene, 11, &T), 0);
        std::vector<TimedValue> keys = cameraKeys(zrsim::kChannelRoll);
        ASSERT_EQ(keys.size(), 2u);
        EXPECT_NEAR(keys[0].time, T - 0.7f * c.d, 1e-5);
        EXPECT_NEAR(keys[0].value, 1.0f, 1e-5);
        EXPECT_NEAR(keys[1].time, T - 0.3f * c.d, 1e-5);
        EXPECT_NEAR(keys[1].value, 3.0f, 1e-5);
    }
}

// A varying channel whose splice writes no key would read 0.0 from its empty curve: it holds the
// cut's value from the segment's start instead.
TEST_F(PlaySpliceTest, AChannelKeyedOnlyBeforeThePlayStartKeepsItsValue)
{
    scene().play.start = 10;
    storedCut(10, [&] { keyCamera(zrsim::kChannelRoll, {{0.0f, 2.0f}}); });
    ASSERT_EQ(buildPlayAnimation(instance), 0);
    expectKeys(cameraKeys(zrsim::kChannelRoll), {{0.4f, 2.0f}});
}

TEST_F(PlaySpliceTest, OfTwoCutsStartingTogetherTheLowerNumberPlays)
{
    CutEntry* a = storedCut(5, [&] { keyCamera(142, {{0.5f, 1.0f}}); });
    CutEntry* b = storedCut(5, [&] { keyCamera(142, {{0.5f, 2.0f}}); });
    a->number = 9;
    b->number = 3;
    ASSERT_EQ(buildPlayAnimation(instance), 0);
    ASSERT_EQ(instance->sortedCuts[0], b);
    EXPECT_EQ(instance->sortedCuts[1], nullptr);
    expectKeys(cameraKeys(142), {{0.5f, 2.0f}});
    // A stored list may repeat a number: the list order then decides, whichever way qsort asks.
    a->number = 3;
    CutEntry* pair[2] = {a, b};
    EXPECT_LT(compareCutStart(&pair[0], &pair[1]), 0);
    EXPECT_GT(compareCutStart(&pair[1], &pair[0]), 0);
}

TEST_F(PlaySpliceTest, NoCutOnLeavesPlayModeWithAWarning)
{
    CutEntry* cut = storedCut(1, [&] { keyCamera(142, {{0.5f, 1.0f}}); });
    cut->on = 0;
    keyCamera(143, {{0.5f, 9.0f}});
    instance->playMode = 1;
    ASSERT_EQ(buildPlayAnimation(instance), 0);
    EXPECT_EQ(instance->playMode, 0);
    EXPECT_TRUE(zrtest::statusShown("No active cameras", 2));
    EXPECT_NE(zrsim::findCurve(scene(), *cuts.camera, 143), nullptr);
}

TEST_F(PlaySpliceTest, ACyclingCurveIsUnrolledWithSeamsAHundredthOfAFrameApart)
{
    storedCut(1, [&] {
        keyCamera(142, {{0.04f, 0.0f}, {0.2f, 1.0f}});
        zrsim::findCurve(scene(), *cuts.camera, 142)->curve.postExtrapolation = 2;
    });
    scene().play.end = 12;   // 0.48 s
    ASSERT_EQ(buildPlayAnimation(instance), 0);
    std::vector<TimedValue> keys = cameraKeys(142);
    const float period = 0.16f;
    const float seam = 0.0004f;
    ASSERT_GE(keys.size(), 6u);
    EXPECT_NEAR(keys[0].time, 0.04f, 1e-5);
    EXPECT_NEAR(keys[1].time, 0.2f, 1e-5);
    EXPECT_NEAR(keys[2].time, 0.04f + period + seam, 1e-5);
    EXPECT_NEAR(keys[2].value, 0.0f, 1e-5);
    EXPECT_NEAR(keys[3].time, 0.2f + period, 1e-5);
    EXPECT_NEAR(keys[4].time, 0.04f + 2 * period + seam, 1e-5);
    zrsim::Element* curve = zrsim::findCurve(scene(), *cuts.camera, 142);
    EXPECT_EQ(curve->curve.postExtrapolation, 0);
}

// A relation in the second cut only: off from the first cut's start, bridged on just before the
// second starts, on from there.
TEST_F(PlaySpliceTest, ARelationInTheSecondCutOnlyIsSwitchedOnAtTheCut)
{
    zrsim::Element& target = zrsim::addModel(scene(), "target");
    storedCut(1, [&] {});
    storedCut(10, [&] {
        ElementHandle a = handle(target);
        ElementHandle cam = handle(*cuts.camera);
        ASSERT_EQ(SAA_relationCreate(&instance->scene, 1, &a, 1, &cam, 1116, 0), 0);
    });
    ASSERT_EQ(buildPlayAnimation(instance), 0);
    const zrsim::Relation* spliced = nullptr;
    for (const zrsim::Relation& r : scene().relations)
        if (r.type == 1116 && r.bId == cuts.camera->id && r.aId == target.id) spliced = &r;
    ASSERT_NE(spliced, nullptr);
    zrsim::Element* activation = zrsim::findElement(scene(), zrsim::kChapterCurve, spliced->activation);
    ASSERT_NE(activation, nullptr);
    std::vector<TimedValue> keys;
    for (const zrsim::Key& k : zrsim::keysInOrder(*activation)) keys.push_back({k.time, k.value});
    expectKeys(keys, {{0.04f, 0.0f}, {0.4f - 0.032f, 0.0f}, {0.4f - 0.008f, 1.0f}, {0.4f, 1.0f}});
}

// The array's next cut bounds a segment even past the play end: the bridge is written and the
// last segment's post-extrapolation is not set, as for relations.
TEST_F(PlaySpliceTest, ANextCutPastThePlayEndStillBoundsTheSegment)
{
    storedCut(1, [&] {
        keyCamera(142, {{0.1f, 1.0f}});
        zrsim::findCurve(scene(), *cuts.camera, 142)->curve.postExtrapolation = 1;
    });
    storedCut(200, [&] { keyCamera(142, {{9.0f, 5.0f}}); });
    ASSERT_EQ(buildPlayAnimation(instance), 0);
    std::vector<TimedValue> keys = cameraKeys(142);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_NEAR(keys[1].time, 8.0f - 0.028f, 1e-5);
    EXPECT_EQ(zrsim::findCurve(scene(), *cuts.camera, 142)->curve.postExtrapolation, 0);
}

// Three cuts keyed on every frame: at each frame of the play range the camera shows the cut
// that plays there. At 32 frames per second every frame time is exact in single precision, as the
// stored key times are; the host evaluates a frame in double.
TEST_F(PlaySpliceTest, EveryFrameShowsThePlayingCut)
{
    scene().play.rate = 32.0f;
    scene().play.end = 30;
    const int32_t starts[3] = {1, 11, 21};
    for (int i = 0; i < 3; ++i) {
        storedCut(starts[i], [&] {
            std::vector<TimedValue> keys;
            for (int32_t f = 1; f <= 30; ++f) keys.push_back({f / 32.0f, 100.0f * i + f});
            keyCamera(142, keys);
            keyCamera(kFcurveCameraInterestY, {{0.0f, -1.0f * i}});
        });
    }
    ASSERT_EQ(buildPlayAnimation(instance), 0);
    ElementHandle cam = handle(*cuts.camera);
    for (int32_t f = 1; f <= 30; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        const int playing = f >= 21 ? 2 : (f >= 11 ? 1 : 0);
        ASSERT_EQ(SAA_sceneSetPlayCtrlCurrentFrame(&instance->scene, f), 0);
        float x = 0, y = 0, z = 0;
        ASSERT_EQ(SAA_cameraGetPosition(&instance->scene, &cam, &x, &y, &z), 0);
        EXPECT_NEAR(x, 100.0f * playing + f, 1e-3);
        ASSERT_EQ(SAA_cameraGetInterest(&instance->scene, &cam, &x, &y, &z), 0);
        EXPECT_NEAR(y, -1.0f * playing, 1e-3);
        EXPECT_EQ(activeCutAt(instance->sortedCuts, f)->startFrame, starts[playing]);
    }
}

// The playing cut is found by halving the sorted cuts; it must be the one the walk from the first
// cut finds, for lists of every length and frames before, at, between and after the starts.
TEST_F(PlaySpliceTest, ThePlayingCutIsTheOneAWalkFinds)
{
    auto walk = [](CutEntry* const* sorted, int32_t frame) {
        int32_t i = 0;
        while (sorted[i]->startFrame < frame && sorted[i + 1] && sorted[i + 1]->startFrame <= frame) ++i;
        return sorted[i];
    };
    for (int32_t n = 1; n <= 9; ++n) {
        SCOPED_TRACE(std::to_string(n) + " cuts");
        for (int32_t k = 0; k < n; ++k) {
            CutEntry* cut = newCutEntry(instance, 0);
            ASSERT_NE(cut, nullptr);
            cut->number = k + 1;
            cut->startFrame = 10 * (n - k);   // added in reverse start order
        }
        keepSortedCuts(instance, sortActiveCuts(instance));
        ASSERT_EQ(instance->sortedCount, n);
        for (int32_t frame = 0; frame <= 10 * n + 15; ++frame) {
            CutEntry* expected = walk(instance->sortedCuts, frame);
            EXPECT_EQ(activeCutAt(instance->sortedCuts, frame), expected) << "frame " << frame;
            EXPECT_EQ(playingCutAt(instance, frame), expected) << "frame " << frame;
        }
        keepSortedCuts(instance, nullptr);
        EXPECT_EQ(playingCutAt(instance, 5), nullptr);
        while (instance->head) removeCutEntry(instance, instance->head, 0);
    }
}

TEST_F(PlaySpliceTest, SettlingGivesUnsplicedChannelsTheShownCutsValues)
{
    CutEntry* a = storedCut(1, [&] {
        keyCamera(142, {{0.0f, 2.0f}});
        zrsim::setStatic(*cuts.camera, zrsim::kChannelFar, 500.0f);
    });
    ASSERT_EQ(buildPlayAnimation(instance), 0);
    zrsim::setStatic(*cuts.camera, zrsim::kChannelFar, 1.0f);
    zrsim::setStatic(*cuts.camera, 142, -7.0f);
    ASSERT_EQ(settleCameraValues(instance, a), 0);
    EXPECT_FLOAT_EQ(zrsim::staticValue(*cuts.camera, zrsim::kChannelFar), 500.0f);
    EXPECT_FLOAT_EQ(zrsim::staticValue(*cuts.camera, 142), 2.0f);
    EXPECT_EQ(instance->shownCut, a);
}

TEST_F(PlaySpliceTest, AbsurdCyclesStayAsTheyAre)
{
    float times[2] = {0.0f, 1e-9f};
    float values[2] = {0.0f, 1.0f};
    KeyCurve record = {};
    record.keyCount = 2;
    record.times = times;
    record.values = values;
    record.postExtrapolation = 2;
    EXPECT_EQ(unrollCycles(&record, 0.0f, 1000.0f, 0.04f), &record);
    times[1] = NAN;
    EXPECT_EQ(unrollCycles(&record, 0.0f, 1000.0f, 0.04f), &record);
    times[1] = 1.0f;
    EXPECT_EQ(unrollCycles(&record, 0.0f, INFINITY, 0.04f), &record);
}

}  // namespace
