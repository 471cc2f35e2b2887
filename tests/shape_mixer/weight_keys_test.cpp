// Weight keys at the current frame: backup, temporary keys, commit, close, and the frame field
// and key buttons.
#include "mixer_test_support.h"

#include "saa.h"
#include "shape_mixer/weight_keys.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using mixertest::Keys;
using mixertest::Mixer;
using zrsim::Element;

constexpr float kRate = 24.0f;

// Divides in double and narrows once at the end. The tests compare key times exactly, so this has
// to give the very float the library computes for the frame: frame 12 gives 0.5, and frame 1 gives
// the nearest float to 1/24.
float frameTime(int32_t frame)
{
    return float(double(frame) / kRate);
}

// Tests build a mixer with mixerWith, open the keys at the play frame with openTempKeys, act on
// them, and end with closeKeys before closeMixer. The curves are then read directly from the
// simulator through ref, so the checks do not depend on what the library believes it wrote.
class WeightKeysTest : public HostTest {
protected:
    // A reference whose shape 0 holds its setup key and whose shapes 1 and up hold the given keys.
    Mixer mixerWith(const std::vector<Keys>& shapes, int32_t playFrame)
    {
        scene().play.rate = kRate;
        scene().play.current = playFrame;
        ref = &mixertest::addMesh("ref");
        // Shape 0 always gets its setup key here, so the first entry of the shapes argument
        // describes shape 1, the second shape 2, and so on.
        std::vector<Keys> all = {{{0.0f, 1.0f}}};
        all.insert(all.end(), shapes.begin(), shapes.end());
        mixertest::giveShapes(*ref, all);
        Mixer m = mixertest::preparedMixer(*ref);
        buildItemRowMap();
        return m;
    }

    // What the dialog does on close, for every shape from 1.
    static HostStatus closeKeys(BlendInstance* instance)
    {
        for (int32_t shape = 1; shape < instance->shapeCount; ++shape) {
            if (dropTempKey(instance, shape) != 0) return kMixerRefused;
            if (revertShapeKeys(instance, shape) != 0) return kMixerRefused;
            freeShapeBackup(&instance->shapes[shape]);
        }
        return 0;
    }

    int32_t frameField(const Mixer& m)
    {
        // Starts at -1, so a failed read cannot be taken for one of the expected frames.
        int32_t f = -1;
        EXPECT_EQ(SAA_dialogitemGetIntValue(m.handle, kItemFrame, &f), 0);
        return f;
    }

    Element* ref = nullptr;
};

