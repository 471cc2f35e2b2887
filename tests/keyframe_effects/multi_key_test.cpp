// The multi-key effect as the user runs it: the frames it keys, new and existing curves, the
// channel groups and the hierarchy, what it refuses, and its failure paths.
#include "keyframe_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using zrsim::Element;
using zrsim::Value;

using Values = std::map<std::string, Value>;

// Keywords missing from the map are left to the effect's defaults. Several tests rely on that for
// OFFSET, which then acts as 0: STEP 33 alone keys frames 1, 34, 67 and 100.
HostStatus runMultiKey(const Values& values)
{
    return kftest::runEffect(kftest::effect("InitFcurve"), values);
}

// Takes its map by value, so the caller's copy stays as it was. FC_SCAL is set last and wins over
// an entry of that name in extra.
Values scaling(Values extra = {})
{
    extra["FC_SCAL"] = Value::ofState(1);
    return extra;
}

// There is no SetUp of its own. The tests build on the play state of a fresh scene, frames 1 to
// 100 at 24 a second, so a zrsim::reset() in a loop is enough to start again.
class MultiKeyTest : public HostTest {
protected:
    // Turns key times back from seconds into frames with the scene's current rate. Callers compare
    // the result exactly, so an expected frame must survive the division by the rate and the
    // multiplication in float without rounding to a neighbour.
    std::vector<float> frames(const Element& e, int32_t channel)
    {
        std::vector<float> out;
        for (const zrsim::Key& k : kftest::keysOf(scene(), e, channel)) out.push_back(k.time * scene().play.rate);
        return out;
    }
    Element& model(const std::string& name, Element* parent = nullptr)
    {
        Element& m = zrsim::addModel(scene(), name, kModelNull, parent);
        // Three different values, so that a key made from the wrong component is noticed. Rotation
        // and translation keep whatever a new model has.
        zrsim::setStatic(m, kFcurveScalingX, 2.0f);
        zrsim::setStatic(m, kFcurveScalingY, 3.0f);
        zrsim::setStatic(m, kFcurveScalingZ, 4.0f);
        return m;
    }
};

// The expected frames are in order of time, also for a backward step; the order of creation has a
// test of its own.
struct FramesCase {
    int32_t offset;
    int32_t step;
    std::vector<float> frames;
};

TEST_F(MultiKeyTest, KeysTheListFramesOfThePlayRange)
{
    // The first key lies at play start plus OFFSET, and STEP leads on from there until the range
    // is left. 5 and -2 give 6, 4, 2 and stop before 0. An OFFSET of -3 counts as 0, giving 1, 41,
    // 81. An OFFSET of 99 just reaches frame 100, and 100 misses it. A STEP of 0 gives no frames.
    // The extreme values would overflow 32-bit arithmetic: 1 plus the largest int has no int32_t
    // result, and the smallest int cannot be negated.
    const FramesCase cases[] = {
        {0, 10, {1, 11, 21, 31, 41, 51, 61, 71, 81, 91}},
        {5, -2, {2, 4, 6}},
        {-3, 40, {1, 41, 81}},
        {99, 7, {100}},
        {100, 1, {}},
        {0, 0, {}},
        {std::numeric_limits<int32_t>::max(), 1, {}},
        {5, std::numeric_limits<int32_t>::min(), {6}},
        {0, std::numeric_limits<int32_t>::max(), {1}},
    };
    for (const FramesCase& c : cases) {
        SCOPED_TRACE("OFFSET " + std::to_string(c.offset) + " STEP " + std::to_string(c.step));
        zrsim::reset();
        Element& m = model("box");
        kftest::select(scene(), m);
        // An empty frame list is no error: the effect still returns 0.
        ASSERT_EQ(runMultiKey(scaling({{"OFFSET", Value::ofInt(c.offset)}, {"STEP", Value::ofInt(c.step)}})), 0)
            << zrtest::statusDump();
        EXPECT_EQ(frames(m, kFcurveScalingX), c.frames);
        // With nothing to key, not even an empty curve may be left behind, since that would make
        // the channel animated.
        if (c.frames.empty()) {
            EXPECT_TRUE(kftest::liveElements(scene(), zrsim::kChapterCurve).empty());
        }
    }
}

