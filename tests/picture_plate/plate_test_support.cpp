/*
 * Drives the simulated host through the steps a user takes to put a picture plate on a camera. The
 * effect definition is loaded and applied with the camera as its argument, the open dialog is
 * filled item by item, then OK is pressed and the dialog closed. Statuses from setup, OK and close
 * are kept apart so a test can tell which stage failed. The scene, the scripted files and the
 * count of open searches live in the simulator, so the fixture hooks at the end work on that
 * shared state.
 */
#include "plate_test_support.h"

#include <cstdio>

namespace platetest {

zrsim::EffectDefinition plateEffect()
{
    return zrtest::loadTestEffect(std::string(ZR_EFFECTS_DIR) + "/PlateHold.json");
}

zrsim::Element& addCamera(zrsim::Scene& scene, std::array<float, 3> position, std::array<float, 3> interest,
                          float fieldOfView, float aspect)
{
    zrsim::Element& camera = zrsim::addCamera(scene, "cam");
    const int32_t positionChannels[3] = {kFcurveCameraPositionX, kFcurveCameraPositionY, kFcurveCameraPositionZ};
    const int32_t interestChannels[3] = {kFcurveCameraInterestX, kFcurveCameraInterestY, kFcurveCameraInterestZ};
    for (int i = 0; i < 3; ++i) {
        zrsim::setStatic(camera, positionChannels[i], position[static_cast<size_t>(i)]);
        zrsim::setStatic(camera, interestChannels[i], interest[static_cast<size_t>(i)]);
    }
    zrsim::setStatic(camera, zrsim::kChannelFieldOfView, fieldOfView);
    zrsim::setStatic(camera, zrsim::kChannelAspectRatio, aspect);
    return camera;
}

std::vector<zrsim::ScriptedFile> sequenceFiles(const std::string& base, int32_t first, int32_t last, int32_t digits)
{
    std::vector<zrsim::ScriptedFile> files;
    // Both ends are included, and a first above last gives an empty list. With base "shots/plate",
    // 1 to 6 and 4 digits, the paths run from shots/plate.0001.pic to shots/plate.0006.pic.
    for (int32_t n = first; n <= last; ++n) {
        char number[32];
        // The width is a minimum: 12345 with 4 digits keeps all five.
        std::snprintf(number, sizeof number, "%0*d", static_cast<int>(digits), static_cast<int>(n));
        zrsim::ScriptedFile f;
        f.path = base + "." + number + ".pic";
        files.push_back(f);
    }
    return files;
}

void fillDialog(zrsim::Context& context, const PlateDialog& d)
{
    using zrsim::Value;
    EXPECT_EQ(zrsim::setItem(context, kItemPictureName, Value::ofString(d.name)), 0);
    EXPECT_EQ(zrsim::setItem(context, kItemFirstPicture, Value::ofInt(d.first)), 0);
    EXPECT_EQ(zrsim::setItem(context, kItemLastPicture, Value::ofInt(d.last)), 0);
    EXPECT_EQ(zrsim::setItem(context, kItemStep, Value::ofInt(d.step)), 0);
    EXPECT_EQ(zrsim::setItem(context, kItemStartFrame, Value::ofInt(d.startFrame)), 0);
    EXPECT_EQ(zrsim::setItem(context, kItemLoop, Value::ofState(d.loop)), 0);
    EXPECT_EQ(zrsim::setItem(context, kItemNoPicture, Value::ofState(d.noPicture)), 0);
    EXPECT_EQ(zrsim::setItem(context, kItemNear, Value::ofState(d.nearPlane)), 0);
    EXPECT_EQ(zrsim::setItem(context, kItemFar, Value::ofState(d.farPlane)), 0);
    EXPECT_EQ(zrsim::setItem(context, kItemGhost, Value::ofState(d.ghost)), 0);
    EXPECT_EQ(zrsim::setItem(context, kItemDistance, Value::ofFloat(d.distance)), 0);
    // The fit items are usable only while the aspect ratio is kept: set them first.
    EXPECT_EQ(zrsim::setItem(context, kItemKeepAspectRatio, Value::ofState(1)), 0);
    EXPECT_EQ(zrsim::setItem(context, kItemFitX, Value::ofState(d.fitX)), 0);
    // The two fit items are always set as opposites, so one of them is on.
    EXPECT_EQ(zrsim::setItem(context, kItemFitY, Value::ofState(!d.fitX)), 0);
    // The wanted ratio state goes in last, because the fit items needed it on until here.
    EXPECT_EQ(zrsim::setItem(context, kItemKeepAspectRatio, Value::ofState(d.keepAspectRatio)), 0);
}

zrsim::Context& openPlateDialog(const zrsim::Element& camera, HostStatus* status)
{
    zrsim::ApplyOptions options;
    options.arguments = {{camera.chapter, camera.id}};
    options.argumentsGiven = true;
    return zrsim::apply(plateEffect(), options, status);
}

AppliedPlate applyPlate(const zrsim::Element& camera, const PlateDialog& dialog)
{
    AppliedPlate a;
    a.context = &openPlateDialog(camera, &a.apply);
    // With setup failed, ok and close keep their initial 0, so apply has to be checked first.
    if (a.apply != 0) return a;
    fillDialog(*a.context, dialog);
    a.ok = zrsim::pressItem(*a.context, kItemOk);
    // Closes with OK whatever the button returned, so both statuses are recorded.
    a.close = zrsim::closeDialog(*a.context, true);
    return a;
}

namespace {

zrsim::Element* resultOf(zrsim::Scene& scene, const zrsim::Context& context, size_t index)
{
    // The index is checked before the group is read; a group without elements also gives null.
    if (context.results.size() <= index || context.results[index].empty()) return nullptr;
    const zrsim::ElementRef& r = context.results[index][0];
    return zrsim::findElement(scene, r.chapter, r.id);
}

}  // namespace

zrsim::Element* plateOf(zrsim::Scene& scene, const zrsim::Context& context) { return resultOf(scene, context, 0); }
zrsim::Element* textureOf(zrsim::Scene& scene, const zrsim::Context& context) { return resultOf(scene, context, 1); }

}  // namespace platetest

void PlateTest::SetUp()
{
    HostTest::SetUp();
    zrsim::scriptFiles({});
}

void PlateTest::TearDown()
{
    // An EXPECT rather than an ASSERT, so the base teardown still runs after a failure.
    EXPECT_EQ(zrsim::openFileSearches(), 0) << "a file search was left open";
    HostTest::TearDown();
}
