// The picture plate as the host drives it: applied to a camera through its dialog, evaluated
// frame by frame, edited, saved and reloaded, over folders the tests script.
#include "plate_test_support.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using platetest::AppliedPlate;
using platetest::PlateDialog;
using zrsim::Element;
using zrsim::Value;

// The empty subclass gives these tests a suite name of their own; their set-up and scene() are
// inherited through PlateTest.
class PlateHoldTest : public PlateTest {};

// Shared settings whose step skips pictures: frame 1 shows picture 1, frame 2 picture 3 and frame
// 5 picture 9. No step lands on picture 10, the end of the range, so it appears only when a held
// sequence runs past its end.
PlateDialog sequenceDialog()
{
    PlateDialog d;
    d.name = "shots/plate.0001.pic";
    d.first = 1;
    d.last = 10;
    d.step = 2;
    d.distance = 4.0f;
    return d;
}

// The camera stands on the z axis and looks at the origin, so a plate at distance 4 lands at z =
// 10 - 4 = 6. The tests that read a z value for this camera depend on these two points.
Element& defaultCamera(zrsim::Scene& scene)
{
    return platetest::addCamera(scene, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 0.0f});
}

// Going to the frame makes the host evaluate the effect, so the name must be read after it. A
// missing texture gives a marker text instead of a null access, and the marker stays distinct from
// the empty name of a texture that carries no picture. The check on the frame change is an EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::string pictureAt(zrsim::Scene& scene, const zrsim::Context& context, int32_t frame)
{
    EXPECT_EQ(zrsim::goToFrame(frame), 0);
    Element* texture = platetest::textureOf(scene, context);
    return texture ? texture->pictureName : std::string("<no texture>");
}

TEST_F(PlateHoldTest, AppliedToACameraMakesAGridWithMaterialAndTexture)
{
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 10, 4));
    Element& camera = defaultCamera(scene());
    AppliedPlate a = platetest::applyPlate(camera, sequenceDialog());
    ASSERT_EQ(a.apply, 0);
    EXPECT_EQ(a.ok, 0);
    ASSERT_EQ(a.close, 0);
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_PlateHold, Module: Motion, Version: 1.10", kStatusInformation));
    Element* plate = platetest::plateOf(scene(), *a.context);
    Element* texture = platetest::textureOf(scene(), *a.context);
    // Both pointers are dereferenced below, so the test has to stop here if either is null.
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(plate->name, "PlateHoldPanel");
    EXPECT_EQ(plate->modelType, kModelPolygonMesh);
    EXPECT_EQ(texture->pictureName, "shots/plate.0001.pic");
    EXPECT_EQ(texture->blending, 1.0f);
    EXPECT_EQ(texture->mapping, 1);
    EXPECT_TRUE(a.context->live);
    EXPECT_EQ(a.context->autoUpdate, 1);
}

struct FrameCase {
    int32_t frame;
    // True wraps around at both ends of the range, false stays on the nearer end.
    bool loop;
    const char* picture;
};
// The picture is 1 + (frame - 1) * 2 before the range applies. Frame 6 gives 11: held it becomes
// 10, looped over ten pictures it becomes 1. Frame 0 gives an offset of -2: held it becomes 1,
// looped it becomes 8, so picture 9. Frame -7 gives -16, which loops to 4 and picture 5. The
// negative rows fail if the remainder keeps the sign that C++ gives it.
constexpr FrameCase kFrameCases[] = {
    {1, false, "shots/plate.0001.pic"}, {3, false, "shots/plate.0005.pic"}, {5, false, "shots/plate.0009.pic"},
    {6, false, "shots/plate.0010.pic"}, {0, false, "shots/plate.0001.pic"}, {6, true, "shots/plate.0001.pic"},
    {0, true, "shots/plate.0009.pic"},  {-7, true, "shots/plate.0005.pic"},
};

TEST_F(PlateHoldTest, EachFrameShowsItsPictureLoopedOrHeld)
{
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + (c.loop ? " loop" : " hold"));
        // The rows share one test body, so the simulator is reset and the folder scripted anew for
        // each row. scene() is asked for again after the reset, and no reference from an earlier
        // row is used.
        zrsim::reset();
        zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 10, 4));
        PlateDialog d = sequenceDialog();
        d.loop = c.loop;
        AppliedPlate a = platetest::applyPlate(defaultCamera(scene()), d);
        ASSERT_EQ(a.close, 0);
        EXPECT_EQ(pictureAt(scene(), *a.context, c.frame), c.picture);
        zrtest::cleanupAll();
    }
}

