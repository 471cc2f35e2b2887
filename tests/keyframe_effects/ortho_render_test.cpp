// The orthographic render as the host drives it: applied to a model, it takes over the first
// camera for its dialog, renders on OK, and gives camera, render settings, visibility and
// selection back on clean-up.
#include "keyframe_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using zrsim::Element;
using zrsim::Key;
using zrsim::RenderRecord;
using zrsim::Scene;

constexpr double kPi = 3.14159265358979323846;
// Dialog item numbers as zrsim::pressItem takes them. Item 2 runs the clean-up while the dialog
// stays open; 3 and 6 only change the view.
constexpr int32_t kItemCleanup = 2;
constexpr int32_t kItemFlip = 3;
constexpr int32_t kItemRotate = 6;

struct Point {
    double x, y, z;
};

Point sub(const Point& a, const Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the operands sets the sign. expectFramed takes cross(forward, up) for its sideways
// axis and then uses the absolute value of the projection, so a swapped order would not show
// there.
Point cross(const Point& a, const Point& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// Needs a vector of non-zero length: a zero vector divides by zero and fills the result with NaN,
// and every comparison made with it then fails.
Point unit(const Point& a)
{
    double l = std::sqrt(dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}
Point pointOf(const float v[3]) { return {v[0], v[1], v[2]}; }

// A box model of the given extents around its origin, as a polygon mesh of its eight corners.
Element& addBox(Scene& scene, double sx, double sy, double sz, Element* parent = nullptr)
{
    Element& box = zrsim::addModel(scene, "box", kModelPolygonMesh, parent);
    // Each bit of i picks the side of one axis: bit 0 for x, bit 1 for y, bit 2 for z. For extents
    // 2, 1, 0.5, i = 5 gives (1, -0.5, 0.25).
    for (int i = 0; i < 8; ++i) {
        VertexRecord v{(i & 1 ? 0.5 : -0.5) * sx, (i & 2 ? 0.5 : -0.5) * sy, (i & 4 ? 0.5 : -0.5) * sz, 1.0};
        box.vertices.push_back(v);
    }
    return box;
}

// A flat rectangle model of width 2 and height 1 in the XY plane.
Element& addPlate(Scene& scene)
{
    Element& plate = zrsim::addModel(scene, "plate", kModelPolygonMesh);
    // The corners run round the outline. All have z = 0, so z is the thin axis and the face to be
    // pictured is 2 by 1.
    const double corners[4][2] = {{-1, -0.5}, {1, -0.5}, {1, 0.5}, {-1, 0.5}};
    for (const auto& c : corners) plate.vertices.push_back(VertexRecord{c[0], c[1], 0.0, 1.0});
    return plate;
}

// Hands the model over as the effect's one argument, by chapter and id. The context comes back
// even when status is non-zero, and sweepOrtho needs it then to see whether the host has cleaned
// up.
zrsim::Context* applyOrtho(const Element& model, HostStatus* status)
{
    zrsim::ApplyOptions options;
    options.arguments = {{model.chapter, model.id}};
    options.argumentsGiven = true;
    return &zrsim::apply(kftest::effect("PR"), options, status);
}

// The world corners of the model's box at a frame, read from the host as a plug-in would.
std::vector<Point> worldCorners(Scene& scene, Element& model, int32_t frame)
{
    // The order matters: the frame becomes seconds, the model is evaluated at that time, and only
    // then is its matrix read, so the matrix belongs to the frame asked for. Clearing the update
    // list afterwards lets the next frame start afresh.
    SceneHandle sh = zrsim::sceneHandleOf(scene);
    ElementHandle mh = zrsim::handleOf(scene, model);
    float t = 0.0f;
    EXPECT_EQ(SAA_frame2Seconds(&sh, frame, &t), 0);
    EXPECT_EQ(SAA_updatelistEvalElement(&sh, &mh, t), 0);
    Matrix4f m;
    EXPECT_EQ(SAA_modelGetMatrix(&sh, &mh, 1, m), 0);
    EXPECT_EQ(SAA_updatelistClear(&sh), 0);
    // The bounds start inverted so that the first vertex replaces both. A model with no vertices
    // would keep 1e300 and give meaningless corners, so callers pass models that have some.
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const VertexRecord& v : model.vertices) {
        const double p[3] = {v.x, v.y, v.z};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
    std::vector<Point> corners;
    for (int i = 0; i < 8; ++i) {
        double x = i & 1 ? hi[0] : lo[0], y = i & 2 ? hi[1] : lo[1], z = i & 4 ? hi[2] : lo[2];
        // Points are row vectors here: the axes are the matrix rows and the translation sits in
        // row 3. With no rotation or scaling and a translation of 4 in x, the local corner (1,
        // 0.5, 0.25) becomes (5, 0.5, 0.25).
        corners.push_back({x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0],
                           x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1],
                           x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]});
    }
    return corners;
}

