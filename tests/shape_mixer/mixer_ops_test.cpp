// The mixer dialog's and the shape list editor's own operations, called in process: expression
// weights, default shape names, and the editor's callbacks on states a user cannot set up.
#include "mixer_test_support.h"

#include "shape_mixer/blend_entry.h"
#include "shape_mixer/mixer_dialog.h"
#include "shape_mixer/shape_candidates.h"
#include "shape_mixer/shape_list_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MixerOpsTest = HostTest;

// One expression's part in a shape's weight. The share and intensity are stored with the shape,
// but active belongs to the expression slot.
struct Share {
    int32_t slot;
    float share;
    float intensity;
    bool active;
};

struct WeightCase {
    const char* name;
    std::vector<Share> shares;
    float weight;
};

TEST_F(MixerOpsTest, ExpressionWeightBlendsTheActiveSharesByTheirIntensities)
{
    // The expected weights follow from adding s x i x i over the active slots and dividing by the
    // sum of the intensities whose share is above 0.0. The first case gives 0.5 x 2 x 2 = 2.0 over
    // 2.0, so 1.0; the second 1.5 over 2.0, so 0.75; slot 29 gives 0.8 x 0.25 = 0.2 over 0.5, so
    // 0.4. With nothing to divide by, the sum stands as it is.
    const WeightCase cases[] = {
        {"0.5 at intensity 2 alone", {{0, 0.5f, 2.0f, true}}, 1.0f},
        {"two positive shares", {{0, 0.5f, 1.0f, true}, {3, 1.0f, 1.0f, true}}, 0.75f},
        // A negative share adds s x i x i to the sum and nothing to the total.
        {"a negative share beside a positive one", {{0, 1.0f, 1.0f, true}, {1, -0.5f, 2.0f, true}}, -1.0f},
        {"no share above 0.0: the sum itself", {{2, -0.25f, 2.0f, true}}, -1.0f},
        {"an inactive slot counts for nothing", {{0, 0.5f, 1.0f, true}, {5, 1.0f, 3.0f, false}}, 0.5f},
        {"every intensity 0.0", {{0, 0.5f, 0.0f, true}}, 0.0f},
        {"slot 29", {{29, 0.8f, 0.5f, true}}, 0.4f},
    };
    zrsim::Element& ref = mixertest::addMesh("Ref");
    mixertest::giveShapes(ref, {{}, {}});
    for (const WeightCase& c : cases) {
        // A new mixer for each case, closed at its end, so that shares and active flags set for
        // one case do not add to the next.
        mixertest::Mixer m = mixertest::preparedMixer(ref);
        ASSERT_NE(m.instance, nullptr);
        for (const Share& s : c.shares) {
            m.instance->shapes[1].expressionShares[s.slot][0] = s.share;
            m.instance->shapes[1].expressionShares[s.slot][1] = s.intensity;
            m.instance->expressions[s.slot].active = s.active ? 1 : 0;
        }
        // No case expects 99.0, so a call that returned 0 without writing the weight would be
        // noticed.
        float w = 99.0f;
        EXPECT_EQ(expressionWeight(m.instance, 1, &w), 0) << c.name;
        EXPECT_FLOAT_EQ(w, c.weight) << c.name;
        mixertest::closeMixer(m);
    }
}

TEST_F(MixerOpsTest, DefaultShapeNamesAreShapeAndANumberFrom1To30)
{
    struct NameCase {
        const char* name;
        int32_t number;
    };
    // The name has to begin with lower-case "shape"; blanks or a tab may follow, then digits, and
    // text after the digits is ignored. A number outside 1 to 30 gives 0, as does one with too
    // many digits for an integer, while any amount of leading zeros does no harm.
    const NameCase cases[] = {
        {"shape1", 1},     {"shape30", 30},  {"shape 7", 7},    {"shape\t12x", 12}, {"shape05", 5},
        {"shape0", 0},     {"shape31", 0},   {"shape", 0},      {"shapes2", 0},     {"Shape2", 0},
        {"shape-3", 0},    {"xshape2", 0},   {"shape3extra", 3}, {"shape99999999999999999999", 0},
        {"shape000000000000000000000000000000000000000000004", 4},
    };
    for (const NameCase& c : cases) EXPECT_EQ(defaultShapeNumber(c.name), c.number) << c.name;
    EXPECT_EQ(defaultShapeNumber(nullptr), 0);
}

