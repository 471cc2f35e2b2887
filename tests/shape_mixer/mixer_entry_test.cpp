// The shape mixer as the host drives it: setup from the selection with its dialog, init, the
// reopened dialog, save and reload, and the refusals of setup and init.
#include "mixer_host_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using mixtest::addMesh;
using mixtest::applyMixer;
using zrsim::Context;
using zrsim::Element;
using zrsim::Value;

using MixerEntryTest = HostTest;

// The time, in seconds at 24 frames per second, of the frame that is current when setup runs.
// Setup's keys land there, and key times are compared with it to within 1e-6, since 1/24 has no
// exact binary value.
constexpr double kFrame1 = 1.0 / 24.0;

// Borrowed pointers to elements of the scene they were added to: they must not be used after that
// scene is reset.
struct ThreeMeshes {
    Element* ref;
    Element* box;
    Element* ball;
};

// Selection order matters: setup takes the first selected element as the reference and the others
// as its shapes, so box becomes shape 1 and ball shape 2. The camera is in the scene but not
// selected. The lifts 1.0 and 2.0 move only the vertices, so the three meshes share one topology
// and can serve as shapes of one another.
ThreeMeshes threeMeshes(zrsim::Scene& scene)
{
    zrsim::addCamera(scene, "cam1");
    ThreeMeshes m{&addMesh(scene, "Ref"), &addMesh(scene, "Box", 1.0), &addMesh(scene, "Ball", 2.0)};
    mixtest::select(scene, {m.ref, m.box, m.ball});
    return m;
}

TEST_F(MixerEntryTest, SetupMakesTheSelectedModelsShapesOfTheReference)
{
    ThreeMeshes m = threeMeshes(scene());
    // Starts at a value other than 0, so that a status left unwritten by setup fails the check
    // below.
    HostStatus status = -1;
    Context* ctx = applyMixer(&status);
    ASSERT_EQ(status, 0) << zrtest::statusDump();
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_BlendDeck.v3, Module: Motion, Version: 3.00", 1));
    EXPECT_TRUE(zrtest::statusShown("Model Ref is the reference model", 1));
    ASSERT_EQ(m.ref->shapes.size(), 3u);
    // Shape 0 keeps one key of 1.0 at the current frame; the new shapes' curves start empty and
    // hold only the dialog's temporary keys.
    std::vector<zrsim::Key> base = mixtest::weightKeys(scene(), *m.ref, 0);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_NEAR(base[0].time, kFrame1, 1e-6);
    EXPECT_EQ(base[0].value, 1.0f);
    // The dialog's rows leave out the reference: row r stands for shape r + 1, so row 0 is Box,
    // shape 1, and row 1 is Ball, shape 2.
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(0)), "Box");
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(1)), "Ball");
    ASSERT_EQ(ctx->results.size(), 1u);
    EXPECT_EQ(ctx->results[0][0].id, m.ref->id);

    // Closing with OK keeps nothing that was not committed: the curves of shapes 1 and 2 go back
    // to their empty backups.
    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0);
    EXPECT_TRUE(mixtest::weightKeys(scene(), *m.ref, 1).empty());
    EXPECT_TRUE(mixtest::weightKeys(scene(), *m.ref, 2).empty());
    EXPECT_EQ(mixtest::weightKeys(scene(), *m.ref, 0).size(), 1u);
}

TEST_F(MixerEntryTest, SetupDialogEnablesItsRowsByShapesAndMode)
{
    threeMeshes(scene());
    HostStatus status = -1;
    Context* ctx = applyMixer(&status);
    ASSERT_EQ(status, 0) << zrtest::statusDump();
    // Three shapes less the reference give two live rows, 0 and 1; row 2 is the first without a
    // shape behind it, and is checked below as the other side of that border.
    for (int32_t r = 0; r < 2; ++r) {
        EXPECT_TRUE(mixtest::itemEnabled(*ctx, mixtest::weightItem(r))) << r;
        EXPECT_TRUE(mixtest::itemEnabled(*ctx, mixtest::radioItem(r))) << r;
        EXPECT_FALSE(mixtest::itemEnabled(*ctx, mixtest::setKeyItem(r))) << "mode 1 commits through item 94 only";
    }
    EXPECT_FALSE(mixtest::itemEnabled(*ctx, mixtest::weightItem(2)));
    EXPECT_FALSE(mixtest::itemEnabled(*ctx, mixtest::radioItem(2)));
    for (int32_t item : {96, 97, 98}) EXPECT_FALSE(mixtest::itemEnabled(*ctx, item)) << item;
    EXPECT_TRUE(mixtest::itemEnabled(*ctx, 231));
    EXPECT_TRUE(mixtest::itemEnabled(*ctx, 435));
    // No expression exists yet, so slot 0 offers to create one and has nothing to delete.
    EXPECT_TRUE(mixtest::itemEnabled(*ctx, mixtest::createItem(0)));
    EXPECT_FALSE(mixtest::itemEnabled(*ctx, mixtest::deleteItem(0)));
    // The first page shows rows 0 to 14 of every table.
    EXPECT_TRUE(mixtest::itemVisible(*ctx, mixtest::weightItem(0)));
    EXPECT_FALSE(mixtest::itemVisible(*ctx, mixtest::weightItem(15)));
    EXPECT_FALSE(mixtest::itemVisible(*ctx, mixtest::createItem(15)));
    EXPECT_FALSE(mixtest::itemVisible(*ctx, mixtest::radioItem(29)));
}