TEST_F(PlateHoldTest, FramesFarFromTheStartNeitherWrapNorCrash)
{
    // Only pictures 0 to 2 exist although the range below reaches INT_MAX. The OK still passes,
    // because the file check starts at 0, moves by the step and stops before the last picture,
    // which leaves picture 0 as the one tested.
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 0, 2, 1));
    PlateDialog d;
    d.name = "shots/plate.0.pic";
    d.first = 0;
    d.last = 2147483647;   // the dialog bounds only from below
    d.step = 2147483647;
    d.loop = true;
    // INT_MIN is written as a subtraction because 2147483648 does not fit an int, and the minus
    // sign would be applied to it only afterwards.
    d.startFrame = -2147483647 - 1;
    // The picture expected below also shows that the entered range is kept. Over a range cut to
    // the pictures 0 to 2, the product would be taken modulo 3, which is 0, and picture 0 would
    // appear.
    AppliedPlate a = platetest::applyPlate(defaultCamera(scene()), d);
    ASSERT_EQ(a.close, 0) << zrtest::statusDump();
    // (INT_MAX - INT_MIN) * INT_MAX modulo 2^31 is 1: worked in 64 bits, not wrapped in 32.
    EXPECT_EQ(pictureAt(scene(), *a.context, 2147483647), "shots/plate.1.pic");
}

// With no picture wanted the OK has no file to look for, so the numbers alone decide the outcome:
// -3 and -5 both become 0 and step 0 becomes 1. They are read from the values stored in the
// context, because d is just the input and does not change.
TEST_F(PlateHoldTest, OkClampsTheNumbersAndWritesThemBack)
{
    PlateDialog d;
    d.noPicture = true;
    d.first = -3;
    d.last = -5;
    d.step = 0;
    AppliedPlate a = platetest::applyPlate(defaultCamera(scene()), d);
    EXPECT_EQ(a.ok, 0);
    EXPECT_EQ(a.context->values["START_PIC"].i, 0);
    EXPECT_EQ(a.context->values["END_PIC"].i, 0);
    EXPECT_EQ(a.context->values["STEP"].i, 1);
}

// The folder holds a full matching sequence, so the zero searches counted below come from the
// setting and not from a lack of files.
TEST_F(PlateHoldTest, NoPictureNeitherScansNorNamesPictures)
{
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 10, 4));
    PlateDialog d = sequenceDialog();
    d.noPicture = true;
    AppliedPlate a = platetest::applyPlate(defaultCamera(scene()), d);
    ASSERT_EQ(a.close, 0);
    // The empty name means that the texture exists and has no picture; without a texture the
    // helper would return its marker.
    EXPECT_EQ(pictureAt(scene(), *a.context, 3), "");
    EXPECT_EQ(platetest::textureOf(scene(), *a.context)->blending, 0.0f);
    EXPECT_EQ(zrsim::fileSearchesMade(), 0);
    EXPECT_EQ(zrsim::countCalls("SAA_texture2DSetPicName"), 0u);
}

