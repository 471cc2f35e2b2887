// The mixer's records: item tables and the item map, the instance's creation, the shape
// preparation and the shape records' names.
#include "mixer_test_support.h"

#include "saa.h"
#include "shape_mixer/blend_instance.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using mixertest::Mixer;
using MixerRecordsTest = HostTest;

// One item number and the answer itemShapeRow must give for it. The shape counts from 1, so row 0
// of shapeRows is shape 1 and row 14 is shape 15; this leaves 0 free to mean that the item belongs
// to no shape row.
struct MapCase {
    int32_t item;
    int32_t firstWeightItem;   // 0: no row
    int32_t shape;
};

// The rows lie in two blocks, five items to a row: 12 to 86 for shapes 1 to 15 and 236 to 310 for
// shapes 16 to 30. The cases take the first and last item of the outer rows of both blocks, such
// as 82 = 12 + 14 x 5 for shape 15, then items outside the blocks, among them the neighbours 87
// and 311, zero and a negative number.
constexpr MapCase kMapCases[] = {
    {12, 12, 1},   {16, 12, 1},   {82, 82, 15}, {86, 82, 15},  {236, 236, 16}, {240, 236, 16},
    {306, 306, 30}, {310, 306, 30}, {1, 0, 0},  {87, 0, 0},    {99, 0, 0},     {231, 0, 0},
    {311, 0, 0},   {500, 0, 0},   {-3, 0, 0},   {0, 0, 0},
};

TEST_F(MixerRecordsTest, ItemRowMapGivesTheShapeRowsAndNothingElse)
{
    ASSERT_EQ(buildItemRowMap(), 0);
    for (const MapCase& c : kMapCases) {
        // The row starts at -1, which no case expects, so a lookup that reports success without
        // filling it fails the comparisons below.
        ItemRow row = {-1, -1};
        bool found = itemShapeRow(c.item, &row);
        EXPECT_EQ(found, c.shape != 0) << c.item;
        if (!found) continue;
        EXPECT_EQ(row.firstWeightItem, c.firstWeightItem) << c.item;
        EXPECT_EQ(row.shape, c.shape) << c.item;
    }
    // Rebuilding gives the same content.
    ItemRowTable before = ItemRowMap;
    // The table is copied before the second build and compared as raw bytes, so an entry that a
    // repeated build appends or shifts would show, even for items that are not in kMapCases.
    ASSERT_EQ(buildItemRowMap(), 0);
    EXPECT_EQ(std::memcmp(&before, &ItemRowMap, sizeof before), 0);
}

TEST_F(MixerRecordsTest, ItemTablesFollowTheDialogLayout)
{
    // Rows 14 and 15 are where the numbering jumps from the first block to the second: row 14 ends
    // at 82 + 4 = 86 and row 15 starts at 236. Row 30, one past the last shape, must begin with 0.
    EXPECT_EQ(shapeRows.rows[0][kShapeWeight1], 12);
    EXPECT_EQ(shapeRows.rows[14][kShapeSetKey], 86);
    EXPECT_EQ(shapeRows.rows[15][kShapeWeight1], 236);
    EXPECT_EQ(shapeRows.rows[30][0], 0);
    // The set-keys button (b + 4) stands before the name field (b + 3).
    const int32_t row3[kExpressionRowItems] = {120, 121, 122, 124, 123, 125, 126};
    EXPECT_EQ(std::memcmp(expressionRows.rows[3], row3, sizeof row3), 0);
    // The second block of expression rows starts at row 15 with item 326 and takes seven items a
    // row, so row 29 starts at 326 + 14 x 7 = 424 and its delete button is 430.
    EXPECT_EQ(expressionRows.rows[15][kExpressionIntensity1], 326);
    EXPECT_EQ(expressionRows.rows[29][kExpressionDelete], 326 + 7 * 14 + 6);
    // The radio items jump between the same two indices, from 227 to 311, and the entry after the
    // thirtieth is 0.
    EXPECT_EQ(currentShapeRadios.items[14], 227);
    EXPECT_EQ(currentShapeRadios.items[15], 311);
    EXPECT_EQ(currentShapeRadios.items[30], 0);
}