TEST_F(MixerEntryTest, PageToggleShowsOneHalfOfEveryTable)
{
    threeMeshes(scene());
    HostStatus status = -1;
    Context* ctx = applyMixer(&status);
    ASSERT_EQ(status, 0) << zrtest::statusDump();
    // State 0 of item 233 turns to the second page, rows 15 to 29, and state 1 turns back. The
    // loops take the end rows of both pages, 0 and 14 against 15 and 29, where a split that is off
    // by one would show, and they sample the shape, expression and radio tables.
    ASSERT_EQ(zrsim::setItem(*ctx, 233, Value::ofState(0)), 0);
    for (int32_t r : {0, 14}) {
        EXPECT_FALSE(mixtest::itemVisible(*ctx, mixtest::weightItem(r)));
        EXPECT_FALSE(mixtest::itemVisible(*ctx, mixtest::deleteItem(r)));
        EXPECT_FALSE(mixtest::itemVisible(*ctx, mixtest::radioItem(r)));
    }
    for (int32_t r : {15, 29}) {
        EXPECT_TRUE(mixtest::itemVisible(*ctx, mixtest::setKeyItem(r)));
        EXPECT_TRUE(mixtest::itemVisible(*ctx, mixtest::intensityItem(r, 2)));
        EXPECT_TRUE(mixtest::itemVisible(*ctx, mixtest::radioItem(r)));
    }
    ASSERT_EQ(zrsim::setItem(*ctx, 233, Value::ofState(1)), 0);
    EXPECT_TRUE(mixtest::itemVisible(*ctx, mixtest::weightItem(0)));
    EXPECT_FALSE(mixtest::itemVisible(*ctx, mixtest::weightItem(15)));
}

TEST_F(MixerEntryTest, ANonMeshReferenceShowsTheNormalsToggleOffAndDisabled)
{
    // A patch is accepted as the reference, so setup still ends with status 0; what differs from a
    // polygon mesh is that item 231 can be neither on nor used.
    zrsim::Element& ref = zrsim::addModel(scene(), "Patch", kModelPatch);
    zrsim::setVertices(ref, {{0, 0, 0}, {1, 0, 0}});
    mixtest::select(scene(), {&ref});
    HostStatus status = -1;
    Context* ctx = applyMixer(&status);
    ASSERT_EQ(status, 0) << zrtest::statusDump();
    EXPECT_FALSE(mixtest::itemEnabled(*ctx, 231));
    EXPECT_EQ(mixtest::itemFloat(*ctx, 231), 0.0f);
}