// The state is carried from step to step on one open dialog, so the order of the presses matters:
// an empty name, a first scan, the same name again, then a name without files.
TEST_F(PlateHoldTest, ScanButtonSetsTheRangeAndScansANameOnce)
{
    std::vector<zrsim::ScriptedFile> files = platetest::sequenceFiles("shots/plate", 9, 11, 1);
    zrsim::scriptFiles(files);
    HostStatus st = 0;
    zrsim::Context& context = platetest::openPlateDialog(defaultCamera(scene()), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(zrsim::errorFilterLog().empty()) << "setup sets no error filter";
    // A fresh dialog has scanned nothing: an empty name is no scanned name and scans nothing.
    EXPECT_EQ(zrsim::pressItem(context, kItemScan), 0);
    EXPECT_EQ(zrsim::fileSearchesMade(), 0);
    EXPECT_EQ(context.values["START_PIC"].i, 1);
    EXPECT_EQ(context.values["END_PIC"].i, 1);

    // The entered name is the middle one of 9, 10 and 11. The range must come from the files
    // found, not from the number in the name.
    EXPECT_EQ(zrsim::setItem(context, kItemPictureName, Value::ofString("shots/plate.10.pic")), 0);
    EXPECT_EQ(zrsim::pressItem(context, kItemScan), 0);
    EXPECT_EQ(context.values["START_PIC"].i, 9);
    EXPECT_EQ(context.values["END_PIC"].i, 11);
    // The end is moved away to 3 so that the next press has something to restore. It returns to 11
    // while the search count stays at 1, so the result of the first scan is used again.
    EXPECT_EQ(zrsim::setItem(context, kItemLastPicture, Value::ofInt(3)), 0);
    EXPECT_EQ(zrsim::pressItem(context, kItemScan), 0);
    EXPECT_EQ(zrsim::fileSearchesMade(), 1);
    EXPECT_EQ(context.values["END_PIC"].i, 11);

    // A name that finds nothing leaves the items as they are.
    EXPECT_EQ(zrsim::setItem(context, kItemLastPicture, Value::ofInt(3)), 0);
    EXPECT_EQ(zrsim::setItem(context, kItemPictureName, Value::ofString("shots/other.1.pic")), 0);
    EXPECT_EQ(zrsim::pressItem(context, kItemScan), 0);
    EXPECT_EQ(context.values["END_PIC"].i, 3);
}

// The fit choices mean something only while the aspect ratio is kept. The item is set to 0 first
// and then to 1, so both directions are seen whatever state the dialog opens with.
TEST_F(PlateHoldTest, KeepingTheAspectRatioMakesTheFitItemsUsable)
{
    HostStatus st = 0;
    zrsim::Context& context = platetest::openPlateDialog(defaultCamera(scene()), &st);
    ASSERT_EQ(st, 0);
    zrsim::Dialog* dialog = zrsim::openDialog(context);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(zrsim::setItem(context, kItemKeepAspectRatio, Value::ofState(0)), 0);
    EXPECT_EQ(dialog->flags[kItemFitX].enabled, 0);
    EXPECT_EQ(dialog->flags[kItemFitY].enabled, 0);
    EXPECT_EQ(zrsim::setItem(context, kItemKeepAspectRatio, Value::ofState(1)), 0);
    EXPECT_EQ(dialog->flags[kItemFitX].enabled, 1);
    EXPECT_EQ(dialog->flags[kItemFitY].enabled, 1);
}

// The scan button is pressed on a name that matches nothing, and the dialog is then closed as
// accepted but without an OK. The sequence applied earlier must go on: frame 3 is two steps in, 1
// + 2 * 2 = 5.
TEST_F(PlateHoldTest, AFailedScanLeavesThePlateAsItWas)
{
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 10, 4));
    AppliedPlate a = platetest::applyPlate(defaultCamera(scene()), sequenceDialog());
    ASSERT_EQ(a.close, 0);
    ASSERT_EQ(zrsim::edit(*a.context), 0);
    EXPECT_EQ(zrsim::setItem(*a.context, kItemPictureName, Value::ofString("shots/gone.001.pic")), 0);
    EXPECT_EQ(zrsim::pressItem(*a.context, kItemScan), 0);
    EXPECT_EQ(zrsim::closeDialog(*a.context, true), 0);
    EXPECT_EQ(pictureAt(scene(), *a.context, 3), "shots/plate.0005.pic");
}

// This is the OK of a plate that has no accepted picture yet, so it fails with 95. In edit mode,
// tested next, the same message comes with status 0 because there is an earlier picture to fall
// back on.
TEST_F(PlateHoldTest, AnInvalidNameOnTheFirstOkIsRefused)
{
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 4, 4));
    PlateDialog d = sequenceDialog();   // 1 to 10: pictures 5, 7 and 9 are missing
    HostStatus st = 0;
    zrsim::Context& context = platetest::openPlateDialog(defaultCamera(scene()), &st);
    ASSERT_EQ(st, 0);
    platetest::fillDialog(context, d);
    EXPECT_EQ(zrsim::pressItem(context, kItemOk), 95);
    EXPECT_TRUE(zrtest::statusShown("Invalid filename!", kStatusError));
}

