// Adding one key, deleting the keys near a time, finding (and destroying) one key near a time.
#include "curve_library/fcurve_snapshot.h"
#include "curve_test_helpers.h"

#include <vector>

namespace {

using curvetest::KeySpec;

// Tests adding a key to a curve, deleting the keys near a time, and finding one key near a time
// with the option of destroying it. The table test gives delete and find separate curves with the
// same keys and compares the values left on each. The remaining tests make host calls fail, to
// show where an operation stops, what it returns and which keys survive.
class FcurveKeysTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        sc = zrsim::sceneHandleOf(scene());
    }

    // Each key in kCrowded has its own value, so the values alone tell which keys are left, even
    // for the two that share time 1.05.
    std::vector<float> valuesOf(const zrsim::Element& curve)
    {
        std::vector<float> out;
        for (const KeySpec& k : curvetest::keysOf(curve)) out.push_back(k.value);
        return out;
    }

    SceneHandle sc{};
};

TEST_F(FcurveKeysTest, KeyAddCreatesOneKeyWithTimeAndValue)
{
    zrsim::Element& curve = curvetest::modelCurve(scene(), {{1.0f, 1.0f}});
    ElementHandle handle = zrsim::handleOf(scene(), curve);
    EXPECT_EQ(fcurveKeyAdd(&sc, &handle, 0.5f, 7.0f), 0);
    EXPECT_EQ(fcurveKeyAdd(&sc, &handle, 1.0f, 8.0f), 0);
    std::vector<KeySpec> keys = curvetest::keysOf(curve);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].time, 0.5f);
    EXPECT_EQ(keys[0].value, 7.0f);
    EXPECT_EQ(keys[2].time, 1.0f);   // an add never replaces: the later key at 1.0 comes last
    EXPECT_EQ(keys[2].value, 8.0f);
}

// Keys at 1.0 (value 1), 1.05 (2), 1.05 (3, created later) and 2.0 (4).
const std::vector<KeySpec> kCrowded = {{1.0f, 1.0f}, {1.05f, 2.0f}, {1.05f, 3.0f}, {2.0f, 4.0f}};

// Delete takes every key in reach but find takes at most one, so each row needs two lists of
// survivors.
struct NearCase {
    const char* name;
    float time;
    float tolerance;
    std::vector<float> afterDelete;   // values left by fcurveKeysDeleteNear
    int16_t found;                    // fcurveKeyFindNear's answer
    std::vector<float> afterFind;     // values left by fcurveKeyFindNear with destroy 1
};

// A key is in reach when its distance is strictly below the tolerance. At 1.02 with 0.1 the keys
// with values 1, 2 and 3 are in reach: delete leaves only 4, while find takes 3, the last of them,
// and leaves 1, 2 and 4. At 3.0 with 1.0 the key at 2.0 is exactly 1.0 away and stays.
const NearCase kNearCases[] = {
    {"exact time, one key", 2.0f, 0.001f, {1, 2, 3}, 1, {1, 2, 3}},
    {"two keys at one time: both deleted, the later found", 1.05f, 0.001f, {1, 4}, 1, {1, 2, 4}},
    {"three keys in reach: the latest found", 1.02f, 0.1f, {4}, 1, {1, 2, 4}},
    {"distance equal to the tolerance is out", 3.0f, 1.0f, {1, 2, 3, 4}, 0, {1, 2, 3, 4}},
    {"nothing near", 5.0f, 1.0f, {1, 2, 3, 4}, 0, {1, 2, 3, 4}},
    {"tolerance 0 never matches", 2.0f, 0.0f, {1, 2, 3, 4}, 0, {1, 2, 3, 4}},
    {"negative tolerance never matches", 2.0f, -1.0f, {1, 2, 3, 4}, 0, {1, 2, 3, 4}},
};

TEST_F(FcurveKeysTest, DeleteNearAndFindNearOnATableOfTimes)
{
    for (const NearCase& c : kNearCases) {
        SCOPED_TRACE(c.name);
        zrsim::Element& deleted = curvetest::modelCurve(scene(), kCrowded);
        ElementHandle deletedHandle = zrsim::handleOf(scene(), deleted);
        EXPECT_EQ(fcurveKeysDeleteNear(&sc, &deletedHandle, c.time, c.tolerance), 0);
        EXPECT_EQ(valuesOf(deleted), c.afterDelete);

        // A second curve, since the delete above may have removed the keys that find should see.
        zrsim::Element& found = curvetest::modelCurve(scene(), kCrowded);
        ElementHandle foundHandle = zrsim::handleOf(scene(), found);
        EXPECT_EQ(fcurveKeyFindNear(&sc, &foundHandle, c.time, c.tolerance, 0), c.found);
        EXPECT_EQ(valuesOf(found).size(), kCrowded.size()) << "destroy 0 keeps every key";
        EXPECT_EQ(fcurveKeyFindNear(&sc, &foundHandle, c.time, c.tolerance, 1), c.found);
        EXPECT_EQ(valuesOf(found), c.afterFind);
    }
}

// With the second destroy failing, what is left tells the order: last key first.
TEST_F(FcurveKeysTest, DeleteNearDestroysTheLastKeyFirstAndStopsAtAFailure)
{
    zrsim::Element& curve = curvetest::modelCurve(scene(), kCrowded);
    ElementHandle handle = zrsim::handleOf(scene(), curve);
    // Two keys lie at 1.05, with values 2 and 3. The first destroy removes 3, the second fails on
    // 2, and its status 41 is returned with 2 still on the curve.
    zrsim::failCall("SAA_fcurveKeyDestroy", 2, 41);
    EXPECT_EQ(fcurveKeysDeleteNear(&sc, &handle, 1.05f, 0.001f), 41);
    EXPECT_EQ(valuesOf(curve), (std::vector<float>{1, 2, 4}));
}

TEST_F(FcurveKeysTest, FindNearReadsEveryFailureBeforeTheScanAsNoKey)
{
    const char* const kCalls[] = {"SAA_elementIsValid", "SAA_fcurveGetNbKeys", "SAA_fcurveGetKeys",
                                  "SAA_fcurveKeyGetTime"};
    for (const char* call : kCalls) {
        SCOPED_TRACE(call);
        zrsim::Element& curve = curvetest::modelCurve(scene(), kCrowded);
        ElementHandle handle = zrsim::handleOf(scene(), curve);
        zrsim::failCall(call, 1, 41);
        // The key at 2.0 is in reach, so without the fault this would destroy it and return 1. The
        // host's status 41 is not passed on; the caller just sees 0.
        EXPECT_EQ(fcurveKeyFindNear(&sc, &handle, 2.0f, 0.1f, 1), 0);
        zrsim::clearFaults();
        EXPECT_EQ(valuesOf(curve).size(), kCrowded.size());
    }
}

TEST_F(FcurveKeysTest, FindNearGivesAFailedDestroysStatusAndKeepsTheKey)
{
    zrsim::Element& curve = curvetest::modelCurve(scene(), kCrowded);
    ElementHandle handle = zrsim::handleOf(scene(), curve);
    zrsim::failCall("SAA_fcurveKeyDestroy", 1, 41);
    // After a key has been found the result can be a host status as well as 1, so a nonzero result
    // alone does not mean that the key is gone.
    EXPECT_EQ(fcurveKeyFindNear(&sc, &handle, 2.0f, 0.1f, 1), 41);
    EXPECT_EQ(valuesOf(curve).size(), kCrowded.size());
    // The fixture's check that no plug-in block is left covers the scratch arrays on this path.
}

}  // namespace