TEST_F(MixerEntryTest, BindingsRegisterEveryRowItemInTableOrder)
{
    threeMeshes(scene());
    uint64_t mark = zrsim::hostCallCount();
    HostStatus status = -1;
    Context* ctx = applyMixer(&status);
    ASSERT_EQ(status, 0) << zrtest::statusDump();

    std::vector<int32_t> expected;
    // Pushes one column of the shape table, row by row. Column 3 is the name, which gets no
    // callback, so the calls below ask for 0 to 2 and then 4. Passing weightItem to slotItem would
    // not compile: its second parameter has a default, but that does not make it fit a pointer to
    // a function of one argument.
    auto shapeColumn = [&](int32_t c) { for (int32_t r = 0; r < 30; ++r) expected.push_back(mixtest::weightItem(r) + c); };
    auto slotItem = [&](int32_t (*item)(int32_t)) { for (int32_t k = 0; k < 30; ++k) expected.push_back(item(k)); };
    for (int32_t c = 0; c < 3; ++c) shapeColumn(c);
    // The column is the outer loop, so all thirty slots of column 0 come before the first item of
    // column 1: 99, 106, 113 and so on, not 99, 100, 101.
    for (int32_t c = 0; c < 3; ++c) for (int32_t k = 0; k < 30; ++k) expected.push_back(mixtest::intensityItem(k, c));
    shapeColumn(4);
    slotItem(mixtest::setKeysItem);
    slotItem(mixtest::createItem);
    slotItem(mixtest::deleteItem);
    expected.insert(expected.end(), {93, 94});
    slotItem(mixtest::radioItem);
    expected.insert(expected.end(), {7, 96, 97, 98, 231, 1, 2, 233, 234, 435});
    // Checks the expectation itself before it is used: 90 weight items, 90 intensities, 30 set-key
    // items, 90 slot buttons, 2 single items, 30 radio items and 10 more single items make 342.
    ASSERT_EQ(expected.size(), 342u);

    // Collects the item numbers in the order of their registration from the records after the
    // mark, so a duplicate or a changed order makes the comparison fail just as a missing item
    // does. The detail text of this call has to start with the item number, or stoi throws.
    auto registered = [&](uint64_t from) {
        std::vector<int32_t> items;
        const auto& log = zrsim::callLog();
        for (const zrsim::CallRecord& r : log)
            if (r.seq > from && r.name == "SAA_dialogitemAddCallback") items.push_back(std::stoi(r.detail));
        return items;
    };
    EXPECT_EQ(registered(mark), expected);

    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0);
    // Moves the mark past setup's own registrations. From the first mark the list would hold both
    // rounds, 684 items, and could not equal the expected 342.
    uint64_t editMark = zrsim::callLog().back().seq;
    ASSERT_EQ(zrsim::edit(*ctx), 0) << zrtest::statusDump();
    EXPECT_EQ(registered(editMark), expected);
}

TEST_F(MixerEntryTest, ReferenceAloneBecomesShapeZeroWithNoRowEnabled)
{
    Element& ref = addMesh(scene(), "Ref");
    mixtest::select(scene(), {&ref});
    HostStatus status = -1;
    Context* ctx = applyMixer(&status);
    ASSERT_EQ(status, 0) << zrtest::statusDump();
    // Setup does not need a second model: the reference still gets shape 0 with its key of 1.0. As
    // rows begin at shape 1, even row 0 stays disabled.
    ASSERT_EQ(ref.shapes.size(), 1u);
    std::vector<zrsim::Key> keys = mixtest::weightKeys(scene(), ref, 0);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].value, 1.0f);
    for (int32_t r : {0, 1, 29}) EXPECT_FALSE(mixtest::itemEnabled(*ctx, mixtest::weightItem(r))) << r;

    // Cancel in the setup dialog resets the weights and leaves the dialog up; closing it then
    // runs cleanup, which leaves the shape and its key.
    ASSERT_EQ(zrsim::pressItem(*ctx, 2), 0);
    EXPECT_NE(zrsim::openDialog(*ctx), nullptr);
    ASSERT_EQ(zrsim::closeDialog(*ctx, false), 0);
    EXPECT_TRUE(ctx->cleanedUp);
    EXPECT_EQ(ref.shapes.size(), 1u);
    EXPECT_EQ(mixtest::weightKeys(scene(), ref, 0).size(), 1u);
}

TEST_F(MixerEntryTest, SetupCancelSetsEveryWeightToZeroAndKeepsTheDialog)
{
    ThreeMeshes m = threeMeshes(scene());
    HostStatus status = -1;
    Context* ctx = applyMixer(&status);
    ASSERT_EQ(status, 0) << zrtest::statusDump();
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0), Value::ofFloat(0.75f)), 0);
    // A weight entered in row 0 reaches the curve of shape 1 at once, before anything is
    // committed. The reset therefore has to change two places, the dialog item and the curve, and
    // each is read separately below.
    EXPECT_NEAR(mixtest::weightAt(scene(), *m.ref, 1, kFrame1), 0.75f, 1e-6);
    ASSERT_EQ(zrsim::pressItem(*ctx, 2), 0);
    EXPECT_EQ(mixtest::itemFloat(*ctx, mixtest::weightItem(0)), 0.0f);
    EXPECT_NEAR(mixtest::weightAt(scene(), *m.ref, 1, kFrame1), 0.0f, 1e-6);
    EXPECT_NE(zrsim::openDialog(*ctx), nullptr);

    // The host's cancel then runs cleanup, which undoes nothing: the added shapes stay, each with
    // its temporary key at 0.0 on the current frame.
    ASSERT_EQ(zrsim::closeDialog(*ctx, false), 0) << zrtest::statusDump();
    EXPECT_TRUE(ctx->cleanedUp);
    ASSERT_EQ(m.ref->shapes.size(), 3u);
    for (int32_t shape : {1, 2}) {
        std::vector<zrsim::Key> keys = mixtest::weightKeys(scene(), *m.ref, shape);
        ASSERT_EQ(keys.size(), 1u) << shape;
        EXPECT_NEAR(keys[0].time, kFrame1, 1e-6) << shape;
        EXPECT_EQ(keys[0].value, 0.0f) << shape;
    }
}