// Covers the three outcomes of a close. Shape 1 has no key at t and its temporary key is
// committed, so it stays; shape 2 has its own key at t, edited without a commit, so 0.8 goes back
// to 0.5; shape 3 has an uncommitted temporary key, which disappears.
TEST_F(WeightKeysTest, ClosingKeepsExactlyTheCommittedKeys)
{
    const float t = frameTime(1);
    Mixer m = mixerWith({{{0.0f, 0.0f}, {1.0f, 1.0f}}, {{t, 0.5f}}, {{0.5f, 0.25f}}}, 1);
    ASSERT_EQ(openTempKeys(m.instance), 0);
    BlendInstance* in = m.instance;
    EXPECT_EQ(in->shapes[1].keyIndex, -1) << "no key at t: a temporary one";
    EXPECT_EQ(in->shapes[2].keyIndex, 0) << "its own key at t";
    EXPECT_EQ(mixertest::weightKeys(*ref, 1).size(), 3u);

    for (int32_t shape = 1; shape <= 3; ++shape)
        ASSERT_EQ(setCurrentKeyValue(in, &in->reference, shape, &in->shapes[shape].currentKey, 0.8f), 0);
    // Row 0 of the dialog belongs to shape 1, so only that shape is committed although all three
    // were set to 0.8.
    ASSERT_EQ(commitShapeKey(m.handle, shapeRows.rows[0][kShapeSetKey], in), 0);
    // The curve's keys are now at 0, t and 1, which puts the committed key at index 1. An index of
    // -1 would still mark it as temporary and the close would destroy it.
    EXPECT_EQ(in->shapes[1].keyIndex, 1) << "the committed key is one of the curve's own";

    ASSERT_EQ(closeKeys(in), 0);
    EXPECT_EQ(mixertest::weightKeys(*ref, 0), (Keys{{0.0f, 1.0f}})) << "shape 0 is left alone";
    EXPECT_EQ(mixertest::weightKeys(*ref, 1), (Keys{{0.0f, 0.0f}, {t, 0.8f}, {1.0f, 1.0f}}));
    EXPECT_EQ(mixertest::weightKeys(*ref, 2), (Keys{{t, 0.5f}}));
    EXPECT_EQ(mixertest::weightKeys(*ref, 3), (Keys{{0.5f, 0.25f}}));
    for (int32_t shape = 1; shape <= 3; ++shape) EXPECT_EQ(in->shapes[shape].keyIndex, -1);

    // A second close destroys nothing and writes nothing back.
    uint64_t mark = zrsim::hostCallCount();
    ASSERT_EQ(closeKeys(in), 0);
    for (const std::string& call : zrsim::callNamesSince(mark)) EXPECT_NE(call, "SAA_fcurveKeyDestroy");
    EXPECT_EQ(mixertest::weightKeys(*ref, 1), (Keys{{0.0f, 0.0f}, {t, 0.8f}, {1.0f, 1.0f}}));
    EXPECT_EQ(mixertest::weightKeys(*ref, 3), (Keys{{0.5f, 0.25f}}));
    mixertest::closeMixer(m);
}

// The play frame is at 0.25. A key 0.0009 away counts as the key at that time and is edited in
// place; one 0.0011 away does not, so shape 2 gets a temporary key beside its own and has two.
TEST_F(WeightKeysTest, AKeyLessThanAMillisecondAwayIsEditedAndOneFurtherIsNot)
{
    const float t = frameTime(6);
    Mixer m = mixerWith({{{t + 0.0009f, 0.5f}}, {{t + 0.0011f, 0.5f}}}, 6);
    ASSERT_EQ(openTempKeys(m.instance), 0);
    EXPECT_EQ(m.instance->shapes[1].keyIndex, 0);
    EXPECT_EQ(m.instance->shapes[2].keyIndex, -1);
    EXPECT_EQ(mixertest::weightKeys(*ref, 2).size(), 2u);
    ASSERT_EQ(closeKeys(m.instance), 0);
    mixertest::closeMixer(m);
}

TEST_F(WeightKeysTest, ACurveThatGainedKeysGetsOnlyTheBackedUpOnesWrittenBack)
{
    Mixer m = mixerWith({{{0.0f, 0.25f}}}, 1);
    ASSERT_EQ(backupShapeKeys(m.instance, 1), 0);
    // Changes the curve in the simulator directly, behind the library's back: the backed up key
    // gets another value and a second key appears that the backup does not know.
    zrsim::Element* curve = zrsim::findElement(scene(), zrsim::kChapterCurve, ref->shapes[1].weightCurve);
    curve->curve.keys.begin()->second.value = 0.75f;
    zrsim::addKey(scene(), *curve, 2.0f, 0.5f);
    ASSERT_EQ(restoreShapeKeys(m.instance, 1), 0);
    EXPECT_EQ(mixertest::weightKeys(*ref, 1), (Keys{{0.0f, 0.25f}, {2.0f, 0.5f}}));
    // Restoring does not use up the backup; it still holds its one key and has to be freed
    // separately.
    EXPECT_EQ(m.instance->shapes[1].backup.keyCount, 1);
    freeShapeBackup(&m.instance->shapes[1]);
    mixertest::closeMixer(m);
}

struct SlopeCase {
    const char* what;
    float offset;          // the temporary key's value above the straight line, in steps of h
    // 1 when the key is expected to be smooth, 0 when its two slopes are kept apart.
    int32_t slopeType;
};