// Every frame of the render: the model's box lies between near and far and projects inside the
// picture of the render's resolution. The 0.006-degree view keeps a trace of perspective, and the
// picture width is a whole number of pixels, hence the small allowance.
void expectFramed(Scene& scene, Element& model, const RenderRecord& render)
{
    // Both ends of the play range are rendered, so frames 1 to 5 make 5 records. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(render.frames.size(), static_cast<size_t>(scene.play.end - scene.play.start + 1));
    // Relative, not absolute: it widens the permitted half height or half width by a thousandth,
    // whatever the size of the model.
    const double allowance = 1e-3;
    // Taken from the pixels really rendered, not from the camera's own aspect: 1152 by 576 gives
    // 2.
    const double pictureAspect = static_cast<double>(render.settings.xRes) / render.settings.yRes;
    for (const RenderRecord::Frame& f : render.frames) {
        SCOPED_TRACE("frame " + std::to_string(f.frame));
        Point eye = pointOf(f.position);
        Point forward = unit(sub(pointOf(f.interest), eye));
        Point up = unit(pointOf(f.up));
        // Has length 1 only when the camera's up vector is perpendicular to its line of sight,
        // which is how the rig is expected to place its nulls.
        Point right = cross(forward, up);
        // The field of view is the full vertical angle in degrees, so half of it in radians is f *
        // pi / 360. For 0.006 degrees the tangent is about 5.236e-5, and at a depth of 19098.594
        // the half height comes to 1.
        double halfHeight = std::tan(f.fieldOfView * kPi / 360.0);
        for (const Point& corner : worldCorners(scene, model, f.frame)) {
            Point v = sub(corner, eye);
            double depth = dot(v, forward);
            // The comparison is strict: a corner lying exactly on the near or far plane counts as
            // a failure, since it could be clipped.
            EXPECT_GT(depth, f.nearPlane);
            EXPECT_LT(depth, f.farPlane);
            // The visible half height grows with depth, so each corner is measured against the
            // picture at its own depth and not at the interest's.
            EXPECT_LE(std::fabs(dot(v, up)), depth * halfHeight * (1 + allowance));
            EXPECT_LE(std::fabs(dot(v, right)), depth * halfHeight * pictureAspect * (1 + allowance));
        }
    }
}

// What clean-up must give back, read straight from the scene.
struct SceneState {
    std::map<int32_t, float> cameraStatics;
    std::map<int32_t, int32_t> cameraCurves;
    std::vector<int16_t> curveFlags;
    std::vector<std::tuple<int32_t, int32_t, int32_t>> cameraRelations;
    int32_t xRes, yRes;
    int16_t autoFlag;
    std::string prefix;
    int16_t visibility;
    std::vector<std::pair<int32_t, int32_t>> selection;
    size_t models;
    // A new field must be added here as well as in stateOf, or the clean-up tests will pass
    // without looking at it.
    bool operator==(const SceneState& o) const
    {
        return cameraStatics == o.cameraStatics && cameraCurves == o.cameraCurves && curveFlags == o.curveFlags &&
               cameraRelations == o.cameraRelations && xRes == o.xRes && yRes == o.yRes && autoFlag == o.autoFlag &&
               prefix == o.prefix && visibility == o.visibility && selection == o.selection && models == o.models;
    }
};