// The dialog's values are split by this OK: the rejected name goes back to the accepted one, while
// the distance and the start frame are taken. The name is checked both in the stored values and on
// the texture, since the two must agree when the scene is saved.
TEST_F(PlateHoldTest, AFailedCheckInEditTakesTheValuesAndKeepsThePicture)
{
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 10, 4));
    AppliedPlate a = platetest::applyPlate(defaultCamera(scene()), sequenceDialog());
    ASSERT_EQ(a.close, 0);
    ASSERT_EQ(zrsim::edit(*a.context), 0);
    EXPECT_EQ(zrsim::setItem(*a.context, kItemPictureName, Value::ofString("shots/other.0001.pic")), 0);
    EXPECT_EQ(zrsim::setItem(*a.context, kItemDistance, Value::ofFloat(7.0f)), 0);
    EXPECT_EQ(zrsim::setItem(*a.context, kItemStartFrame, Value::ofInt(2)), 0);
    EXPECT_EQ(zrsim::pressItem(*a.context, kItemOk), 0);
    EXPECT_TRUE(zrtest::statusShown("Invalid filename!", kStatusError));
    EXPECT_EQ(a.context->values["PICTURE_NAME"].s, "shots/plate.0001.pic");
    EXPECT_EQ(platetest::textureOf(scene(), *a.context)->pictureName, "shots/plate.0001.pic");
    EXPECT_EQ(zrsim::closeDialog(*a.context, true), 0);
    // Start frame 2 taken: frame 3 is one step in.
    EXPECT_EQ(pictureAt(scene(), *a.context, 3), "shots/plate.0003.pic");
    Element* plate = platetest::plateOf(scene(), *a.context);
    // The camera is at z = 10 and the new distance is 7, so the plate moves to 3.
    EXPECT_NEAR(zrsim::staticValue(*plate, kFcurveTranslationZ), 3.0f, 1e-5);
}

// Here there is no earlier picture to return to, so the rejected OK has to switch the no-picture
// setting back on and empty the name. If the missing name stayed in the stored values, the saved
// scene would ask for it on load, and a plate whose pictures are not found is dropped then.
TEST_F(PlateHoldTest, ARejectedPictureInEditKeepsAPlateWithoutPictureReloadable)
{
    PlateDialog d;
    d.noPicture = true;
    AppliedPlate a = platetest::applyPlate(defaultCamera(scene()), d);
    ASSERT_EQ(a.close, 0);
    ASSERT_EQ(zrsim::edit(*a.context), 0);
    EXPECT_EQ(zrsim::setItem(*a.context, kItemNoPicture, Value::ofState(0)), 0);
    EXPECT_EQ(zrsim::setItem(*a.context, kItemPictureName, Value::ofString("shots/missing.0001.pic")), 0);
    EXPECT_EQ(zrsim::pressItem(*a.context, kItemOk), 0);
    EXPECT_TRUE(zrtest::statusShown("Invalid filename!", kStatusError));
    EXPECT_EQ(a.context->values["NOPICTURE"].state, 1);
    EXPECT_EQ(a.context->values["PICTURE_NAME"].s, "");
    EXPECT_EQ(zrsim::closeDialog(*a.context, true), 0);
    EXPECT_EQ(pictureAt(scene(), *a.context, 2), "");
    zrtest::TempDir dir;
    std::string path = dir.path("plate_no_picture.json");
    std::string error;
    ASSERT_TRUE(zrsim::saveSceneFile(path, &error)) << error;
    ASSERT_TRUE(zrsim::loadSceneFile(path, &error)) << error;
    EXPECT_EQ(zrsim::liveContexts().size(), 1u);
}

// The two sequences differ in digit count, four against three, so a digit count left over from the
// old one would give names that do not exist. The new picture must be on the texture right after
// the OK, before the dialog closes or the frame changes.
TEST_F(PlateHoldTest, EditOkShowsTheNewPictureAtOnce)
{
    std::vector<zrsim::ScriptedFile> files = platetest::sequenceFiles("shots/plate", 1, 10, 4);
    std::vector<zrsim::ScriptedFile> more = platetest::sequenceFiles("shots/other", 1, 10, 3);
    files.insert(files.end(), more.begin(), more.end());
    zrsim::scriptFiles(files);
    AppliedPlate a = platetest::applyPlate(defaultCamera(scene()), sequenceDialog());
    ASSERT_EQ(a.close, 0);
    ASSERT_EQ(zrsim::edit(*a.context), 0);
    EXPECT_EQ(zrsim::setItem(*a.context, kItemPictureName, Value::ofString("shots/other.005.pic")), 0);
    EXPECT_EQ(zrsim::pressItem(*a.context, kItemOk), 0);
    EXPECT_EQ(platetest::textureOf(scene(), *a.context)->pictureName, "shots/other.005.pic");
    EXPECT_EQ(zrsim::closeDialog(*a.context, true), 0);
    // Frame 2 shows 1 + 1 * 2 = 3, written with the three digits of the new files.
    EXPECT_EQ(pictureAt(scene(), *a.context, 2), "shots/other.003.pic");
}

