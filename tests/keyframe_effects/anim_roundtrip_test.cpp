// Saving a scene's animation and loading it onto a fresh copy of the scene gives the animation
// back: the same curves, activation curves and static values, and the same file when saved again.
#include "anim_test_support.h"
#include "host_fixture.h"
#include "sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using animtest::select;
using zrsim::Element;
using zrsim::Key;

class AnimRoundTripTest : public HostTest {
protected:
    // The test framework builds a new fixture object for each test, so the tests do not share a
    // directory object and their file names need not differ.
    animtest::TempDir dir;
};

// Lists are written by position, so the order of the members is part of how the samples below
// read: time, value, interpolation, the two slopes, slope type, key type.
struct KeySpec {
    float time;
    float value;
    int32_t interpolation;
    float inSlope;
    float outSlope;
    int32_t slopeType;
    int32_t keyType;
};

// The reference from addKey is filled in at once and dropped before the next key is added, so
// nothing depends on it surviving a later insertion.
void addKeys(zrsim::Scene& scene, Element& curve, const std::vector<KeySpec>& keys)
{
    for (const KeySpec& k : keys) {
        Key& key = zrsim::addKey(scene, curve, k.time, k.value);
        key.interpolation = k.interpolation;
        key.inSlope = k.inSlope;
        key.outSlope = k.outSlope;
        key.slopeType = k.slopeType;
        key.keyType = k.keyType;
    }
}

// The same elements in both scenes; only the first carries animation and changed values. Values
// have short binary fractions so that the file's decimals name them exactly.
struct SampleScene {
    // The pointers refer to elements inside the simulated scene. They are not owned here and must
    // not be used after the scene has been reset.
    Element* cube = nullptr;
    Element* child = nullptr;
    Element* camera = nullptr;
};

// Names, hierarchy and selection are built before the early return, so both variants agree in them
// and the load finds its three matches. Whatever is added after that return has to come from the
// file.
SampleScene buildSample(zrsim::Scene& scene, bool animated)
{
    SampleScene s;
    s.cube = &zrsim::addModel(scene, "cube1");
    s.child = &zrsim::addModel(scene, "cube2", 0, s.cube);
    s.camera = &zrsim::addCamera(scene, "cam1");
    select(scene, *s.cube);
    select(scene, *s.camera);
    select(scene, *s.child);
    if (!animated) return s;

    Element& move = zrsim::curveOf(scene, *s.cube, kFcurveTranslationX);
    move.curve.interpolation = 2;
    move.curve.preExtrapolation = 2;
    move.curve.postExtrapolation = 1;
    // The three keys differ in interpolation and key type, running through 0, 1 and 2, and have
    // unequal slopes, so a swapped or dropped field shows up. A value such as 3.0625 is 49/16 and
    // has an exact binary form.
    addKeys(scene, move, {{0.125f, 1.5f, 2, 0.25f, -0.75f, 1, 0},
                          {0.5f, -2.0f, 1, 0.0f, 0.0f, 0, 1},
                          {1.75f, 3.0625f, 0, 1.5f, 2.5f, 1, 2}});
    Element& turn = zrsim::curveOf(scene, *s.cube, kFcurveRotationY);
    // The curve is switched off and also gets an activation curve going from 1 to 0, so both the
    // setting and the attached curve have to survive the trip.
    turn.curve.active = 0;
    addKeys(scene, turn, {{0.25f, 45.0f, 1, 0.0f, 0.0f, 0, 0}, {2.0f, 90.0f, 1, 0.0f, 0.0f, 0, 0}});
    Element& switching = zrsim::addActivationCurve(scene, turn);
    addKeys(scene, switching, {{0.0f, 1.0f, 0, 0.0f, 0.0f, 0, 0}, {1.0f, 0.0f, 0, 0.0f, 0.0f, 0, 0}});
    // These channels have no curve, so their values can only travel as static ones.
    zrsim::setStatic(*s.cube, kFcurveScalingX, 2.0f);
    zrsim::setStatic(*s.cube, kFcurveTranslationZ, -1.25f);
    zrsim::setStatic(*s.child, kFcurveTranslationY, 0.5f);

    Element& dolly = zrsim::curveOf(scene, *s.camera, kFcurveCameraPositionX);
    addKeys(scene, dolly, {{0.0f, 4.0f, 1, 0.0f, 0.0f, 0, 0}, {3.0f, 8.5f, 1, 0.0f, 0.0f, 0, 0}});
    zrsim::setStatic(*s.camera, kFcurveCameraInterestZ, 3.5f);
    return s;
}

// The sizes are checked with ASSERT because the loop indexes both lists. Times and values are
// compared exactly, which works because the sample's numbers have exact binary forms.
void expectSameKeys(const std::vector<Key>& got, const std::vector<Key>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("key " + std::to_string(i));
        EXPECT_EQ(got[i].time, want[i].time);
        EXPECT_EQ(got[i].value, want[i].value);
        EXPECT_EQ(got[i].interpolation, want[i].interpolation);
        EXPECT_EQ(got[i].inSlope, want[i].inSlope);
        EXPECT_EQ(got[i].outSlope, want[i].outSlope);
        EXPECT_EQ(got[i].slopeType, want[i].slopeType);
        EXPECT_EQ(got[i].keyType, want[i].keyType);
    }
}