SceneState stateOf(Scene& scene, const Element& camera, const Element& model)
{
    SceneState s;
    s.cameraStatics = camera.statics;
    s.cameraCurves = camera.curves;
    for (const auto& c : camera.curves) {
        Element* curve = zrsim::findElement(scene, zrsim::kChapterCurve, c.second);
        // The flags follow the key order of the camera's curve map, so two states line up entry by
        // entry. A curve that the camera names but the scene lacks is recorded as -1, which
        // neither 0 nor 1 can equal.
        s.curveFlags.push_back(curve ? curve->curve.active : -1);
    }
    // Only pairs with the camera as their B element are taken, so the model's own relations are
    // not part of the state.
    for (const zrsim::Relation& r : scene.relations)
        if (r.bChapter == camera.chapter && r.bId == camera.id) s.cameraRelations.emplace_back(r.type, r.aChapter, r.aId);
    // Pairs of one type keep their order, which decides the one that acts; types are independent.
    std::stable_sort(s.cameraRelations.begin(), s.cameraRelations.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    s.xRes = scene.render.xRes;
    s.yRes = scene.render.yRes;
    s.autoFlag = scene.render.yResAuto;
    s.prefix = scene.render.rlePrefix;
    s.visibility = model.nodeVisibility;
    for (const zrsim::ElementRef& e : scene.selection) s.selection.emplace_back(e.chapter, e.id);
    s.models = kftest::liveElements(scene, kChapterModel).size();
    return s;
}

// A scene with everything clean-up has to give back: camera relations, an active and an inactive
// camera curve, render settings, a selected, animated model.
struct OrthoScene {
    Element* camera;
    Element* model;
};

// The values are picked so that a forgotten restore shows: the automatic resolution flag is on
// while the render needs it off, and the camera has one curve on and one off. Pointers into the
// scene are returned, so a test that calls zrsim::reset must build again and use the new ones.
OrthoScene buildScene(Scene& scene)
{
    scene.play.start = 1;
    scene.play.end = 5;
    scene.play.current = 2;
    scene.render.xRes = 720;
    scene.render.yRes = 576;
    scene.render.yResAuto = 1;
    scene.render.rlePrefix = "shots/a";
    Element& camera = zrsim::addCamera(scene, "camera");
    Element& eye = zrsim::addModel(scene, "eye");
    Element& target = zrsim::addModel(scene, "target");
    zrsim::setStatic(eye, kFcurveTranslationZ, 30.0f);
    // Relation 1111 ties the camera's position to an element and 1116 its interest. The rig uses
    // the same two types, so these pairs have to go during the dialog and return after it.
    kftest::relate(scene, eye, camera, 1111);
    kftest::relate(scene, target, camera, 1116);
    Element& roll = zrsim::curveOf(scene, camera, zrsim::kChannelRoll);
    zrsim::addKey(scene, roll, 0.0f, 5.0f);
    Element& focal = zrsim::curveOf(scene, camera, zrsim::kChannelFocalLength);
    zrsim::addKey(scene, focal, 0.0f, 35.0f);
    // Off before set-up, so a clean-up that simply switched every camera curve on would be caught
    // by curveFlags.
    focal.curve.active = 0;

    // Made after the camera, eye and target models. rigOf counts each model created later than
    // this one as part of the rig, so any model added after it would shift the indices there.
    Element& box = addBox(scene, 2.0, 1.0, 0.5);
    Element& tx = zrsim::curveOf(scene, box, kFcurveTranslationX);
    // The keys sit on frames 1 and 5 at 24 frames a second, the ends of the play range, so the box
    // moves 4 units in x during the render and a camera that stood still would lose it.
    zrsim::addKey(scene, tx, static_cast<float>(1 / 24.0), 0.0f);
    zrsim::addKey(scene, tx, static_cast<float>(5 / 24.0), 4.0f);
    kftest::select(scene, box);
    return {&camera, &box};
}

// Null when nothing has been rendered, so the tests assert on it before reading a frame.
const RenderRecord* lastRender(Scene& scene) { return scene.renders.empty() ? nullptr : &scene.renders.back(); }

class OrthoRenderTest : public HostTest {};

TEST_F(OrthoRenderTest, SetupTakesOverTheFirstCamera)
{
    // No OK is pressed in this test: everything checked is the state in which set-up leaves the
    // scene while the dialog waits.
    OrthoScene s = buildScene(scene());
    HostStatus st = 0;
    zrsim::Context* context = applyOrtho(*s.model, &st);
    ASSERT_EQ(st, 0) << zrtest::statusDump();

    EXPECT_TRUE(zrtest::statusShown("Name: ZR_OrthoRender, Module: Matter, Version: 1.00", 1));
    EXPECT_EQ(zrsim::errorFilterLog().front(), 5);
    EXPECT_FLOAT_EQ(zrsim::staticValue(*s.camera, zrsim::kChannelFieldOfView), 0.006f);
    EXPECT_EQ(s.model->nodeVisibility, 0);
    // The roll curve was active in buildScene. While the rig holds the camera it must be off, or
    // its 5 degrees would act on the view.
    EXPECT_EQ(zrsim::findCurve(scene(), *s.camera, zrsim::kChannelRoll)->curve.active, 0);
    // The dialog starts from the scene's own render settings: the height as it stands and the file
    // prefix with "_ortho" appended.
    EXPECT_EQ(context->values["YRES"].i, 576);
    EXPECT_EQ(context->values["DATA_FILE"].s, "shots/a_ortho");

    // The camera is tied to the rig only: position, interest and up nulls.
    std::map<int32_t, int> types;
    for (const zrsim::Relation& r : scene().relations)
        if (r.bChapter == kChapterCamera && r.bId == s.camera->id) ++types[r.type];
    // The whole map is compared, so a leftover pair to the eye or target would make a count of 2
    // and fail, as would a relation of any other type.
    EXPECT_EQ(types, (std::map<int32_t, int>{{1111, 1}, {1116, 1}, {1117, 1}}));

    // The rectangle is the selection, drawn in colour 5, on the box face across its thin axis.
    ASSERT_EQ(scene().selection.size(), 1u);
    Element* rectangle = zrsim::findElement(scene(), scene().selection[0].chapter, scene().selection[0].id);
    ASSERT_NE(rectangle, nullptr);
    EXPECT_EQ(rectangle->modelType, kModelCurve);
    EXPECT_EQ(rectangle->wireColor, 5);
    ASSERT_EQ(rectangle->vertices.size(), 4u);
    // The box is 2 by 1 by 0.5, so z is thinnest and the rectangle lies on the face at 0.5 / 2 =
    // 0.25.
    for (const VertexRecord& v : rectangle->vertices) EXPECT_DOUBLE_EQ(v.z, 0.25);
}

TEST_F(OrthoRenderTest, ThinAxisIsJudgedOnScaledExtents)
{
    struct AxisCase {
        double sx, sy, sz;
        float scale[3];
        int axis;   // 0 x, 1 y, 2 z: the coordinate every rectangle corner shares at its maximum
    };
    // In the last case the scaled extents are 5, 2 and 3, which makes y the thinnest. Judged on
    // the unscaled 1, 2 and 3 it would be x, so this case tells the two rules apart. The first two
    // cases fix the order on ties.
    const AxisCase cases[] = {
        {1, 1, 1, {1, 1, 1}, 0},      // a cube: x first
        {2, 1, 1, {1, 1, 1}, 1},      // y and z tie: y first
        {2, 3, 1, {1, 1, 1}, 2},
        {1, 2, 3, {5, 1, 1}, 1},      // scaling makes x the widest
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.sx) + " " + std::to_string(c.sy) + " " + std::to_string(c.sz));
        zrsim::reset();
        zrsim::addCamera(scene(), "camera");
        Element& box = addBox(scene(), c.sx, c.sy, c.sz);
        // Relies on the three scaling channels having consecutive numbers in the order x, y, z.
        for (int i = 0; i < 3; ++i) zrsim::setStatic(box, kFcurveScalingX + i, c.scale[i]);
        HostStatus st = 0;
        applyOrtho(box, &st);
        ASSERT_EQ(st, 0) << zrtest::statusDump();
        Element* rectangle = zrsim::findElement(scene(), scene().selection[0].chapter, scene().selection[0].id);
        ASSERT_NE(rectangle, nullptr);
        // Half extents in the model's own space. The axis expected in each case has a scale of 1,
        // so the check does not depend on whether the rectangle's vertices carry the scaling.
        const double extent[3] = {c.sx / 2, c.sy / 2, c.sz / 2};
        for (const VertexRecord& v : rectangle->vertices) {
            const double p[3] = {v.x, v.y, v.z};
            EXPECT_DOUBLE_EQ(p[c.axis], extent[c.axis]);
        }
        // Ends the open dialog's instance while its scene still exists; the next pass resets the
        // host.
        zrtest::cleanupAll();
    }
}