TEST_F(MultiKeyTest, ABackwardStepCreatesItsKeysFromTheFirstKeyBackTowardsThePlayStart)
{
    Element& m = model("box");
    kftest::select(scene(), m);
    ASSERT_EQ(runMultiKey(scaling({{"OFFSET", Value::ofInt(5)}, {"STEP", Value::ofInt(-2)}})), 0);
    std::vector<zrsim::Key> keys = kftest::keysOf(scene(), m, kFcurveScalingX);
    // keysOf gives the keys by time, which hides the order in which they were made. Sorting by seq
    // brings that back: 6, 4, 2 and not 2, 4, 6.
    std::sort(keys.begin(), keys.end(), [](const zrsim::Key& a, const zrsim::Key& b) { return a.seq < b.seq; });
    std::vector<float> created;
    for (const zrsim::Key& k : keys) created.push_back(k.time * scene().play.rate);
    EXPECT_EQ(created, (std::vector<float>{6, 4, 2}));
}

TEST_F(MultiKeyTest, APlayRangeOfMoreFramesThanAListCanHoldIsAShortageOfMemory)
{
    // From the smallest to the largest int there are 2^32 frames, a count that does not fit in 32
    // bits. The effect has to notice this and must not work with a wrapped, small count.
    scene().play.start = std::numeric_limits<int32_t>::min();
    scene().play.end = std::numeric_limits<int32_t>::max();
    kftest::select(scene(), model("box"));
    EXPECT_EQ(runMultiKey(scaling()), 95);
    // The refusal must come before the first curve is made.
    EXPECT_TRUE(kftest::liveElements(scene(), zrsim::kChapterCurve).empty());
}

TEST_F(MultiKeyTest, AnUnanimatedGroupGetsThreeCurvesOfConstantFlatKeys)
{
    Element& m = model("box");
    kftest::select(scene(), m);
    // A step of 33 lands exactly on the last frame, 1 + 3 * 33 = 100, so this also shows that the
    // end of the range is included.
    ASSERT_EQ(runMultiKey(scaling({{"STEP", Value::ofInt(33)}})), 0);
    const std::pair<int32_t, float> components[] = {{kFcurveScalingX, 2.0f}, {kFcurveScalingY, 3.0f},
                                                    {kFcurveScalingZ, 4.0f}};
    for (const auto& c : components) {
        std::vector<zrsim::Key> keys = kftest::keysOf(scene(), m, c.first);
        ASSERT_EQ(keys.size(), 4u);   // frames 1, 34, 67, 100
        for (const zrsim::Key& k : keys) {
            // Each component repeats its own static value at every key, which is why both slopes
            // must be 0.
            EXPECT_FLOAT_EQ(k.value, c.second);
            EXPECT_EQ(k.inSlope, 0.0f);
            EXPECT_EQ(k.outSlope, 0.0f);
        }
    }
    // Only FC_SCAL is on, so the other groups stay without curves.
    EXPECT_TRUE(kftest::keysOf(scene(), m, kFcurveRotationX).empty());
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_SetMultiKeys, Module: Motion, Version: 1.10", kStatusInformation));
}

// One row for each group of three components. The channel is the first of the three, and the test
// reaches the next as channel + 1, so the components need consecutive numbers.
struct GroupCase {
    const char* keyword;
    int32_t channel;
    const char* message;
};

// The messages contain the model's name, so the test has to call its model box. The line break at
// the end belongs to the expected text.
constexpr GroupCase kGroups[] = {
    {"FC_SCAL", kFcurveScalingX, "At least a Scaling Function already exists for box\n"},
    {"FC_ROT", kFcurveRotationX, "At least a Rotation Function already exists for box\n"},
    {"FC_EX_TRAN", kFcurveTranslationX, "At least a Translation Function already exists for box\n"},
};

