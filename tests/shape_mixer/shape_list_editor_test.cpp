// The shape list editor as the user drives it from the mixer dialog, and the shape records
// following the reference model's shapes when the dialog reopens.
#include "mixer_host_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using mixtest::addMesh;
using zrsim::Context;
using zrsim::Element;
using zrsim::Value;

using Entries = std::vector<std::string>;

// This button belongs to the mixer dialog and is pressed on ctx. The four items below belong to
// the popup it opens and are reached through the context passed to the popup's actions.
constexpr int32_t kEditorButton = 435;
constexpr int32_t kCandidates = 12;
constexpr int32_t kShapes = 14;
constexpr int32_t kFilter = 16;
constexpr int32_t kAdd = 19;

// Each test first builds its models, then calls mixerOver to get an open edit dialog, and only
// then runs the popup with runEditor, which needs the ctx that mixerOver stores. Results are left
// in members because the popup exists only while its button press is being handled.
class ShapeListEditorTest : public HostTest {
protected:
    Element* ref = nullptr;
    Context* ctx = nullptr;

    // The reference and the given shapes through setup, closed with OK, then the edit dialog.
    void mixerOver(const std::vector<const Element*>& shapes)
    {
        // The reference has to come first in the selection; the models after it become shapes 1, 2
        // and so on, in the given order. An empty list leaves a reference with shape 0 only.
        std::vector<const Element*> selection{ref};
        selection.insert(selection.end(), shapes.begin(), shapes.end());
        mixtest::select(scene(), selection);
        // A status that applyMixer never writes stays at -1 and fails the assertion below.
        HostStatus status = -1;
        ctx = mixtest::applyMixer(&status);
        ASSERT_EQ(status, 0) << zrtest::statusDump();
        ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
        ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0);
        ASSERT_EQ(zrsim::edit(*ctx), 0) << zrtest::statusDump();
        ASSERT_EQ(zrsim::setItem(*ctx, 233, Value::ofState(1)), 0);   // the first page, as the user turns to it
    }

    // The camera is present in every test, and none of the expected candidate lists contains it,
    // so each exact list comparison also shows that elements other than models are left out.
    void SetUp() override
    {
        HostTest::SetUp();
        zrsim::addCamera(scene(), "cam1");
        ref = &addMesh(scene(), "Ref");
    }

    // Runs the popup with the given actions; what the popup showed when they ended is kept.
    HostStatus runEditor(std::function<void(Context&)> actions)
    {
        zrsim::queuePopup(mixtest::kListEditor, [this, actions](Context& c) {
            shown = mixtest::listEntries(c, kCandidates);
            shapesShown = mixtest::listEntries(c, kShapes);
            if (actions) actions(c);
            shownAfter = mixtest::listEntries(c, kCandidates);
            shapesAfter = mixtest::listEntries(c, kShapes);
            addEnabled = mixtest::itemEnabled(c, kAdd);
        });
        return zrsim::pressItem(*ctx, kEditorButton);
    }

    Entries shown, shapesShown, shownAfter, shapesAfter;
    // Starts as true, so a test that expects a disabled button cannot pass when the popup never
    // opened.
    bool addEnabled = true;
};

