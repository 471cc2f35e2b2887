// Animatable parameters by index: reading a value at a time, keying it at a time.
#include "curve_library/anim_param.h"
#include "curve_test_helpers.h"

#include <vector>

namespace {

using curvetest::KeySpec;

// Library calls take the scene as a SceneHandle by pointer while the simulator's own functions
// take the Scene object, so SetUp keeps a handle to the same scene in sc and the tests use the two
// side by side.
class AnimParamTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        sc = zrsim::sceneHandleOf(scene());
    }

    SceneHandle sc{};
};

// Each scalar index with the element kind it belongs to and the host channel behind it.
struct ScalarRow {
    AnimParam index;
    int32_t chapter;
    // Reaches addLight through elementOf for light rows only. The two spot rows need 2 here, and
    // the material rows leave it 0 because nothing reads it for them.
    int32_t lightType;
    int32_t channel;
};

const ScalarRow kScalarRows[] = {
    {kParamLightStart, kChapterLight, 0, zrsim::kChannelLightStart},
    {kParamLightEnd, kChapterLight, 0, zrsim::kChannelLightEnd},
    {kParamSpotLightCone, kChapterLight, 2, zrsim::kChannelLightCone},
    {kParamSpotLightSpread, kChapterLight, 2, zrsim::kChannelLightSpread},
    {kParamMaterialSpecularDecay, kChapterMaterial, 0, zrsim::kChannelSpecularDecay},
    {kParamMaterialReflection, kChapterMaterial, 0, zrsim::kChannelReflection},
    {kParamMaterialTransparency, kChapterMaterial, 0, zrsim::kChannelTransparency},
    {kParamMaterialRefractiveIndex, kChapterMaterial, 0, zrsim::kChannelRefractiveIndex},
    {kParamMaterialBlurDecay, kChapterMaterial, 0, zrsim::kChannelBlurDecay},
    {kParamMaterialBlurWidth, kChapterMaterial, 0, zrsim::kChannelBlurWidth},
};

// A parameter made of three components: entry k of channels is the curve channel behind entry k of
// the value array passed to or filled by the library.
struct TripleRow {
    AnimParam index;
    int32_t chapter;
    int32_t channels[3];
};

// The three model rows can be read but not keyed: paramSetKey answers 95 for them, so the keying
// test skips them while the reading test runs over the whole table.
const TripleRow kTripleRows[] = {
    {kParamLightColor, kChapterLight, {zrsim::kChannelLightColorR, zrsim::kChannelLightColorG, zrsim::kChannelLightColorB}},
    {kParamMaterialAmbient, kChapterMaterial, {zrsim::kChannelAmbientR, zrsim::kChannelAmbientG, zrsim::kChannelAmbientB}},
    {kParamMaterialDiffuse, kChapterMaterial, {zrsim::kChannelDiffuseR, zrsim::kChannelDiffuseG, zrsim::kChannelDiffuseB}},
    {kParamMaterialSpecular, kChapterMaterial, {zrsim::kChannelSpecularR, zrsim::kChannelSpecularG, zrsim::kChannelSpecularB}},
    {kParamModelScaling, kChapterModel, {kFcurveScalingX, kFcurveScalingY, kFcurveScalingZ}},
    {kParamModelRotation, kChapterModel, {kFcurveRotationX, kFcurveRotationY, kFcurveRotationZ}},
    {kParamModelTranslation, kChapterModel, {kFcurveTranslationX, kFcurveTranslationY, kFcurveTranslationZ}},
};

// Adds a new element on each call, so a table row never meets curves or keys left by the row
// before it. A chapter that is neither light nor material gives a model.
zrsim::Element& elementOf(zrsim::Scene& scene, int32_t chapter, int32_t lightType = 0)
{
    if (chapter == kChapterLight) return zrsim::addLight(scene, "", lightType);
    if (chapter == kChapterMaterial) return zrsim::addMaterial(scene, "");
    return zrsim::addModel(scene, "");
}

