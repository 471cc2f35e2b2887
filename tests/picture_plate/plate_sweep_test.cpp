// Every entry point and dialog callback of the picture plate with each of its host calls failed in
// turn, and each of its allocations: the status the host must see, no leak, no search left open.
#include "plate_test_support.h"
#include "sweep.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using platetest::AppliedPlate;
using platetest::PlateDialog;
using zrsim::Context;
using zrsim::Value;

class PlateSweepTest : public PlateTest {};

PlateDialog sweptDialog()
{
    PlateDialog d;
    d.name = "shots/plate.0001.pic";
    d.first = 1;
    d.last = 6;
    d.step = 2;
    d.ghost = true;
    d.keepAspectRatio = true;
    return d;
}

void buildScene()
{
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 6, 4));
    platetest::addCamera(zrsim::currentScene(), {0, 0, 10}, {0, 0, 0}, 45.0f, 2.0f);
}

const zrsim::Element& sceneCamera()
{
    return *zrsim::findElement(zrsim::currentScene(), kChapterCamera, 1);
}

// Every run must also close what it opened.
zrtest::SweepExpect withNoOpenSearch(zrtest::SweepExpect expect)
{
    return [expect](const zrtest::SweepRun& r) {
        expect(r);
        EXPECT_EQ(zrsim::openFileSearches(), 0);
    };
}

// The placement's statuses and the update's state and result-index reads are not looked at;
// the aspect ratio is read twice, by the placement (ignored) and by the fitting (returned).
const std::set<std::string> kUpdateIgnored = {
    "SAA_customContextGetState", "SAA_customContextGetCurrentResultIndex", "SAA_cameraGetMatrix",
    "SAA_cameraGetPosition",     "SAA_cameraGetNear",                      "SAA_cameraGetFar",
    "SAA_cameraGetInterest",     "SAA_cameraGetFieldOfView",               "SAA_modelSetMatrix",
    "SAA_modelSetTranslation",   "SAA_modelSetScaling",                    "SAA_elementSetWireType"};

TEST_F(PlateSweepTest, SetupGivesEveryFailureBack)
{
    Context* context = nullptr;
    auto run = [&] {
        HostStatus st = 0;
        context = &platetest::openPlateDialog(sceneCamera(), &st);
        return st;
    };
    zrtest::sweepHostCalls(buildScene, run,
                           withNoOpenSearch(zrtest::expectInjected({zrtest::ignoredCall("SAA_dialogitemAddCallback")})));
    zrtest::sweepAllocations(buildScene, run);
}

// The scene and the setup dialog, open and filled in as the user leaves it before OK.
Context* openFilledDialog()
{
    buildScene();
    HostStatus st = 0;
    Context* context = &platetest::openPlateDialog(sceneCamera(), &st);
    platetest::fillDialog(*context, sweptDialog());
    return context;
}

TEST_F(PlateSweepTest, OkButtonGivesEveryFailureBack)
{
    Context* context = nullptr;
    auto setup = [&] { context = openFilledDialog(); };
    auto run = [&] { return zrsim::pressItem(*context, kItemOk); };
    zrtest::sweepHostCalls(setup, run, withNoOpenSearch(zrtest::expectInjected()));
}

TEST_F(PlateSweepTest, FirstInitGivesEveryFailureBack)
{
    Context* context = nullptr;
    auto setup = [&] {
        context = openFilledDialog();
        EXPECT_EQ(zrsim::pressItem(*context, kItemOk), 0);
    };
    auto run = [&] { return zrsim::closeDialog(*context, true); };
    zrtest::sweepHostCalls(setup, run,
                           zrtest::expectInjected({zrtest::ignoredCall("SAA_materialSetShadingModel"),
                                                   zrtest::ignoredCall("SAA_modelRelationCreateMat"),
                                                   zrtest::ignoredCall("SAA_modelRelationCreateT2DGlb")}));
}

// A plate applied and confirmed, live in the scene.
struct LivePlate {
    Context* context = nullptr;
    void make()
    {
        buildScene();
        AppliedPlate a = platetest::applyPlate(sceneCamera(), sweptDialog());
        EXPECT_EQ(a.close, 0);
        context = a.context;
    }
};

