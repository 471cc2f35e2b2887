// The pivot switcher's life: setup above a hierarchy, the dialog, init, teardown by cleanup or
// cancel, save and reload in each mode, and what every entry point and callback does when a host
// call or an allocation fails.
#include "pivot_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using pivottest::PivotScene;
using zrsim::Context;
using zrsim::Element;
using zrsim::Value;

zrsim::ElementRef refOf(const Element& e) { return {e.chapter, e.id}; }

class PivotDriftTest : public HostTest {
protected:
    size_t pairsOn(const Element& root)
    {
        size_t n = 0;
        for (const zrsim::Relation& r : scene().relations)
            if (r.bId == root.id && r.bChapter == root.chapter) ++n;
        return n;
    }
    std::vector<std::string> entries(Context& ctx)
    {
        zrsim::Dialog* d = zrsim::openDialog(ctx);
        return d ? d->lists[pivottest::kItemList].entries : std::vector<std::string>{};
    }
};

TEST_F(PivotDriftTest, SetupPutsANamedRootAboveTheHierarchyAndListsTheCandidates)
{
    PivotScene s = pivottest::buildPivotScene(8);
    const zrsim::Mat4 top0 = pivottest::worldAt(*s.top, 0);
    HostStatus st = 1;
    Context& ctx = pivottest::applyPivot(s, &st);
    ASSERT_EQ(st, 0) << zrtest::statusDump();
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_PivotDrift, Module: Motion, Version: 2.00", kStatusInformation));
    Element* root = pivottest::findRoot(scene());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->modelType, kModelNull);
    EXPECT_EQ(root->parent, 0);
    EXPECT_EQ(s.top->parent, root->id);
    EXPECT_LT(pivottest::matrixDistance(pivottest::worldAt(*s.top, 0), top0), 1e-6);
    std::vector<std::string> list = entries(ctx);
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0], "0    centre0");
    EXPECT_EQ(list[7], "7    centre7");
    EXPECT_TRUE(zrsim::openDialog(ctx)->lists[pivottest::kItemList].selected[0]);
    ASSERT_EQ(scene().selection.size(), 1u);
    EXPECT_EQ(scene().selection[0].id, s.candidates[0]->id);
    EXPECT_EQ(pairsOn(*root), 0u);   // the ties come with init
}