TEST_F(MultiKeyTest, AnAnimatedComponentIsReportedAndGetsTheMissingKeysAtItsCurrentValue)
{
    for (const GroupCase& g : kGroups) {
        SCOPED_TRACE(g.keyword);
        zrsim::reset();
        scene().play.rate = 1.0f;   // frames are seconds, so slopes read plainly
        Element& m = model("box");
        // A value that must not turn up in any key: once the channel has a curve, this static
        // value no longer counts.
        zrsim::setStatic(m, g.channel, 5.0f);
        Element& curve = zrsim::curveOf(scene(), m, g.channel);
        zrsim::addKey(scene(), curve, 0.0f, 0.0f);
        zrsim::addKey(scene(), curve, 40.0f, 80.0f);   // slope 2
        kftest::select(scene(), m);
        ASSERT_EQ(runMultiKey({{g.keyword, Value::ofState(1)}, {"ADDKEYS", Value::ofState(1)}, {"STEP", Value::ofInt(20)}}),
                  0);
        // The banner and one warning. A second warning would mean that the group was reported once
        // per component.
        EXPECT_EQ(zrtest::statusTexts().size(), 2u) << zrtest::statusDump();
        EXPECT_TRUE(zrtest::statusShown(g.message, kStatusWarning)) << zrtest::statusDump();
        std::vector<zrsim::Key> keys = kftest::keysOf(scene(), m, g.channel);
        ASSERT_EQ(keys.size(), 7u);   // 0 and 40 kept; 1, 21, 41, 61, 81 added
        const float expectedTimes[] = {0, 1, 21, 40, 41, 61, 81};
        for (size_t i = 0; i < keys.size(); ++i) EXPECT_FLOAT_EQ(keys[i].time, expectedTimes[i]);
        // The component's current value is the curve's at the current frame (1 s), not the static
        // value the curve hides.
        for (size_t i : {1u, 2u, 4u, 5u, 6u}) EXPECT_FLOAT_EQ(keys[i].value, 2.0f);
        // At 1 s the old curve passes through 2, so this key lies on it and must take over its
        // slope of 80 / 40 = 2 on both sides. The later added keys leave the curve, so their
        // slopes are not compared with it.
        const zrsim::Key& added = keys[1];
        EXPECT_NEAR(added.inSlope, 2.0f, 1e-3f);
        EXPECT_NEAR(added.outSlope, 2.0f, 1e-3f);
        // With one component animated, the group counts as existing: the missing keys go into that
        // curve and the unanimated components are left alone.
        EXPECT_TRUE(kftest::keysOf(scene(), m, g.channel + 1).empty()) << "no curve for the other components";
    }
}

TEST_F(MultiKeyTest, SampleValuesTheAddedKeysFromTheCurve)
{
    scene().play.rate = 1.0f;
    Element& m = model("box");
    // The middle component is the animated one here, so the effect cannot get by with looking at
    // the first channel of a group.
    Element& curve = zrsim::curveOf(scene(), m, kFcurveScalingY);
    zrsim::addKey(scene(), curve, 0.0f, 0.0f);
    zrsim::addKey(scene(), curve, 40.0f, 80.0f);
    kftest::select(scene(), m);
    // SAMPLE decides the value when ADDKEYS is on as well. With ADDKEYS alone the key at 21 s
    // would hold the current value 2; sampled, it holds 21 * 2 = 42.
    ASSERT_EQ(runMultiKey(scaling({{"SAMPLE", Value::ofState(1)}, {"ADDKEYS", Value::ofState(1)}, {"STEP", Value::ofInt(20)}})),
              0);
    std::vector<zrsim::Key> keys = kftest::keysOf(scene(), m, kFcurveScalingY);
    // Index 3 is the old key at 40 s, which is why the checks below go from 2 to 4.
    ASSERT_EQ(keys.size(), 7u);
    EXPECT_FLOAT_EQ(keys[1].value, 2.0f);     // at 1 s
    EXPECT_FLOAT_EQ(keys[2].value, 42.0f);    // at 21 s
    EXPECT_FLOAT_EQ(keys[4].value, 80.0f);    // at 41 s: held after the last key
}