// Holds values and no pointers, so it outlives the reset that removes the scene it was taken from.
struct CurveCopy {
    zrsim::Curve settings;
    std::vector<Key> keys;
    std::vector<Key> activationKeys;
    bool hasActivation = false;
};

// A channel without a curve gives a copy with no keys, which then fails against a wanted curve
// that has some. The activation curve is found by the id stored in the curve's settings.
CurveCopy copyOf(zrsim::Scene& scene, Element& owner, int32_t channel)
{
    CurveCopy c;
    Element* curve = zrsim::findCurve(scene, owner, channel);
    if (!curve) return c;
    c.settings = curve->curve;
    c.keys = zrsim::keysInOrder(*curve);
    Element* activation = zrsim::findElement(scene, zrsim::kChapterCurve, curve->curve.activation);
    c.hasActivation = activation != nullptr;
    if (activation) c.activationKeys = zrsim::keysInOrder(*activation);
    return c;
}

// The id of the activation curve is not compared, since it belongs to its own scene; its presence
// and its keys are. Presence needs its own check because an activation curve without keys would
// look like none.
void expectSameCurve(const CurveCopy& got, const CurveCopy& want)
{
    EXPECT_EQ(got.settings.interpolation, want.settings.interpolation);
    EXPECT_EQ(got.settings.preExtrapolation, want.settings.preExtrapolation);
    EXPECT_EQ(got.settings.postExtrapolation, want.settings.postExtrapolation);
    EXPECT_EQ(got.settings.active, want.settings.active);
    EXPECT_EQ(got.hasActivation, want.hasActivation);
    expectSameKeys(got.keys, want.keys);
    expectSameKeys(got.activationKeys, want.activationKeys);
}

TEST_F(AnimRoundTripTest, LoadingASavedFileGivesTheAnimationAndTheFileBack)
{
    const std::string first = dir.path("first.ZR_ani");
    const std::string second = dir.path("second.ZR_ani");
    SampleScene original = buildSample(scene(), true);
    ASSERT_EQ(animtest::runSave(first), 0) << zrtest::statusDump();
    // The curves have to be copied before the reset below, as the elements in original belong to
    // the scene that is about to go.
    const CurveCopy move = copyOf(scene(), *original.cube, kFcurveTranslationX);
    const CurveCopy turn = copyOf(scene(), *original.cube, kFcurveRotationY);
    const CurveCopy dolly = copyOf(scene(), *original.camera, kFcurveCameraPositionX);

    zrsim::reset();
    SampleScene copy = buildSample(scene(), false);
    animtest::LoadRun run;
    run.file = first;
    ASSERT_EQ(animtest::runLoad(run), 0) << zrtest::statusDump();
    EXPECT_TRUE(zrtest::statusShown("3 match(es) out of 3 elements selected", 1));
    EXPECT_TRUE(zrtest::statusShown("Loading completed", 1));
    EXPECT_TRUE(zrtest::statusShown("Animation imported", 1));

    expectSameCurve(copyOf(scene(), *copy.cube, kFcurveTranslationX), move);
    expectSameCurve(copyOf(scene(), *copy.cube, kFcurveRotationY), turn);
    expectSameCurve(copyOf(scene(), *copy.camera, kFcurveCameraPositionX), dolly);
    // A static value must come back as a static value: a curve created on this channel would give
    // the right number but change the scene.
    EXPECT_EQ(zrsim::findCurve(scene(), *copy.cube, kFcurveScalingX), nullptr);
    EXPECT_FLOAT_EQ(zrsim::staticValue(*copy.cube, kFcurveScalingX), 2.0f);
    EXPECT_FLOAT_EQ(zrsim::staticValue(*copy.cube, kFcurveTranslationZ), -1.25f);
    EXPECT_FLOAT_EQ(zrsim::staticValue(*copy.child, kFcurveTranslationY), 0.5f);
    EXPECT_FLOAT_EQ(zrsim::staticValue(*copy.camera, kFcurveCameraInterestZ), 3.5f);

    ASSERT_EQ(animtest::runSave(second), 0) << zrtest::statusDump();
    // Comparing bytes also covers what the checks above do not look at, such as the order of the
    // elements and the form of the numbers.
    EXPECT_EQ(animtest::readBytes(second), animtest::readBytes(first));
}

TEST_F(AnimRoundTripTest, CurveSavedWithoutKeysComesBackAsNothing)
{
    const std::string file = dir.path("empty.ZR_ani");
    Element& box = zrsim::addModel(scene(), "box");
    zrsim::curveOf(scene(), box, kFcurveRotationX);
    select(scene(), box);
    ASSERT_EQ(animtest::runSave(file), 0);

    zrsim::reset();
    Element& copy = zrsim::addModel(scene(), "box");
    // The saved box was never given 7, so finding it unchanged after the load shows that the empty
    // curve neither replaced the static value nor left a curve behind.
    zrsim::setStatic(copy, kFcurveRotationX, 7.0f);
    select(scene(), copy);
    animtest::LoadRun run;
    run.file = file;
    ASSERT_EQ(animtest::runLoad(run), 0) << zrtest::statusDump();
    EXPECT_EQ(zrsim::findCurve(scene(), copy, kFcurveRotationX), nullptr);
    EXPECT_FLOAT_EQ(zrsim::staticValue(copy, kFcurveRotationX), 7.0f);
}