TEST_F(PivotDriftTest, ARepeatedArgumentIsDroppedWithAWarning)
{
    PivotScene s = pivottest::buildPivotScene(2);
    HostStatus st = 1;
    Context& ctx = pivottest::applyPivot({s.candidates[0], s.candidates[1], s.candidates[0]}, s.top, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(zrtest::statusShown("Parent 3 has been already selected: not considered", kStatusWarning))
        << zrtest::statusDump();
    EXPECT_EQ(entries(ctx), (std::vector<std::string>{"0    centre0", "1    centre1"}));
}

TEST_F(PivotDriftTest, RefusesWhatItCannotRig)
{
    struct Case {
        const char* what;
        int32_t arguments;
        int32_t results;
        bool parented;
        const char* message;
        int32_t level;
    };
    const Case cases[] = {
        {"no argument", 0, 1, false, "No model selected", kStatusError},
        {"1001 arguments", 1001, 1, false, "Can not support so many arguments", kStatusError},
        {"no result", 2, 0, false, "One hierarchy must be selected", kStatusError},
        {"two results", 2, 2, false, "One hierarchy must be selected", kStatusError},
        {"a parented hierarchy", 2, 1, true, "Cannot replace the hierarchy father", kStatusWarning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        std::vector<Element*> arguments;
        for (int32_t i = 0; i < c.arguments; ++i) arguments.push_back(&zrsim::addModel(scene(), "c" + std::to_string(i)));
        Element& top = zrsim::addModel(scene(), "top");
        Element& other = zrsim::addModel(scene(), "other");
        if (c.parented) zrsim::setParent(scene(), top, &zrsim::addModel(scene(), "father"));
        zrsim::ApplyOptions o;
        o.argumentsGiven = true;
        for (Element* a : arguments) o.arguments.push_back(refOf(*a));
        o.results.assign(static_cast<size_t>(c.results), {refOf(top)});
        if (c.results == 2) o.results[1] = {refOf(other)};
        HostStatus st = 0;
        zrsim::apply(pivottest::effect(), o, &st);
        EXPECT_EQ(st, 95);
        EXPECT_TRUE(zrtest::statusShown(c.message, c.level)) << zrtest::statusDump();
        EXPECT_EQ(pivottest::findRoot(scene()), nullptr);
    }
}

TEST_F(PivotDriftTest, AThousandCandidatesAreAccepted)
{
    std::vector<Element*> arguments;
    for (int32_t i = 0; i < 1000; ++i) arguments.push_back(&zrsim::addModel(scene(), "c" + std::to_string(i)));
    HostStatus st = 1;
    Context& ctx = pivottest::applyPivot(arguments, &zrsim::addModel(scene(), "top"), &st);
    ASSERT_EQ(st, 0) << zrtest::statusDump();
    std::vector<std::string> list = entries(ctx);
    ASSERT_EQ(list.size(), 1000u);
    EXPECT_EQ(list[999], "999  c999");
}

TEST_F(PivotDriftTest, PlotGreysActiveOutAndSwitchesItOn)
{
    PivotScene s = pivottest::buildPivotScene(2);
    Context& ctx = pivottest::applyPivot(s);
    ASSERT_EQ(zrsim::setItem(ctx, pivottest::kItemActive, Value::ofState(0)), 0);
    ASSERT_EQ(zrsim::setItem(ctx, pivottest::kItemPlot, Value::ofState(1)), 0);
    EXPECT_EQ(zrsim::openDialog(ctx)->flags[pivottest::kItemActive].enabled, 0);
    EXPECT_EQ(ctx.values["Active"].state, 1);
    ASSERT_EQ(zrsim::setItem(ctx, pivottest::kItemPlot, Value::ofState(0)), 0);
    EXPECT_EQ(zrsim::openDialog(ctx)->flags[pivottest::kItemActive].enabled, 1);
    EXPECT_EQ(ctx.values["Active"].state, 1);   // left as it was
    ASSERT_EQ(zrsim::setItem(ctx, pivottest::kItemPlot, Value::ofState(1)), 0);
    EXPECT_EQ(zrsim::setItem(ctx, pivottest::kItemActive, Value::ofState(0)), 1);   // no user reaches it
    EXPECT_EQ(ctx.values["Active"].state, 1);
    ASSERT_EQ(zrsim::violations().size(), 1u);
    zrtest::cleanupAll();
    zrsim::reset();   // the refusal was the point
}

TEST_F(PivotDriftTest, ApplyBeforeInitOnlyPlacesTheRoot)
{
    PivotScene s = pivottest::buildPivotScene(5);
    const zrsim::Mat4 top0 = pivottest::worldAt(*s.top, 0);
    Context& ctx = pivottest::applyPivot(s);
    ASSERT_EQ(zrsim::setItem(ctx, pivottest::kItemPlot, Value::ofState(1)), 0);
    ASSERT_EQ(zrsim::setItem(ctx, pivottest::kItemIndex, Value::ofFloat(2.0f)), 0);
    uint64_t mark = zrsim::hostCallCount();
    ASSERT_EQ(zrsim::pressItem(ctx, pivottest::kItemApply), 0) << zrtest::statusDump();
    for (const std::string& call : zrsim::callNamesSince(mark)) {
        EXPECT_NE(call, "SAA_relationSetActive");
        EXPECT_NE(call, "SAA_updatelistEvalScene");
    }
    Element* root = pivottest::findRoot(scene());
    ASSERT_NE(root, nullptr);
    EXPECT_LT(pivottest::matrixDistance(pivottest::worldAt(*root, 0), pivottest::worldAt(*s.candidates[2], 0)), 1e-5);
    EXPECT_LT(pivottest::matrixDistance(pivottest::worldAt(*s.top, 0), top0), 1e-5);   // the hierarchy stays
    EXPECT_EQ(scene().selection[0].id, s.candidates[2]->id);
    ASSERT_EQ(zrsim::closeDialog(ctx, true), 0) << zrtest::statusDump();
    EXPECT_EQ(pivottest::positionTiesOn(scene(), s, *root), (std::vector<int16_t>{0, 0, 1, 0, 0}));
}

// The set-up dismantled by the dialog's cancel item: every later call finds nothing to work on.
TEST_F(PivotDriftTest, CancelInTheSetupDialogTakesTheRootAway)
{
    for (bool closeWithOk : {false, true}) {
        SCOPED_TRACE(closeWithOk ? "closed with OK" : "closed with Cancel");
        zrsim::reset();
        PivotScene s = pivottest::buildPivotScene(3);
        const zrsim::Mat4 top0 = pivottest::worldAt(*s.top, 0);
        Context& ctx = pivottest::applyPivot(s);
        ASSERT_EQ(zrsim::pressItem(ctx, pivottest::kItemCancel), 0);
        EXPECT_EQ(pivottest::findRoot(scene()), nullptr);
        EXPECT_EQ(s.top->parent, 0);
        EXPECT_LT(pivottest::matrixDistance(pivottest::worldAt(*s.top, 0), top0), 1e-6);
        uint64_t mark = zrsim::hostCallCount();
        EXPECT_EQ(zrsim::pressItem(ctx, pivottest::kItemApply), 0);
        EXPECT_EQ(zrsim::setItem(ctx, pivottest::kItemIndex, Value::ofFloat(1.0f)), 0);
        EXPECT_EQ(zrsim::setItem(ctx, pivottest::kItemPlot, Value::ofState(1)), 0);
        EXPECT_TRUE(zrsim::callNamesSince(mark).empty());
        EXPECT_EQ(zrsim::closeDialog(ctx, closeWithOk), closeWithOk ? 95 : 0);
        EXPECT_TRUE(ctx.cleanedUp);
        EXPECT_EQ(s.top->parent, 0);
    }
}

TEST_F(PivotDriftTest, CancellingTheDialogWithoutTheCancelItemLeavesTheRoot)
{
    PivotScene s = pivottest::buildPivotScene(3);
    Context& ctx = pivottest::applyPivot(s);
    ASSERT_EQ(zrsim::closeDialog(ctx, false), 0);
    Element* root = pivottest::findRoot(scene());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(s.top->parent, root->id);
}

TEST_F(PivotDriftTest, CleanupUndoesTheTiesAndPutsTheChildrenBackInTheirStartPose)
{
    PivotScene s = pivottest::buildPivotScene(3);
    const zrsim::Mat4 top0 = pivottest::worldAt(*s.top, 0);
    Context& ctx = pivottest::rigPivot(s, false, true);
    scene().selection = {refOf(*s.candidates[2])};
    ASSERT_EQ(zrsim::goToFrame(12), 0);
    Element* root = pivottest::findRoot(scene());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(pairsOn(*root), 9u);
    ASSERT_EQ(zrsim::removeInstance(ctx), 0);
    EXPECT_EQ(pairsOn(*root), 0u);
    EXPECT_TRUE(root->alive);
    EXPECT_EQ(s.top->parent, root->id);
    EXPECT_LT(pivottest::matrixDistance(pivottest::worldAt(*s.top, 40), top0), 1e-4);
}

// After a re-parenting the hierarchy's parent is not the root any more: neither teardown touches it.
TEST_F(PivotDriftTest, TeardownLeavesAHierarchyMovedToAnotherParentAlone)
{
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "cleanup");
        zrsim::reset();
        PivotScene s = pivottest::buildPivotScene(3);
        Element& other = zrsim::addModel(scene(), "other");
        Context& ctx = cancel ? pivottest::applyPivot(s) : pivottest::rigPivot(s, false, true);
        zrsim::setParent(scene(), *s.top, &other);
        if (cancel) {
            EXPECT_EQ(zrsim::pressItem(ctx, pivottest::kItemCancel), 0);
            EXPECT_EQ(zrsim::closeDialog(ctx, false), 0);
        } else {
            EXPECT_EQ(zrsim::removeInstance(ctx), 0);
        }
        Element* root = pivottest::findRoot(scene());
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(other.alive);
        EXPECT_EQ(s.top->parent, other.id);
        EXPECT_EQ(pairsOn(*root), cancel ? 0u : 9u);
    }
}