// On a straight line through (0, 0) and (1, 1) the slopes either side differ by 2 * offset.
constexpr SlopeCase kSlopeCases[] = {
    {"on the line", 0.0f, 1},
    {"incoming smaller by any amount", -0.5f, 1},
    {"incoming larger by less than 0.01", 0.004f, 1},
    {"incoming larger by 0.012", 0.006f, 0},
};

// Trace for the last case: at t = 0.5 the value is 0.500006, so the incoming slope is (0.500006 -
// 0.499) / 0.001 = 1.006 and the outgoing one 0.994. The gap of 0.012 is above 0.01 and the key is
// not smooth. With offset -0.5 the slopes are 0.5 and 1.5; the gap is -1, and because it is
// compared with its sign the key stays smooth.
TEST_F(WeightKeysTest, ATemporaryKeyIsSmoothWhenTheSignedSlopeGapIsBelowAHundredth)
{
    for (const SlopeCase& c : kSlopeCases) {
        zrsim::reset();
        Mixer m = mixerWith({{{0.0f, 0.0f}, {1.0f, 1.0f}}}, 1);
        const float t = 0.5f, value = t + c.offset * 0.001f;
        ASSERT_EQ(createTempKey(m.instance, 1, t, value), 0) << c.what;
        Keys keys = mixertest::weightKeys(*ref, 1);
        ASSERT_EQ(keys.size(), 3u) << c.what;
        // The temporary key lies between the curve's keys at 0 and 1, so it is the second in time
        // order.
        const zrsim::Key key = zrsim::keysInOrder(*zrsim::findElement(scene(), zrsim::kChapterCurve,
                                                                     ref->shapes[1].weightCurve))[1];
        EXPECT_EQ(key.slopeType, c.slopeType) << c.what;
        EXPECT_NEAR(key.inSlope, (value - (t - 0.001f)) / 0.001f, 1e-2) << c.what;
        EXPECT_NEAR(key.outSlope, ((t + 0.001f) - value) / 0.001f, 1e-2) << c.what;
        ASSERT_EQ(dropTempKey(m.instance, 1), 0);
        mixertest::closeMixer(m);
    }
}

// A curve without keys offers no neighbouring values to derive slopes from, so the key is made
// with value 0 and neither an evaluation nor a slope call may happen.
TEST_F(WeightKeysTest, ATemporaryKeyOnAKeylessCurveKeepsTheHostsSlopes)
{
    Mixer m = mixerWith({{}}, 1);
    ASSERT_EQ(openTempKeys(m.instance), 0);
    EXPECT_EQ(mixertest::weightKeys(*ref, 1), (Keys{{frameTime(1), 0.0f}}));
    EXPECT_EQ(zrsim::countCalls("SAA_fcurveKeySetSlope"), 0u);
    EXPECT_EQ(zrsim::countCalls("SAA_fcurveEval"), 0u);
    ASSERT_EQ(closeKeys(m.instance), 0);
    EXPECT_TRUE(mixertest::weightKeys(*ref, 1).empty());
    mixertest::closeMixer(m);
}

// ---- Frame field and key buttons ----------------------------------------------------------------

Keys keysAtFrames(std::initializer_list<int32_t> frames)
{
    Keys k;
    for (int32_t f : frames) k.push_back({frameTime(f), float(f) / 100.0f});
    return k;
}

// The play frame and the frame field are set independently. The play frame decides where a
// temporary key stands, if the curve has none there, and the field is the position the buttons
// start from.
struct StepCase {
    const char* what;
    int32_t playFrame;     // the dialog opens here
    int32_t field;         // the frame field
    int32_t item;
    int32_t expected;      // the frame field afterwards
};