TEST_F(MixerRecordsTest, NewInstanceIsAttachedCompleteOrNotAtAll)
{
    zrsim::Element& ref = mixertest::addMesh("ref");
    Mixer m = mixertest::openMixer(ref, 0);
    ASSERT_NE(m.instance, nullptr);
    void* attached = nullptr;
    // The record is read back through the host, as later callbacks get it, and must be the very
    // pointer that the creation returned.
    ASSERT_EQ(SAA_customContextGetInstanceData(m.handle, &attached), 0);
    EXPECT_EQ(attached, m.instance);
    SceneHandle current;
    ASSERT_EQ(SAA_sceneGetCurrent(&current), 0);
    EXPECT_EQ(std::memcmp(&current, &m.instance->scene, sizeof current), 0) << "the scene is filled before the attach";
    ASSERT_NE(m.instance->expressions, nullptr);
    // Closing here matters for the end of the test: the count of live blocks can be 0 there only
    // if this first instance has been freed too.
    mixertest::closeMixer(m);

    // The failure is placed on the attach, when the record already exists but the context does not
    // hold it yet. The creation must then free the record itself, since nothing else could reach
    // it.
    zrsim::failCall("SAA_customContextSetInstanceData", 1, 7);
    Mixer refused = mixertest::openMixer(ref, 0);
    EXPECT_EQ(refused.instance, nullptr);
    EXPECT_EQ(refused.context->instanceData, nullptr);
    EXPECT_EQ(zrsim::liveBlocks(), 0) << "a failed attach frees the record";
}

TEST_F(MixerRecordsTest, NewInstanceGivesNoneOnEveryFailureWithoutAMessage)
{
    Mixer m;
    // Setup stops at an open context without an instance, so that the creation itself takes place
    // in run, under the injected failures.
    auto setup = [&] {
        zrsim::Element& ref = mixertest::addMesh("ref");
        zrsim::ApplyOptions options;
        options.results = {{{ref.chapter, ref.id}}};
        m.context = &zrsim::openContext(mixertest::mixerEffect(), options);
        m.handle = zrsim::handleOfContext(*m.context);
    };
    auto run = [&] {
        m.instance = newBlendInstance(m.handle);
        // The creation reports failure by a null pointer alone. The test turns that into
        // kMixerFailed to give the sweeps a status to judge, and checks on each run that no
        // message was logged.
        HostStatus st = m.instance ? 0 : kMixerFailed;
        EXPECT_TRUE(zrsim::statusLog().empty());
        return mixertest::closeMixer(m, st);
    };
    zrtest::sweepHostCalls(setup, run, zrtest::expectStatus(kMixerFailed));
    zrtest::sweepAllocations(setup, run, zrtest::expectStatus(kMixerFailed));
}

TEST_F(MixerRecordsTest, PrepareKeepsAShapeCountAboveTheRecordsOutOfTheInstance)
{
    zrsim::Element& ref = mixertest::addMesh("ref");
    // The mesh carries three shapes while the instance was initialised for two. Storing 3 would
    // let later loops over shapeCount run past the records, so the count has to be compared before
    // it is stored.
    mixertest::giveShapes(ref, {{{0.0f, 1.0f}}, {}, {}});
    Mixer m = mixertest::openMixer(ref, 2);
    ASSERT_NE(m.instance, nullptr);
    ASSERT_EQ(initBlendInstance(m.instance, 2), 0);
    EXPECT_EQ(prepareShapeAnimation(m.instance), kMixerRefused);
    EXPECT_TRUE(zrtest::statusShown("Bad Result", kStatusError));
    EXPECT_EQ(m.instance->shapeCount, 0) << "only a count that fits the records is stored";
    // The refusal comes before the first weight curve is fetched, so no curve is written to a
    // record either.
    EXPECT_EQ(zrsim::countCalls("SAA_modelFcurveGetShapeWeights"), 0u);
    mixertest::closeMixer(m);
}