// At frame 2 the old step gives picture 3 and the entered step of 1 would give picture 2, so the
// name tells which step is in force.
TEST_F(PlateHoldTest, CancelInEditChangesNothing)
{
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 10, 4));
    AppliedPlate a = platetest::applyPlate(defaultCamera(scene()), sequenceDialog());
    ASSERT_EQ(a.close, 0);
    ASSERT_EQ(zrsim::edit(*a.context), 0);
    EXPECT_EQ(zrsim::setItem(*a.context, kItemStep, Value::ofInt(1)), 0);
    EXPECT_EQ(zrsim::pressItem(*a.context, kItemCancel), 0);
    EXPECT_EQ(zrsim::closeDialog(*a.context, false), 0);
    EXPECT_EQ(pictureAt(scene(), *a.context, 2), "shots/plate.0003.pic");
}

// argumentsGiven with an empty argument list stands for an apply in which nothing was picked. The
// effect must refuse it, and the host still has to clean the context up.
TEST_F(PlateHoldTest, WithoutACameraItAsksForOne)
{
    zrsim::ApplyOptions options;
    options.argumentsGiven = true;
    HostStatus st = 0;
    zrsim::Context& context = zrsim::apply(platetest::plateEffect(), options, &st);
    EXPECT_EQ(st, 95);
    EXPECT_TRUE(zrtest::statusShown("You must pick the camera", kStatusError));
    EXPECT_TRUE(context.cleanedUp);
}

// The evaluation for result 0 does the work for the whole plate, the picture on the texture
// included, so the one for result 1 has nothing to add. The exact call list shows that it returns
// right after reading the index, before it touches the scene. A host call added ahead of that test
// changes this list.
TEST_F(PlateHoldTest, OtherResultsOfAPerResultEvaluationAreLeftAlone)
{
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 10, 4));
    AppliedPlate a = platetest::applyPlate(defaultCamera(scene()), sequenceDialog());
    ASSERT_EQ(a.close, 0);
    uint64_t mark = zrsim::hostCallCount();
    EXPECT_EQ(zrsim::runEntry(*a.context, "update", kContextUpdatePerResult, 1), 0);
    std::vector<std::string> calls = zrsim::callNamesSince(mark);
    EXPECT_EQ(calls, (std::vector<std::string>{"SAA_errorSetFilter", "SAA_customContextGetInstanceData",
                                               "SAA_customContextGetState",
                                               "SAA_customContextGetCurrentResultIndex"}));
    mark = zrsim::hostCallCount();
    EXPECT_EQ(zrsim::runEntry(*a.context, "update", kContextUpdatePerResult, 0), 0);
    calls = zrsim::callNamesSince(mark);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SAA_texture2DSetPicName"), calls.end());
}

// ---- Placement ------------------------------------------------------------------------------

struct PlacementCase {
    const char* what;
    std::array<float, 3> position, interest;
    float fieldOfView;
    bool nearPlane, farPlane;
    float distance;
    // Where the centre of the plate must stand.
    std::array<float, 3> point;
    // The expected plate height; the width follows from it through the aspect ratio of 1.5.
    float size;
};
// The size is 2 * depth * tan(half the field of view). At distance 4 and 45 degrees that is 8 *
// 0.41421 = 3.3137. The near row stands at twice the near plane, 0.2, and the near-to-far row at
// 0.1 + 0.9 * 999.9 = 900.01. In the oblique row the direction (3, 4, 0) has length 5, so 10 units
// along it add (6, 8, 0). The last row shows that an interest 0.0005 away still gives a full
// direction.
const PlacementCase kPlacementCases[] = {
    {"distance", {0, 0, 10}, {0, 0, 0}, 45.0f, false, false, 4.0f, {0, 0, 6}, 3.313709f},
    {"near", {0, 0, 10}, {0, 0, 0}, 45.0f, true, false, 4.0f, {0, 0, 9.8f}, 0.1656854f},
    {"near to far", {0, 0, 10}, {0, 0, 0}, 45.0f, false, true, 4.0f, {0, 0, -890.01f}, 745.5927f},
    {"oblique", {1, 2, 3}, {4, 6, 3}, 90.0f, false, false, 10.0f, {7, 10, 3}, 20.0f},
    {"interest very close", {0, 0, 10}, {0, 0, 9.9995f}, 45.0f, false, false, 4.0f, {0, 0, 6}, 3.313709f},
};