// The curve has keys at 5, 10 and 20. Opened at frame 10 there is no temporary key; opened at 12
// there is one between 10 and 20, and stepping in either direction must skip it. From 7, which is
// no key, the search still goes to the nearest key in its direction.
constexpr StepCase kStepCases[] = {
    {"next", 10, 10, kItemNextKey, 20},
    {"next from the last wraps to the first", 10, 20, kItemNextKey, 5},
    {"previous", 10, 10, kItemPreviousKey, 5},
    {"previous from the first wraps to the last", 10, 5, kItemPreviousKey, 20},
    {"next passes over the temporary key", 12, 10, kItemNextKey, 20},
    {"previous passes over the temporary key", 12, 20, kItemPreviousKey, 10},
    {"next from between two keys", 10, 7, kItemNextKey, 10},
};

TEST_F(WeightKeysTest, PreviousAndNextKeyMoveTheFrameFieldAndWrapOnce)
{
    for (const StepCase& c : kStepCases) {
        zrsim::reset();
        Mixer m = mixerWith({keysAtFrames({5, 10, 20})}, c.playFrame);
        ASSERT_EQ(openTempKeys(m.instance), 0) << c.what;
        ASSERT_EQ(SAA_dialogitemSetIntValue(m.handle, kItemFrame, c.field), 0);
        EXPECT_EQ(navigateKeys(m.handle, c.item, m.instance), 0) << c.what;
        EXPECT_EQ(frameField(m), c.expected) << c.what;
        ASSERT_EQ(closeKeys(m.instance), 0);
        mixertest::closeMixer(m);
    }
}

// The temporary key counts as one of the curve's keys, so n = 1 means that the user has none and
// the buttons do nothing. With a key at 5 and the temporary one at 12, stepping forward from 12
// finds nothing later and wraps to 5.
TEST_F(WeightKeysTest, KeyButtonsNeedAKeyBesidesTheTemporaryOne)
{
    Mixer alone = mixerWith({{}}, 12);
    ASSERT_EQ(openTempKeys(alone.instance), 0);
    ASSERT_EQ(SAA_dialogitemSetIntValue(alone.handle, kItemFrame, 12), 0);
    for (int32_t item : {kItemPreviousKey, kItemNextKey, kItemDeleteKey}) {
        EXPECT_EQ(navigateKeys(alone.handle, item, alone.instance), 0);
        EXPECT_EQ(frameField(alone), 12);
    }
    EXPECT_EQ(zrsim::countCalls("SAA_sceneRefresh"), 0u) << "n = 1: nothing happens";
    ASSERT_EQ(closeKeys(alone.instance), 0);
    mixertest::closeMixer(alone);

    zrsim::reset();
    Mixer pair = mixerWith({keysAtFrames({5})}, 12);
    ASSERT_EQ(openTempKeys(pair.instance), 0);
    ASSERT_EQ(SAA_dialogitemSetIntValue(pair.handle, kItemFrame, 12), 0);
    EXPECT_EQ(navigateKeys(pair.handle, kItemNextKey, pair.instance), 0);
    EXPECT_EQ(frameField(pair), 5) << "n = 2: the other key, by a wrap";
    ASSERT_EQ(closeKeys(pair.instance), 0);
    mixertest::closeMixer(pair);
}

// The keys are at 10 and, temporary, at 12, and the field shows 10. The search passes over 12 and
// has no other key to offer, so it has to end after its second wrap instead of running on. The
// field stays at 10 and the status is 0.
TEST_F(WeightKeysTest, AScanThatWrapsTwiceEndsWithoutAResult)
{
    Mixer m = mixerWith({keysAtFrames({10})}, 12);
    ASSERT_EQ(openTempKeys(m.instance), 0);
    ASSERT_EQ(SAA_dialogitemSetIntValue(m.handle, kItemFrame, 10), 0);
    for (int32_t item : {kItemNextKey, kItemPreviousKey}) {
        EXPECT_EQ(navigateKeys(m.handle, item, m.instance), 0);
        EXPECT_EQ(frameField(m), 10);
    }
    ASSERT_EQ(closeKeys(m.instance), 0);
    mixertest::closeMixer(m);
}

