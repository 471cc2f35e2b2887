// The simulated host's function curves as a plug-in sees them: evaluation, key order and key
// handles, all-or-nothing key calls, get-or-create creators and activation curves.
#include "saa.h"
#include "sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using zrsim::Element;
using zrsim::Key;
using zrsim::Scene;

// The tests build curves either directly in the simulated scene, where slopes and interpolation
// can be set freely, or through the SAA calls, as a plug-in would. They then check evaluation, key
// handles, batches of key calls, curve creation and activation curves, mostly by reading statuses
// and values back through the host. Tables of cases drive the larger tests, with SCOPED_TRACE
// telling which row failed. The fixture resets the host before each test and expects no recorded
// violations after it, so a test can fail at the end although its own checks passed.
struct KeySpec {
    float time;
    float value;
    // In the evaluation cases 0 holds the value, 1 is linear and 2 is hermite; 7 stands for an
    // unknown code and evaluates as linear. The code of the key that starts a segment governs that
    // segment.
    int32_t interpolation;
    // Slopes are in value per second, so hermite evaluation has to scale them by the length of the
    // segment. The segment uses the outSlope of its first key and the inSlope of its second.
    float inSlope;
    float outSlope;
};

class FcurvesTest : public ::testing::Test {
protected:
    // The reset has to come first, since the scene pointer and the handle are both taken from the
    // scene that it leaves current.
    void SetUp() override
    {
        zrsim::reset();
        scene = &zrsim::currentScene();
        sc = zrsim::sceneHandleOf(*scene);
    }

    void TearDown() override { EXPECT_TRUE(zrsim::violations().empty()); }

    // Each call adds a model of its own, so the channel starts without a curve and cases in one
    // scene do not share keys. Keys are added in the order given, which need not be time order.
    Element& curveWith(const std::vector<KeySpec>& keys, int32_t channel = kFcurveTranslationX)
    {
        Element& model = zrsim::addModel(*scene, "");
        Element& curve = zrsim::curveOf(*scene, model, channel);
        for (const KeySpec& k : keys) {
            Key& key = zrsim::addKey(*scene, curve, k.time, k.value);
            key.interpolation = k.interpolation;
            key.inSlope = k.inSlope;
            key.outSlope = k.outSlope;
        }
        return curve;
    }

    // Creates n keys through the host at the given times and values; returns their handles.
    std::vector<KeyHandle> keyed(const ElementHandle& curve, const std::vector<float>& times,
                                 const std::vector<float>& values)
    {
        int32_t n = static_cast<int32_t>(times.size());
        std::vector<KeyHandle> handles(times.size());
        EXPECT_EQ(SAA_fcurveKeyCreate(&sc, &curve, n, handles.data()), 0);
        EXPECT_EQ(SAA_fcurveKeySetTime(&sc, &curve, n, handles.data(), times.data()), 0);
        EXPECT_EQ(SAA_fcurveKeySetValue(&sc, &curve, n, handles.data(), values.data()), 0);
        return handles;
    }

    // Values come back in the curve's time order, not in creation order, so the result also shows
    // how the keys are sorted.
    std::vector<float> valuesInOrder(const ElementHandle& curve)
    {
        int32_t n = -1;
        EXPECT_EQ(SAA_fcurveGetNbKeys(&sc, &curve, &n), 0);
        std::vector<KeyHandle> handles(static_cast<size_t>(n));
        std::vector<float> values(static_cast<size_t>(n));
        EXPECT_EQ(SAA_fcurveGetKeys(&sc, &curve, n, handles.data()), 0);
        EXPECT_EQ(SAA_fcurveKeyGetValue(&sc, &curve, n, handles.data(), values.data()), 0);
        return values;
    }

    // The curve has no keys and sits on a new model, so two calls never return the same curve.
    ElementHandle newCurve()
    {
        Element& model = zrsim::addModel(*scene, "");
        return zrsim::handleOf(*scene, zrsim::curveOf(*scene, model, kFcurveTranslationX));
    }

    Scene* scene = nullptr;
    SceneHandle sc{};
};