// Tri has four vertices but a single polygon laid over them, so it is the polygons that keep it
// out of the list.
TEST_F(ShapeListEditorTest, ListsTheShapesAndTheModelsThatCouldBecomeOne)
{
    Element& box = addMesh(scene(), "Box", 1.0);
    addMesh(scene(), "Cone", 2.0);
    Element& other = zrsim::addModel(scene(), "Tri", kModelPolygonMesh);
    zrsim::setVertices(other, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
    other.polygons = {zrsim::Polygon{{0, 1, 2, 3}}};
    mixerOver({&box});
    // Drops what setup and reopening reported, so the message check at the end sees only what
    // filling the popup's lists produced.
    zrsim::clearStatusLog();
    ASSERT_EQ(runEditor([](Context& c) { EXPECT_FALSE(mixtest::itemEnabled(c, 20)); }), 0) << zrtest::statusDump();
    // Shape 0 is listed under the reference's own name. Box is in this list as shape 1 and also
    // among the candidates: being a shape already does not exclude a model.
    EXPECT_EQ(shapesShown, (Entries{"Ref", "Box"}));
    // The reference is left out, and so is the mesh whose polygons differ; no warning says why.
    EXPECT_EQ(shown, (Entries{"Box", "Cone"}));
    EXPECT_FALSE(addEnabled);
    EXPECT_FALSE(zrtest::statusShown("Mesh Tri has wrong number of polygons: not considered"));
}

TEST_F(ShapeListEditorTest, AddingTheMiddleCandidateShiftsTheLaterOneAndListsTheShapeLast)
{
    addMesh(scene(), "A", 1.0);
    addMesh(scene(), "B", 2.0);
    addMesh(scene(), "C", 3.0);
    mixerOver({});
    ASSERT_EQ(runEditor([](Context& c) {
                  ASSERT_EQ(zrsim::selectEntries(c, kCandidates, {1}), 0);
                  EXPECT_TRUE(mixtest::itemEnabled(c, kAdd));
                  ASSERT_EQ(zrsim::pressItem(c, kAdd), 0);
                  // The former index 2 is index 1 now: adding it again adds C.
                  ASSERT_EQ(zrsim::selectEntries(c, kCandidates, {1}), 0);
                  ASSERT_EQ(zrsim::pressItem(c, kAdd), 0);
              }),
              0)
        << zrtest::statusDump();
    // Trace: index 1 of A, B, C is B, and adding it leaves A, C; index 1 is then C, and adding
    // that leaves A. The shapes are appended in the order they were added.
    EXPECT_EQ(shown, (Entries{"A", "B", "C"}));
    EXPECT_EQ(shownAfter, (Entries{"A"}));
    EXPECT_EQ(shapesAfter, (Entries{"Ref", "B", "C"}));
    EXPECT_FALSE(addEnabled);
    // The new shapes get records named after their places, and weight curves without keys.
    ASSERT_EQ(ref->shapes.size(), 3u);
    // The popup lists the new shapes as B and C, but their records in the mixer dialog get default
    // names by place. Row 0 of the dialog stands for shape 1, since shape 0 has no row.
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(0)), "shape1");
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(1)), "shape2");
    EXPECT_TRUE(mixtest::weightKeys(scene(), *ref, 1).empty() ||
                mixtest::weightKeys(scene(), *ref, 1).size() == 1u);   // at most the dialog's key
    EXPECT_TRUE(mixtest::itemEnabled(*ctx, mixtest::weightItem(1)));
    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0);
    // After the dialog is closed even the one key tolerated above must be gone, since no key was
    // set by the user.
    EXPECT_TRUE(mixtest::weightKeys(scene(), *ref, 1).empty());
    EXPECT_TRUE(mixtest::weightKeys(scene(), *ref, 2).empty());
}

// The four samples are: nothing chosen, a candidate chosen, the list refilled by the filter, and
// an entry of the shape list chosen. Only a choice among the candidates enables the button, and a
// choice in the other list disables it again.
TEST_F(ShapeListEditorTest, TheAddButtonFollowsTheListChosenFrom)
{
    Element& box = addMesh(scene(), "Box", 1.0);
    addMesh(scene(), "Cone", 2.0);
    mixerOver({&box});
    std::vector<bool> states;
    ASSERT_EQ(runEditor([&](Context& c) {
                  states.push_back(mixtest::itemEnabled(c, kAdd));
                  ASSERT_EQ(zrsim::selectEntries(c, kCandidates, {1}), 0);
                  states.push_back(mixtest::itemEnabled(c, kAdd));
                  ASSERT_EQ(zrsim::choosePulldown(c, kFilter, 0), 0);   // a refill keeps the state
                  states.push_back(mixtest::itemEnabled(c, kAdd));
                  ASSERT_EQ(zrsim::selectEntries(c, kShapes, {0}), 0);
                  states.push_back(mixtest::itemEnabled(c, kAdd));
              }),
              0)
        << zrtest::statusDump();
    EXPECT_EQ(states, (std::vector<bool>{false, true, true, false}));
}