TEST_F(OrthoRenderTest, RenderFramesTheModelOnEveryFrame)
{
    OrthoScene s = buildScene(scene());
    HostStatus st = 0;
    zrsim::Context* context = applyOrtho(*s.model, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(zrsim::closeDialog(*context, true), 0) << zrtest::statusDump();
    const RenderRecord* render = lastRender(scene());
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->settings.yRes, 576);
    // The width follows the face and not the 720 of the scene: the face is 2 wide and 1 high, so
    // 576 * 2 / 1 = 1152.
    EXPECT_EQ(render->settings.xRes, 1152);
    // The scene had the automatic height on. It has to be off in the render, so that the height
    // given by the dialog is the one used.
    EXPECT_EQ(render->settings.yResAuto, 0);
    EXPECT_EQ(render->settings.rlePrefix, "shots/a_ortho");
    expectFramed(scene(), *s.model, *render);
}

TEST_F(OrthoRenderTest, EveryOrientationOfferedKeepsTheWholeModelInView)
{
    // Flips and quarter turns from the dialog, then OK.
    const std::vector<std::vector<int32_t>> presses = {{kItemFlip}, {kItemRotate}, {kItemRotate, kItemFlip},
                                                       {kItemRotate, kItemRotate, kItemRotate}};
    for (const std::vector<int32_t>& items : presses) {
        SCOPED_TRACE(::testing::PrintToString(items));
        // Each list of presses starts from a new scene, because the position and up indices would
        // otherwise carry over from the list before.
        zrsim::reset();
        OrthoScene s = buildScene(scene());
        HostStatus st = 0;
        zrsim::Context* context = applyOrtho(*s.model, &st);
        ASSERT_EQ(st, 0);
        for (int32_t item : items) ASSERT_EQ(zrsim::pressItem(*context, item), 0);
        ASSERT_EQ(zrsim::closeDialog(*context, true), 0) << zrtest::statusDump();
        ASSERT_NE(lastRender(scene()), nullptr);
        expectFramed(scene(), *s.model, *lastRender(scene()));
    }
}

