// Every entry point and dialog item of the camera cuts with each of its host calls failed in turn,
// then each of its allocations: the failure's status comes back (95 for an allocation) except
// where a call's status is not used, nothing crashes and cleanup frees everything.
#include "cut_dialog_test_support.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace cuttest;
using zrsim::Context;
using zrsim::Element;
using zrsim::Value;
using zrtest::SweepRule;
using zrtest::SweepRun;

// Calls whose failure the effect does not report, wherever they are made.
std::vector<SweepRule> unreportedCalls()
{
    return {
        zrtest::ignoredCall("SAA_dialogitemAddCallback"),
        zrtest::ignoredCall("SAA_textlistDestroyItem"),
        zrtest::ignoredCall("SAA_textlistGetNbSelected"),
        zrtest::ignoredCall("SAA_textlistGetSelected"),
        zrtest::ignoredCall("SAA_elementGetSelectionType"),
        zrtest::ignoredCall("SAA_fcurveGet"),
        // A new cut starts at frame 1 when the current frame cannot be read.
        zrtest::ignoredCall("SAA_sceneGetPlayCtrlCurrentFrame"),
        // Proxy names the host refuses are tried again; a name never set is not reported.
        zrtest::failsWith("SAA_elementSetName", zrtest::kInjectedStatus, "CamData"),
        zrtest::ignoredCall("SAA_elementSetName"),
        // Activation curves that cannot be read are stored without keys.
        zrtest::ignoredCall("SAA_fcurveGetActivation"),
        zrtest::ignoredCall("SAA_relationFcurveGetActivation"),
        // Element records the writer cannot query are stored as placeholders.
        zrtest::ignoredCall("SAA_elementGetChapter"),
        zrtest::ignoredCall("SAA_elementGetRevision"),
        zrtest::ignoredCall("SAA_elementGetPrefix"),
        zrtest::ignoredCall("SAA_elementGetName"),
    };
}

// What an action declares for one failed call: its status is not used, another status comes back,
// or nothing (the injected status comes back unchanged).
constexpr HostStatus kUnused = -2;
constexpr HostStatus kNotDeclared = -1;

// One swept action: what is built first (on a fresh host), what is swept, and what it declares
// for the calls of the run, by name and occurrence within the run.
struct SweptAction {
    const char* name;
    std::function<void()> arrange;
    std::function<HostStatus()> act;
    std::function<HostStatus(const SweepRun&)> declared;
};

Context* gContext = nullptr;
Element* gCamera = nullptr;

// The setup dialog open on a camera scene with `cuts` cuts, each with its own two position x keys.
void openWithCuts(int32_t cuts)
{
    gCamera = &buildCameraScene(zrsim::currentScene());
    gContext = &applyShotSplice();
    for (int32_t k = 1; k <= cuts; ++k) addAnimatedCut(*gContext, kNewCutReset, 10.0f * k);
}

void closedWithCuts(int32_t cuts)
{
    openWithCuts(cuts);
    zrsim::pressItem(*gContext, kClose);
    zrsim::closeDialog(*gContext, true);
}

void selectEntries(const std::vector<int32_t>& positions)
{
    zrsim::selectEntries(*gContext, kCutList, positions);
}

bool isCall(const SweepRun& r, const char* call, size_t upTo = 0)
{
    return r.call == call && (upTo == 0 || r.occurrence <= upTo);
}
HostStatus unusedIf(bool unused) { return unused ? kUnused : kNotDeclared; }
HostStatus nothingElse(const SweepRun&) { return kNotDeclared; }
// The list refresh and re-selection only show the list.
HostStatus listRefresh(const SweepRun& r)
{
    return unusedIf(isCall(r, "SAA_textlistCreateItem") || isCall(r, "SAA_textlistSetSelected"));
}
// The path warning's own queries at the start of every evaluation.
HostStatus pathWarning(const SweepRun& r)
{
    return unusedIf(isCall(r, "SAA_elementIsValid", 2) || isCall(r, "SAA_statusBarSet"));
}
// A cut whose proxy cannot be made, named and placed is no cut: the add action returns 95. These
// are the first calls of their names in an add.
HostStatus newCutProxy(const SweepRun& r)
{
    static const char* const proxyCalls[] = {"SAA_splineCreate",       "SAA_nullCreate",  "SAA_modelSetParent",
                                             "SAA_relationCreate",     "SAA_cameraGetMatrix",
                                             "SAA_matrixCreateYRotation", "SAA_matrixMultiply", "SAA_modelSetMatrix"};
    for (const char* call : proxyCalls)
        if (isCall(r, call)) return 95;
    if (isCall(r, "SAA_modelSetUserData", 1) || isCall(r, "SAA_cameraGetInterest", 1) ||
        isCall(r, "SAA_modelSetTranslation", 1) || isCall(r, "SAA_elementSetWireType", 3))
        return 95;
    return kNotDeclared;
}
// allocInstance yields none when the interface revision, the scene, the camera or the icon fails.
HostStatus newInstance(const SweepRun& r)
{
    return isCall(r, "SAA_sceneInitInternal") || isCall(r, "SAA_sceneGetCurrent") ||
                   isCall(r, "SAA_sceneGetCameras") || isCall(r, "SAA_customContextGetIcon")
               ? 95
               : kNotDeclared;
}