TEST_F(MixerEntryTest, ExistingShapesStayAndTheNewOnesFollowThem)
{
    Element& ref = addMesh(scene(), "Ref");
    // Shapes 0 to 2 exist before the effect is applied. Setup adds none for the reference this
    // time, so Box becomes shape 3, shown in row 2, and the total is 3 + 1 = 4.
    mixtest::giveShapes(scene(), ref, 3);
    Element& box = addMesh(scene(), "Box", 1.0);
    mixtest::select(scene(), {&ref, &box});
    // Taken before setup touches the curves. Only the number of keys is compared at the end, not
    // their times or values.
    std::vector<zrsim::Key> before = mixtest::weightKeys(scene(), ref, 1);
    HostStatus status = -1;
    Context* ctx = applyMixer(&status);
    ASSERT_EQ(status, 0) << zrtest::statusDump();
    ASSERT_EQ(ref.shapes.size(), 4u);
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(0)), "shape1");
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(1)), "shape2");
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(2)), "Box");
    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0);
    // The earlier shapes keep their keys, apart from the 0.0 key the host gives them where the
    // new shape went in, which the add takes out again.
    EXPECT_EQ(mixtest::weightKeys(scene(), ref, 1).size(), before.size());
}

// One selection that setup turns down and how it reports that: the text and level of the status
// message, and the status handed back by the apply. A chapter of 0 stands for an empty selection.
struct RefusalCase {
    const char* name;
    int32_t chapter;        // of the first selected element
    const char* message;
    int32_t level;
    HostStatus status;
};

TEST_F(MixerEntryTest, SetupRefusesWhatCannotBeAReference)
{
    const RefusalCase cases[] = {
        {"nothing selected", 0, "Select model objects as arguments", 2, 124},
        {"a camera", kChapterCamera, "Selected element is not a model object", 3, 124},
        {"a light", kChapterLight, "Selected element is not a model object", 3, 124},
        {"a null", kChapterModel, "No valid model selected", 3, 124},
    };
    for (const RefusalCase& c : cases) {
        // Each case begins with a reset host, so that neither the scene nor the messages of an
        // earlier case can decide a later one. Elements from before the reset must not be used
        // after it, which is why scene() is asked for again in each case.
        zrsim::reset();
        Element* first = nullptr;
        if (c.chapter == kChapterCamera) first = &zrsim::addCamera(scene(), "cam");
        if (c.chapter == kChapterLight) first = &zrsim::addLight(scene(), "lamp");
        if (c.chapter == kChapterModel) first = &zrsim::addModel(scene(), "empty", kModelNull);
        if (first) mixtest::select(scene(), {first});
        // Starts at 0, the opposite of the tests that expect success, so that an unwritten status
        // cannot pass for the expected 124.
        HostStatus status = 0;
        Context* ctx = applyMixer(&status);
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_TRUE(zrtest::statusShown(c.message, c.level)) << c.name << "\n" << zrtest::statusDump();
        // A refused setup still has to run cleanup, although no dialog was ever confirmed or
        // cancelled by the host.
        EXPECT_TRUE(ctx->cleanedUp) << c.name;
        // A null belongs to the model chapter, so it passes the test that stops the camera and the
        // light and is refused for its model type instead. That path also reports "Bad Result",
        // and it must not have added a shape by then.
        if (first && first->chapter == kChapterModel) {
            EXPECT_TRUE(zrtest::statusShown("Bad Result", 3)) << c.name;
            EXPECT_TRUE(first->shapes.empty()) << c.name;
        }
    }
}