TEST_F(MixerRecordsTest, PrepareSetsShapeAnimationAndFetchesEveryWeightCurve)
{
    zrsim::Element& ref = mixertest::addMesh("ref");
    mixertest::giveShapes(ref, {{{0.0f, 1.0f}}, {}});
    Mixer m = mixertest::preparedMixer(ref);
    ASSERT_NE(m.instance, nullptr);
    EXPECT_EQ(m.instance->shapeCount, 2);
    EXPECT_EQ(ref.shapeAnimMode, 1);
    EXPECT_EQ(ref.shapeInterpolation, 2);
    // Entry 1 of the handle array belongs to the second shape; its third word must be the id of
    // that shape's curve in the simulated scene, which shows that curves are not mixed up between
    // shapes.
    EXPECT_EQ(m.instance->shapes[1].weightCurve.words[2], ref.shapes[1].weightCurve);
    EXPECT_EQ(m.instance->currentShape, 1);
    EXPECT_EQ(m.instance->mode, 1);
    // The last expression slot must already hold an empty string and not a null pointer, as the
    // name is compared and written as text.
    EXPECT_STREQ(m.instance->expressions[29].name, "");
    mixertest::closeMixer(m);

    // A mesh without any shapes is refused as well, but with its own message instead of "Bad
    // Result".
    zrsim::Element& bare = mixertest::addMesh("bare");
    Mixer none = mixertest::openMixer(bare, 1);
    ASSERT_EQ(initBlendInstance(none.instance, 1), 0);
    EXPECT_EQ(prepareShapeAnimation(none.instance), kMixerRefused);
    EXPECT_TRUE(zrtest::statusShown("No valid basic shapes selected", kStatusError));
    mixertest::closeMixer(none);
}

TEST_F(MixerRecordsTest, ShapeRecordsAreNamedAfterTheirModelOrTheirIndex)
{
    zrsim::Element& ref = mixertest::addMesh("Face_ref");
    Mixer m = mixertest::openMixer(ref, 3);
    ASSERT_EQ(initBlendInstance(m.instance, 3), 0);
    // With a model the record takes the model's name. With null it takes "shape" and the index
    // passed, so index 2 gives "shape2".
    ASSERT_EQ(nameShapeChannel(m.instance, &m.instance->reference, &m.instance->shapes[0], 0), 0);
    ASSERT_EQ(nameShapeChannel(m.instance, nullptr, &m.instance->shapes[2], 2), 0);
    EXPECT_STREQ(m.instance->shapes[0].name, "Face_ref");
    EXPECT_STREQ(m.instance->shapes[2].name, "shape2");
    // prepareShapeAnimation, which stores the count, is not run here, so the test sets it by hand
    // to match the three records before closing.
    m.instance->shapeCount = 3;
    mixertest::closeMixer(m);
}

// Every operation of the records under failing host calls and allocations: "Bad Result" and 124,
// "Cannot alloc memory" and 124, and the few that give 95 without a message.
TEST_F(MixerRecordsTest, RecordOperationsFollowTheFailureConvention)
{
    Mixer m;
    auto setup = [&] {
        zrsim::Element& ref = mixertest::addMesh("ref");
        mixertest::giveShapes(ref, {{{0.0f, 1.0f}}, {}, {}});
        zrsim::addCamera(zrsim::currentScene(), "cam");
        m = mixertest::openMixer(ref, 3);
    };
    // Each step runs only if the one before gave 0, so the first failure is the status that
    // reaches closeMixer. The mixer is closed on every path, which keeps a failed run from leaving
    // its instance behind.
    auto run = [&] {
        HostStatus st = initBlendInstance(m.instance, 3);
        if (st == 0) st = prepareShapeAnimation(m.instance);
        if (st == 0) st = nameShapeChannel(m.instance, &m.instance->reference, &m.instance->shapes[0], 0);
        if (st == 0) st = nameShapeChannel(m.instance, nullptr, &m.instance->shapes[1], 1);
        if (st == 0) st = selectAndFrame(m.instance, &m.instance->reference);
        return mixertest::closeMixer(m, st);
    };
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(setup, run, mixertest::expectMixer({zrtest::ignoredCall("SAA_statusBarSet")}));
    EXPECT_EQ(counts.status, 0);
    // The camera list is the one allocation that gives 95 without a message.
    zrtest::sweepAllocations(setup, run, [](const zrtest::SweepRun& r) {
        // Both codes are accepted because the failing allocation may be any of several, but a run
        // that ends in kMixerRefused must also have shown its message.
        EXPECT_TRUE(r.status == kMixerRefused || r.status == kMixerFailed) << r.k;
        if (r.status == kMixerRefused) {
            EXPECT_TRUE(zrtest::statusShown("Cannot alloc memory", kStatusError)) << r.k;
        }
    });
}

}  // namespace