// An id of -1 marks the empty handle, which the getters return with status 0 when there is no
// curve.
bool isEmpty(const ElementHandle& h) { return h.words[2] == -1; }
// Only chapter and id are compared; the other words of the handle play no part.
bool sameElement(const ElementHandle& a, const ElementHandle& b)
{
    return a.words[1] == b.words[1] && a.words[2] == b.words[2];
}

// ---------------------------------------------------------------------------------------------
// Evaluation.

struct EvalCase {
    const char* name;
    std::vector<KeySpec> keys;   // in creation order
    // 0 holds the end key's value and 2 cycles. With keys at 1 and 3 the period is 2, so time 6
    // wraps to 2 and gives 2, and time -2 wraps to 2 as well. Time 5 is a whole number of periods
    // and lands on the first key, giving 0 rather than the last key's 4.
    int32_t pre, post;
    float time;
    float expected;
};

// In "hermite blends values and slopes" the segment runs from 0 to 2 and is read halfway. The
// values 1 and 3 contribute 2; the slopes 1 and -1, weighted 0.125 and -0.125 and scaled by the
// length 2, add 0.25 each, which makes 2.5. Where two keys share time 1, the segment before it
// ends on value 2 and the one after it starts from value 5, so 0.5 gives 1.5 and 1.5 gives 7.
const std::vector<EvalCase> kEvalCases = {
    {"keyless", {}, 0, 0, 3.0f, 0.0f},
    {"constant holds the key's value", {{0, 1, 0, 0, 0}, {1, 3, 1, 0, 0}}, 0, 0, 0.5f, 1.0f},
    {"linear", {{0, 1, 1, 0, 0}, {2, 5, 1, 0, 0}}, 0, 0, 0.5f, 2.0f},
    {"unknown code is linear", {{0, 1, 7, 0, 0}, {2, 5, 1, 0, 0}}, 0, 0, 0.5f, 2.0f},
    {"hermite slopes are per second", {{0, 0, 2, 0, 1}, {2, 0, 1, -1, 0}}, 0, 0, 1.0f, 0.5f},
    {"hermite blends values and slopes", {{0, 1, 2, 0, 1}, {2, 3, 1, -1, 0}}, 0, 0, 1.0f, 2.5f},
    {"hermite ends on the next key", {{0, 0, 2, 0, 1}, {2, 4, 1, -1, 0}}, 0, 0, 2.0f, 4.0f},
    {"keys sort by time", {{2, 5, 1, 0, 0}, {0, 1, 1, 0, 0}}, 0, 0, 0.5f, 2.0f},
    {"hold before", {{1, 2, 1, 0, 0}, {3, 4, 1, 0, 0}}, 0, 0, -5.0f, 2.0f},
    {"hold after", {{1, 2, 1, 0, 0}, {3, 4, 1, 0, 0}}, 2, 0, 10.0f, 4.0f},
    {"cycle after", {{1, 0, 1, 0, 0}, {3, 4, 1, 0, 0}}, 0, 2, 6.0f, 2.0f},
    {"cycle after, whole periods", {{1, 0, 1, 0, 0}, {3, 4, 1, 0, 0}}, 0, 2, 5.0f, 0.0f},
    {"cycle before", {{1, 0, 1, 0, 0}, {3, 4, 1, 0, 0}}, 2, 0, -2.0f, 2.0f},
    {"cycle of one key holds", {{1, 7, 1, 0, 0}}, 2, 2, 5.0f, 7.0f},
    {"equal times: the later-created key at the time", {{0, 1, 1, 0, 0}, {1, 2, 1, 0, 0}, {1, 5, 1, 0, 0}, {2, 9, 1, 0, 0}}, 0, 0, 1.0f, 5.0f},
    {"equal times: approach the earlier key", {{0, 1, 1, 0, 0}, {1, 2, 1, 0, 0}, {1, 5, 1, 0, 0}, {2, 9, 1, 0, 0}}, 0, 0, 0.5f, 1.5f},
    {"equal times: leave from the later key", {{0, 1, 1, 0, 0}, {1, 2, 1, 0, 0}, {1, 5, 1, 0, 0}, {2, 9, 1, 0, 0}}, 0, 0, 1.5f, 7.0f},
};