TEST_F(ShapeListEditorTest, TheColourFilterListsOnlyModelsOfThatWireColour)
{
    addMesh(scene(), "Red", 1.0, 2);
    addMesh(scene(), "Blue", 2.0, 5);
    addMesh(scene(), "Rose", 3.0, 2);
    mixerOver({});
    // Entry 3 of the pulldown selects the meshes made with colour 2, so the entry is one above the
    // colour number here. Red and Rose keep their order and Blue, made with colour 5, drops out.
    ASSERT_EQ(runEditor([](Context& c) { ASSERT_EQ(zrsim::choosePulldown(c, kFilter, 3), 0); }), 0);
    EXPECT_EQ(shown, (Entries{"Red", "Blue", "Rose"}));
    EXPECT_EQ(shownAfter, (Entries{"Red", "Rose"}));
}

// The name has 64 characters and is cut to 49 in both lists. Adding still works, which means the
// chosen model need not be identified by its shortened text.
TEST_F(ShapeListEditorTest, LongNamesAreListedByTheirFirst49Characters)
{
    const std::string longName(60, 'x');
    addMesh(scene(), longName + "tail", 1.0);
    mixerOver({});
    ASSERT_EQ(runEditor([](Context& c) {
                  ASSERT_EQ(zrsim::selectEntries(c, kCandidates, {0}), 0);
                  ASSERT_EQ(zrsim::pressItem(c, kAdd), 0);
              }),
              0);
    EXPECT_EQ(shown, (Entries{std::string(49, 'x')}));
    EXPECT_EQ(shapesAfter, (Entries{"Ref", std::string(49, 'x')}));
}

TEST_F(ShapeListEditorTest, OnlyTheReferenceGivesAnEmptyCandidateList)
{
    mixerOver({});
    ASSERT_EQ(runEditor(nullptr), 0);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(addEnabled);
    // Setup over the reference alone has already given it shape 0, and opening the popup without
    // choosing anything adds nothing to it.
    EXPECT_EQ(ref->shapes.size(), 1u);
}

TEST_F(ShapeListEditorTest, ShapesDeletedOutsideTheEffectLoseTheirRecordsAndDefaultNamesFollow)
{
    mixtest::giveShapes(scene(), *ref, 4);   // shapes 0 to 3: shape1, shape2, shape3
    Element& box = addMesh(scene(), "Box", 1.0);
    mixerOver({&box});                      // Box is shape 4
    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, false), 0);
    // The shape goes while the dialog is closed. Shapes 3 and 4 move down to 2 and 3, so row 1,
    // which stood for the deleted shape, now shows the former shape3 under the name shape2. Box
    // moves up one row and keeps its name, because only default names follow the place, and row 3
    // has no shape left.
    ASSERT_TRUE(zrsim::removeShape(scene(), *ref, 2));
    ASSERT_EQ(zrsim::edit(*ctx), 0) << zrtest::statusDump();
    ASSERT_EQ(zrsim::setItem(*ctx, 233, Value::ofState(1)), 0);
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(0)), "shape1");
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(1)), "shape2");
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(2)), "Box");
    EXPECT_FALSE(mixtest::itemEnabled(*ctx, mixtest::weightItem(3)));
}

