// The camera-interest effect as the user runs it: the centre of the selection's global box, with
// tagged vertices taking precedence, becomes every camera's interest.
#include "keyframe_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using zrsim::Element;

// Runs the camera-interest effect on small scenes and compares the interest of two cameras with
// the middle of the box around whatever counts in the selection. SetUp gives both cameras the
// interest (7, 7, 7), which no computed result here equals, so an untouched camera can be told
// from a changed one. A test places meshes, nulls and lights, selects them, calls runInterest and
// then expectInterest. zrsim::reset drops the cameras, so a test that resets and still needs them
// calls SetUp again. The failure tests at the end build their own scene and check statuses.
HostStatus runInterest()
{
    return kftest::runEffect(kftest::effect("SetCamInt"));
}

using Point = std::array<float, 3>;

// The two camera pointers refer to elements of the current scene. After a reset they must not be
// used until SetUp has set them again.
class SetCamIntTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        first = &zrsim::addCamera(scene(), "first");
        second = &zrsim::addCamera(scene(), "second");
        for (Element* c : {first, second}) setInterest(*c, {7.0f, 7.0f, 7.0f});
    }
    void setInterest(Element& camera, Point p)
    {
        zrsim::setStatic(camera, kFcurveCameraInterestX, p[0]);
        zrsim::setStatic(camera, kFcurveCameraInterestY, p[1]);
        zrsim::setStatic(camera, kFcurveCameraInterestZ, p[2]);
    }
    Point interestOf(const Element& camera)
    {
        return {zrsim::staticValue(camera, kFcurveCameraInterestX), zrsim::staticValue(camera, kFcurveCameraInterestY),
                zrsim::staticValue(camera, kFcurveCameraInterestZ)};
    }
    void expectInterest(Point p)
    {
        // Both cameras are checked, so an effect that changed only the first one would fail.
        for (Element* c : {first, second}) {
            Point q = interestOf(*c);
            EXPECT_FLOAT_EQ(q[0], p[0]) << c->name;
            EXPECT_FLOAT_EQ(q[1], p[1]) << c->name;
            EXPECT_FLOAT_EQ(q[2], p[2]) << c->name;
        }
    }
    void place(Element& model, Point t)
    {
        zrsim::setStatic(model, kFcurveTranslationX, t[0]);
        zrsim::setStatic(model, kFcurveTranslationY, t[1]);
        zrsim::setStatic(model, kFcurveTranslationZ, t[2]);
    }
    // A four-vertex mesh at `at`, its vertices tagged as given.
    Element& mesh(Point at, std::vector<int16_t> tags)
    {
        Element& m = zrsim::addModel(scene(), "mesh", kModelPolygonMesh);
        // Before placing, the corners span 2 by 4 by 6, and only the last vertex has a z other
        // than 0. The tags are matched to the vertices by position, so four are needed.
        m.vertices = {{0, 0, 0, 1}, {2, 0, 0, 1}, {0, 4, 0, 1}, {2, 4, 6, 1}};
        m.tags = tags;
        place(m, at);
        return m;
    }
    Element* first = nullptr;
    Element* second = nullptr;
};

TEST_F(SetCamIntTest, OnlyTaggedVerticesCountWhenAModelHasThem)
{
    kftest::select(scene(), mesh({1, 2, 3}, {0, 1, 0, 1}));   // (3, 2, 3) and (3, 6, 9)
    Element& null = zrsim::addModel(scene(), "null", kModelNull);
    // The null at x 100 and the light at x -100 would move the centre to x 0 if they counted. With
    // the two tagged vertices alone, y runs from 2 to 6 and z from 3 to 9, which gives (3, 4, 6).
    place(null, {100, 0, 0});
    kftest::select(scene(), null);
    Element& light = zrsim::addLight(scene(), "light");
    zrsim::setStatic(light, kFcurveLightPositionX, -100.0f);
    kftest::select(scene(), light);
    ASSERT_EQ(runInterest(), 0) << zrtest::statusDump();
    expectInterest({3, 4, 6});
}

TEST_F(SetCamIntTest, WithoutTagsEveryVertexOriginAndLightCounts)
{
    kftest::select(scene(), mesh({1, 2, 3}, {0, 0, 0, 0}));   // x 1..3, y 2..6, z 3..9
    Element& null = zrsim::addModel(scene(), "null", kModelNull);
    // The null stretches x to 1..10 and pulls the lower ends of y and z to 0, so the middle is
    // (5.5, 3, 4.5).
    place(null, {10, 0, 0});
    kftest::select(scene(), null);
    ASSERT_EQ(runInterest(), 0);
    expectInterest({5.5f, 3.0f, 4.5f});

    zrsim::reset();
    // Adds the two cameras again after the reset and renews first and second.
    SetUp();
    kftest::select(scene(), mesh({1, 2, 3}, {0, 0, 0, 0}));
    Element& light = zrsim::addLight(scene(), "light");
    // With the light, z runs from -11 to 9 and its middle is -1.
    zrsim::setStatic(light, kFcurveLightPositionZ, -11.0f);
    kftest::select(scene(), light);
    ASSERT_EQ(runInterest(), 0);
    expectInterest({1.5f, 3.0f, -1.0f});   // the light sits at x 0 and y 0
}

TEST_F(SetCamIntTest, ASpotInterestMarkerCountsByItsInterest)
{
    Element& spot = zrsim::addLight(scene(), "Spot_int12", 2);
    zrsim::setStatic(spot, kFcurveLightPositionX, 50.0f);
    // The interest at x 4 and the null at 0 give 2. Taking the light's position at x 50 would give
    // 25.
    zrsim::setStatic(spot, kFcurveSpotInterestX, 4.0f);
    kftest::select(scene(), spot);
    kftest::select(scene(), zrsim::addModel(scene(), "origin", kModelNull));
    ASSERT_EQ(runInterest(), 0);
    expectInterest({2.0f, 0.0f, 0.0f});
}