TEST_F(PivotDriftTest, InitRefusesAStateItHasNoRecordFor)
{
    PivotScene s = pivottest::buildPivotScene(2);
    Context& ctx = pivottest::rigPivot(s, false, true);
    uint64_t mark = zrsim::hostCallCount();
    EXPECT_EQ(zrsim::runEntry(ctx, "init", 5), 95);
    EXPECT_EQ(zrsim::callNamesSince(mark),
              (std::vector<std::string>{"SAA_errorSetFilter", "SAA_customContextGetState"}));
}

// Saved and loaded again: the rig comes back as the mode left it.
TEST_F(PivotDriftTest, AReloadedSceneResumesInEachMode)
{
    const std::string path = ::testing::TempDir() + "pivot_reload.json";
    struct Case {
        const char* what;
        bool plot, active;
        std::vector<int16_t> ties;
    };
    const Case cases[] = {
        {"neither", false, false, {0, 0, 0, 0}},
        {"Active", false, true, {0, 0, 0, 1}},
        {"Plot", true, true, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        PivotScene s = pivottest::buildPivotScene(4);
        const zrsim::Mat4 top0 = pivottest::worldAt(*s.top, 0);
        Context& ctx = pivottest::rigPivot(s, c.plot, c.active);
        if (c.plot) {
            ASSERT_EQ(pivottest::keyParent(ctx, {{10, 1.0f}, {20, 2.0f}}), 0);
        }
        scene().selection = {refOf(*s.candidates[3])};
        ASSERT_EQ(zrsim::goToFrame(25), 0);
        const zrsim::Mat4 top25 = pivottest::worldAt(*s.top, 25);
        // A plot rebuilt from the start frame starts from where the plot starts; any other rig
        // from where its ties put the hierarchy at the start frame.
        const zrsim::Mat4 topStart = c.plot ? top0 : pivottest::worldAt(*s.top, 0);
        const int32_t topId = s.top->id;
        std::vector<int32_t> candidateIds;
        for (Element* e : s.candidates) candidateIds.push_back(e->id);
        std::string error;
        ASSERT_TRUE(zrsim::saveSceneFile(path, &error)) << error;
        zrsim::clearStatusLog();
        ASSERT_TRUE(zrsim::loadSceneFile(path, &error)) << error;
        std::vector<Context*> live = zrsim::liveContexts();
        ASSERT_EQ(live.size(), 1u);
        EXPECT_NE(live[0], &ctx);
        Element* root = pivottest::findRoot(scene());
        ASSERT_NE(root, nullptr);
        s.top = zrsim::findElement(scene(), kChapterModel, topId);
        for (size_t i = 0; i < s.candidates.size(); ++i)
            s.candidates[i] = zrsim::findElement(scene(), kChapterModel, candidateIds[i]);
        ASSERT_NE(s.top, nullptr);
        EXPECT_EQ(pivottest::positionTiesOn(scene(), s, *root), c.ties);
        EXPECT_LT(pivottest::matrixDistance(pivottest::worldAt(*s.top, 25), top25), 1e-4);
        EXPECT_EQ(zrtest::statusShown("Recalculating position..."), c.plot) << zrtest::statusDump();
        // The loaded rig at the start frame is what cleanup puts back.
        ASSERT_EQ(zrsim::removeInstance(*live[0]), 0);
        EXPECT_LT(pivottest::matrixDistance(pivottest::worldAt(*s.top, 60), topStart), 1e-4);
    }
    std::remove(path.c_str());
}

// With neither mode on, updates leave the rig where it was; an apply that switches Plot on
// builds the plot back from the current frame, and the next update walks on from there.
TEST_F(PivotDriftTest, AnApplyThatReplotsLeavesTheRigAtItsFrame)
{
    PivotScene s = pivottest::buildPivotScene(3);
    const zrsim::Mat4 top0 = pivottest::worldAt(*s.top, 0);
    Context& ctx = pivottest::rigPivot(s, false, false);
    ASSERT_EQ(pivottest::keyParent(ctx, {{10, 1.0f}, {20, 2.0f}}), 0);
    ASSERT_EQ(zrsim::goToFrame(30), 0);
    ASSERT_EQ(zrsim::edit(ctx), 0);
    ASSERT_EQ(zrsim::setItem(ctx, pivottest::kItemPlot, Value::ofState(1)), 0);
    ASSERT_EQ(zrsim::pressItem(ctx, pivottest::kItemApply), 0) << zrtest::statusDump();
    ASSERT_EQ(zrsim::closeDialog(ctx, true), 0);
    uint64_t mark = zrsim::hostCallCount();
    ASSERT_EQ(zrsim::goToFrame(31), 0);
    size_t evaluations = 0;
    for (const std::string& call : zrsim::callNamesSince(mark))
        if (call == "SAA_updatelistEvalScene") ++evaluations;
    EXPECT_EQ(evaluations, 1u);
    // The plot was built back from where the hierarchy stood at frame 30, on the centre "Parent"
    // names there: one frame on, it has moved with that centre.
    zrsim::Mat4 inverse;
    ASSERT_TRUE(zrsim::invert(pivottest::worldAt(*s.candidates[2], 30), &inverse));
    const zrsim::Mat4 expected = zrsim::multiply(zrsim::multiply(top0, inverse), pivottest::worldAt(*s.candidates[2], 31));
    EXPECT_LT(pivottest::matrixDistance(pivottest::worldAt(*s.top, 31), expected), 1e-4);
}

// Plot switched on after the selection was followed across frames replots from the start frame;
// without a frame change it rebuilds the plot back and forth.
TEST_F(PivotDriftTest, PlotSwitchedOnReplotsFromTheStartOnceTheFrameHasChanged)
{
    for (bool frameChanged : {true, false}) {
        SCOPED_TRACE(frameChanged ? "frame changed" : "same frame");
        zrsim::reset();
        PivotScene s = pivottest::buildPivotScene(3);
        if (!frameChanged) scene().play.current = 5;
        Context& ctx = pivottest::rigPivot(s, false, true);
        if (frameChanged) {
            ASSERT_EQ(zrsim::goToFrame(5), 0);
        }
        ASSERT_EQ(zrsim::edit(ctx), 0);
        ASSERT_EQ(zrsim::setItem(ctx, pivottest::kItemPlot, Value::ofState(1)), 0);
        uint64_t mark = zrsim::hostCallCount();
        ASSERT_EQ(zrsim::pressItem(ctx, pivottest::kItemApply), 0);
        size_t evaluations = 0;
        for (const std::string& call : zrsim::callNamesSince(mark))
            if (call == "SAA_updatelistEvalScene") ++evaluations;
        // From the start: its reading, then frames 0 to 5. Rebuilt: 5 down to 0, then 0 up to 5.
        EXPECT_EQ(evaluations, frameChanged ? 7u : 12u);
        ASSERT_EQ(zrsim::closeDialog(ctx, true), 0);
        zrtest::cleanupAll();
    }
}

// A first init that fails half way through making the ties: cleanup still undoes every tie made.
TEST_F(PivotDriftTest, CleanupAfterAFailedInitUndoesTheTiesItMade)
{
    PivotScene s = pivottest::buildPivotScene(3);
    Context& ctx = pivottest::applyPivot(s);
    zrsim::failCall("SAA_relationCreate", 5, 41);   // the second candidate's 115
    EXPECT_EQ(zrsim::closeDialog(ctx, true), 41);
    EXPECT_TRUE(ctx.cleanedUp);
    Element* root = pivottest::findRoot(scene());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(pairsOn(*root), 0u);
    EXPECT_EQ(s.top->parent, root->id);
}

// ---------------------------------------------------------------------------------------------
// Failure sweeps over every entry point and callback.

// The calls a run makes on behalf of the update that a scene evaluation runs for the instance:
// that update's status stays with the host, so their failure is no failure of the run.
bool nestedUpdateCall(const std::string& call, size_t occurrence, size_t ownCalls)
{
    return (call == "SAA_errorSetFilter" || call == "SAA_customContextGetInstanceData") && occurrence > ownCalls;
}

struct SweepCase {
    const char* what;
    std::function<void(Context**)> setup;     // builds the scene and brings the instance to the run
    std::function<HostStatus(Context*)> run;
    std::vector<zrtest::SweepRule> rules;
    size_t ownFilterCalls;                    // calls of the entry itself before nested updates begin
    HostStatus allocationStatus;              // what a failed allocation gives (0: any)
    const char* lastOwnCall;                  // after its first occurrence, the curve callback's calls
    // Failures the curve library passes over on purpose, by call and occurrence.
    std::function<bool(const std::string&, size_t)> passedOver;
};

// The snapshot calls whose status the curve library does not look at.
bool snapshotIgnores(const std::string& call, size_t occurrence)
{
    return call == "SAA_fcurveGetActive" || call == "SAA_fcurveGetActivation" || call == "SAA_fcurveSetActive" ||
           (call == "SAA_elementIsValid" && occurrence == 2);
}

PivotScene sweepScene;

void rigWithKeys(Context** ctx, bool plot)
{
    sweepScene = pivottest::buildPivotScene(3);
    *ctx = &pivottest::rigPivot(sweepScene, plot, true);
    if (plot) pivottest::keyParent(**ctx, {{4, 1.0f}, {8, 2.0f}, {12, 0.0f}});
}

std::vector<SweepCase> sweepCases()
{
    using zrtest::failsWith;
    using zrtest::ignoredCall;
    // Selection following keys through the curve library, whose look for a key near the time is
    // not tested.
    const std::vector<zrtest::SweepRule> findNear = {
        ignoredCall("SAA_fcurveGetNbKeys"), ignoredCall("SAA_fcurveGetKeys"), ignoredCall("SAA_fcurveKeyGetTime"),
        ignoredCall("SAA_fcurveKeyDestroy")};
    return {
        {"setup", [](Context** c) { sweepScene = pivottest::buildPivotScene(3); (void)c; },
         [](Context*) {
             HostStatus st = 0;
             pivottest::applyPivot(sweepScene, &st);
             return st;
         },
         {failsWith("SAA_modelGetParent", 0)}, 1, 0, nullptr, nullptr},
        {"init", [](Context** c) { sweepScene = pivottest::buildPivotScene(3); *c = &pivottest::applyPivot(sweepScene); },
         [](Context* c) { return zrsim::closeDialog(*c, true); }, {}, 1, 0, nullptr, nullptr},
        {"plot update", [](Context** c) { rigWithKeys(c, true); zrsim::goToFrame(2); },
         [](Context*) { return zrsim::goToFrame(14); }, {}, 1, 0, nullptr, nullptr},
        {"active update",
         [](Context** c) { rigWithKeys(c, false); zrsim::currentScene().selection = {refOf(*sweepScene.candidates[2])}; },
         [](Context*) { return zrsim::goToFrame(6); }, findNear, 1, 95, "SAA_sceneSetPlayCtrlCurrentFrame",
         [](const std::string& call, size_t n) { return call == "SAA_elementGetChapter" || (call == "SAA_elementIsValid" && n == 1); }},
        {"edit", [](Context** c) { rigWithKeys(c, true); }, [](Context* c) { return zrsim::edit(*c); }, {}, 1, 70, nullptr,
         nullptr},
        {"apply with plot", [](Context** c) {
             rigWithKeys(c, false);
             zrsim::goToFrame(9);
             zrsim::edit(**c);
             zrsim::setItem(**c, pivottest::kItemPlot, Value::ofState(1));
         },
         [](Context* c) { return zrsim::pressItem(*c, pivottest::kItemApply); }, {}, 0, 0, nullptr, nullptr},
        {"apply before init", [](Context** c) { sweepScene = pivottest::buildPivotScene(3); *c = &pivottest::applyPivot(sweepScene); },
         [](Context* c) { return zrsim::pressItem(*c, pivottest::kItemApply); }, {}, 0, 0, nullptr, nullptr},
        {"index field", [](Context** c) { sweepScene = pivottest::buildPivotScene(3); *c = &pivottest::applyPivot(sweepScene); },
         [](Context* c) { return zrsim::setItem(*c, pivottest::kItemIndex, Value::ofFloat(1.6f)); }, {}, 0, 0, nullptr,
         nullptr},
        {"list entry", [](Context** c) { sweepScene = pivottest::buildPivotScene(3); *c = &pivottest::applyPivot(sweepScene); },
         [](Context* c) { return zrsim::selectEntries(*c, pivottest::kItemList, {1}); }, {}, 0, 0, nullptr, nullptr},
        {"plot toggle", [](Context** c) { sweepScene = pivottest::buildPivotScene(3); *c = &pivottest::applyPivot(sweepScene); },
         [](Context* c) { return zrsim::setItem(*c, pivottest::kItemPlot, Value::ofState(1)); }, {}, 0, 0, nullptr,
         nullptr},
        {"cancel", [](Context** c) { sweepScene = pivottest::buildPivotScene(3); *c = &pivottest::applyPivot(sweepScene); },
         [](Context* c) { return zrsim::pressItem(*c, pivottest::kItemCancel); },
         {failsWith("SAA_customContextGetResults", 0), failsWith("SAA_customContextGetNbArguments", 0),
          failsWith("SAA_customContextGetArguments", 0), failsWith("SAA_elementGetChapter", 0)},
         1, 95, nullptr, nullptr},
        {"curve callback", [](Context** c) { rigWithKeys(c, true); zrsim::goToFrame(10); },
         [](Context* c) { return pivottest::keyParent(*c, {{6, 2.0f}}); }, {}, 0, 0, nullptr, snapshotIgnores},
    };
}

TEST_F(PivotDriftTest, EveryHostFailureComesBackUnchanged)
{
    for (const SweepCase& c : sweepCases()) {
        SCOPED_TRACE(c.what);
        Context* ctx = nullptr;
        zrtest::SweepExpect declared = zrtest::expectInjected(c.rules);
        auto setup = [&] { c.setup(&ctx); };
        auto run = [&] { return c.run(ctx); };
        uint64_t ownCalls = UINT64_MAX;
        if (c.lastOwnCall) {
            std::vector<std::string> names = zrtest::sweepBaseline(setup, run).callNames;
            for (size_t i = 0; i < names.size() && ownCalls == UINT64_MAX; ++i)
                if (names[i] == c.lastOwnCall) ownCalls = i + 1;
        }
        zrtest::SweepCounts counts = zrtest::sweepHostCalls(
            setup, run,
            [&](const zrtest::SweepRun& r) {
                if (nestedUpdateCall(r.call, r.occurrence, c.ownFilterCalls)) return;
                if (r.k > ownCalls || (c.passedOver && c.passedOver(r.call, r.occurrence))) return;
                // The cancel's reading of each child's parent: a child it cannot read is left.
                if (std::string(c.what) == "cancel" && r.call == "SAA_modelGetParent" && r.occurrence > 1) {
                    EXPECT_EQ(r.status, 0);
                    return;
                }
                declared(r);
            },
            zrtest::kInjectedStatus,
            // The attach's status is not looked at, so a failed attach loses the record.
            [](const std::string& call, size_t) { return call == "SAA_customContextSetInstanceData"; });
        EXPECT_GT(counts.calls, 0u);
    }
}

TEST_F(PivotDriftTest, EveryAllocationFailureIsReportedWithoutLeaks)
{
    for (const SweepCase& c : sweepCases()) {
        SCOPED_TRACE(c.what);
        Context* ctx = nullptr;
        zrtest::sweepAllocations([&] { c.setup(&ctx); }, [&] { return c.run(ctx); },
                                 [&](const zrtest::SweepRun& r) {
                                     // After the selection list, the key search and the curve
                                     // callback allocate; a failure there is passed over.
                                     if (c.lastOwnCall && r.k > 1) return;
                                     if (c.allocationStatus != 0) {
                                         EXPECT_EQ(r.status, c.allocationStatus);
                                     } else {
                                         EXPECT_NE(r.status, 0);
                                     }
                                 });
    }
}

// Cleanup puts the scene back as far as it can and frees the record whatever fails on the way;
// only its own fetch of the record cannot be survived.
TEST_F(PivotDriftTest, CleanupAlwaysReleasesTheRecord)
{
    Context* ctx = nullptr;
    auto setup = [&] {
        rigWithKeys(&ctx, false);
        zrsim::currentScene().selection = {refOf(*sweepScene.candidates[1])};
        zrsim::goToFrame(5);
    };
    auto run = [&] { return zrsim::removeInstance(*ctx); };
    zrtest::sweepHostCalls(setup, run, zrtest::expectStatus(0), zrtest::kInjectedStatus,
                           [](const std::string& call, size_t n) { return call == "SAA_customContextGetInstanceData" && n == 1; });
    zrtest::sweepAllocations(setup, run, zrtest::expectStatus(0));
}

TEST_F(PivotDriftTest, AReloadSurvivesEveryFailure)
{
    const std::string path = ::testing::TempDir() + "pivot_sweep.json";
    for (bool plot : {false, true}) {
        SCOPED_TRACE(plot ? "Plot" : "Active");
        auto setup = [&] {
            Context* ctx = nullptr;
            rigWithKeys(&ctx, plot);
            zrsim::goToFrame(6);
            std::string error;
            ASSERT_TRUE(zrsim::saveSceneFile(path, &error)) << error;
        };
        auto run = [&] {
            std::string error;
            return zrsim::loadSceneFile(path, &error) ? HostStatus(0) : HostStatus(1);
        };
        auto any = [](const zrtest::SweepRun&) {};
        // The load first cleans up the operator it replaces, whose fetch of its record cannot fail
        // and leave nothing behind.
        zrtest::sweepHostCalls(setup, run, any, zrtest::kInjectedStatus, [](const std::string& call, size_t n) {
            return call == "SAA_customContextSetInstanceData" || (call == "SAA_customContextGetInstanceData" && n == 1);
        });
        zrtest::sweepAllocations(setup, run, any);
    }
    std::remove(path.c_str());
}

// A walk that fails leaves lastFrame where it was: the next update walks the same frames again.
TEST_F(PivotDriftTest, AfterAFailedWalkTheNextUpdateWalksAgain)
{
    Context* ctx = nullptr;
    rigWithKeys(&ctx, true);
    ASSERT_EQ(zrsim::goToFrame(3), 0);
    zrsim::failCall("SAA_relationSetActive", 4, 41);   // in the switch at frame 8
    EXPECT_EQ(zrsim::goToFrame(15), 41);
    uint64_t mark = zrsim::hostCallCount();
    ASSERT_EQ(zrsim::goToFrame(15), 0);
    size_t evaluations = 0;
    for (const std::string& call : zrsim::callNamesSince(mark))
        if (call == "SAA_updatelistEvalScene") ++evaluations;
    EXPECT_EQ(evaluations, 12u);   // frames 4 to 15
}

}  // namespace