// Takes each scalar through three states in order: static value alone, curve sampled at the time,
// then curve present but use curves turned off. The same element serves all three, so the curve
// must not be added before the first read.
TEST_F(AnimParamTest, ScalarValueFromItsCurveOrItsStaticValue)
{
    for (const ScalarRow& row : kScalarRows) {
        SCOPED_TRACE(row.index);
        zrsim::Element& element = elementOf(scene(), row.chapter, row.lightType);
        ElementHandle handle = zrsim::handleOf(scene(), element);
        zrsim::setStatic(element, row.channel, 0.25f);
        // A value no row can produce, so a call that returns 0 without writing its output still
        // fails the comparison.
        float value = -1.0f;
        ASSERT_EQ(paramGetValue(&sc, &handle, 1, 0, 1.0f, &value, row.index), 0);
        EXPECT_EQ(value, 0.25f) << "no curve: the static value";

        // Keys of 2 at time 0 and 4 at time 2 give 3 at time 1, which differs from both keys and
        // from the static 0.25, so the source of the result is unmistakable.
        curvetest::addKeys(scene(), zrsim::curveOf(scene(), element, row.channel), {{0.0f, 2.0f}, {2.0f, 4.0f}});
        ASSERT_EQ(paramGetValue(&sc, &handle, 1, 0, 1.0f, &value, row.index), 0);
        EXPECT_FLOAT_EQ(value, 3.0f) << "the curve at the time";
        // Use curves 0: the static getter only, which gives what the host shows at the current
        // frame, whether or not a curve drives it.
        size_t mark = zrsim::callLog().size();
        ASSERT_EQ(paramGetValue(&sc, &handle, 0, 0, 1.0f, &value, row.index), 0);
        EXPECT_EQ(value, zrsim::channelValue(scene(), element, row.channel));
        // One host call since the mark means no curve lookup came before the getter, and that
        // back() on the next line is that getter.
        ASSERT_EQ(zrsim::callLog().size(), mark + 1);
        EXPECT_EQ(zrsim::callLog().back().name.find("Fcurve"), std::string::npos) << zrsim::callLog().back().name;
    }
}

TEST_F(AnimParamTest, TripleTakesCurvedComponentsFromTheirCurvesAndTheRestFromTheStaticGetter)
{
    for (const TripleRow& row : kTripleRows) {
        SCOPED_TRACE(row.index);
        zrsim::Element& element = elementOf(scene(), row.chapter);
        ElementHandle handle = zrsim::handleOf(scene(), element);
        // Statics become 0.5, 1.5 and 2.5. Only the middle channel then gets a curve, so 1.5 must
        // give way to the curve's 7 while the outer two come through unchanged.
        for (int k = 0; k < 3; ++k) zrsim::setStatic(element, row.channels[k], 0.5f + static_cast<float>(k));
        curvetest::addKeys(scene(), zrsim::curveOf(scene(), element, row.channels[1]), {{0.0f, 7.0f}});
        float values[3] = {-1.0f, -1.0f, -1.0f};
        ASSERT_EQ(paramGetValue(&sc, &handle, 1, 0, 1.0f, values, row.index), 0);
        EXPECT_FLOAT_EQ(values[0], 0.5f);
        EXPECT_FLOAT_EQ(values[1], 7.0f);
        EXPECT_FLOAT_EQ(values[2], 2.5f);
    }
}