const SweptAction kActions[] = {
    {"setup", [] { gCamera = &buildCameraScene(zrsim::currentScene()); },
     [] {
         HostStatus st = 0;
         gContext = &applyShotSplice(&st);
         return st;
     },
     [](const SweepRun& r) {
         HostStatus d = newInstance(r);
         return d != kNotDeclared ? d : unusedIf(isCall(r, "SAA_textlistCreateItem"));
     }},
    {"init after setup", [] { openWithCuts(2); },
     [] {
         HostStatus st = zrsim::pressItem(*gContext, kClose);
         if (st != 0) return st;
         return zrsim::closeDialog(*gContext, true);
     },
     nothingElse},
    {"item 1", [] { openWithCuts(2); }, [] { return zrsim::pressItem(*gContext, kClose); }, nothingElse},
    {"item 2 in setup", [] { openWithCuts(2); }, [] { return zrsim::pressItem(*gContext, kCancel); }, nothingElse},
    {"item 2 from edit",
     [] {
         closedWithCuts(2);
         zrsim::edit(*gContext);
     },
     [] { return zrsim::pressItem(*gContext, kCancel); }, nothingElse},
    {"item 15", [] { openWithCuts(2); }, [] { return zrsim::pressItem(*gContext, kNewCutReset); },
     [](const SweepRun& r) {
         // The old cut's refreshed line and the clearing of the selection only show the list;
         // the new entry and its selection are the user's view of the new cut.
         HostStatus d = newCutProxy(r);
         if (d != kNotDeclared) return d;
         return unusedIf((isCall(r, "SAA_textlistCreateItem") && r.detail.find("13 X") == std::string::npos) ||
                         isCall(r, "SAA_textlistSetSelected", 1));
     }},
    {"item 22 on an empty list", [] { openWithCuts(0); }, [] { return zrsim::pressItem(*gContext, kNewCutKeep); },
     newCutProxy},
    {"item 16, the current cut among them",
     [] {
         openWithCuts(3);
         selectEntries({0, 2});
     },
     [] { return zrsim::pressItem(*gContext, kDeleteCuts); }, listRefresh},
    {"item 17",
     [] {
         openWithCuts(2);
         selectEntries({0});
     },
     [] { return zrsim::pressItem(*gContext, kMakeCurrent); }, listRefresh},
    {"item 18",
     [] {
         openWithCuts(2);
         selectEntries({0, 1});
     },
     [] { return zrsim::pressItem(*gContext, kToggleCuts); }, listRefresh},
    {"item 21",
     [] {
         openWithCuts(2);
         selectEntries({0});
         zrsim::setItem(*gContext, kNameValue, Value::ofString("Wide shot 1"));
     },
     [] { return zrsim::pressItem(*gContext, kRenameCut); },
     [](const SweepRun& r) {
         return listRefresh(r) == kUnused ? kUnused : unusedIf(isCall(r, "SAA_statusBarSet"));
     }},
    {"item 12",
     [] {
         openWithCuts(2);
         selectEntries({0, 1});
         zrsim::setItem(*gContext, kStartFrameValue, Value::ofInt(10));
     },
     [] { return zrsim::pressItem(*gContext, kSetStartFrame); }, listRefresh},
    {"item 19 into play mode",
     [] {
         openWithCuts(2);
         zrsim::openDialog(*gContext)->items[kPlayMode] = Value::ofState(1);
     },
     [] { return zrsim::pressItem(*gContext, kPlayMode); }, nothingElse},
    {"item 19 refused with every cut off",
     [] {
         openWithCuts(2);
         selectEntries({0, 1});
         zrsim::pressItem(*gContext, kToggleCuts);
         zrsim::openDialog(*gContext)->items[kPlayMode] = Value::ofState(1);
     },
     [] { return zrsim::pressItem(*gContext, kPlayMode); },
     [](const SweepRun& r) { return unusedIf(isCall(r, "SAA_statusBarSet")); }},
    {"item 19 out of play mode",
     [] {
         openWithCuts(2);
         zrsim::setItem(*gContext, kPlayMode, Value::ofState(1));
         zrsim::openDialog(*gContext)->items[kPlayMode] = Value::ofState(0);
     },
     [] { return zrsim::pressItem(*gContext, kPlayMode); }, nothingElse},
    {"update picking another proxy",
     [] {
         closedWithCuts(2);
         Element* icon = proxyOf(zrsim::currentScene(), defaultName(1)).icon;
         zrsim::currentScene().selection = {{icon->chapter, icon->id}};
     },
     [] { return zrsim::goToFrame(2); }, pathWarning},
    {"update following the camera", [] { closedWithCuts(2); }, [] { return zrsim::goToFrame(2); }, pathWarning},
    {"update in play mode into another cut",
     [] {
         openWithCuts(2);
         selectEntries({1});
         zrsim::setItem(*gContext, kStartFrameValue, Value::ofInt(10));
         zrsim::pressItem(*gContext, kSetStartFrame);
         zrsim::setItem(*gContext, kPlayMode, Value::ofState(1));
         zrsim::pressItem(*gContext, kClose);
         zrsim::closeDialog(*gContext, true);
     },
     [] { return zrsim::goToFrame(20); }, pathWarning},
    {"update with the path warning",
     [] {
         closedWithCuts(1);
         zrsim::addKey(zrsim::currentScene(), zrsim::curveOf(zrsim::currentScene(), *gCamera, kFcurvePathTranslationX),
                       0.0f, 1.0f);
     },
     [] { return zrsim::goToFrame(2); }, pathWarning},
    {"edit", [] { closedWithCuts(2); }, [] { return zrsim::edit(*gContext); },
     listRefresh},
    {"edit in play mode",
     [] {
         openWithCuts(2);
         zrsim::setItem(*gContext, kPlayMode, Value::ofState(1));
         zrsim::pressItem(*gContext, kClose);
         zrsim::closeDialog(*gContext, true);
     },
     [] { return zrsim::edit(*gContext); },
     listRefresh},
};