TEST_F(OrthoRenderTest, AModelUnderATransformedParentIsFramed)
{
    OrthoScene s = buildScene(scene());
    Element& parent = zrsim::addModel(scene(), "parent");
    zrsim::setStatic(parent, kFcurveTranslationX, 10.0f);
    zrsim::setStatic(parent, kFcurveTranslationY, -3.0f);
    zrsim::setStatic(parent, kFcurveRotationY, 90.0f);
    zrsim::setStatic(parent, kFcurveRotationX, 30.0f);
    // The box keeps its own animation and gains the parent's rotation and offset. expectFramed
    // works with world corners, so a rig built from the model's local translation alone would miss
    // the box.
    zrsim::setParent(scene(), *s.model, &parent);
    HostStatus st = 0;
    zrsim::Context* context = applyOrtho(*s.model, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(zrsim::closeDialog(*context, true), 0) << zrtest::statusDump();
    ASSERT_NE(lastRender(scene()), nullptr);
    expectFramed(scene(), *s.model, *lastRender(scene()));
}

// E = 2, F = 1, aspect 1.5, depth 100: the solver's worked example on a flat rectangle.
TEST_F(OrthoRenderTest, WorkedExampleDistancesAndResolutions)
{
    struct ExampleCase {
        int rotations;
        float fitNear, fitFar, exactNear, exactFar, distance;
        // The width is YRES times the face's width over its height as seen: 480 * 2 / 1 = 960
        // unturned and 480 * 1 / 2 = 240 after a quarter turn.
        int32_t width;
    };
    const ExampleCase cases[] = {
        {0, 12732.392f, 12832.396f, 9549.294f, 9649.297f, 9549.297f, 960},
        {1, 19098.588f, 19198.594f, 19098.588f, 19198.594f, 19098.594f, 240},
    };
    for (const ExampleCase& c : cases) {
        SCOPED_TRACE(c.rotations);
        zrsim::reset();
        // A range of one frame gives one key on each of the near and far curves and one frame in
        // the render, which the size checks below count on.
        scene().play.start = scene().play.end = scene().play.current = 1;
        Element& camera = zrsim::addCamera(scene(), "camera");
        zrsim::setStatic(camera, zrsim::kChannelAspectRatio, 1.5f);
        // Only the difference matters to the expected values: 100.5 - 0.5 is the depth of 100 kept
        // between near and far, whatever the distance.
        zrsim::setStatic(camera, zrsim::kChannelNear, 0.5f);
        zrsim::setStatic(camera, zrsim::kChannelFar, 100.5f);
        Element& plate = addPlate(scene());
        HostStatus st = 0;
        zrsim::Context* context = applyOrtho(plate, &st);
        ASSERT_EQ(st, 0);
        for (int i = 0; i < c.rotations; ++i) ASSERT_EQ(zrsim::pressItem(*context, kItemRotate), 0);

        // Read before OK, so these are the values for viewing through the camera at its own aspect
        // of 1.5. The exact ones, for the picture's proportions, appear only in the render.
        std::vector<Key> nearKeys = kftest::keysOf(scene(), camera, zrsim::kChannelNear);
        std::vector<Key> farKeys = kftest::keysOf(scene(), camera, zrsim::kChannelFar);
        ASSERT_EQ(nearKeys.size(), 1u);
        ASSERT_EQ(farKeys.size(), 1u);
        // The tolerance is about one step of a float at this size: between 16384 and 32768
        // neighbouring values lie 1/512, or 0.00195, apart.
        EXPECT_NEAR(nearKeys[0].value, c.fitNear, 0.002);
        EXPECT_NEAR(farKeys[0].value, c.fitFar, 0.002);

        // Changed after set-up and after any turns, so this also shows that OK takes the height
        // from the dialog's current value.
        context->values["YRES"] = zrsim::Value::ofInt(480);
        ASSERT_EQ(zrsim::closeDialog(*context, true), 0) << zrtest::statusDump();
        const RenderRecord* render = lastRender(scene());
        ASSERT_NE(render, nullptr);
        ASSERT_EQ(render->frames.size(), 1u);
        EXPECT_EQ(render->settings.xRes, c.width);
        EXPECT_EQ(render->settings.yRes, 480);
        EXPECT_NEAR(render->frames[0].nearPlane, c.exactNear, 0.002);
        EXPECT_NEAR(render->frames[0].farPlane, c.exactFar, 0.002);
        Point eye = pointOf(render->frames[0].position);
        Point interest = pointOf(render->frames[0].interest);
        EXPECT_NEAR(std::sqrt(dot(sub(eye, interest), sub(eye, interest))), c.distance, 0.002);
    }
}

// The rig's elements in the order set-up makes them: the rectangle, position nulls 0 to 3, up
// nulls 0 to 3, the centre null.
std::vector<Element*> rigOf(Scene& scene, const Element& model)
{
    std::vector<Element*> rig;
    // Relies on liveElements listing models in the order they were made. Curves are in another
    // chapter and do not disturb the count.
    for (Element* e : kftest::liveElements(scene, kChapterModel))
        if (e->created > model.created) rig.push_back(e);
    return rig;
}

// The index among `nulls` of the A element of the camera's pair of that type; -1 when none.
int relatedIndex(Scene& scene, const Element& camera, int32_t type, const std::vector<Element*>& nulls)
{
    // There is no early exit, so with several matching pairs the last in relation order wins. A
    // pair whose A element is not among the nulls leaves the result alone, so a camera still tied
    // only to the scene's own eye gives -1.
    int found = -1;
    for (const zrsim::Relation& r : scene.relations) {
        if (r.type != type || r.bChapter != camera.chapter || r.bId != camera.id) continue;
        for (size_t k = 0; k < nulls.size(); ++k)
            if (nulls[k]->chapter == r.aChapter && nulls[k]->id == r.aId) found = static_cast<int>(k);
    }
    return found;
}

TEST_F(OrthoRenderTest, FlipsAndQuarterTurnsMoveThePositionAndUpIndices)
{
    struct TurnCase {
        std::vector<int32_t> items;
        int position;
        int up;
    };
    // The expected values follow two rules. A flip moves the position by 2 modulo 4 and leaves up
    // alone. A quarter turn moves up by 1 modulo 4 and swaps the position within its pair, 0 with
    // 1 or 2 with 3. The eighth case thus runs (0,0), (1,1), (3,1), (2,2), (3,3), (2,0).
    const TurnCase cases[] = {
        {{}, 0, 0},
        {{kItemFlip}, 2, 0},
        {{kItemFlip, kItemFlip}, 0, 0},
        {{kItemRotate}, 1, 1},
        {{kItemRotate, kItemFlip}, 3, 1},                            // a flip at 1 gives 3
        {{kItemRotate, kItemRotate, kItemRotate}, 1, 3},
        {{kItemRotate, kItemFlip, kItemRotate, kItemRotate}, 3, 3},
        {{kItemRotate, kItemFlip, kItemRotate, kItemRotate, kItemRotate}, 2, 0},  // from up 3, position 3
        {{kItemRotate, kItemRotate, kItemRotate, kItemRotate}, 0, 0},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.items));
        zrsim::reset();
        OrthoScene s = buildScene(scene());
        HostStatus st = 0;
        zrsim::Context* context = applyOrtho(*s.model, &st);
        ASSERT_EQ(st, 0);
        for (int32_t item : c.items) ASSERT_EQ(zrsim::pressItem(*context, item), 0);
        std::vector<Element*> rig = rigOf(scene(), *s.model);
        // One rectangle, four position nulls, four up nulls and the centre make 10. The slices
        // below depend on that layout: 1 to 4 are positions, 5 to 8 ups, and 9 is the centre.
        ASSERT_EQ(rig.size(), 10u);
        std::vector<Element*> positions(rig.begin() + 1, rig.begin() + 5);
        std::vector<Element*> ups(rig.begin() + 5, rig.begin() + 9);
        EXPECT_EQ(relatedIndex(scene(), *s.camera, 1111, positions), c.position);
        EXPECT_EQ(relatedIndex(scene(), *s.camera, 1117, ups), c.up);
        // The list holds just the centre null, so 0 means the interest is tied to it and -1 that
        // it is not.
        EXPECT_EQ(relatedIndex(scene(), *s.camera, 1116, {rig[9]}), 0);
        // The camera jumps to its new place at once, without waiting for an evaluation.
        const Element* position = positions[c.position];
        // The camera's stored static value is read, not an evaluated one, so a rig that changed
        // only the relation would fail here.
        EXPECT_NEAR(zrsim::staticValue(*s.camera, kFcurveCameraPositionZ),
                    zrsim::channelValue(scene(), *position, kFcurveTranslationZ), 0.01);
        zrtest::cleanupAll();
    }
}

