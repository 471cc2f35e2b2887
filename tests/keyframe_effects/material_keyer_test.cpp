// The material keyer as the user runs it: which parameters of which materials get a key at the
// current frame, the materials it creates, what it refuses, and its failure paths.
#include "keyframe_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using zrsim::Element;
using zrsim::Value;

// Index p means the same parameter in kParameters and in ShadingCase::uses, and material() derives
// its static value from it, so a new parameter needs a row in the table and a column in each case
// at the same position.
constexpr int kParameterCount = 9;

struct ParameterChannel {
    const char* keyword;
    // For a colour the other components have channels of their own. The tests that walk the table
    // look at this one only; KeysEveryComponentOfAColour covers the rest for Ambient.
    int32_t channel;   // the first (or only) component
};

constexpr ParameterChannel kParameters[kParameterCount] = {
    {"Ambient", zrsim::kChannelAmbientR},
    {"Diffuse", zrsim::kChannelDiffuseR},
    {"Specular", zrsim::kChannelSpecularR},
    {"Specular_Decay", zrsim::kChannelSpecularDecay},
    {"Reflectivity", zrsim::kChannelReflection},
    {"Transparency", zrsim::kChannelTransparency},
    {"Refractive_Index", zrsim::kChannelRefractiveIndex},
    {"Blur_Decay", zrsim::kChannelBlurDecay},
    {"Blur_Width", zrsim::kChannelBlurWidth},
};

// What a run with every value on may key for one shading model. A 0 in uses means no key at all,
// even though the user asked for one.
struct ShadingCase {
    int32_t shadingModel;
    int uses[kParameterCount];
};