// The tolerance grows with values above 1 and stays at 1e-5 below that. A purely relative one
// would be zero for an expected 0, and a fixed one would be too tight for floats such as 745.5927.
void expectRelative(float actual, float expected, const char* what)
{
    double tolerance = 1e-5 * std::max(1.0, std::fabs(static_cast<double>(expected)));
    EXPECT_NEAR(actual, expected, tolerance) << what;
}

TEST_F(PlateHoldTest, PlateStandsAtTheDepthSizedToTheView)
{
    for (const PlacementCase& c : kPlacementCases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        zrsim::scriptFiles({});
        Element& camera = platetest::addCamera(scene(), c.position, c.interest, c.fieldOfView, 1.5f);
        zrsim::setStatic(camera, zrsim::kChannelNear, 0.1f);
        zrsim::setStatic(camera, zrsim::kChannelFar, 1000.0f);
        PlateDialog d;
        d.noPicture = true;
        d.nearPlane = c.nearPlane;
        d.farPlane = c.farPlane;
        d.distance = c.distance;
        AppliedPlate a = platetest::applyPlate(camera, d);
        ASSERT_EQ(a.close, 0);
        // The position and scale read below are those set by the evaluation of this frame.
        ASSERT_EQ(zrsim::goToFrame(1), 0);
        Element* plate = platetest::plateOf(scene(), *a.context);
        ASSERT_NE(plate, nullptr);
        expectRelative(zrsim::staticValue(*plate, kFcurveTranslationX), c.point[0], "x");
        expectRelative(zrsim::staticValue(*plate, kFcurveTranslationY), c.point[1], "y");
        expectRelative(zrsim::staticValue(*plate, kFcurveTranslationZ), c.point[2], "z");
        expectRelative(zrsim::staticValue(*plate, kFcurveScalingX), c.size * 1.5f, "width");
        expectRelative(zrsim::staticValue(*plate, kFcurveScalingY), c.size, "height");
        expectRelative(zrsim::staticValue(*plate, kFcurveScalingZ), c.size, "depth");
        zrtest::cleanupAll();
    }
}

// Doubles keep the rounding of the test's own sums well below the 1e-4 it allows.
struct Point {
    double x, y, z;
};
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A roll turns the plate about the view direction, which position and scale alone cannot show. So
// the vertices are taken to world space and measured along the camera's own axes, where a plate
// that fills the view has simple coordinates.
TEST_F(PlateHoldTest, PlateCornersLieOnTheViewCornersOfARolledCamera)
{
    Element& camera = platetest::addCamera(scene(), {3, 4, 12}, {-1, 0.5f, -2}, 50.0f, 1.6f);
    zrsim::setStatic(camera, zrsim::kChannelRoll, 30.0f);
    PlateDialog d;
    d.noPicture = true;
    d.distance = 6.0f;
    AppliedPlate a = platetest::applyPlate(camera, d);
    ASSERT_EQ(a.close, 0);
    ASSERT_EQ(zrsim::goToFrame(1), 0);
    SceneHandle sh = zrsim::sceneHandleOf(scene());
    ElementHandle ch = zrsim::handleOf(scene(), camera);
    ElementHandle ph = zrsim::handleOf(scene(), *platetest::plateOf(scene(), *a.context));
    Matrix4f cm, pm;
    ASSERT_EQ(SAA_cameraGetMatrix(&sh, &ch, cm), 0);
    ASSERT_EQ(SAA_modelGetMatrix(&sh, &ph, kSpaceGlobal, pm), 0);
    const Point rows[3] = {{cm[0][0], cm[0][1], cm[0][2]}, {cm[1][0], cm[1][1], cm[1][2]}, {cm[2][0], cm[2][1], cm[2][2]}};
    // Half of the 50 degree field of view spans half the height: 6 * tan(25 degrees) = 2.798, and
    // 1.6 times that, 4.477, is half the width.
    double halfHeight = 6.0 * std::tan(25.0 * 3.14159265358979323846 / 180.0);
    double halfWidth = halfHeight * 1.6;
    for (const VertexRecord& v : platetest::plateOf(scene(), *a.context)->vertices) {
        // The vertex is a row vector, so it multiplies the matrix from the left and the
        // translation sits in row 3. Subtracting the camera's row 3 makes the result an offset
        // from the camera.
        Point w = {v.x * pm[0][0] + v.y * pm[1][0] + v.z * pm[2][0] + pm[3][0] - cm[3][0],
                   v.x * pm[0][1] + v.y * pm[1][1] + v.z * pm[2][1] + pm[3][1] - cm[3][1],
                   v.x * pm[0][2] + v.y * pm[1][2] + v.z * pm[2][2] + pm[3][2] - cm[3][2]};
        // The absolute value lets one expectation serve the left and right edges, and the next one
        // the top and bottom.
        EXPECT_NEAR(std::fabs(dot(w, rows[0])), halfWidth, 1e-4);
        EXPECT_NEAR(std::fabs(dot(w, rows[1])), halfHeight, 1e-4);
        // The sign is kept here: the camera looks along its negative third axis, so a plate behind
        // it would give +6.
        EXPECT_NEAR(dot(w, rows[2]), -6.0, 1e-4);
    }
}