// A relation 112 of two elements whose second is a curve, and a path-percentage curve: the rig
// follows the path, not the model's own translation.
TEST_F(OrthoRenderTest, APathAnimatedModelIsFramedAlongItsPath)
{
    struct PathCase {
        bool twoElements;
        bool percentage;
        bool followsPath;
    };
    // Both conditions are needed. With a single pair the path comes first and not second, and with
    // no percentage curve nothing moves along it. In either case the rig stays with the model at x
    // = 0.
    const PathCase cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.twoElements) + std::to_string(c.percentage));
        zrsim::reset();
        scene().play.start = 1;
        scene().play.end = 5;
        zrsim::addCamera(scene(), "camera");
        Element& box = addBox(scene(), 2.0, 1.0, 0.5);
        Element& path = zrsim::addModel(scene(), "path", kModelCurve);
        path.vertices = {VertexRecord{0, 0, 0, 1}, VertexRecord{8, 0, 0, 1}};
        Element& other = zrsim::addModel(scene(), "other");
        // Added before the path so that the path becomes the second of the two elements. Swapping
        // these two calls would change what the case tests.
        if (c.twoElements) kftest::relate(scene(), other, box, 112);
        kftest::relate(scene(), path, box, 112);
        if (c.percentage) {
            Element& percentage = zrsim::curveOf(scene(), box, zrsim::kChannelPathPercentage);
            zrsim::addKey(scene(), percentage, static_cast<float>(1 / 24.0), 0.0f);
            zrsim::addKey(scene(), percentage, static_cast<float>(5 / 24.0), 100.0f);
        }
        HostStatus st = 0;
        zrsim::Context* context = applyOrtho(box, &st);
        ASSERT_EQ(st, 0);
        ASSERT_EQ(zrsim::closeDialog(*context, true), 0) << zrtest::statusDump();
        const RenderRecord* render = lastRender(scene());
        ASSERT_NE(render, nullptr);
        ASSERT_EQ(render->frames.size(), 5u);
        // The path is 8 long and is covered in the 4 steps from frame 1 to 5, so each step is 25
        // per cent or 2 units: x = 0, 2, 4, 6, 8. The camera looks along z here, so its x is that
        // of the model.
        for (size_t j = 0; j < 5; ++j) EXPECT_NEAR(render->frames[j].position[0], c.followsPath ? 2.0 * j : 0.0, 1e-3);
    }
}

// What the path sampling relies on from the host: a curve model walked by arc length, in global
// space, u clamped to the path.
TEST_F(OrthoRenderTest, PathsAreWalkedByArcLengthInGlobalSpace)
{
    Element& holder = zrsim::addModel(scene(), "holder");
    zrsim::setStatic(holder, kFcurveTranslationY, 2.0f);
    Element& path = zrsim::addModel(scene(), "path", kModelCurve, &holder);
    path.vertices = {VertexRecord{0, 0, 0, 1}, VertexRecord{3, 0, 0, 1}, VertexRecord{3, 4, 0, 1}};
    SceneHandle sh = zrsim::sceneHandleOf(scene());
    ElementHandle ph = zrsim::handleOf(scene(), path);
    float length = 0.0f;
    ASSERT_EQ(SAA_curveGetLength(&sh, &ph, 2, 0, &length), 0);
    // The two legs measure 3 and 4. The holder only shifts the path and so leaves its length
    // alone.
    EXPECT_FLOAT_EQ(length, 7.0f);
    struct SampleCase {
        float u;
        double x, y;
    };
    // At u = 5 the first leg uses up 3 and 2 remain for the second, giving (3, 2), which the
    // holder raises to (3, 4). 9 is clamped to the length 7 and so ends at (3, 6); -1 is clamped
    // to the start at (0, 2).
    const SampleCase cases[] = {{0, 0, 2}, {1.5f, 1.5, 2}, {5, 3, 4}, {7, 3, 6}, {9, 3, 6}, {-1, 0, 2}};
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.u);
        VertexRecord point{};
        int32_t count = 0;
        // The same u is passed twice and one sample is expected back, which is how a single point
        // on the path is read.
        ASSERT_EQ(SAA_curveGetSamples(&sh, &ph, 2, 0, c.u, c.u, 1, 1, &point, &count), 0);
        EXPECT_EQ(count, 1);
        EXPECT_NEAR(point.x, c.x, 1e-6);
        EXPECT_NEAR(point.y, c.y, 1e-6);
    }
    ElementHandle hh = zrsim::handleOf(scene(), holder);
    // The holder is a model but not a curve, and the host answers its length with status 3 instead
    // of a number.
    EXPECT_EQ(SAA_curveGetLength(&sh, &hh, 2, 0, &length), 3);
}