// Use curves is 0 and evaluate first is 1 here, so the animated value has to arrive through the
// update list and the static getter. Halfway between 0 at time 0 and 8 at time 4 is 4, with no
// fcurve evaluation logged.
TEST_F(AnimParamTest, EvaluateFirstReadsTheStaticGetterAtTheTime)
{
    zrsim::Element& material = zrsim::addMaterial(scene(), "mat");
    ElementHandle handle = zrsim::handleOf(scene(), material);
    curvetest::addKeys(scene(), zrsim::curveOf(scene(), material, zrsim::kChannelReflection), {{0.0f, 0.0f}, {4.0f, 8.0f}});
    float value = -1.0f;
    ASSERT_EQ(paramGetValue(&sc, &handle, 0, 1, 2.0f, &value, kParamMaterialReflection), 0);
    EXPECT_EQ(zrsim::countCalls("SAA_updatelistGet"), 1u);
    EXPECT_EQ(zrsim::countCalls("SAA_updatelistEvalElement"), 1u);
    EXPECT_FLOAT_EQ(value, 4.0f);
    EXPECT_EQ(zrsim::countCalls("SAA_fcurveEval"), 0u);
    ASSERT_EQ(SAA_updatelistClear(&sc), 0);
}

TEST_F(AnimParamTest, SetKeyCreatesMissingCurvesAndAddsTheFirstKey)
{
    for (const ScalarRow& row : kScalarRows) {
        SCOPED_TRACE(row.index);
        zrsim::Element& element = elementOf(scene(), row.chapter, row.lightType);
        ElementHandle handle = zrsim::handleOf(scene(), element);
        float value = 3.0f;
        ASSERT_EQ(paramSetKey(&sc, &handle, 1.0f, &value, 0.001f, row.index), 0);
        // findCurve can answer null, so it shows whether paramSetKey made the curve.
        zrsim::Element* curve = zrsim::findCurve(scene(), element, row.channel);
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curvetest::keysOf(*curve).size(), 1u);
    }
    for (const TripleRow& row : kTripleRows) {
        // Relies on the numeric order of the indexes: those above kParamMaterialBlurWidth are the
        // model triples, which cannot be keyed.
        if (row.index > kParamMaterialBlurWidth) continue;
        SCOPED_TRACE(row.index);
        zrsim::Element& element = elementOf(scene(), row.chapter);
        ElementHandle handle = zrsim::handleOf(scene(), element);
        const float values[3] = {1.0f, 2.0f, 3.0f};
        ASSERT_EQ(paramSetKey(&sc, &handle, 1.0f, values, 0.001f, row.index), 0);
        for (int k = 0; k < 3; ++k) {
            zrsim::Element* curve = zrsim::findCurve(scene(), element, row.channels[k]);
            ASSERT_NE(curve, nullptr);
            std::vector<KeySpec> keys = curvetest::keysOf(*curve);
            ASSERT_EQ(keys.size(), 1u);
            EXPECT_EQ(keys[0].time, 1.0f);
            EXPECT_EQ(keys[0].value, values[k]);
        }
    }
    // Counts over both loops. Each element was new, so no key could lie near the keyed time.
    EXPECT_EQ(zrsim::countCalls("SAA_fcurveKeyDestroy"), 0u) << "nothing is deleted on new curves";
}

// The second of two keyings, the first being at time 1 with value 1 and a tolerance of 0.001;
// expectedValues lists what remains in key order.
struct RekeyCase {
    const char* name;
    float secondTime;
    std::vector<float> expectedValues;
};

const RekeyCase kRekeyCases[] = {
    {"same time: the second key replaces the first", 1.0f, {2.0f}},
    {"within the tolerance: replaced", 1.0005f, {2.0f}},
    {"farther than the tolerance: both stay", 1.01f, {1.0f, 2.0f}},
};

