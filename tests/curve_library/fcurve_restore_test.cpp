// Restore against the per-key algorithm it replaces: before key i is created, one existing key
// within 1e-8 s of its time is found (re-reading every key) and destroyed. The library reads the
// keys once; the resulting curve must be the same on any input, near-equal times included.
#include "curve_library/fcurve_snapshot.h"
#include "curve_test_helpers.h"

#include <random>
#include <vector>

namespace {

using curvetest::KeySpec;

// The per-key restore, literally: settings, then for each key a find-near that fetches every key.
HostStatus literalRestore(SceneHandle* scene, FcurveSnapshot* record)
{
    for (FcurveSnapshot* level = record; level; level = level->activation) {
        const ElementHandle* curve = &level->curve;
        int16_t valid = 0;
        HostStatus st = SAA_elementIsValid(scene, curve, &valid);
        if (st != 0) return st;
        if (!valid || level->count < 1) return 0;
        if ((st = SAA_fcurveSetInterpolation(scene, curve, level->interpolation)) != 0) return st;
        if ((st = SAA_fcurveSetPreExtrapolation(scene, curve, level->preExtrapolation)) != 0) return st;
        if ((st = SAA_fcurveSetPostExtrapolation(scene, curve, level->postExtrapolation)) != 0) return st;
        (void)SAA_fcurveSetActive(scene, curve, level->active);
        for (int32_t i = 0; i < level->count; ++i) {
            (void)fcurveKeyFindNear(scene, curve, level->times[i], 1e-8f, 1);
            KeyHandle* key = &level->keys[i];
            if ((st = SAA_fcurveKeyCreate(scene, curve, 1, key)) != 0) return st;
            if ((st = SAA_fcurveKeySetTime(scene, curve, 1, key, &level->times[i])) != 0) return st;
            if ((st = SAA_fcurveKeySetValue(scene, curve, 1, key, &level->values[i])) != 0) return st;
            if ((st = SAA_fcurveKeySetInterpolation(scene, curve, 1, key, &level->interpolations[i])) != 0) return st;
            if ((st = SAA_fcurveKeySetSlope(scene, curve, 1, key, &level->inSlopes[i], &level->outSlopes[i])) != 0)
                return st;
            if ((st = SAA_fcurveKeySetSlopeType(scene, curve, 1, key, &level->slopeTypes[i])) != 0) return st;
            if ((st = SAA_fcurveKeySetType(scene, curve, 1, key, &level->keyTypes[i])) != 0) return st;
        }
    }
    return 0;
}

// Times crowded within a few tolerances of each other around 0 (where single precision can tell
// them apart), exact repeats, and a few far ones.
const float kTimePool[] = {0.0f, -0.0f, 2e-9f, -2e-9f, 5e-9f, -5e-9f, 9e-9f, 1e-8f, -1e-8f, 1.1e-8f, 1.5e-8f,
                           2e-8f, 3e-8f, 1.0f, 1.0f, 2.0f, -1.0f};

std::vector<KeySpec> randomKeys(std::mt19937& random, size_t maxCount, float valueBase)
{
    std::uniform_int_distribution<size_t> count(0, maxCount);
    std::uniform_int_distribution<size_t> pick(0, sizeof kTimePool / sizeof kTimePool[0] - 1);
    std::uniform_int_distribution<int32_t> code(0, 2);
    std::vector<KeySpec> keys(count(random));
    for (size_t i = 0; i < keys.size(); ++i) {
        // Distinct values and codes tell apart keys at one time, so a wrong pick shows.
        keys[i] = KeySpec{kTimePool[pick(random)], valueBase + static_cast<float>(i), code(random),
                          static_cast<float>(i), -static_cast<float>(i), code(random), code(random)};
    }
    return keys;
}

struct Outcome {
    HostStatus status;
    std::vector<KeySpec> keys;
    std::vector<KeySpec> activationKeys;
};

// Builds the scene afresh, restores the record with the given algorithm and reads the curves.
template <class Restore>
Outcome restoreOnFreshScene(const std::vector<KeySpec>& existing, const std::vector<KeySpec>& restored,
                            const std::vector<KeySpec>& activationExisting, const std::vector<KeySpec>& activationRestored,
                            Restore restore)
{
    zrsim::reset();
    zrsim::Scene& scene = zrsim::currentScene();
    SceneHandle sc = zrsim::sceneHandleOf(scene);
    zrsim::Element& curve = curvetest::modelCurve(scene, existing);
    zrsim::Element& activation = zrsim::addActivationCurve(scene, curve);
    curvetest::addKeys(scene, activation, activationExisting);

    FcurveSnapshot record;
    fcurveSnapshotInit(&record);
    record.curve = zrsim::handleOf(scene, curve);
    curvetest::fillRecord(&record, restored);
    FcurveSnapshot activationRecord;
    fcurveSnapshotInit(&activationRecord);
    activationRecord.curve = zrsim::handleOf(scene, activation);
    curvetest::fillRecord(&activationRecord, activationRestored);
    record.activation = &activationRecord;

    Outcome out;
    out.status = restore(&sc, &record);
    out.keys = curvetest::keysOf(curve);
    out.activationKeys = curvetest::keysOf(activation);
    curvetest::releaseFilled(&record);
    return out;
}

TEST(FcurveRestoreTest, MatchesThePerKeyAlgorithmOnRandomCurvesWithNearEqualTimes)
{
    std::mt19937 random(20240611u);
    for (int round = 0; round < 400; ++round) {
        std::vector<KeySpec> existing = randomKeys(random, 10, 100.0f);
        std::vector<KeySpec> restored = randomKeys(random, 10, 200.0f);
        std::vector<KeySpec> activationExisting = randomKeys(random, 4, 300.0f);
        std::vector<KeySpec> activationRestored = randomKeys(random, 4, 400.0f);
        Outcome literal = restoreOnFreshScene(existing, restored, activationExisting, activationRestored, literalRestore);
        Outcome fast = restoreOnFreshScene(existing, restored, activationExisting, activationRestored, fcurveSnapshotRestore);
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_EQ(fast.status, literal.status);
        ASSERT_EQ(fast.keys, literal.keys);
        ASSERT_EQ(fast.activationKeys, literal.activationKeys);
        EXPECT_EQ(zrsim::liveBlocks(), 0);
        EXPECT_TRUE(zrsim::violations().empty());
    }
    zrsim::reset();
}

// Keys within the tolerance of each other inside the record itself collapse to the last one, and
// an existing key is matched only once.
TEST(FcurveRestoreTest, NearKeysOfTheRecordReplaceEachOther)
{
    struct Case {
        const char* name;
        std::vector<KeySpec> existing;
        std::vector<KeySpec> restored;
        std::vector<float> expectedValues;
    };
    const Case kCases[] = {
        {"repeated time in the record", {}, {{1.0f, 1.0f}, {1.0f, 2.0f}}, {2.0f}},
        {"two existing at one time, one restored", {{1.0f, 1.0f}, {1.0f, 2.0f}}, {{1.0f, 3.0f}}, {1.0f, 3.0f}},
        {"chain of near times", {}, {{0.0f, 1.0f}, {6e-9f, 2.0f}, {1.2e-8f, 3.0f}}, {3.0f}},
        {"far times all stay", {{0.0f, 1.0f}}, {{1.0f, 2.0f}, {2.0f, 3.0f}}, {1.0f, 2.0f, 3.0f}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Outcome fast = restoreOnFreshScene(c.existing, c.restored, {}, {}, fcurveSnapshotRestore);
        std::vector<float> values;
        for (const KeySpec& k : fast.keys) values.push_back(k.value);
        EXPECT_EQ(values, c.expectedValues);
    }
    zrsim::reset();
}

// The point of the single fetch: the keys are read once per curve, not once per restored key.
TEST(FcurveRestoreTest, ReadsTheCurvesKeysOncePerCurve)
{
    std::vector<KeySpec> many;
    for (int i = 0; i < 2000; ++i) many.push_back(KeySpec{static_cast<float>(i) / 24.0f, static_cast<float>(i)});
    zrsim::reset();
    zrsim::Scene& scene = zrsim::currentScene();
    SceneHandle sc = zrsim::sceneHandleOf(scene);
    zrsim::Element& curve = curvetest::modelCurve(scene, many);
    FcurveSnapshot record;
    fcurveSnapshotInit(&record);
    record.curve = zrsim::handleOf(scene, curve);
    ASSERT_EQ(fcurveSnapshotCapture(&sc, &record), 0);
    size_t fetchesBefore = zrsim::countCalls("SAA_fcurveGetKeys");
    ASSERT_EQ(fcurveSnapshotRestore(&sc, &record), 0);
    EXPECT_EQ(zrsim::countCalls("SAA_fcurveGetKeys") - fetchesBefore, 1u);
    EXPECT_EQ(zrsim::countCalls("SAA_fcurveKeyCreate"), 2000u);
    EXPECT_EQ(curvetest::keysOf(curve), many);
    fcurveSnapshotFree(&record);
    EXPECT_EQ(zrsim::liveBlocks(), 0);
    zrsim::reset();
}

}  // namespace