TEST_F(MixerEntryTest, RejectedModelsAreLeftOutWithoutEndingSetup)
{
    Element& ref = addMesh(scene(), "Ref");
    Element& cam = zrsim::addCamera(scene(), "cam1");
    // Small has the right model type but three vertices against the reference's four, so it fails
    // on the count alone.
    Element& small = zrsim::addModel(scene(), "Small", kModelPolygonMesh);
    zrsim::setVertices(small, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    small.polygons = {zrsim::Polygon{{0, 1, 2}}};
    Element& box = addMesh(scene(), "Box", 1.0);
    // The two rejected elements stand between the reference and Box. Box in row 0, with two shapes
    // in all, shows that a rejected element takes no shape number and that the models after it are
    // still considered.
    mixtest::select(scene(), {&ref, &cam, &small, &box});
    HostStatus status = -1;
    Context* ctx = applyMixer(&status);
    ASSERT_EQ(status, 0) << zrtest::statusDump();
    EXPECT_EQ(ref.shapes.size(), 2u);
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(0)), "Box");
    EXPECT_TRUE(zrtest::statusShown("cam1 does not match with the result model type: not considered", 2));
    EXPECT_TRUE(zrtest::statusShown("Small has wrong number of vertices: not considered", 2));
}

TEST_F(MixerEntryTest, InitAfterSetupOnlySwitchesAutoUpdateOffAndSaveOutsideState7DoesNothing)
{
    threeMeshes(scene());
    HostStatus status = -1;
    Context* ctx = applyMixer(&status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    // Set between the OK press and the closing of the dialog, so the names collected below are
    // those of init alone. The whole list is compared, so an extra host call fails the test as
    // surely as a missing one.
    uint64_t mark = zrsim::hostCallCount();
    ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0);
    EXPECT_EQ(ctx->autoUpdate, 0);
    std::vector<std::string> calls = zrsim::callNamesSince(mark);
    EXPECT_EQ(calls, (std::vector<std::string>{"SAA_customContextGetState", "SAA_customContextGetInstanceData",
                                               "SAA_cusOperatorSetAutoUpdate"}));
    mark = zrsim::hostCallCount();
    // In states 0 and 3 save returns 0; for state 0 the log shows that it stops after reading the
    // state and does not even ask for the instance data.
    EXPECT_EQ(zrsim::runEntry(*ctx, "save", 0), 0);
    EXPECT_EQ(zrsim::callNamesSince(mark), std::vector<std::string>{"SAA_customContextGetState"});
    EXPECT_EQ(zrsim::runEntry(*ctx, "save", 3), 0);
}

TEST_F(MixerEntryTest, UpdateRecomputesNormalsOnlyWhenAskedTo)
{
    threeMeshes(scene());
    HostStatus status = -1;
    Context* ctx = applyMixer(&status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0);
    ASSERT_TRUE(ctx->live);
    uint64_t mark = zrsim::hostCallCount();
    // A frame change makes the live context update. With the normals toggle off, the update
    // fetches its instance data and does nothing more.
    ASSERT_EQ(zrsim::goToFrame(5), 0);
    EXPECT_EQ(zrsim::callNamesSince(mark), std::vector<std::string>{"SAA_customContextGetInstanceData"});

    ASSERT_EQ(zrsim::edit(*ctx), 0) << zrtest::statusDump();
    ASSERT_EQ(zrsim::setItem(*ctx, 231, Value::ofState(1)), 0);
    // The count runs over the whole log, so 1 means that switching the toggle on recomputes the
    // normals at once, and also that setup and the update at frame 5 had not done so.
    EXPECT_EQ(zrsim::countCalls("SAA_meshComputeNormals"), 1u);
    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0);
    mark = zrsim::hostCallCount();
    ASSERT_EQ(zrsim::goToFrame(6), 0);
    EXPECT_EQ(zrsim::callNamesSince(mark),
              (std::vector<std::string>{"SAA_customContextGetInstanceData", "SAA_meshComputeNormals"}));
}

TEST_F(MixerEntryTest, EntryPointsWithoutAnInstanceReturn95)
{
    threeMeshes(scene());
    HostStatus status = -1;
    Context* ctx = applyMixer(&status);
    ASSERT_EQ(status, 0);
    // The record is detached only for these calls and put back at the end, so that the context is
    // not left without the data that setup gave it.
    void* record = ctx->instanceData;
    ctx->instanceData = nullptr;
    for (const char* phase : {"update", "edit"}) EXPECT_EQ(zrsim::runEntry(*ctx, phase), 95) << phase;
    EXPECT_EQ(zrsim::runEntry(*ctx, "init", 0), 95);
    // State 7 is needed to get save as far as the instance: in states 0 and 3 it returns 0 without
    // one.
    EXPECT_EQ(zrsim::runEntry(*ctx, "save", 7), 95);
    EXPECT_TRUE(zrtest::statusTexts().size() >= 2u);
    EXPECT_FALSE(zrtest::statusShown("Bad Result"));
    ctx->instanceData = record;
}

}  // namespace