// With position and interest equal there is no view direction to normalise. The evaluation must
// still succeed and write no placement, so the map is copied before the frame change and compared
// whole.
TEST_F(PlateHoldTest, ACameraOnItsInterestLeavesThePlateAsItIs)
{
    Element& camera = platetest::addCamera(scene(), {2, 2, 2}, {2, 2, 2});
    PlateDialog d;
    d.noPicture = true;
    AppliedPlate a = platetest::applyPlate(camera, d);
    ASSERT_EQ(a.close, 0);
    Element* plate = platetest::plateOf(scene(), *a.context);
    std::map<int32_t, float> before = plate->statics;
    ASSERT_EQ(zrsim::goToFrame(2), 0);
    EXPECT_EQ(plate->statics, before);
}

// ---- Fitting --------------------------------------------------------------------------------

struct FitCase {
    const char* what;
    int32_t width, height;
    bool fitX;
    float aspect;
    // The corners in the order minimum x, minimum y, maximum x, maximum y.
    std::array<int32_t, 4> crop;
    float uScale, uOffset, vScale, vOffset;
};
// Fitting along X wants width / aspect rows. At aspect 2 that is 320 of 480, so 80 go at each
// side: 80 to 400. At aspect 1 it wants 640 rows, more than there are, so nothing is cropped and v
// is scaled by 480 / 640 = 0.75 with offset (1 - 0.75) / 2. Fitting along Y wants height * aspect
// columns in the same way. For 641 columns the surplus of 161 halves to 80, and the spare column
// goes on the far side.
const FitCase kFitCases[] = {
    {"X, 2", 640, 480, true, 2.0f, {0, 80, 640, 400}, 1, 0, 1, 0},
    {"X, 1", 640, 480, true, 1.0f, {0, 0, 640, 480}, 1, 0, 0.75f, 0.125f},
    {"Y, 1", 640, 480, false, 1.0f, {80, 0, 560, 480}, 1, 0, 1, 0},
    {"Y, 2", 640, 480, false, 2.0f, {0, 0, 640, 480}, 0.6666667f, 0.1666667f, 1, 0},
    {"Y, 1, odd width", 641, 480, false, 1.0f, {80, 0, 560, 480}, 1, 0, 1, 0},
    {"X, 4/3", 640, 480, true, 4.0f / 3.0f, {0, 0, 640, 480}, 1, 0, 1, 0},
    {"Y, 4/3", 640, 480, false, 4.0f / 3.0f, {0, 0, 640, 480}, 1, 0, 1, 0},
};

TEST_F(PlateHoldTest, PictureFitsTheCamerasAspectFrameAfterFrame)
{
    for (const FitCase& c : kFitCases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        // A name without a number is accepted only when a numbered file with the same base exists,
        // so this file is there to let the still through.
        zrsim::ScriptedFile sibling;
        sibling.path = "shots/still.1.pic";
        zrsim::scriptFiles({sibling});
        scene().pictureExtents["shots/still.pic"] = {c.width, c.height};
        Element& camera = platetest::addCamera(scene(), {0, 0, 10}, {0, 0, 0}, 45.0f, c.aspect);
        PlateDialog d;
        d.name = "shots/still.pic";
        d.keepAspectRatio = true;
        d.fitX = c.fitX;
        AppliedPlate a = platetest::applyPlate(camera, d);
        ASSERT_EQ(a.close, 0) << zrtest::statusDump();
        uint64_t mark = zrsim::hostCallCount();
        // Repeating the frame shows that the fit starts from the whole picture. If it took the
        // last crop as the size, the "Y, 1" row would go from 80..560 to 40..520 on the next
        // frame.
        for (int32_t frame = 1; frame <= 3; ++frame) EXPECT_EQ(pictureAt(scene(), *a.context, frame), "shots/still.pic");
        Element* t = platetest::textureOf(scene(), *a.context);
        EXPECT_EQ((std::array<int32_t, 4>{t->cropMinX, t->cropMinY, t->cropMaxX, t->cropMaxY}), c.crop);
        expectRelative(t->uScale, c.uScale, "u scale");
        expectRelative(t->uOffset, c.uOffset, "u offset");
        expectRelative(t->vScale, c.vScale, "v scale");
        expectRelative(t->vOffset, c.vOffset, "v offset");
        // Exact comparison works because the table uses the same float expression. The picture
        // already has this aspect, so the frames must not set a crop or a scale.
        if (c.aspect == 4.0f / 3.0f) {
            std::vector<std::string> calls = zrsim::callNamesSince(mark);
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "SAA_texture2DSetCropMin"), 0);
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "SAA_texture2DSetUScale"), 0);
        }
        zrtest::cleanupAll();
    }
}