TEST_F(FcurvesTest, EvalFollowsKeyInterpolationAndExtrapolation)
{
    for (const EvalCase& c : kEvalCases) {
        SCOPED_TRACE(c.name);
        Element& curve = curveWith(c.keys);
        curve.curve.preExtrapolation = c.pre;
        curve.curve.postExtrapolation = c.post;
        ElementHandle h = zrsim::handleOf(*scene, curve);
        // No case expects -99, so an evaluation that reports success without writing a result
        // fails, even for the keyless curve whose answer is 0.
        float value = -99.0f;
        ASSERT_EQ(SAA_fcurveEval(&sc, &h, c.time, &value), 0);
        EXPECT_FLOAT_EQ(value, c.expected);
    }
}

TEST_F(FcurvesTest, EvalIgnoresActiveFlagAndActivation)
{
    Element& curve = curveWith({{0, 1, 1, 0, 0}, {2, 5, 1, 0, 0}});
    // Both switches are off here, the flag and an activation key of 0. Evaluation still gives 3,
    // halfway from 1 to 5, while curveDrives answers false.
    curve.curve.active = 0;
    zrsim::addKey(*scene, zrsim::addActivationCurve(*scene, curve), 0.0f, 0.0f);
    ElementHandle h = zrsim::handleOf(*scene, curve);
    float value = 0.0f;
    ASSERT_EQ(SAA_fcurveEval(&sc, &h, 1.0f, &value), 0);
    EXPECT_FLOAT_EQ(value, 3.0f);
    EXPECT_FALSE(zrsim::curveDrives(*scene, curve, 1.0));
}

// ---------------------------------------------------------------------------------------------
// Key handles.

TEST_F(FcurvesTest, KeyHandleFollowsItsKeyThroughReorderAndDestroy)
{
    ElementHandle curve = newCurve();
    // The handles follow creation order: h[0] is the key at time 3, which sorts last, and h[1] the
    // one at time 1.
    std::vector<KeyHandle> h = keyed(curve, {3.0f, 1.0f, 2.0f}, {30.0f, 10.0f, 20.0f});
    EXPECT_EQ(valuesInOrder(curve), (std::vector<float>{10.0f, 20.0f, 30.0f}));

    // Moving the first-created key to the front reorders the curve; the handle still names it.
    float early = 0.5f;
    ASSERT_EQ(SAA_fcurveKeySetTime(&sc, &curve, 1, &h[0], &early), 0);
    float value = 0.0f;
    ASSERT_EQ(SAA_fcurveKeyGetValue(&sc, &curve, 1, &h[0], &value), 0);
    EXPECT_EQ(value, 30.0f);
    EXPECT_EQ(valuesInOrder(curve), (std::vector<float>{30.0f, 10.0f, 20.0f}));

    ASSERT_EQ(SAA_fcurveKeyDestroy(&sc, &curve, 1, &h[1]), 0);
    // The destroyed key's handle gives 2 instead of sliding on to a neighbour, and h[2] still
    // finds its key although that key's position has changed.
    EXPECT_EQ(SAA_fcurveKeyGetValue(&sc, &curve, 1, &h[1], &value), 2);
    ASSERT_EQ(SAA_fcurveKeyGetValue(&sc, &curve, 1, &h[2], &value), 0);
    EXPECT_EQ(value, 20.0f);
    EXPECT_EQ(valuesInOrder(curve), (std::vector<float>{30.0f, 20.0f}));
}