TEST_F(ShapeListEditorTest, TwoShapesAddedInThePopupAreNamedAfterTheirCurvesAndKeyless)
{
    mixtest::giveShapes(scene(), *ref, 4);
    addMesh(scene(), "A", 1.0);
    addMesh(scene(), "B", 2.0);
    mixerOver({});
    ASSERT_EQ(runEditor([](Context& c) {
                  for (int i = 0; i < 2; ++i) {
                      // Index 0 is right both times: adding A removes it from the candidates and B
                      // takes its place.
                      ASSERT_EQ(zrsim::selectEntries(c, kCandidates, {0}), 0);
                      ASSERT_EQ(zrsim::pressItem(c, kAdd), 0);
                  }
              }),
              0)
        << zrtest::statusDump();
    ASSERT_EQ(ref->shapes.size(), 6u);
    // The reference already had shapes 0 to 3, so the added ones are shapes 4 and 5, shown in rows
    // 3 and 4.
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(3)), "shape4");
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(4)), "shape5");
    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0);
    EXPECT_TRUE(mixtest::weightKeys(scene(), *ref, 4).empty());
    EXPECT_TRUE(mixtest::weightKeys(scene(), *ref, 5).empty());
}

TEST_F(ShapeListEditorTest, AModelWithoutShapesFailsTheReopening)
{
    Element& box = addMesh(scene(), "Box", 1.0);
    mixerOver({&box});
    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0);
    // Removed from the back, so index 0 is still the right one for the second call.
    ASSERT_TRUE(zrsim::removeShape(scene(), *ref, 1));
    ASSERT_TRUE(zrsim::removeShape(scene(), *ref, 0));
    zrsim::clearStatusLog();
    EXPECT_EQ(zrsim::edit(*ctx), 124);
    ASSERT_FALSE(zrsim::statusLog().empty());
    // The specific reason must be reported first, before the general "Bad Result". The assertion
    // above is needed because front() on an empty log is undefined.
    EXPECT_EQ(zrsim::statusLog().front().text, "All shapes have been removed");
    EXPECT_TRUE(zrtest::statusShown("Bad Result", 3));
}

TEST_F(ShapeListEditorTest, AFailedReopeningLeavesButtonsThatChangeNothing)
{
    Element& box = addMesh(scene(), "Box", 1.0);
    Element& ball = addMesh(scene(), "Ball", 2.0);
    mixerOver({&box, &ball});
    // Box gets a weight of 0.5 and its key is set; Ball's 0.25 is only typed in. This difference
    // decides which of the two still has a key after the dialog's keys are closed.
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0), Value::ofFloat(0.5f)), 0);
    ASSERT_EQ(zrsim::pressItem(*ctx, mixtest::setKeyItem(0)), 0);
    ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(1), Value::ofFloat(0.25f)), 0);
    // The popup closes, then framing the reference fails: the dialog stays up with no key open.
    zrsim::failCall("SAA_selectlistSetElements", 1, 7);
    EXPECT_EQ(runEditor(nullptr), 124);
    zrsim::clearFaults();
    std::vector<zrsim::Key> box1 = mixtest::weightKeys(scene(), *ref, 1);
    std::vector<zrsim::Key> ball1 = mixtest::weightKeys(scene(), *ref, 2);
    ASSERT_EQ(box1.size(), 1u);
    EXPECT_TRUE(ball1.empty()) << "closing before the popup took back Ball's uncommitted key";
    int32_t frame = scene().play.current;
    // From here on the inputs would normally edit a weight, move the frame or step through keys.
    // They must all return 0 and leave the curves and the play frame as they were; in particular
    // 0.9 must not reach Box's key.
    EXPECT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0), Value::ofFloat(0.9f)), 0);
    EXPECT_EQ(zrsim::setItem(*ctx, 7, Value::ofInt(12)), 0);
    for (int32_t item : {96, 97, 98, mixtest::setKeyItem(0), 94, 93, 1, 2})
        EXPECT_EQ(zrsim::pressItem(*ctx, item), 0) << item;
    EXPECT_EQ(scene().play.current, frame);
    std::vector<zrsim::Key> box2 = mixtest::weightKeys(scene(), *ref, 1);
    ASSERT_EQ(box2.size(), 1u);
    EXPECT_EQ(box2[0].value, box1[0].value);
    EXPECT_EQ(box2[0].time, box1[0].time);
    EXPECT_TRUE(mixtest::weightKeys(scene(), *ref, 2).empty());
}

}  // namespace