TEST_F(SetCamIntTest, FollowsTheHierarchyIntoGlobalSpace)
{
    Element& parent = zrsim::addModel(scene(), "parent", kModelNull);
    place(parent, {0, 10, 0});
    Element& child = zrsim::addModel(scene(), "child", kModelPolygonMesh, &parent);
    // In the child's own space the middle is the origin, so the expected y of 10 can only come
    // from the parent.
    child.vertices = {{-1, 0, 0, 1}, {1, 0, 0, 1}};
    child.tags = {0, 0};
    kftest::select(scene(), child);
    ASSERT_EQ(runInterest(), 0);
    expectInterest({0.0f, 10.0f, 0.0f});
}

TEST_F(SetCamIntTest, LeavesTheCamerasAloneWhenNothingCounts)
{
    struct Case {
        const char* what;
        int selection;   // 0 nothing, 1 a camera, 2 a mesh without vertices
    };
    const Case cases[] = {{"empty selection", 0}, {"only a camera", 1}, {"a vertex model without vertices", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        SetUp();
        // Dereferenced after SetUp, because the reset above removed the camera that first pointed
        // to before.
        if (c.selection == 1) kftest::select(scene(), *first);
        if (c.selection == 2) kftest::select(scene(), zrsim::addModel(scene(), "empty", kModelPolygonMesh));
        EXPECT_EQ(runInterest(), 0);
        // Nothing to measure is a warning and not an error, so the status stays 0.
        EXPECT_TRUE(zrtest::statusShown("No valid element selected", kStatusWarning)) << zrtest::statusDump();
        expectInterest({7, 7, 7});
    }
}

TEST_F(SetCamIntTest, AnEmptyVertexModelDoesNotPullTheCentreToTheOrigin)
{
    // If the empty mesh counted by its origin, the box would run from 0 to the null and the centre
    // would be (2, 3, 4).
    kftest::select(scene(), zrsim::addModel(scene(), "empty", kModelPolygonMesh));
    Element& null = zrsim::addModel(scene(), "null", kModelNull);
    place(null, {4, 6, 8});
    kftest::select(scene(), null);
    ASSERT_EQ(runInterest(), 0);
    expectInterest({4, 6, 8});
}

TEST_F(SetCamIntTest, ASceneWithoutCamerasIsNoShortageOfMemory)
{
    zrsim::reset();
    kftest::select(scene(), zrsim::addModel(scene(), "empty", kModelPolygonMesh));
    kftest::select(scene(), zrsim::addModel(scene(), "null", kModelNull));
    // The null counts, so the run gets as far as the cameras. With none in the scene, no array may
    // be requested for them, as that second allocation would fail.
    zrsim::failAllocation(2, true);   // only the selection may be allocated
    EXPECT_EQ(runInterest(), 0);
}

TEST_F(SetCamIntTest, ShowsItsBanner)
{
    kftest::select(scene(), zrsim::addModel(scene(), "null", kModelNull));
    ASSERT_EQ(runInterest(), 0);
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_SetCameraInterest, Module: Model, Version: 1.00", kStatusInformation));
}

void buildSweepScene()
{
    zrsim::Scene& s = zrsim::currentScene();
    zrsim::addCamera(s, "a");
    zrsim::addCamera(s, "b");
    // Untagged vertices let the null and the light count too, so the sweep also reaches their
    // calls. The material is there to be passed over.
    Element& m = zrsim::addModel(s, "mesh", kModelPolygonMesh);
    m.vertices = {{0, 0, 0, 1}, {1, 1, 1, 1}};
    m.tags = {0, 0};
    kftest::select(s, m);
    kftest::select(s, zrsim::addModel(s, "null", kModelNull));
    kftest::select(s, zrsim::addLight(s, "Spot_int", 2));
    kftest::select(s, zrsim::addMaterial(s, "paint"));
}

TEST_F(SetCamIntTest, EveryHostFailureComesBackUnchanged)
{
    // A failed chapter read, interest setter or light getter still ends with status 0, while a
    // call not listed must return the injected status.
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(
        buildSweepScene, runInterest,
        zrtest::expectInjected({zrtest::ignoredCall("SAA_elementGetChapter"), zrtest::ignoredCall("SAA_cameraSetInterest"),
                                zrtest::failsWith("SAA_lightGetPosition", 0),
                                zrtest::failsWith("SAA_spotLightGetInterest", 0)}));
    EXPECT_EQ(counts.status, 0);
    EXPECT_GT(counts.calls, 20u);
}

TEST_F(SetCamIntTest, AFailedChapterReadSkipsThatElement)
{
    buildSweepScene();
    // The last argument makes the failure last. A single failure would skip only the mesh, and the
    // null would still count, so the warning would not appear.
    zrsim::failCall("SAA_elementGetChapter", 1, 41, true);
    EXPECT_EQ(runInterest(), 0);
    EXPECT_TRUE(zrtest::statusShown("No valid element selected", kStatusWarning));
}

TEST_F(SetCamIntTest, EveryAllocationFailureIsReportedWithoutLeaks)
{
    // Unlike failed host calls, which mostly return their own status, a failed allocation is
    // expected to give 95.
    zrtest::SweepCounts counts = zrtest::sweepAllocations(buildSweepScene, runInterest, zrtest::expectStatus(95));
    EXPECT_GE(counts.allocations, 4u);
}

}  // namespace