TEST_F(MixerOpsTest, PopupSetupWithoutAnInstanceReturns95WithoutAMessage)
{
    zrsim::Element& ref = mixertest::addMesh("Ref");
    zrsim::ApplyOptions options;
    // Opens a context without running setup, so it has no instance data when the popup's setup
    // asks for it.
    zrsim::Context& context = zrsim::openContext(mixertest::mixerEffect(), options);
    (void)ref;
    EXPECT_EQ(setupBdkEditList(zrsim::handleOfContext(context)), 95);
    EXPECT_TRUE(zrsim::statusLog().empty());
}

TEST_F(MixerOpsTest, ACandidateClickOutsideTheCandidatesFramesNothing)
{
    // With a camera in the scene, the absence of a fit call below cannot be put down to there
    // being nothing to frame with.
    zrsim::addCamera(zrsim::currentScene(), "cam1");
    zrsim::Element& ref = mixertest::addMesh("Ref");
    mixertest::giveShapes(ref, {{}});
    mixertest::Mixer m = mixertest::preparedMixer(ref);
    ASSERT_NE(m.instance, nullptr);
    // The list shows an entry that no candidate stands behind.
    ASSERT_EQ(SAA_textlistCreateItem(m.handle, kListCandidates, 0, "gone"), 0);
    int32_t entry = 0;
    ASSERT_EQ(SAA_textlistSetSelected(m.handle, kListCandidates, 1, 1, &entry), 0);
    EXPECT_EQ(onListEditorItem(m.handle, kListCandidates, m.instance), 0);
    EXPECT_EQ(zrsim::countCalls("SAA_cameraFitElement"), 0u);
    mixertest::closeMixer(m);
}

TEST_F(MixerOpsTest, AnAddWithoutACandidateBehindTheSelectionDoesNothing)
{
    zrsim::Element& ref = mixertest::addMesh("Ref");
    mixertest::giveShapes(ref, {{}});
    mixertest::Mixer m = mixertest::preparedMixer(ref);
    ASSERT_NE(m.instance, nullptr);
    // Taken after giveShapes, so that shapes added while preparing the test are not mistaken for
    // the work of the add.
    uint64_t mark = zrsim::hostCallCount();
    // Nothing selected: the add returns at once.
    EXPECT_EQ(onListEditorItem(m.handle, kListAdd, m.instance), 0);
    // A selected entry that no candidate stands behind: read, then nothing more.
    ASSERT_EQ(SAA_textlistCreateItem(m.handle, kListCandidates, 0, "gone"), 0);
    int32_t entry = 0;
    ASSERT_EQ(SAA_textlistSetSelected(m.handle, kListCandidates, 1, 1, &entry), 0);
    EXPECT_EQ(onListEditorItem(m.handle, kListAdd, m.instance), 0);
    // The log since the mark also holds the test's own list calls, so the loop rules out
    // particular names instead of expecting an empty log: no refresh, no entry removed from a
    // list, no new shape.
    for (const std::string& call : zrsim::callNamesSince(mark)) {
        EXPECT_NE(call, "SAA_sceneRefresh");
        EXPECT_NE(call, "SAA_textlistDestroyItem");
        EXPECT_NE(call, "SAA_modelAddShape");
    }
    EXPECT_EQ(ref.shapes.size(), 1u);
    EXPECT_TRUE(zrsim::statusLog().empty());
    mixertest::closeMixer(m);
}

TEST_F(MixerOpsTest, TheCandidateListReadsEachTopologyOnce)
{
    zrsim::Element& ref = mixertest::addMesh("Ref", {{0, 1, 2}, {1, 2, 3}});
    mixertest::giveShapes(ref, {{}});
    mixertest::addMesh("Same", {{0, 1, 2}, {1, 2, 3}});
    // Has the reference's polygons but a fifth vertex, so the vertex count alone can rule it out,
    // without its polygons being read.
    mixertest::addMesh("MoreVertices", {{0, 1, 2}, {1, 2, 3}}, 5);
    mixertest::addMesh("AlsoSame", {{0, 1, 2}, {1, 2, 3}});
    mixertest::Mixer m = mixertest::preparedMixer(ref);
    ASSERT_NE(m.instance, nullptr);
    // The polygons may already have been read while the mixer was prepared, so only the difference
    // from this count is checked.
    size_t before = zrsim::countCalls("SAA_meshGetPolygons");
    ASSERT_EQ(fillCandidateList(m.handle, m.instance), 0);
    // The reference's polygons once, then those of the two models whose vertex count matches; the
    // reference is never read again as a candidate of its own.
    EXPECT_EQ(zrsim::countCalls("SAA_meshGetPolygons") - before, 3u);
    ASSERT_EQ(m.instance->candidateCount, 2);
    char name[16] = {0};
    ASSERT_EQ(SAA_dialogitemGetStringValue(m.handle, kListCandidates, 1, sizeof name, name), 0);
    EXPECT_STREQ(name, "AlsoSame");
    mixertest::closeMixer(m);
}