TEST_F(OrthoRenderTest, CleanupGivesEverythingBack)
{
    OrthoScene s = buildScene(scene());
    SceneState before = stateOf(scene(), *s.camera, *s.model);
    struct Ending {
        const char* name;
        bool ok;
    };
    // Both endings run on one scene against one snapshot, so Cancel starts from what OK has given
    // back, and a second set-up on the same camera is covered too.
    for (const Ending& end : {Ending{"OK", true}, Ending{"Cancel", false}}) {
        SCOPED_TRACE(end.name);
        HostStatus st = 0;
        zrsim::Context* context = applyOrtho(*s.model, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(zrsim::closeDialog(*context, end.ok), 0);
        // A failure here says only that some field differs; to find which one, compare the fields
        // of the two states separately.
        EXPECT_TRUE(stateOf(scene(), *s.camera, *s.model) == before);
    }
}

// The camera's own near and far curves are off while the rig's drive near and far, and come back
// with their keys and activation curves after.
TEST_F(OrthoRenderTest, TheCamerasOwnNearAndFarCurvesComeBack)
{
    OrthoScene s = buildScene(scene());
    Element& near = zrsim::curveOf(scene(), *s.camera, zrsim::kChannelNear);
    zrsim::addKey(scene(), near, 0.0f, 0.5f);
    zrsim::addKey(scene(), near, 1.0f, 2.0f);
    Element& nearActivation = zrsim::addActivationCurve(scene(), near);
    zrsim::addKey(scene(), nearActivation, 0.25f, 1.0f);
    Element& far = zrsim::curveOf(scene(), *s.camera, zrsim::kChannelFar);
    zrsim::addKey(scene(), far, 0.0f, 500.0f);
    // Near is left on and far is switched off, so the flags must come back curve by curve and not
    // as one common value.
    far.curve.active = 0;
    HostStatus st = 0;
    zrsim::Context* context = applyOrtho(*s.model, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(zrsim::closeDialog(*context, true), 0) << zrtest::statusDump();
    ASSERT_NE(lastRender(scene()), nullptr);
    expectFramed(scene(), *s.model, *lastRender(scene()));

    // The curves are looked up again and not read through the earlier references, so the checks
    // hold for whatever curves the camera has after clean-up.
    Element* nearAfter = zrsim::findCurve(scene(), *s.camera, zrsim::kChannelNear);
    Element* farAfter = zrsim::findCurve(scene(), *s.camera, zrsim::kChannelFar);
    ASSERT_NE(nearAfter, nullptr);
    ASSERT_NE(farAfter, nullptr);
    EXPECT_EQ(nearAfter->curve.active, 1);
    EXPECT_EQ(farAfter->curve.active, 0);
    std::vector<Key> nearKeys = zrsim::keysInOrder(*nearAfter);
    ASSERT_EQ(nearKeys.size(), 2u);
    EXPECT_FLOAT_EQ(nearKeys[0].time, 0.0f);
    EXPECT_FLOAT_EQ(nearKeys[0].value, 0.5f);
    EXPECT_FLOAT_EQ(nearKeys[1].time, 1.0f);
    EXPECT_FLOAT_EQ(nearKeys[1].value, 2.0f);
    // The activation curve is reached through the id stored in the near curve, so this checks the
    // link between the two as well as the key.
    Element* activationAfter = zrsim::findElement(scene(), zrsim::kChapterCurve, nearAfter->curve.activation);
    ASSERT_NE(activationAfter, nullptr);
    std::vector<Key> activationKeys = zrsim::keysInOrder(*activationAfter);
    ASSERT_EQ(activationKeys.size(), 1u);
    EXPECT_FLOAT_EQ(activationKeys[0].time, 0.25f);
    EXPECT_FLOAT_EQ(activationKeys[0].value, 1.0f);
    std::vector<Key> farKeys = zrsim::keysInOrder(*farAfter);
    ASSERT_EQ(farKeys.size(), 1u);
    EXPECT_FLOAT_EQ(farKeys[0].value, 500.0f);
}

TEST_F(OrthoRenderTest, DialogItemTwoCleansUpAndLeavesNothingForLater)
{
    OrthoScene s = buildScene(scene());
    SceneState before = stateOf(scene(), *s.camera, *s.model);
    HostStatus st = 0;
    zrsim::Context* context = applyOrtho(*s.model, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(zrsim::pressItem(*context, kItemCleanup), 0);
    EXPECT_TRUE(stateOf(scene(), *s.camera, *s.model) == before);
    // The dialog is still open: its items and the host's closing find no record.
    EXPECT_EQ(zrsim::pressItem(*context, kItemFlip), 0);
    EXPECT_EQ(zrsim::pressItem(*context, kItemRotate), 0);
    // OK after an early clean-up fails with 95 and must not render: by then the camera is no
    // longer on the rig, and the scene's own settings are back.
    EXPECT_EQ(zrsim::closeDialog(*context, true), 95);
    EXPECT_TRUE(scene().renders.empty());
    EXPECT_TRUE(stateOf(scene(), *s.camera, *s.model) == before);
}

TEST_F(OrthoRenderTest, OverlappingSetupsKeepTheCameraCurvesOwnFlags)
{
    OrthoScene s = buildScene(scene());
    SceneState before = stateOf(scene(), *s.camera, *s.model);
    HostStatus st = 0;
    zrsim::Context* first = applyOrtho(*s.model, &st);
    ASSERT_EQ(st, 0);
    zrsim::Context* second = applyOrtho(*s.model, &st);
    ASSERT_EQ(st, 0);
    // The second set-up closes first, in the reverse of the order they were applied. It began with
    // roll already switched off by the first, yet after both clean-ups roll must be on and focal
    // length off.
    EXPECT_EQ(zrsim::closeDialog(*second, false), 0);
    EXPECT_EQ(zrsim::closeDialog(*first, false), 0);
    // The host keeps one attribute snapshot per camera, so only curves and relations are compared.
    SceneState after = stateOf(scene(), *s.camera, *s.model);
    EXPECT_EQ(after.curveFlags, before.curveFlags);
    EXPECT_EQ(after.cameraRelations, before.cameraRelations);
}

TEST_F(OrthoRenderTest, NoCameraIsRefusedBeforeAnythingChanges)
{
    Element& box = addBox(scene(), 2, 1, 1);
    kftest::select(scene(), box);
    const size_t models = kftest::liveElements(scene(), kChapterModel).size();
    HostStatus st = 0;
    applyOrtho(box, &st);
    EXPECT_EQ(st, 95);
    EXPECT_TRUE(zrtest::statusShown("No camera to render through", 3)) << zrtest::statusDump();
    // Equal counts show that no rig element was made. With the visibility and selection below,
    // this covers the things set-up would otherwise have changed on the model's side.
    EXPECT_EQ(kftest::liveElements(scene(), kChapterModel).size(), models);
    EXPECT_EQ(box.nodeVisibility, 1);
    EXPECT_EQ(scene().selection.size(), 1u);
}

TEST_F(OrthoRenderTest, AnEmptyRenderPrefixOffersOrthoAlone)
{
    OrthoScene s = buildScene(scene());
    scene().render.rlePrefix.clear();
    HostStatus st = 0;
    zrsim::Context* context = applyOrtho(*s.model, &st);
    ASSERT_EQ(st, 0);
    // With nothing to append to, the suffix alone is the file name offered.
    EXPECT_EQ(context->values["DATA_FILE"].s, "_ortho");
}

// The state check of every failing run: set-up or init failed, the host cleaned up, and the scene
// is as it was.
void sweepOrtho(bool allocations)
{
    SceneState before{};
    zrsim::Context* context = nullptr;
    OrthoScene s{};
    auto setup = [&] {
        // This is a free function without the fixture's scene(), so it asks the simulator for the
        // current scene each time instead of holding a reference from one run to the next.
        s = buildScene(zrsim::currentScene());
        before = stateOf(zrsim::currentScene(), *s.camera, *s.model);
    };
    auto run = [&] {
        HostStatus st = 0;
        context = applyOrtho(*s.model, &st);
        // Init is entered only after a good set-up, so a failure is tested in either stage and the
        // first bad status is the one reported.
        if (st != 0) return st;
        return zrsim::runEntry(*context, "init");
    };
    auto restored = [&] {
        // When the host has already cleaned up, removing the instance again would be a second
        // clean-up. When it has not, the removal is the clean-up under test and has to succeed.
        if (!context->cleanedUp) {
            EXPECT_EQ(zrsim::removeInstance(*context), 0);
        }
        EXPECT_TRUE(stateOf(zrsim::currentScene(), *s.camera, *s.model) == before);
    };
    if (allocations) {
        zrtest::sweepAllocations(setup, run, [&](const zrtest::SweepRun& r) {
            EXPECT_EQ(r.status, 95);
            restored();
        });
        return;
    }
    // A failure of this one call is listed as ignored, so it is judged differently from the
    // others; the scene must still come back in that run too.
    zrtest::SweepExpect injected = zrtest::expectInjected({zrtest::ignoredCall("SAA_dialogitemAddCallback")});
    zrtest::sweepHostCalls(setup, run, [&](const zrtest::SweepRun& r) {
        injected(r);
        restored();
    });
}

TEST_F(OrthoRenderTest, HostCallFailureSweepGivesTheSceneBack) { sweepOrtho(false); }

TEST_F(OrthoRenderTest, AllocationFailureSweepGivesTheSceneBack) { sweepOrtho(true); }

}  // namespace