TEST_F(WeightKeysTest, DeleteKeyTakesTheKeyAtTheShownFrameOrSaysThereIsNone)
{
    Mixer m = mixerWith({keysAtFrames({5, 10, 20})}, 12);
    ASSERT_EQ(openTempKeys(m.instance), 0);
    ASSERT_EQ(SAA_dialogitemSetIntValue(m.handle, kItemFrame, 15), 0);
    // A frame without a key is reported to the user as an error, but the callback still returns 0.
    // All four keys remain: 5, 10, 20 and the temporary one at 12.
    EXPECT_EQ(navigateKeys(m.handle, kItemDeleteKey, m.instance), 0);
    EXPECT_TRUE(zrtest::statusShown("Not currently at a key!", kStatusError));
    EXPECT_EQ(mixertest::weightKeys(*ref, 1).size(), 4u) << "nothing changes";

    ASSERT_EQ(SAA_dialogitemSetIntValue(m.handle, kItemFrame, 10), 0);
    EXPECT_EQ(navigateKeys(m.handle, kItemDeleteKey, m.instance), 0);
    Keys after = mixertest::weightKeys(*ref, 1);
    ASSERT_EQ(after.size(), 3u) << "the key at 10 and the old temporary key went, a new temporary key came";
    EXPECT_EQ(after[0].first, frameTime(5));
    EXPECT_EQ(after[1].first, frameTime(12));
    EXPECT_EQ(after[2].first, frameTime(20));
    EXPECT_EQ(m.instance->shapes[1].keyIndex, -1);
    ASSERT_EQ(closeKeys(m.instance), 0);
    // The close writes the backup back onto the curve, so this also shows that the deletion
    // reached the backup and the key at 10 does not return.
    EXPECT_EQ(mixertest::weightKeys(*ref, 1), keysAtFrames({5, 20}));
    mixertest::closeMixer(m);
}

// Moves from frame 1 to 30. Shape 1 has no key there and exchanges its temporary key for a new
// one, while shape 2 switches to editing its own key.
TEST_F(WeightKeysTest, ATypedFrameMovesThePlayFrameAndTheCurrentKeys)
{
    Mixer m = mixerWith({keysAtFrames({5, 40}), keysAtFrames({30})}, 1);
    ASSERT_EQ(openTempKeys(m.instance), 0);
    ASSERT_EQ(SAA_dialogitemSetIntValue(m.handle, kItemFrame, 30), 0);
    EXPECT_EQ(navigateKeys(m.handle, kItemFrame, m.instance), 0);
    EXPECT_EQ(scene().play.current, 30);
    EXPECT_EQ(mixertest::weightKeys(*ref, 1).size(), 3u) << "a temporary key at 30, none left at 1";
    EXPECT_EQ(m.instance->shapes[2].keyIndex, 0) << "shape 2 edits its key at 30";
    float shown = -1.0f;
    ASSERT_EQ(SAA_dialogitemGetFloatValue(m.handle, shapeRows.rows[1][kShapeWeight1], &shown), 0);
    EXPECT_FLOAT_EQ(shown, 0.30f);
    ASSERT_EQ(SAA_dialogitemGetFloatValue(m.handle, shapeRows.rows[0][kShapeWeight1], &shown), 0);
    // The weight shown for a temporary key is the curve's value at that frame: 0.05 + 0.35 * 25 /
    // 35 = 0.30 on the straight line between the keys at 5 and 40.
    EXPECT_NEAR(shown, 0.05f + (0.40f - 0.05f) * 25.0f / 35.0f, 1e-5);
    EXPECT_EQ(zrsim::countCalls("SAA_sceneSetPlayCtrlCurrentFrame"), 2u) << "one second run, no third";
    ASSERT_EQ(closeKeys(m.instance), 0);
    EXPECT_EQ(mixertest::weightKeys(*ref, 1), keysAtFrames({5, 40}));
    mixertest::closeMixer(m);
}