TEST_F(FcurvesTest, KeyHandleWithAnotherCurveNamesTheKeyAtItsFillPosition)
{
    ElementHandle far = newCurve();
    ElementHandle nearCurve = newCurve();
    std::vector<KeyHandle> farKeys = keyed(far, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f});
    keyed(nearCurve, {3.0f, 1.0f, 2.0f}, {0.0f, 0.0f, 0.0f});   // created out of time order

    const float values[] = {10.0f, 20.0f, 30.0f};
    // The far handles stand for positions 0, 1 and 2 here. The near keys were created in another
    // order than their times, so 10, 20, 30 in time order shows that position in time counts, not
    // creation.
    ASSERT_EQ(SAA_fcurveKeySetValue(&sc, &nearCurve, 3, farKeys.data(), values), 0);
    EXPECT_EQ(valuesInOrder(nearCurve), (std::vector<float>{10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(valuesInOrder(far), (std::vector<float>{0.0f, 0.0f, 0.0f}));

    // A position the other curve does not have.
    ElementHandle shortCurve = newCurve();
    keyed(shortCurve, {1.0f, 2.0f}, {0.0f, 0.0f});
    // The third handle has no counterpart among two keys. The first two would fit, but their
    // values stay 0 because the whole call is refused.
    EXPECT_EQ(SAA_fcurveKeySetValue(&sc, &shortCurve, 3, farKeys.data(), values), 4);
    EXPECT_EQ(valuesInOrder(shortCurve), (std::vector<float>{0.0f, 0.0f}));
}

TEST_F(FcurvesTest, NewKeysTakeTheCurveInterpolation)
{
    ElementHandle curve = newCurve();
    ASSERT_EQ(SAA_fcurveSetInterpolation(&sc, &curve, 0), 0);
    std::vector<KeyHandle> h = keyed(curve, {0.0f}, {1.0f});
    // The curve's setting is copied to a key when the key is created. Changing the curve to 2
    // afterwards leaves the existing key at 0.
    ASSERT_EQ(SAA_fcurveSetInterpolation(&sc, &curve, 2), 0);
    int32_t code = -1;
    ASSERT_EQ(SAA_fcurveKeyGetInterpolation(&sc, &curve, 1, h.data(), &code), 0);
    EXPECT_EQ(code, 0);
}

// ---------------------------------------------------------------------------------------------
// All-or-nothing key calls.

struct BatchCase {
    const char* name;
    int32_t n;
    bool destroyFirst;    // the first handle names a key destroyed before the call
    bool forgeLast;       // the last handle's check word is spoiled
    bool repeatKey;       // the last handle repeats the first
    HostStatus setStatus;
    HostStatus destroyStatus;
};

// Repeating a key is the one row where the two statuses differ: setting its value twice is
// accepted, destroying it twice is refused with 2. A count of 0 succeeds, a negative one gives 4.
constexpr BatchCase kBatchCases[] = {
    {"valid", 3, false, false, false, 0, 0},
    {"nothing", 0, false, false, false, 0, 0},
    {"negative count", -1, false, false, false, 4, 4},
    {"destroyed key", 3, true, false, false, 2, 2},
    {"forged handle", 3, false, true, false, 2, 2},
    {"same key twice", 3, false, false, true, 0, 2},
};

TEST_F(FcurvesTest, KeyCallsCheckEveryHandleBeforeChangingAnything)
{
    for (const BatchCase& c : kBatchCases) {
        SCOPED_TRACE(c.name);
        ElementHandle curve = newCurve();
        // Four keys are made and at most three go into the batch, so even the valid destroy leaves
        // one key on the curve.
        std::vector<KeyHandle> h = keyed(curve, {1.0f, 2.0f, 3.0f, 4.0f}, {1.0f, 2.0f, 3.0f, 4.0f});
        if (c.destroyFirst) {
            ASSERT_EQ(SAA_fcurveKeyDestroy(&sc, &curve, 1, &h[0]), 0);
        }
        std::vector<KeyHandle> batch(h.begin(), h.begin() + 3);
        if (c.forgeLast) batch[2].words[5] ^= 1;
        if (c.repeatKey) batch[2] = batch[0];
        std::vector<float> before = valuesInOrder(curve);
        Element* element = zrsim::findElement(*scene, zrsim::kChapterCurve, curve.words[2]);
        // Cleared after the setup calls, so that a flag found set below can only come from the
        // SetValue call under test.
        element->curve.changed = false;

        const float values[] = {7.0f, 8.0f, 9.0f};
        HostStatus st = SAA_fcurveKeySetValue(&sc, &curve, c.n, batch.data(), values);
        EXPECT_EQ(st, c.setStatus);
        // A count of 0 reports success but must not mark the curve as changed, so it is checked
        // together with the refusals.
        if (st != 0 || c.n == 0) {
            EXPECT_EQ(valuesInOrder(curve), before);
            EXPECT_FALSE(element->curve.changed);
        } else {
            EXPECT_TRUE(element->curve.changed);
        }

        int32_t beforeCount = 0, afterCount = 0;
        SAA_fcurveGetNbKeys(&sc, &curve, &beforeCount);
        st = SAA_fcurveKeyDestroy(&sc, &curve, c.n, batch.data());
        EXPECT_EQ(st, c.destroyStatus);
        SAA_fcurveGetNbKeys(&sc, &curve, &afterCount);
        // A refused destroy must keep the keys of the good handles too: with the forged handle the
        // count stays 4, and with the destroyed key it stays 3. The valid batch goes from 4 to 1.
        EXPECT_EQ(afterCount, st == 0 ? beforeCount - std::max(c.n, 0) : beforeCount);
    }
}

TEST_F(FcurvesTest, GetKeysRefusesMoreThanTheCount)
{
    ElementHandle curve = newCurve();
    keyed(curve, {1.0f, 2.0f}, {1.0f, 2.0f});
    KeyHandle h[3] = {};
    EXPECT_EQ(SAA_fcurveGetKeys(&sc, &curve, 3, h), 4);
    // The array was zeroed, so a first word of 0 shows that the refused call wrote nothing there.
    // Asking for fewer keys than the curve has is allowed, as the last call shows.
    EXPECT_EQ(h[0].words[0], 0);
    EXPECT_EQ(SAA_fcurveGetKeys(&sc, &curve, -1, h), 4);
    EXPECT_EQ(SAA_fcurveGetKeys(&sc, &curve, 1, h), 0);
}

// ---------------------------------------------------------------------------------------------
// Curves of elements: channels, get-or-create, unfit types.

using TripleCall = HostStatus (*)(SceneHandle*, const ElementHandle*, ElementHandle*, ElementHandle*, ElementHandle*);

struct TripleCase {
    const char* name;
    int32_t chapter;
    // The create and get calls of a family share one signature, so a single loop can run every
    // row.
    TripleCall create;
    TripleCall get;
    int32_t firstType;   // the FcurveType of the first component, 0 when it has none
};

const TripleCase kTripleCases[] = {
    {"model scaling", kChapterModel, SAA_modelFcurveCreateScaling, SAA_modelFcurveGetScaling, kFcurveScalingX},
    {"model rotation", kChapterModel, SAA_modelFcurveCreateRotation, SAA_modelFcurveGetRotation, kFcurveRotationX},
    {"model translation", kChapterModel, SAA_modelFcurveCreateTranslation, SAA_modelFcurveGetTranslation, kFcurveTranslationX},
    {"camera position", kChapterCamera, SAA_cameraFcurveCreatePosition, SAA_cameraFcurveGetPosition, kFcurveCameraPositionX},
    {"camera interest", kChapterCamera, SAA_cameraFcurveCreateInterest, SAA_cameraFcurveGetInterest, kFcurveCameraInterestX},
    {"light colour", kChapterLight, SAA_lightFcurveCreateColor, SAA_lightFcurveGetColor, 0},
    {"material diffuse", kChapterMaterial, SAA_materialFcurveCreateDiffuse, SAA_materialFcurveGetDiffuse, 0},
};

TEST_F(FcurvesTest, TripleCreatorKeepsExistingCurvesAndFillsAllThree)
{
    for (const TripleCase& c : kTripleCases) {
        SCOPED_TRACE(c.name);
        // The last branch takes every remaining chapter as material, so a row with a new chapter
        // needs its own branch here.
        Element& owner = c.chapter == kChapterModel    ? zrsim::addModel(*scene, "")
                         : c.chapter == kChapterCamera ? zrsim::addCamera(*scene, "")
                         : c.chapter == kChapterLight  ? zrsim::addLight(*scene, "")
                                                       : zrsim::addMaterial(*scene, "");
        ElementHandle e = zrsim::handleOf(*scene, owner);
        ElementHandle got[3];
        ASSERT_EQ(c.get(&sc, &e, &got[0], &got[1], &got[2]), 0);
        for (const ElementHandle& g : got) EXPECT_TRUE(isEmpty(g));

        ElementHandle made[3];
        ASSERT_EQ(c.create(&sc, &e, &made[0], &made[1], &made[2]), 0);
        // The key marks the middle curve. If the second create replaced the curve instead of
        // returning it, the value 5 would be gone at the end.
        keyed(made[1], {1.0f}, {5.0f});

        ElementHandle again[3];
        ASSERT_EQ(c.create(&sc, &e, &again[0], &again[1], &again[2]), 0);
        ASSERT_EQ(c.get(&sc, &e, &got[0], &got[1], &got[2]), 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(sameElement(made[i], again[i]));
            EXPECT_TRUE(sameElement(made[i], got[i]));
        }
        EXPECT_EQ(valuesInOrder(again[1]), (std::vector<float>{5.0f}));

        if (c.firstType != 0) {
            ElementHandle byType;
            // The X, Y and Z types are consecutive, so adding 2 to the first type names the third
            // component.
            ASSERT_EQ(SAA_fcurveGet(&sc, &e, c.firstType + 2, &byType), 0);
            EXPECT_TRUE(sameElement(byType, made[2]));
        }
    }
}

TEST_F(FcurvesTest, FcurveGetAnswersAnyTypeAndCreateRefusesUnfitOnes)
{
    ElementHandle camera = zrsim::handleOf(*scene, zrsim::addCamera(*scene, ""));
    ElementHandle model = zrsim::handleOf(*scene, zrsim::addModel(*scene, ""));
    ElementHandle curve;
    // A junk id goes in so that the check for an empty handle passes only if the getter overwrites
    // it.
    curve.words[2] = 12345;
    EXPECT_EQ(SAA_fcurveGet(&sc, &camera, kFcurveTranslationX, &curve), 0);
    EXPECT_TRUE(isEmpty(curve));

    // A type that belongs to another family gives 3, as camera position does on a model, whereas
    // the path type is accepted on a camera and the multi-key types on a model.
    struct { ElementHandle* element; int32_t type; HostStatus status; } cases[] = {
        {&camera, kFcurveTranslationX, 3}, {&camera, kFcurveCameraInterestZ, 0}, {&camera, kFcurvePathTranslationX, 0},
        {&model, kFcurveCameraPositionX, 3}, {&model, kFcurveMultiKeyLattice, 0}, {&model, kFcurveMultiKeyShape, 0},
        {&model, 11, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(SAA_fcurveCreate(&sc, c.element, c.type, &curve), c.status);
    }

    // A wrong family's named getter; the spot-light curves exist on every light type.
    EXPECT_EQ(SAA_cameraFcurveGetRoll(&sc, &model, &curve), 3);
    ElementHandle point = zrsim::handleOf(*scene, zrsim::addLight(*scene, "", 0));
    EXPECT_EQ(SAA_spotLightFcurveCreateCone(&sc, &point, &curve), 0);
    ElementHandle spot = zrsim::handleOf(*scene, zrsim::addLight(*scene, "", 2));
    EXPECT_EQ(SAA_spotLightFcurveCreateCone(&sc, &spot, &curve), 0);
}

// ---------------------------------------------------------------------------------------------
// Activation curves and destruction.

TEST_F(FcurvesTest, ActivationCurveSwitchesTheCurveAboveTheThreshold)
{
    // Each case creates an activation curve, but without activationKeys it stays keyless, and a
    // keyless one does not hold the curve back. The threshold lies between the tested values
    // 0.00005 and 0.0002.
    struct Case { const char* name; int16_t active; bool keyed; bool activationKeys; float activationValue; bool drives; };
    const Case cases[] = {
        {"keyed and active", 1, true, false, 0.0f, true},
        {"inactive", 0, true, false, 0.0f, false},
        {"keyless", 1, false, false, 0.0f, false},
        {"activation on", 1, true, true, 1.0f, true},
        {"activation just above the threshold", 1, true, true, 0.0002f, true},
        {"activation below the threshold", 1, true, true, 0.00005f, false},
        {"activation off", 1, true, true, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Element& curve = c.keyed ? curveWith({{0, 4, 1, 0, 0}}) : curveWith({});
        curve.curve.active = c.active;
        ElementHandle h = zrsim::handleOf(*scene, curve);
        ElementHandle act;
        ASSERT_EQ(SAA_fcurveCreateActivation(&sc, &h, &act), 0);
        if (c.activationKeys) keyed(act, {0.0f}, {c.activationValue});
        EXPECT_EQ(zrsim::curveDrives(*scene, curve, 0.0), c.drives);
    }
}

TEST_F(FcurvesTest, NewActivationCurveHoldsTheSceneInitialKey)
{
    ElementHandle curve = newCurve();
    ElementHandle first, again;
    ASSERT_EQ(SAA_fcurveCreateActivation(&sc, &curve, &first), 0);
    ASSERT_EQ(SAA_fcurveCreateActivation(&sc, &curve, &again), 0);
    EXPECT_TRUE(sameElement(first, again));
    // After the reset the scene has no initial key, so this curve starts empty. The second create
    // returned the same curve rather than adding another.
    EXPECT_TRUE(valuesInOrder(first).empty());

    // Set before the next curve is made, because the initial key is placed when an activation
    // curve is created.
    scene->hasInitialActivationKey = true;
    scene->initialActivationTime = 0.5f;
    scene->initialActivationValue = 1.0f;
    ElementHandle other = newCurve(), act;
    ASSERT_EQ(SAA_fcurveCreateActivation(&sc, &other, &act), 0);
    KeyHandle key;
    float time = 0.0f;
    ASSERT_EQ(SAA_fcurveGetKeys(&sc, &act, 1, &key), 0);
    ASSERT_EQ(SAA_fcurveKeyGetTime(&sc, &act, 1, &key, &time), 0);
    EXPECT_EQ(time, 0.5f);
    EXPECT_EQ(valuesInOrder(act), (std::vector<float>{1.0f}));
}

TEST_F(FcurvesTest, DestroyTakesTheActivationCurveAlongAndDetachesFromTheOwner)
{
    Element& model = zrsim::addModel(*scene, "");
    ElementHandle m = zrsim::handleOf(*scene, model);
    ElementHandle x, y, z, act;
    ASSERT_EQ(SAA_modelFcurveCreateTranslation(&sc, &m, &x, &y, &z), 0);
    ASSERT_EQ(SAA_fcurveCreateActivation(&sc, &x, &act), 0);
    // This is the only key in the scene, which is what lets the later check on keyCurve show that
    // destroying the curve removed its key as well.
    keyed(x, {1.0f}, {2.0f});

    ASSERT_EQ(SAA_fcurveDestroy(&sc, &x), 0);
    int32_t n = 0;
    // Both handles give 2, the status for something that no longer exists: the activation curve
    // went without a destroy call of its own.
    EXPECT_EQ(SAA_fcurveGetNbKeys(&sc, &x, &n), 2);
    EXPECT_EQ(SAA_fcurveGetNbKeys(&sc, &act, &n), 2);
    ElementHandle got;
    ASSERT_EQ(SAA_fcurveGet(&sc, &m, kFcurveTranslationX, &got), 0);
    EXPECT_TRUE(isEmpty(got));
    EXPECT_TRUE(scene->keyCurve.empty());

    // An activation curve destroyed alone leaves its curve without one.
    ASSERT_EQ(SAA_fcurveCreateActivation(&sc, &y, &act), 0);
    ASSERT_EQ(SAA_fcurveDestroy(&sc, &act), 0);
    ASSERT_EQ(SAA_fcurveGetActivation(&sc, &y, &got), 0);
    EXPECT_TRUE(isEmpty(got));
    // Losing its activation curve does not detach y, and the model still returns it although x was
    // destroyed earlier.
    ASSERT_EQ(SAA_fcurveGet(&sc, &m, kFcurveTranslationY, &got), 0);
    EXPECT_TRUE(sameElement(got, y));
}

}  // namespace