// The sweep's check with the action's own unused calls added to the shared ones.
zrtest::SweepExpect expectFor(const SweptAction& action)
{
    zrtest::SweepExpect shared = zrtest::expectInjected(unreportedCalls());
    std::function<HostStatus(const SweepRun&)> declared = action.declared;
    return [shared, declared](const SweepRun& r) {
        HostStatus d = declared(r);
        if (d == kUnused) return;
        if (d != kNotDeclared) {
            EXPECT_EQ(r.status, d) << "declared status after a failed " << r.call;
            return;
        }
        shared(r);
    };
}

class ShotSpliceSweepTest : public HostTest {};

TEST_F(ShotSpliceSweepTest, EveryHostCallFailureComesBackOrIsDeclaredUnused)
{
    for (const SweptAction& action : kActions) {
        SCOPED_TRACE(action.name);
        zrtest::SweepCounts counts = zrtest::sweepHostCalls(action.arrange, action.act, expectFor(action));
        EXPECT_EQ(counts.status, 0) << action.name;
        EXPECT_GT(counts.calls, 0u) << action.name;
    }
}

TEST_F(ShotSpliceSweepTest, EveryAllocationFailureIsNinetyFive)
{
    // The list of cuts that are on cannot be made: play mode is refused as with no cut on.
    auto expect = [](const SweepRun& r) {
        if (r.status == 0 && zrtest::statusShown("No active cameras", kStatusWarning)) return;
        EXPECT_EQ(r.status, 95);
    };
    for (const SweptAction& action : kActions) {
        SCOPED_TRACE(action.name);
        zrtest::sweepAllocations(action.arrange, action.act, expect);
    }
}

// The host drops an instance whose init fails on a loaded scene, with everything it read; one whose
// failure is not reported goes on as an operator.
TEST_F(ShotSpliceSweepTest, InitOnALoadedSceneFailsCleanlyAtEveryCall)
{
    std::string path = scenePath("shot_splice_sweep");
    std::string error;
    closedWithCuts(3);
    ASSERT_TRUE(zrsim::saveSceneFile(path, &error)) << error;
    zrtest::cleanupAll();
    auto run = [&] {
        std::string e;
        EXPECT_TRUE(zrsim::loadSceneFile(path, &e)) << e;
        std::vector<Context*> live = zrsim::liveContexts();
        return live.size() == 1 ? HostStatus(0) : zrtest::kInjectedStatus;
    };
    // A child of CamData whose type or number cannot be read is not a proxy: it is skipped.
    auto expect = [](const SweepRun& r) {
        if (isCall(r, "SAA_modelGetType") ||
            (r.occurrence > 1 && (isCall(r, "SAA_elementGetUserDataSize") || isCall(r, "SAA_elementGetUserData"))))
            return;
        zrtest::expectInjected(unreportedCalls())(r);
    };
    zrtest::SweepCounts counts = zrtest::sweepHostCalls([] {}, run, expect);
    EXPECT_EQ(counts.status, 0);
    // The proxy search takes a group it cannot read for no proxy, so a failed allocation there
    // leaves its cut without one and the scene loads; any other drops the instance. Either way
    // nothing leaks.
    zrtest::sweepAllocations([] {}, run, [](const SweepRun&) {});
    std::remove(path.c_str());
}

// Cleanup's own fetch and detach are the host's last word with the record: their failure loses it
// by design, so the sweep leaves them out.
TEST_F(ShotSpliceSweepTest, CleanupFreesEveryCut)
{
    auto skip = [](const std::string& call, size_t) {
        return call == "SAA_customContextGetInstanceData" || call == "SAA_customContextSetInstanceData";
    };
    zrtest::SweepCounts counts = zrtest::sweepHostCalls([] { closedWithCuts(3); },
                                                        [] { return zrsim::removeInstance(*gContext); },
                                                        zrtest::expectInjected(), zrtest::kInjectedStatus, skip);
    EXPECT_EQ(counts.status, 0);
    EXPECT_EQ(counts.calls, 2u);
}

}  // namespace