TEST_F(MixerOpsTest, AppendAndRemoveKeepTheRecordsInOrder)
{
    zrsim::Element& ref = mixertest::addMesh("Ref");
    mixertest::giveShapes(ref, {{}, {}, {}});
    mixertest::Mixer m = mixertest::preparedMixer(ref);
    ASSERT_NE(m.instance, nullptr);
    BlendInstance* b = m.instance;
    // Copied before the removal: record 2 then moves down to index 1, and the copy is what
    // identifies it there.
    ElementHandle third = b->shapes[2].weightCurve;
    EXPECT_EQ(removeShapeChannel(b, 1), 0);
    EXPECT_EQ(b->shapeCount, 2);
    EXPECT_EQ(b->capacity, 3);
    EXPECT_EQ(b->shapes[1].weightCurve.words[2], third.words[2]);
    // Two records are left, so index 2 is now out of range, though it lies within the capacity of
    // 3. Index 0 is in range but is the reference, hence a different status and a message.
    EXPECT_EQ(removeShapeChannel(b, 2), 95);
    EXPECT_EQ(removeShapeChannel(b, -1), 95);
    EXPECT_EQ(removeShapeChannel(b, 0), 124);
    EXPECT_TRUE(zrtest::statusShown("Reference shape has been removed", 3));
    // Two appends: the first fits the freed record, the second grows the array.
    EXPECT_EQ(appendShapeChannel(b, &third, 7), 0);
    EXPECT_EQ(appendShapeChannel(b, &third, 8), 0);
    // 2 + 2 = 4 also shows that the three refused removals took nothing away. Names come from the
    // number passed in, 7 and 8, not from the indexes 2 and 3.
    EXPECT_EQ(b->shapeCount, 4);
    EXPECT_EQ(b->capacity, 4);
    EXPECT_STREQ(b->shapes[2].name, "shape7");
    EXPECT_STREQ(b->shapes[3].name, "shape8");
    mixertest::closeMixer(m);
}

TEST_F(MixerOpsTest, TheCandidateTestOverManyModelsAgreesWithTheOneByOneTest)
{
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::Element& ref = mixertest::addMesh("Ref", {{0, 1, 2}, {1, 2, 3}});
    mixertest::giveShapes(ref, {{}});
    // Each model after the first fails in its own way: polygon sizes, polygon count, vertex count,
    // model type and chapter. The last is the reference itself.
    std::vector<zrsim::Element*> models = {
        &mixertest::addMesh("Same", {{0, 1, 2}, {1, 2, 3}}),
        &mixertest::addMesh("OtherSizes", {{0, 1, 2, 3}, {1, 2, 3}}),
        &mixertest::addMesh("OnePolygon", {{0, 1, 2}}),
        &mixertest::addMesh("MoreVertices", {{0, 1, 2}, {1, 2, 3}}, 5),
        &zrsim::addModel(scene, "Null", kModelNull),
        &zrsim::addCamera(scene, "Cam"),
        &ref,
    };
    mixertest::Mixer m = mixertest::preparedMixer(ref);
    ASSERT_NE(m.instance, nullptr);
    std::vector<ElementHandle> handles;
    for (zrsim::Element* e : models) handles.push_back(zrsim::handleOf(scene, *e));
    // Starts at -1, which is neither of the two answers, so an entry that the call skipped stays
    // visible.
    std::vector<int16_t> together(handles.size(), -1);
    ASSERT_EQ(checkShapeModels(m.instance, &m.instance->reference, handles.data(), int32_t(handles.size()),
                               together.data()),
              0);
    // The two tests could agree and both be wrong, so the answers are also compared with a fixed
    // list afterwards.
    for (size_t i = 0; i < handles.size(); ++i) {
        int16_t alone = -1;
        ASSERT_EQ(checkShapeModel(m.instance, &m.instance->reference, &handles[i], 0, &alone), 0);
        EXPECT_EQ(together[i], alone) << models[i]->name;
    }
    // The reference matches itself but is the effect's own result: never a shape.
    EXPECT_EQ(together, (std::vector<int16_t>{1, 0, 0, 0, 0, 0, 0}));
    // Both tests turn models down without a message here, unlike setup, which names each element
    // it leaves out.
    EXPECT_TRUE(zrsim::statusLog().empty());
    mixertest::closeMixer(m);
}

}  // namespace