TEST_F(PlateSweepTest, UpdateGivesBackWhatItDoesNotIgnore)
{
    LivePlate live;
    auto run = [&] { return zrsim::runEntry(*live.context, "update", kContextUpdate, 0); };
    zrtest::SweepExpect injected = zrtest::expectInjected();
    zrtest::sweepHostCalls([&] { live.make(); }, run, [&](const zrtest::SweepRun& r) {
        bool placementRatio = r.call == "SAA_cameraGetAspectRatio" && r.occurrence == 1;
        if (kUpdateIgnored.count(r.call) == 0 && !placementRatio) injected(r);
    });
}

TEST_F(PlateSweepTest, EditAndItsOkGiveEveryFailureBack)
{
    LivePlate live;
    auto run = [&] {
        HostStatus st = zrsim::edit(*live.context);
        if (st != 0) return st;
        return zrsim::pressItem(*live.context, kItemOk);
    };
    zrtest::sweepHostCalls([&] { live.make(); }, run, withNoOpenSearch(zrtest::expectInjected()));
}

TEST_F(PlateSweepTest, EditOkWithARejectedNameGivesEveryFailureBack)
{
    LivePlate live;
    auto setup = [&] {
        live.make();
        EXPECT_EQ(zrsim::edit(*live.context), 0);
        EXPECT_EQ(zrsim::setItem(*live.context, kItemPictureName, Value::ofString("shots/gone.0001.pic")), 0);
    };
    auto run = [&] { return zrsim::pressItem(*live.context, kItemOk); };
    zrtest::sweepHostCalls(setup, run,
                           withNoOpenSearch(zrtest::expectInjected({zrtest::ignoredCall("SAA_statusBarSet")})));
}

TEST_F(PlateSweepTest, ScanAndAspectButtonsGiveEveryFailureBack)
{
    Context* context = nullptr;
    auto setup = [&] {
        buildScene();
        HostStatus st = 0;
        context = &platetest::openPlateDialog(sceneCamera(), &st);
        EXPECT_EQ(zrsim::setItem(*context, kItemPictureName, Value::ofString("shots/plate.0003.pic")), 0);
    };
    auto scan = [&] { return zrsim::pressItem(*context, kItemScan); };
    zrtest::sweepHostCalls(setup, scan, withNoOpenSearch(zrtest::expectInjected()));
    auto toggle = [&] { return zrsim::setItem(*context, kItemKeepAspectRatio, Value::ofState(1)); };
    zrtest::sweepHostCalls(setup, toggle, zrtest::expectInjected());
}

TEST_F(PlateSweepTest, CleanupGivesItsFailureBack)
{
    LivePlate live;
    // A cleanup whose record fetch fails loses the record: the host gives it no second chance.
    auto skipFetch = [](const std::string& call, size_t) { return call == "SAA_customContextGetInstanceData"; };
    zrtest::sweepHostCalls([&] { live.make(); }, [&] { return zrsim::removeInstance(*live.context); },
                           zrtest::expectInjected(), zrtest::kInjectedStatus, skipFetch);
}

// A loaded scene runs init inside the load: the plate is live when init succeeded and dropped
// (cleaned up, its record freed) when it failed.
constexpr HostStatus kDropped = 1;

TEST_F(PlateSweepTest, LoadedInitDropsThePlateOnEveryFailureItDoesNotIgnore)
{
    zrtest::TempDir dir;
    std::string path = dir.path("plate_sweep.json");
    auto setup = [&] {
        LivePlate live;
        live.make();
        std::string error;
        EXPECT_TRUE(zrsim::saveSceneFile(path, &error)) << error;
    };
    auto run = [&] {
        std::string error;
        EXPECT_TRUE(zrsim::loadSceneFile(path, &error)) << error;
        return zrsim::liveContexts().empty() ? kDropped : HostStatus(0);
    };
    // The load first cleans up the scene's old operator, whose record fetch is not swept (see
    // CleanupGivesItsFailureBack).
    auto skipOldCleanup = [](const std::string& call, size_t occurrence) {
        return call == "SAA_customContextGetInstanceData" && occurrence == 1;
    };
    auto dropped = [&](const zrtest::SweepRun& r) {
        EXPECT_EQ(zrsim::openFileSearches(), 0);
        EXPECT_EQ(r.status, kDropped);
    };
    zrtest::SweepCounts counts =
        zrtest::sweepHostCalls(setup, run, dropped, zrtest::kInjectedStatus, skipOldCleanup);
    EXPECT_EQ(counts.status, 0);
    zrtest::sweepAllocations(setup, run, zrtest::expectStatus(kDropped));
}

}  // namespace