TEST_F(MultiKeyTest, WithoutSampleOrAddKeysAnAnimatedCurveIsOnlyReported)
{
    Element& m = model("box");
    zrsim::addKey(scene(), zrsim::curveOf(scene(), m, kFcurveScalingZ), 0.0f, 1.0f);
    kftest::select(scene(), m);
    // An existing function is a warning to the user and not a failure, so the status stays 0.
    ASSERT_EQ(runMultiKey(scaling()), 0);
    EXPECT_EQ(kftest::keysOf(scene(), m, kFcurveScalingZ).size(), 1u);
    EXPECT_TRUE(zrtest::statusShown("At least a Scaling Function already exists for box\n", kStatusWarning));
}

TEST_F(MultiKeyTest, OverrideReplacesAnAnimatedGroupWithConstantKeys)
{
    Element& m = model("box");
    // Half a second is frame 12, which is not in the list of 1 and 51, so this key can only
    // disappear by being replaced.
    zrsim::addKey(scene(), zrsim::curveOf(scene(), m, kFcurveScalingX), 0.5f, 9.0f);
    kftest::select(scene(), m);
    ASSERT_EQ(runMultiKey(scaling({{"OVERRIDE", Value::ofState(1)}, {"STEP", Value::ofInt(50)}})), 0);
    // The warning is for curves that are kept. Override takes them away, so there is nothing to
    // report.
    EXPECT_FALSE(zrtest::statusShown("At least a Scaling Function already exists for box\n"));
    for (int32_t channel : {kFcurveScalingX, kFcurveScalingY, kFcurveScalingZ}) {
        std::vector<zrsim::Key> keys = kftest::keysOf(scene(), m, channel);
        // Y and Z had no curve before, yet they get the same two keys as X: the group is rebuilt
        // as a whole.
        ASSERT_EQ(keys.size(), 2u) << channel;   // frames 1 and 51
        EXPECT_FLOAT_EQ(keys[0].time, 1.0f / 24.0f);
    }
    // The current value is read before the old curve goes: its value at the current frame.
    EXPECT_FLOAT_EQ(kftest::keysOf(scene(), m, kFcurveScalingX)[0].value, 9.0f);
    // Y was never animated, so its current value is the static one.
    EXPECT_FLOAT_EQ(kftest::keysOf(scene(), m, kFcurveScalingY)[0].value, 3.0f);
}

TEST_F(MultiKeyTest, AKeyBlocksOnlyTheListTimesStrictlyWithinTheTolerance)
{
    scene().play.rate = 1.0f;   // EPS in frames is then the tolerance in seconds
    Element& m = model("box");
    Element& curve = zrsim::curveOf(scene(), m, kFcurveScalingX);
    // The comparison with the tolerance is strict: 13 - 11 is exactly 2 and lets the list key in,
    // while 22.5 - 21 is 1.5 and keeps it out. A change to "less than or equal" would lose the key
    // at 11.
    zrsim::addKey(scene(), curve, 13.0f, 1.0f);    // exactly 2 after list time 11: does not block it
    zrsim::addKey(scene(), curve, 22.5f, 1.0f);    // 1.5 after list time 21: blocks it
    kftest::select(scene(), m);
    ASSERT_EQ(runMultiKey(scaling({{"ADDKEYS", Value::ofState(1)}, {"STEP", Value::ofInt(10)}, {"EPS", Value::ofFloat(2.0f)}})),
              0);
    std::vector<float> times = frames(m, kFcurveScalingX);
    EXPECT_EQ(std::count(times.begin(), times.end(), 11.0f), 1);
    EXPECT_EQ(std::count(times.begin(), times.end(), 21.0f), 0);
    // The two old keys plus nine of the ten list times 1, 11, ... 91, as only 21 is blocked.
    EXPECT_EQ(times.size(), 2u + 9u);
}