// No file is scripted at all, so the search for a numbered sibling finds nothing and the first OK
// is refused.
TEST_F(PlateHoldTest, AStillWithoutASiblingIsRefused)
{
    PlateDialog d;
    d.name = "shots/still.pic";
    HostStatus st = 0;
    zrsim::Context& context = platetest::openPlateDialog(defaultCamera(scene()), &st);
    platetest::fillDialog(context, d);
    EXPECT_EQ(zrsim::pressItem(context, kItemOk), 95);
    EXPECT_TRUE(zrtest::statusShown("Invalid filename!", kStatusError));
}

// ---- Reload ---------------------------------------------------------------------------------

TEST_F(PlateHoldTest, AReloadedSceneKeepsItsPlateAndTexture)
{
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 10, 4));
    AppliedPlate a = platetest::applyPlate(defaultCamera(scene()), sequenceDialog());
    ASSERT_EQ(a.close, 0);
    // The ids are taken before the load and compared after it, to show that the reload takes up
    // the saved plate and texture and does not build new ones.
    const int32_t plateId = platetest::plateOf(scene(), *a.context)->id;
    const int32_t textureId = platetest::textureOf(scene(), *a.context)->id;
    zrtest::TempDir dir;
    std::string path = dir.path("plate_reload.json");
    std::string error;
    ASSERT_TRUE(zrsim::saveSceneFile(path, &error)) << error;
    ASSERT_TRUE(zrsim::loadSceneFile(path, &error)) << error;
    // The load creates its own context, so from here on the test works with the live one and not
    // with a.context.
    std::vector<zrsim::Context*> live = zrsim::liveContexts();
    ASSERT_EQ(live.size(), 1u);
    zrsim::Context& reloaded = *live[0];
    EXPECT_EQ(reloaded.stateHistory.back(), kContextLoadedScene);
    // Frame 4 is three steps in: 1 + 3 * 2 = 7. The stored step and range therefore came back too.
    EXPECT_EQ(pictureAt(scene(), reloaded, 4), "shots/plate.0007.pic");
    Element* plate = platetest::plateOf(scene(), reloaded);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->name, "PlateHoldPanel");
    EXPECT_EQ(plate->id, plateId);
    EXPECT_EQ(platetest::textureOf(scene(), reloaded)->id, textureId);
    EXPECT_NEAR(zrsim::staticValue(*plate, kFcurveTranslationZ), 6.0f, 1e-5);
}

// The load itself succeeds; what fails is the effect's init, and the host then drops that context.
// The pictures must vanish between the save and the load, so the folder is emptied in between.
TEST_F(PlateHoldTest, AReloadWhosePicturesAreGoneDropsThePlate)
{
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 10, 4));
    AppliedPlate a = platetest::applyPlate(defaultCamera(scene()), sequenceDialog());
    ASSERT_EQ(a.close, 0);
    zrtest::TempDir dir;
    std::string path = dir.path("plate_gone.json");
    std::string error;
    ASSERT_TRUE(zrsim::saveSceneFile(path, &error)) << error;
    zrsim::scriptFiles({});
    // The log is cleared so that the message found below can only come from the load.
    zrsim::clearStatusLog();
    ASSERT_TRUE(zrsim::loadSceneFile(path, &error)) << error;
    EXPECT_TRUE(zrtest::statusShown("Invalid filename!", kStatusError));
    EXPECT_TRUE(zrsim::liveContexts().empty());
}

}  // namespace