TEST_F(WeightKeysTest, KeyButtonsWithoutACurrentShapeDoNothing)
{
    Mixer m = mixerWith({keysAtFrames({5, 10})}, 10);
    ASSERT_EQ(openTempKeys(m.instance), 0);
    // The instance has shapes 0 and 1 only, so index 2 is just past the end. The buttons must
    // notice this before they look up a curve.
    m.instance->currentShape = 2;   // removed from the list meanwhile
    for (int32_t item : {kItemPreviousKey, kItemNextKey, kItemDeleteKey})
        EXPECT_EQ(navigateKeys(m.handle, item, m.instance), 0);
    EXPECT_EQ(zrsim::countCalls("SAA_sceneRefresh"), 0u);
    EXPECT_EQ(mixertest::weightKeys(*ref, 1).size(), 2u);
    ASSERT_EQ(closeKeys(m.instance), 0);
    mixertest::closeMixer(m);
}

// A number that belongs to no shape row is simply not this callback's business and gives 0, even
// when it is negative. A missing instance is a real failure and gives kMixerFailed.
TEST_F(WeightKeysTest, CallbacksLeaveItemsOfNoShapeRowAlone)
{
    Mixer m = mixerWith({keysAtFrames({5})}, 5);
    ASSERT_EQ(openTempKeys(m.instance), 0);
    for (int32_t item : {0, 87, 99, 311, 500, -1}) EXPECT_EQ(commitShapeKey(m.handle, item, m.instance), 0) << item;
    EXPECT_EQ(commitShapeKey(m.handle, shapeRows.rows[1][kShapeSetKey], m.instance), 0) << "shape 2 does not exist";
    EXPECT_EQ(commitShapeKey(m.handle, 16, nullptr), kMixerFailed);
    EXPECT_EQ(navigateKeys(m.handle, kItemFrame, nullptr), kMixerFailed);
    ASSERT_EQ(closeKeys(m.instance), 0);
    mixertest::closeMixer(m);
}

// With 32 given shapes and shape 0 there are more shapes than the dialog's 30 rows. Shapes 31 and
// 32 still need temporary keys that follow the frame, but nothing may be written to a weight item
// for them.
TEST_F(WeightKeysTest, ShapesPastTheDialogsRowsFollowTheFrameWithoutAWeightItem)
{
    std::vector<Keys> shapes(32, keysAtFrames({5}));
    Mixer m = mixerWith(shapes, 5);
    ASSERT_EQ(m.instance->shapeCount, 33);
    ASSERT_EQ(openTempKeys(m.instance), 0);
    ASSERT_EQ(SAA_dialogitemSetIntValue(m.handle, kItemFrame, 8), 0);
    ASSERT_EQ(navigateKeys(m.handle, kItemFrame, m.instance), 0);
    EXPECT_EQ(mixertest::weightKeys(*ref, 32).size(), 2u) << "shape 32 has its temporary key at 8";
    // The count covers opening and moving together, so the 30 writes all belong to the one move.
    EXPECT_EQ(zrsim::countCalls("SAA_dialogitemSetFloatValue"), 30u) << "one weight item per dialog row";
    EXPECT_EQ(commitShapeKey(m.handle, 311, m.instance), 0) << "no set-key button past row 30";
    ASSERT_EQ(closeKeys(m.instance), 0);
    EXPECT_EQ(mixertest::weightKeys(*ref, 32), keysAtFrames({5}));
    mixertest::closeMixer(m);
}

TEST_F(WeightKeysTest, AFailedKeyFetchFindsNoKey)
{
    Mixer m = mixerWith({keysAtFrames({5})}, 5);
    ASSERT_EQ(backupShapeKeys(m.instance, 1), 0);
    // Armed only after the backup has been taken, because the backup fetches the keys with the
    // same call.
    zrsim::failCall("SAA_fcurveGetKeys", 1, 7);
    // The return value is a flag, 1 for found and 0 for not found, and not a status. A failed
    // fetch therefore looks like an empty result.
    EXPECT_EQ(findKeyAtTime(m.instance, 1, frameTime(5)), 0);
    zrsim::clearFaults();
    EXPECT_EQ(m.instance->shapes[1].keyIndex, -1);
    EXPECT_EQ(m.instance->shapes[1].currentKeyLive, 0) << "no key to edit, none to destroy on close";
    EXPECT_EQ(findKeyAtTime(m.instance, 1, frameTime(5)), 1);
    EXPECT_EQ(m.instance->shapes[1].keyIndex, 0);
    freeShapeBackup(&m.instance->shapes[1]);
    mixertest::closeMixer(m);
}