// The merge as the restore is defined: for each loaded key in order, the latest key in key order
// lying strictly within 1e-8 s (single precision) is removed, then the loaded key is added.
std::vector<std::pair<float, float>> literalMerge(std::vector<std::pair<float, float>> existing,
                                                  const std::vector<std::pair<float, float>>& loaded)
{
    // The sequence number orders keys with equal times by when they were added, so a loaded key
    // comes after an existing one at the same time.
    struct Entry {
        float time;
        float value;
        uint64_t seq;
    };
    std::vector<Entry> curve;
    uint64_t seq = 0;
    for (const auto& k : existing) curve.push_back({k.first, k.second, seq++});
    auto inOrder = [&] {
        std::stable_sort(curve.begin(), curve.end(), [](const Entry& a, const Entry& b) {
            return a.time < b.time || (a.time == b.time && a.seq < b.seq);
        });
    };
    // The list is sorted again for each key because a loaded key, once added, can itself be
    // removed by a later one.
    for (const auto& k : loaded) {
        inOrder();
        // Walking from the back finds the latest match first, and the break limits the loss to one
        // key. With keys at 0, 1e-9 and 5e-9, loading a key at 0 removes the one at 5e-9 and keeps
        // the other two.
        for (size_t i = curve.size(); i-- > 0;) {
            float distance = curve[i].time - k.first;
            if (distance < 0.0f) distance = -distance;
            // The test is strict and in single precision. The time written 0.5000000596 is the
            // float right after 0.5, about 6e-8 away, so those two do not collide, while 1e-9 and
            // 5e-9 do.
            if (distance < 1e-8f) {
                curve.erase(curve.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        curve.push_back({k.first, k.second, seq++});
    }
    inOrder();
    std::vector<std::pair<float, float>> out;
    for (const Entry& e : curve) out.push_back({e.time, e.value});
    return out;
}

TEST_F(AnimRoundTripTest, MergingKeysMatchesTheKeyByKeyRuleOnRandomCurves)
{
    // Times drawn from few values, some within 1e-8 s of each other, so that collisions are common.
    const char* const kTimes[] = {"0.0000000000", "0.0000000010", "0.0000000050", "0.0000000200", "0.5000000000",
                                  "0.5000000596", "1.0000000000", "2.2500000000"};
    // The seed is fixed and the numbers are reduced with %, since the standard fixes the
    // generator's output but not that of its distributions. A failing round can therefore be
    // repeated on another platform.
    std::mt19937 random(20240611u);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        zrsim::reset();
        Element& box = zrsim::addModel(scene(), "box");
        Element& curve = zrsim::curveOf(scene(), box, kFcurveTranslationX);
        select(scene(), box);
        std::vector<std::pair<float, float>> existing;
        // Between 0 and 5 keys, so merging into an empty curve is covered as well. Times are drawn
        // independently, so several keys may share one time.
        int existingCount = static_cast<int>(random() % 6);
        for (int i = 0; i < existingCount; ++i) {
            float t = std::strtof(kTimes[random() % 8], nullptr);
            // Existing keys have values from 100 up and loaded ones from 0 up, so a mismatch shows
            // which side a key came from.
            float v = static_cast<float>(100 + i);
            zrsim::addKey(scene(), curve, t, v);
            existing.push_back({t, v});
        }
        std::vector<std::string> lines;
        std::vector<std::pair<float, float>> loaded;
        int loadedCount = 1 + static_cast<int>(random() % 7);
        for (int i = 0; i < loadedCount; ++i) {
            const char* time = kTimes[random() % 8];
            std::string value = std::to_string(i) + ".0000000000";
            lines.push_back(animtest::keyLine(time, value));
            // The expected side parses the same text that goes into the file, so both start from
            // the same decimal digits.
            loaded.push_back({std::strtof(time, nullptr), static_cast<float>(i)});
        }
        animtest::LoadRun run;
        run.file = dir.path("merge.ZR_ani");
        // With reset off, the keys already on the curve take part in the merge, which is what the
        // rule describes.
        run.reset = 0;
        animtest::writeAnimText(run.file, animtest::animText({{"box", kChapterModel}},
                                                             {animtest::BlockText{
                                                                 "box", {animtest::curveChannel(
                                                                            "etrnx", kFcurveTranslationX, lines)}}}));
        ASSERT_EQ(animtest::runLoad(run), 0) << zrtest::statusDump();

        std::vector<std::pair<float, float>> got;
        for (const Key& k : animtest::keysOf(scene(), box, kFcurveTranslationX)) got.push_back({k.time, k.value});
        // Both lists are in key order, so this compares the order of keys with equal times as well
        // as their values.
        EXPECT_EQ(got, literalMerge(existing, loaded));
    }
}

}  // namespace