TEST_F(AnimParamTest, SetKeyTwiceReplacesOnlyWithinTheTolerance)
{
    for (const RekeyCase& c : kRekeyCases) {
        SCOPED_TRACE(c.name);
        zrsim::Element& light = zrsim::addLight(scene(), "", 0);
        ElementHandle handle = zrsim::handleOf(scene(), light);
        // Equal components let one expected list serve the scalar channel and all three colour
        // channels.
        const float first[3] = {1.0f, 1.0f, 1.0f};
        const float second[3] = {2.0f, 2.0f, 2.0f};
        ASSERT_EQ(paramSetKey(&sc, &handle, 1.0f, first, 0.001f, kParamLightEnd), 0);
        ASSERT_EQ(paramSetKey(&sc, &handle, c.secondTime, second, 0.001f, kParamLightEnd), 0);
        ASSERT_EQ(paramSetKey(&sc, &handle, 1.0f, first, 0.001f, kParamLightColor), 0);
        ASSERT_EQ(paramSetKey(&sc, &handle, c.secondTime, second, 0.001f, kParamLightColor), 0);
        const int32_t kChannels[] = {zrsim::kChannelLightEnd, zrsim::kChannelLightColorR, zrsim::kChannelLightColorG,
                                     zrsim::kChannelLightColorB};
        for (int32_t channel : kChannels) {
            std::vector<float> values;
            for (const KeySpec& k : curvetest::keysOf(*zrsim::findCurve(scene(), light, channel))) values.push_back(k.value);
            EXPECT_EQ(values, c.expectedValues) << "channel " << channel;
        }
    }
}

// Green starts with 5 at time 0 and 6 at time 1. Keying at time 1 replaces the 6 with 2 and leaves
// the 5 alone, while red, which had no curve, ends with a single key.
TEST_F(AnimParamTest, TripleWithOneCurveKeepsItsKeysAndCreatesTheOthers)
{
    zrsim::Element& material = zrsim::addMaterial(scene(), "mat");
    ElementHandle handle = zrsim::handleOf(scene(), material);
    curvetest::addKeys(scene(), zrsim::curveOf(scene(), material, zrsim::kChannelDiffuseG), {{0.0f, 5.0f}, {1.0f, 6.0f}});
    const float values[3] = {1.0f, 2.0f, 3.0f};
    ASSERT_EQ(paramSetKey(&sc, &handle, 1.0f, values, 0.001f, kParamMaterialDiffuse), 0);
    EXPECT_EQ(curvetest::keysOf(*zrsim::findCurve(scene(), material, zrsim::kChannelDiffuseR)).size(), 1u);
    std::vector<KeySpec> green = curvetest::keysOf(*zrsim::findCurve(scene(), material, zrsim::kChannelDiffuseG));
    ASSERT_EQ(green.size(), 2u);
    EXPECT_EQ(green[0].value, 5.0f);
    EXPECT_EQ(green[1].value, 2.0f);
    // Two of the three curves were missing, yet the create function is called once, not once per
    // component.
    EXPECT_EQ(zrsim::countCalls("SAA_materialFcurveCreateDiffuse"), 1u);
}

TEST_F(AnimParamTest, IndexesOutOfRangeReturn95AndChangeNothing)
{
    zrsim::Element& model = zrsim::addModel(scene(), "cube");
    ElementHandle handle = zrsim::handleOf(scene(), model);
    const float values[3] = {1.0f, 2.0f, 3.0f};
    // The model indexes are valid for paramGetValue but refused by paramSetKey; kAnimParamCount is
    // the first index past the end for both.
    for (AnimParam index : {kParamModelScaling, kParamModelRotation, kParamModelTranslation, kAnimParamCount}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(paramSetKey(&sc, &handle, 1.0f, values, 0.001f, index), 95);
    }
    float out[3] = {};
    EXPECT_EQ(paramGetValue(&sc, &handle, 1, 0, 0.0f, out, kAnimParamCount), 95);
    // The largest unsigned 32-bit value would turn into -1 in a signed comparison and slip under
    // an upper bound, so it is tried besides the count itself.
    EXPECT_EQ(paramGetValue(&sc, &handle, 1, 0, 0.0f, out, 0xffffffffu), 95);
    // The refusals come before any host call, which is what leaves the model without new curves or
    // keys.
    EXPECT_EQ(zrsim::hostCallCount(), 0u);
}

}  // namespace