TEST_F(MultiKeyTest, SlopesStayRightLateInAScene)
{
    // From about 16 s the floats next to a list time lie so far apart that t +/- the smallest
    // tolerance rounds a good part of the way back onto t (at 100 s all the way).
    for (int32_t frame : {384, 1000, 1234, 2400}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        zrsim::reset();
        // Start and end are the same frame, so the list holds a single time and the added key is
        // the only new one.
        scene().play.start = frame;
        scene().play.end = frame;
        Element& m = model("box");
        Element& curve = zrsim::curveOf(scene(), m, kFcurveScalingX);
        zrsim::addKey(scene(), curve, 0.0f, 0.0f);
        // Both old keys lie outside the one-frame play range and must be kept, which makes the
        // added key the middle one of three. On this line of slope 1 the value at t seconds is t.
        zrsim::addKey(scene(), curve, 200.0f, 200.0f);   // slope 1
        kftest::select(scene(), m);
        ASSERT_EQ(runMultiKey(scaling({{"SAMPLE", Value::ofState(1)}, {"EPS", Value::ofFloat(0.0001f)}})), 0);
        std::vector<zrsim::Key> keys = kftest::keysOf(scene(), m, kFcurveScalingX);
        ASSERT_EQ(keys.size(), 3u);
        EXPECT_FLOAT_EQ(keys[1].time, frame / 24.0f);
        // A slope taken from two neighbouring times must be divided by the distance that is left
        // after rounding. Dividing by the nominal distance would give a result clearly off 1 at
        // these times.
        EXPECT_NEAR(keys[1].inSlope, 1.0f, 1e-4f);
        EXPECT_NEAR(keys[1].outSlope, 1.0f, 1e-4f);
    }
}

TEST_F(MultiKeyTest, RefusesAToleranceThatIsNoNumber)
{
    // Each ordering comparison with NaN is false, so a plain range check can let it through, and
    // an infinite tolerance would let any existing key block the whole list. Both have to be
    // refused explicitly.
    for (float eps : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(eps);
        zrsim::reset();
        Element& m = model("box");
        kftest::select(scene(), m);
        EXPECT_EQ(runMultiKey(scaling({{"EPS", Value::ofFloat(eps)}})), 95);
        EXPECT_TRUE(zrtest::statusShown("EPS must be a finite number", kStatusError)) << zrtest::statusDump();
        // The value must be rejected before any curve is made for the selected model.
        EXPECT_TRUE(kftest::liveElements(scene(), zrsim::kChapterCurve).empty());
    }
}

TEST_F(MultiKeyTest, TheSingleCurveTypesAreKeyedOrReported)
{
    Element& m = model("box");
    Element& shape = model("shaped");
    // This model already has a shape curve, the other has none, so one run shows both answers to
    // FC_SHAPE: a report that the curve exists, and a report that it can't be made.
    zrsim::addKey(scene(), zrsim::curveOf(scene(), shape, kFcurveMultiKeyShape), 0.0f, 3.0f);
    kftest::select(scene(), m);
    kftest::select(scene(), shape);
    ASSERT_EQ(runMultiKey({{"FC_TRAN", Value::ofState(1)},
                           {"FC_SHAPE", Value::ofState(1)},
                           {"FC_LATTICE", Value::ofState(1)},
                           {"STEP", Value::ofInt(50)}}),
              0);
    // Type 7 is made with keys of value 0; shape and lattice curves cannot be made.
    std::vector<zrsim::Key> keys = kftest::keysOf(scene(), m, kFcurveMultiKeyTranslation);
    // Frames 1 and 51; the next would be 101, past the end of the range.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].value, 0.0f);
    EXPECT_TRUE(zrtest::statusShown("Can't create Shape Fcurve for box", kStatusWarning)) << zrtest::statusDump();
    EXPECT_TRUE(zrtest::statusShown("Can't create Lattice Fcurve for box", kStatusWarning));
    EXPECT_TRUE(zrtest::statusShown("The Transformation Function already exists for shaped\n", kStatusWarning));
    // Neither SAMPLE, ADDKEYS nor OVERRIDE is on, so the existing curve is reported and keeps its
    // one key.
    EXPECT_EQ(kftest::keysOf(scene(), shape, kFcurveMultiKeyShape).size(), 1u);
}