// Row 1, for example, leaves out Ambient, Specular and Specular_Decay and keys the other six. The
// rows hold for a material with static blur on; with it off, the two blur columns would get no
// keys either.
constexpr ShadingCase kShadingCases[] = {
    {1, {0, 1, 0, 0, 1, 1, 1, 1, 1}},
    {2, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {3, {1, 1, 0, 0, 1, 1, 1, 1, 1}},
    {4, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {5, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {6, {0, 0, 0, 0, 0, 1, 0, 1, 1}},
    {7, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
};

std::map<std::string, Value> allOn()
{
    std::map<std::string, Value> v;
    for (const ParameterChannel& p : kParameters) v[p.keyword] = Value::ofState(1);
    return v;
}

// A keyword left out of the map counts as off: a run with an empty map keys nothing.
std::map<std::string, Value> only(std::initializer_list<const char*> keywords)
{
    std::map<std::string, Value> v;
    for (const char* k : keywords) v[k] = Value::ofState(1);
    return v;
}

class MaterialKeyerTest : public HostTest {
protected:
    // Tests that call zrsim::reset() in a loop call this again straight afterwards, since the
    // frame and rate set here belong to the scene that was reset.
    void SetUp() override
    {
        HostTest::SetUp();
        scene().play.current = 10;
        scene().play.rate = 24.0f;
    }
    // The current frame in seconds, 10 / 24 or about 0.4167. It repeats the numbers from SetUp and
    // does not read the scene, so both places must change together.
    float now() const { return 10.0f / 24.0f; }
    HostStatus run(const std::map<std::string, Value>& values)
    {
        return kftest::runEffect(kftest::effect("SKM"), values);
    }
    // A material whose parameters all have distinct static values.
    Element& material(const std::string& name, int32_t shadingModel, int16_t staticBlur)
    {
        Element& m = zrsim::addMaterial(scene(), name);
        m.shadingModel = shadingModel;
        m.staticBlur = staticBlur;
        // Gives 0.1 for Ambient up to 0.9 for Blur_Width, so a key that took its value from the
        // wrong channel shows up by its value.
        for (int p = 0; p < kParameterCount; ++p) zrsim::setStatic(m, kParameters[p].channel, 0.1f * (p + 1));
        // The loop sets only the first component of a colour. Green and blue get values that are
        // no multiple of 0.1, so they differ from red and from every other parameter.
        zrsim::setStatic(m, zrsim::kChannelAmbientG, 0.72f);
        zrsim::setStatic(m, zrsim::kChannelAmbientB, 0.73f);
        return m;
    }
};

TEST_F(MaterialKeyerTest, KeysExactlyTheParametersTheShadingModelUses)
{
    for (const ShadingCase& c : kShadingCases) {
        SCOPED_TRACE("shading model " + std::to_string(c.shadingModel));
        zrsim::reset();
        SetUp();
        // Static blur is on here, because the blur columns of the table depend on it.
        Element& m = material("m", c.shadingModel, 1);
        kftest::select(scene(), m);
        // Every value is on, so a missing key can only come from the shading model.
        ASSERT_EQ(run(allOn()), 0) << zrtest::statusDump();
        for (int p = 0; p < kParameterCount; ++p) {
            SCOPED_TRACE(kParameters[p].keyword);
            std::vector<zrsim::Key> keys = kftest::keysOf(scene(), m, kParameters[p].channel);
            if (!c.uses[p]) {
                EXPECT_TRUE(keys.empty());
                continue;
            }
            ASSERT_EQ(keys.size(), 1u);
            EXPECT_FLOAT_EQ(keys[0].time, now());
            // The key records the static value: Reflectivity, at p = 4, must hold 0.5.
            EXPECT_FLOAT_EQ(keys[0].value, 0.1f * (p + 1));
        }
    }
}

TEST_F(MaterialKeyerTest, KeysEveryComponentOfAColour)
{
    Element& m = material("m", 3, 0);
    kftest::select(scene(), m);
    ASSERT_EQ(run(only({"Ambient"})), 0);
    const std::pair<int32_t, float> components[] = {
        {zrsim::kChannelAmbientR, 0.1f}, {zrsim::kChannelAmbientG, 0.72f}, {zrsim::kChannelAmbientB, 0.73f}};
    for (const auto& c : components) {
        std::vector<zrsim::Key> keys = kftest::keysOf(scene(), m, c.first);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_FLOAT_EQ(keys[0].value, c.second);
    }
}

TEST_F(MaterialKeyerTest, BlurIsKeyedOnlyWithStaticBlur)
{
    // Shading model 4 uses every parameter, which leaves the static blur of 0 as the only reason
    // for the blur channels to stay empty.
    Element& m = material("m", 4, 0);
    kftest::select(scene(), m);
    ASSERT_EQ(run(only({"Diffuse", "Blur_Decay", "Blur_Width"})), 0);
    // Proves that the run did key something, so the two empty channels below are not the result of
    // a run that did nothing.
    EXPECT_EQ(kftest::keysOf(scene(), m, zrsim::kChannelDiffuseR).size(), 1u);
    EXPECT_TRUE(kftest::keysOf(scene(), m, zrsim::kChannelBlurDecay).empty());
    EXPECT_TRUE(kftest::keysOf(scene(), m, zrsim::kChannelBlurWidth).empty());
}

TEST_F(MaterialKeyerTest, AMaterialReachedTwiceKeepsOneKey)
{
    Element& model = zrsim::addModel(scene(), "box", 4);
    Element& first = material("first", 4, 0);
    Element& second = material("second", 4, 0);
    kftest::relate(scene(), first, model, kRelationMaterial);
    kftest::relate(scene(), second, model, kRelationMaterial);
    kftest::select(scene(), model);
    // The first material is now reached through the model and by its own selection, the second
    // through the model alone. Both must end up with a single key.
    kftest::select(scene(), first);
    ASSERT_EQ(run(only({"Transparency"})), 0);
    for (Element* m : {&first, &second}) {
        std::vector<zrsim::Key> keys = kftest::keysOf(scene(), *m, zrsim::kChannelTransparency);
        ASSERT_EQ(keys.size(), 1u) << m->name;
        EXPECT_FLOAT_EQ(keys[0].time, now());
    }
}

TEST_F(MaterialKeyerTest, AModelWithoutMaterialGetsANewOneRelatedAndKeyed)
{
    Element& model = zrsim::addModel(scene(), "box", 4);
    kftest::select(scene(), model);
    ASSERT_EQ(run(only({"Refractive_Index"})), 0);
    std::vector<Element*> materials = kftest::liveElements(scene(), kChapterMaterial);
    ASSERT_EQ(materials.size(), 1u);
    ASSERT_EQ(scene().relations.size(), 1u);
    const zrsim::Relation& r = scene().relations[0];
    EXPECT_EQ(r.type, kRelationMaterial);
    // The direction of the relation matters: the material is its a side and the model its b side.
    EXPECT_EQ(r.aId, materials[0]->id);
    EXPECT_EQ(r.bId, model.id);
    std::vector<zrsim::Key> keys = kftest::keysOf(scene(), *materials[0], zrsim::kChannelRefractiveIndex);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_FLOAT_EQ(keys[0].value, 1.0f);   // a new material's refractive index
}

// The count pass sizes the list for one new material per occurrence; the collect pass makes the
// material at the first occurrence and finds it related at the later ones, filling the list exactly.
TEST_F(MaterialKeyerTest, AModelSelectedSeveralTimesGetsOneNewMaterial)
{
    for (int occurrences : {2, 3}) {
        SCOPED_TRACE(occurrences);
        zrsim::reset();
        SetUp();
        Element& model = zrsim::addModel(scene(), "box", 4);
        for (int i = 0; i < occurrences; ++i) kftest::select(scene(), model);
        ASSERT_EQ(run(only({"Transparency"})), 0) << zrtest::statusDump();
        std::vector<Element*> materials = kftest::liveElements(scene(), kChapterMaterial);
        ASSERT_EQ(materials.size(), 1u);
        EXPECT_EQ(scene().relations.size(), 1u);
        std::vector<zrsim::Key> keys = kftest::keysOf(scene(), *materials[0], zrsim::kChannelTransparency);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_FLOAT_EQ(keys[0].time, now());
        EXPECT_EQ(zrsim::countCalls("SAA_materialCreate"), 1u);
        // The shading model is read once per list entry, not once per material: three occurrences
        // give three reads but a single create.
        EXPECT_EQ(zrsim::countCalls("SAA_materialGetShadingModel"), static_cast<size_t>(occurrences));
    }
}

TEST_F(MaterialKeyerTest, WithEveryValueOffMaterialsAreStillGivenButNothingIsKeyed)
{
    Element& model = zrsim::addModel(scene(), "box", 4);
    Element& m = material("m", 4, 1);
    kftest::select(scene(), model);
    kftest::select(scene(), m);
    ASSERT_EQ(run({}), 0);
    // The selected material plus the one made for the model, which had none.
    EXPECT_EQ(kftest::liveElements(scene(), kChapterMaterial).size(), 2u);
    EXPECT_TRUE(kftest::liveElements(scene(), zrsim::kChapterCurve).empty());
}

TEST_F(MaterialKeyerTest, AKeyWithinTheToleranceIsReplacedByOneAtTheFrame)
{
    Element& m = material("m", 4, 0);
    Element& curve = zrsim::curveOf(scene(), m, zrsim::kChannelTransparency);
    // Only 0.00005 s after the current frame, which is inside the tolerance, while the key a full
    // second later is outside it and must survive. Two keys therefore remain, not three.
    zrsim::addKey(scene(), curve, now() + 0.00005f, 0.5f);
    zrsim::addKey(scene(), curve, now() + 1.0f, 0.5f);
    kftest::select(scene(), m);
    ASSERT_EQ(run(only({"Transparency"})), 0);
    std::vector<zrsim::Key> keys = kftest::keysOf(scene(), m, zrsim::kChannelTransparency);
    ASSERT_EQ(keys.size(), 2u);
    // The float comparison is far finer than 0.00005 s, so it fails if the old key was kept in
    // place of the new one.
    EXPECT_FLOAT_EQ(keys[0].time, now());
    EXPECT_FLOAT_EQ(keys[1].time, now() + 1.0f);
}

TEST_F(MaterialKeyerTest, RefusesASelectionWithoutModelsOrMaterials)
{
    struct Case {
        const char* what;
        bool camera;
    };
    const Case cases[] = {{"empty selection", false}, {"camera only", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        SetUp();
        // A camera makes the selection non-empty but offers nothing to key, so it must be refused
        // just like no selection.
        if (c.camera) kftest::select(scene(), zrsim::addCamera(scene(), "cam"));
        EXPECT_EQ(run(allOn()), 95);
        EXPECT_TRUE(zrtest::statusShown("Select an object or material", kStatusError)) << zrtest::statusDump();
        EXPECT_TRUE(kftest::liveElements(scene(), zrsim::kChapterCurve).empty());
    }
}

TEST_F(MaterialKeyerTest, ShowsItsBanner)
{
    kftest::select(scene(), material("m", 4, 0));
    ASSERT_EQ(run({}), 0);
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_Material, Module: Motion, Version: 1.00", kStatusInformation));
}

// Puts the different routes through the effect into one run: a model with a material, a model that
// needs a new one, a directly selected material with static blur, and a camera to pass over. It is
// a free function because the sweeps take it as a callback.
void buildSweepScene()
{
    zrsim::Scene& s = zrsim::currentScene();
    s.play.current = 5;
    Element& model = zrsim::addModel(s, "box", 4);
    Element& bare = zrsim::addModel(s, "bare", 4);
    Element& m = zrsim::addMaterial(s, "m");
    m.staticBlur = 1;
    Element& own = zrsim::addMaterial(s, "own");
    // At 24 frames a second this key sits exactly on current frame 5, so the run meets an animated
    // channel with a key already at the time it wants.
    zrsim::addKey(s, zrsim::curveOf(s, own, zrsim::kChannelDiffuseG), 5.0f / 24.0f, 0.3f);
    kftest::relate(s, own, model, kRelationMaterial);
    kftest::select(s, model);
    kftest::select(s, bare);
    kftest::select(s, m);
    kftest::select(s, zrsim::addCamera(s, "cam"));
}

HostStatus runSweepEffect()
{
    return kftest::runEffect(kftest::effect("SKM"), allOn());
}

TEST_F(MaterialKeyerTest, EveryHostFailureComesBackUnchanged)
{
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(buildSweepScene, runSweepEffect, zrtest::expectInjected());
    EXPECT_EQ(counts.status, 0);
    // A lower bound, so that a run which stops early and makes few host calls cannot pass as a
    // full sweep.
    EXPECT_GT(counts.calls, 100u);
}

TEST_F(MaterialKeyerTest, EveryAllocationFailureIsReportedWithoutLeaks)
{
    // Running out of memory gives 95, the same status as a refused selection.
    zrtest::SweepCounts counts = zrtest::sweepAllocations(buildSweepScene, runSweepEffect, zrtest::expectStatus(95));
    EXPECT_GT(counts.allocations, 3u);
}

}  // namespace