// ---- Failures ---------------------------------------------------------------------------------

// The key fetch of findKeyAtTime is not tested: its failure means no key was found there.
const std::vector<zrtest::SweepRule> kKeyRules = {zrtest::ignoredCall("SAA_statusBarSet"),
                                                  zrtest::ignoredCall("SAA_fcurveGetKeys")};

// The three shapes meet the play frame 10 in different ways: shape 1 has keys on both sides, shape
// 2 has a key exactly there, and shape 3 has none at all. One run thus goes through each way of
// opening a key.
TEST_F(WeightKeysTest, OpenCommitAndCloseFollowTheFailureConvention)
{
    Mixer m;
    auto setup = [&] {
        m = mixerWith({keysAtFrames({5, 20}), keysAtFrames({10}), {}}, 10);
    };
    auto run = [&] {
        HostStatus st = openTempKeys(m.instance);
        if (st == 0) st = setCurrentKeyValue(m.instance, &m.instance->reference, 1, &m.instance->shapes[1].currentKey, 0.5f);
        if (st == 0) st = commitShapeKey(m.handle, shapeRows.rows[0][kShapeSetKey], m.instance);
        // Closes even after an earlier step failed, as the dialog would have to, and run then
        // reports the first failure rather than the result of the close.
        HostStatus closed = closeKeys(m.instance);
        return mixertest::closeMixer(m, st != 0 ? st : closed);
    };
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(setup, run, mixertest::expectMixer(kKeyRules));
    EXPECT_EQ(counts.status, 0);
    // findKeyAtTime answers with a flag: when its key list cannot be had it finds no key, says so,
    // and the shape edits a temporary key instead, which the close removes again.
    zrtest::sweepAllocations(setup, run, [](const zrtest::SweepRun& r) {
        EXPECT_TRUE(r.status == kMixerRefused || r.status == 0) << r.k;
        EXPECT_TRUE(zrtest::statusShown("Cannot alloc memory", kStatusError)) << r.k;
    });
}

// The key at frame 5 belongs to the curve. If it stayed recorded as the live current key while the
// index already said -1, the close would take it for a temporary key and destroy it.
TEST_F(WeightKeysTest, AFailedMoveNeverLeavesACurvesOwnKeyToBeDestroyedOnClose)
{
    Mixer m = mixerWith({keysAtFrames({5, 20})}, 5);
    ASSERT_EQ(openTempKeys(m.instance), 0);
    ASSERT_EQ(m.instance->shapes[1].keyIndex, 0);
    // The move to 12 finds no key there and fails before it could make a temporary one.
    ASSERT_EQ(SAA_dialogitemSetIntValue(m.handle, kItemFrame, 12), 0);
    zrsim::failCall("SAA_fcurveEval", 1, 7);
    EXPECT_EQ(navigateKeys(m.handle, kItemFrame, m.instance), kMixerRefused);
    zrsim::clearFaults();
    ASSERT_EQ(closeKeys(m.instance), 0);
    EXPECT_EQ(mixertest::weightKeys(*ref, 1), keysAtFrames({5, 20}));
    mixertest::closeMixer(m);
}