TEST_F(MultiKeyTest, OverrideRekeysAnExistingSingleCurve)
{
    Element& m = model("box");
    // The effect cannot make a lattice curve, so the test has to supply it. If override destroyed
    // this curve, there would be no way to get one back for the new keys.
    Element& curve = zrsim::curveOf(scene(), m, kFcurveMultiKeyLattice);
    zrsim::addKey(scene(), curve, 0.3f, 7.0f);
    zrsim::addKey(scene(), curve, 0.6f, 8.0f);
    kftest::select(scene(), m);
    ASSERT_EQ(runMultiKey({{"FC_LATTICE", Value::ofState(1)}, {"OVERRIDE", Value::ofState(1)}, {"STEP", Value::ofInt(50)}}), 0);
    // The old keys lay at frames 7.2 and 14.4. Both are gone, and the list keys start from 0
    // instead of taking over 7 or 8.
    EXPECT_EQ(frames(m, kFcurveMultiKeyLattice), (std::vector<float>{1, 51}));
    EXPECT_EQ(kftest::keysOf(scene(), m, kFcurveMultiKeyLattice)[0].value, 0.0f);
}

// A curve that exists without keys is an animated channel with an empty key list: every list
// time is missing from it, and an empty list is no allocation.
TEST_F(MultiKeyTest, AnExistingCurveWithoutKeysGetsEveryListTime)
{
    struct Case {
        const char* what;
        Values values;
        int32_t channel;
        // Null where the run reports nothing; the check is then skipped.
        const char* message;
        float value;   // of every key added
    };
    // The value depends on the option. ADDKEYS uses the component's current value, which is still
    // the static 2 while the curve has no keys; SAMPLE asks the curve itself, which gives 0
    // without keys. Typed curves get 0 either way.
    const Case cases[] = {
        {"add keys", scaling({{"ADDKEYS", Value::ofState(1)}}), kFcurveScalingX,
         "At least a Scaling Function already exists for box\n", 2.0f},
        {"sample", scaling({{"SAMPLE", Value::ofState(1)}}), kFcurveScalingX,
         "At least a Scaling Function already exists for box\n", 0.0f},
        {"typed curve, add keys", {{"FC_LATTICE", Value::ofState(1)}, {"ADDKEYS", Value::ofState(1)}},
         kFcurveMultiKeyLattice, "The Transformation Function already exists for box\n", 0.0f},
        {"typed curve, override", {{"FC_LATTICE", Value::ofState(1)}, {"OVERRIDE", Value::ofState(1)}},
         kFcurveMultiKeyLattice, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Values values = c.values;
        values["STEP"] = Value::ofInt(50);
        // The same run on a model without the curve allocates what the keyless run may.
        zrsim::reset();
        kftest::select(scene(), model("box"));
        // Read after the scene is built, so that the model and its selection do not count. The
        // second measurement below has to start at the same point for the two to be comparable.
        uint64_t before = zrsim::allocationCount();
        ASSERT_EQ(runMultiKey(values), 0) << zrtest::statusDump();
        const uint64_t withoutCurve = zrsim::allocationCount() - before;

        zrsim::reset();
        Element& m = model("box");
        // Asking for the curve creates it; no key is added, and that is the state under test.
        zrsim::curveOf(scene(), m, c.channel);
        kftest::select(scene(), m);
        before = zrsim::allocationCount();
        ASSERT_EQ(runMultiKey(values), 0) << zrtest::statusDump();
        // Any difference would come from treating the empty key list as memory to allocate. A
        // request for zero bytes may return null, which could then be mistaken for a shortage of
        // memory.
        EXPECT_EQ(zrsim::allocationCount() - before, withoutCurve);
        if (c.message) {
            EXPECT_TRUE(zrtest::statusShown(c.message, kStatusWarning)) << zrtest::statusDump();
        }
        std::vector<zrsim::Key> keys = kftest::keysOf(scene(), m, c.channel);
        ASSERT_EQ(frames(m, c.channel), (std::vector<float>{1, 51}));
        for (const zrsim::Key& k : keys) EXPECT_FLOAT_EQ(k.value, c.value);
    }
}

TEST_F(MultiKeyTest, AShapeCurveThatCannotBeMadeStopsNeitherTheOtherGroupsNorTheChildren)
{
    // Only the parent is selected, so the child is keyed just when the walk goes on after the
    // shape curve of the parent could not be made.
    Element& m = model("box");
    Element& child = model("child", &m);
    kftest::select(scene(), m);
    ASSERT_EQ(runMultiKey(scaling({{"FC_SHAPE", Value::ofState(1)}, {"FC_TRAN", Value::ofState(1)},
                                   {"STEP", Value::ofInt(50)}})),
              0);
    for (const char* name : {"box", "child"}) {
        // One warning for each model: the first one does not silence the group further down.
        EXPECT_TRUE(zrtest::statusShown(std::string("Can't create Shape Fcurve for ") + name, kStatusWarning))
            << zrtest::statusDump();
    }
    for (Element* e : {&m, &child}) {
        SCOPED_TRACE(e->name);
        // Scaling and the typed translation curve stand for the other groups; both must be
        // complete on both models.
        EXPECT_EQ(frames(*e, kFcurveScalingZ), (std::vector<float>{1, 51}));
        EXPECT_EQ(frames(*e, kFcurveMultiKeyTranslation), (std::vector<float>{1, 51}));
        EXPECT_TRUE(kftest::keysOf(scene(), *e, kFcurveMultiKeyShape).empty());
    }
}

TEST_F(MultiKeyTest, UnselectedDescendantsAreKeyedAndSelectedOnesOnce)
{
    Element& root = model("root");
    Element& child = model("child", &root);
    Element& grandchild = model("grandchild", &child);
    Element& sibling = model("sibling", &root);
    kftest::select(scene(), root);
    // The child is now reachable twice, by its own selection and from its parent. The grandchild
    // and the sibling are reachable only through the hierarchy.
    kftest::select(scene(), child);
    ASSERT_EQ(runMultiKey(scaling({{"STEP", Value::ofInt(50)}})), 0);
    for (Element* e : {&root, &child, &grandchild, &sibling})
        EXPECT_EQ(frames(*e, kFcurveScalingX), (std::vector<float>{1, 51})) << e->name;
    // Keyed a second time, the child would have reported its new curves.
    EXPECT_EQ(zrtest::statusTexts().size(), 1u) << zrtest::statusDump();
}

TEST_F(MultiKeyTest, RefusesASelectionWithoutModels)
{
    struct Case {
        const char* what;
        bool camera;
        const char* message;
    };
    // The two refusals have different texts, so the effect must tell an empty selection from one
    // without models. Both are shown as warnings although the effect returns 95.
    const Case cases[] = {{"empty selection", false, "An object must be selected"},
                          {"camera only", true, "You must select a model"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        if (c.camera) kftest::select(scene(), zrsim::addCamera(scene(), "cam"));
        EXPECT_EQ(runMultiKey(scaling()), 95);
        EXPECT_TRUE(zrtest::statusShown(c.message, kStatusWarning)) << zrtest::statusDump();
    }
}

void buildSweepScene()
{
    zrsim::Scene& s = zrsim::currentScene();
    // Together with STEP 10 this keeps the list to frames 1, 11 and 21.
    s.play.end = 30;
    Element& root = zrsim::addModel(s, "root", kModelNull);
    // At 0.2 s, or frame 4.8 at 24 frames a second, the old key lies between list times. The root
    // therefore takes the route of an existing curve and the descendants that of new ones.
    zrsim::addKey(s, zrsim::curveOf(s, root, kFcurveScalingX), 0.2f, 1.0f);
    // Gives FC_SHAPE an existing curve on the root, while the descendants end in the warning that
    // none can be made.
    zrsim::addKey(s, zrsim::curveOf(s, root, kFcurveMultiKeyShape), 0.2f, 1.0f);
    Element& child = zrsim::addModel(s, "child", kModelNull, &root);
    zrsim::addModel(s, "grandchild", kModelNull, &child);
    kftest::select(s, root);
    // The camera adds the host calls that recognise and skip an element which is no model.
    kftest::select(s, zrsim::addCamera(s, "cam"));
}

// SAMPLE makes the run read the root's existing scaling curve as well as create new ones, and the
// typed groups add the calls for single curves, so one sweep covers both kinds.
Values sweepValues()
{
    return {{"FC_SCAL", Value::ofState(1)},  {"FC_TRAN", Value::ofState(1)}, {"FC_SHAPE", Value::ofState(1)},
            {"FC_LATTICE", Value::ofState(1)}, {"SAMPLE", Value::ofState(1)}, {"STEP", Value::ofInt(10)}};
}

// Without parameters, because the sweeps take it as a callback and run it again for each failure
// they cause.
HostStatus runSweepEffect()
{
    return runMultiKey(sweepValues());
}

// Cleanup runs inside the apply; its fetch of the record is the one call no plug-in can survive.
bool cleanupFetch(const std::string& call, size_t) { return call == "SAA_customContextGetInstanceData"; }

TEST_F(MultiKeyTest, EveryHostFailureComesBackUnchanged)
{
    // A failed play-range read or frame conversion ends the effect quietly with 0.
    zrtest::SweepCounts counts = kftest::sweepHostCallsExcept(
        buildSweepScene, runSweepEffect, cleanupFetch,
        zrtest::expectInjected({zrtest::failsWith("SAA_sceneGetPlayCtrlStartFrame", 0),
                                zrtest::failsWith("SAA_sceneGetPlayCtrlEndFrame", 0),
                                zrtest::failsWith("SAA_sceneGetPlayCtrlFrameRate", 0),
                                zrtest::failsWith("SAA_frame2Seconds", 0), zrtest::ignoredCall("SAA_elementIsValid")}));
    EXPECT_EQ(counts.status, 0);
    // Guards against a run that ends early, which would leave most of the effect's host calls out
    // of the sweep.
    EXPECT_GT(counts.calls, 80u);
}

TEST_F(MultiKeyTest, EveryAllocationFailureIsReportedWithoutLeaks)
{
    // Unlike the quiet ends allowed in the host sweep, a failed allocation has no exceptions: each
    // must come back as 95.
    zrtest::SweepCounts counts = zrtest::sweepAllocations(buildSweepScene, runSweepEffect, zrtest::expectStatus(95));
    EXPECT_GT(counts.allocations, 10u);
}

TEST_F(MultiKeyTest, OverrideSweepLosesNoStatus)
{
    zrtest::SweepCounts counts = kftest::sweepHostCallsExcept(
        buildSweepScene, [] {
            Values v = sweepValues();
            // SAMPLE stays on beside it. Override adds the removal of the root's old curves to the
            // run, which is why the list of exceptions below has SAA_fcurveDestroy in addition to
            // those of the plain sweep.
            v["OVERRIDE"] = Value::ofState(1);
            return runMultiKey(v);
        },
        cleanupFetch,
        zrtest::expectInjected({zrtest::failsWith("SAA_sceneGetPlayCtrlStartFrame", 0),
                                zrtest::failsWith("SAA_sceneGetPlayCtrlEndFrame", 0),
                                zrtest::failsWith("SAA_sceneGetPlayCtrlFrameRate", 0),
                                zrtest::failsWith("SAA_frame2Seconds", 0), zrtest::ignoredCall("SAA_elementIsValid"),
                                zrtest::ignoredCall("SAA_fcurveDestroy")}));
    EXPECT_EQ(counts.status, 0);
}

}  // namespace