// The curve evaluations of a temporary key hand their status back unchanged, without a message.
TEST_F(WeightKeysTest, TemporaryKeysAndClearingFollowTheFailureConvention)
{
    Mixer m;
    auto setup = [&] { m = mixerWith({keysAtFrames({5, 20}), keysAtFrames({5})}, 10); };
    auto run = [&] {
        // Frame 10 lies between the keys at 5 and 20, so making the key includes the curve
        // evaluations whose raw status the rule below expects. The key is dropped again within the
        // run, so no closeKeys is needed.
        HostStatus st = createTempKey(m.instance, 1, frameTime(10), 0.5f);
        if (st == 0) st = dropTempKey(m.instance, 1);
        if (st == 0) st = clearWeightKeys(m.instance, 2);
        return mixertest::closeMixer(m, st);
    };
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(setup, run, mixertest::expectMixer({
        zrtest::failsWith("SAA_fcurveEval", zrtest::kInjectedStatus), zrtest::ignoredCall("SAA_statusBarSet")}));
    EXPECT_EQ(counts.status, 0);
    zrtest::sweepAllocations(setup, run, zrtest::expectStatus(kMixerRefused));
}

TEST_F(WeightKeysTest, KeyButtonsFollowTheFailureConvention)
{
    for (int32_t item : {kItemFrame, kItemPreviousKey, kItemNextKey, kItemDeleteKey}) {
        SCOPED_TRACE(item);
        Mixer m;
        auto setup = [&] {
            m = mixerWith({keysAtFrames({5, 10, 20}), keysAtFrames({30})}, 12);
            openTempKeys(m.instance);
            // A move to 30 finds shape 2's own key but none for shape 1, so it covers both cases.
            // The other buttons start at 10, where shape 1 has a key to delete or to step away
            // from.
            SAA_dialogitemSetIntValue(m.handle, kItemFrame, item == kItemFrame ? 30 : 10);
        };
        auto run = [&] {
            HostStatus st = navigateKeys(m.handle, item, m.instance);
            HostStatus closed = closeKeys(m.instance);
            return mixertest::closeMixer(m, st != 0 ? st : closed);
        };
        zrtest::sweepHostCalls(setup, run, mixertest::expectMixer(kKeyRules));
        // The key arrays of the buttons are the allocations that give 95 without a message; a key
        // list findKeyAtTime cannot have leaves a temporary key, as above.
        zrtest::sweepAllocations(setup, run, [](const zrtest::SweepRun& r) {
            EXPECT_TRUE(r.status == kMixerFailed || r.status == kMixerRefused || r.status == 0) << r.k;
            if (r.status == 0) {
                EXPECT_TRUE(zrtest::statusShown("Cannot alloc memory", kStatusError)) << r.k;
            }
        });
    }
}

// A commit whose key search cannot fetch the keys has still taken the backup with the new key in
// it: the key is the curve's own from then on, and the close must neither destroy it as
// temporary nor write the backup onto a curve that lacks it, which would move the later keys.
TEST_F(WeightKeysTest, ACommitWhoseKeySearchFailsKeepsTheKeyAndTheOthersInPlace)
{
    const float t = frameTime(12);
    Mixer m = mixerWith({{{0.0f, 0.0f}, {1.0f, 1.0f}}}, 12);
    BlendInstance* in = m.instance;
    ASSERT_EQ(openTempKeys(in), 0);
    // Confirms that the key about to be committed starts as a temporary one; the test would show
    // nothing if the curve already had a key at 12.
    ASSERT_EQ(in->shapes[1].keyIndex, -1);
    ASSERT_EQ(setCurrentKeyValue(in, &in->reference, 1, &in->shapes[1].currentKey, 0.8f), 0);
    // The backup's key fetch succeeds; the search's, right after it, fails.
    zrsim::failCall("SAA_fcurveGetKeys", 2, 7);
    // The commit still reports success, since the key and the backup are in place and only the
    // search for its index failed.
    EXPECT_EQ(commitShapeKey(m.handle, shapeRows.rows[0][kShapeSetKey], in), 0);
    zrsim::clearFaults();
    // If the new key were destroyed here, the three backed up keys would meet a curve of two, and
    // (0.5, 0.8) would be written onto the key at 1.0.
    ASSERT_EQ(closeKeys(in), 0);
    EXPECT_EQ(mixertest::weightKeys(*ref, 1), (Keys{{0.0f, 0.0f}, {t, 0.8f}, {1.0f, 1.0f}}));
    mixertest::closeMixer(m);
}

}  // namespace
