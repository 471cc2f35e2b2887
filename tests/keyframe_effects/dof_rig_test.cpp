// The depth-of-field rig as the user runs it: the five rig elements, their hierarchy, relations
// and placement, the 21 expressions exactly as written, the refusals, and its failure paths.
#include "keyframe_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zrsim::Element;

// Both pointers lead into the current scene, so each case that resets the simulation builds a new
// DofScene instead of reusing the old one.
struct DofScene {
    Element* sceneCamera = nullptr;
    Element* camera = nullptr;
};

// The scene camera, related by 1110 to the camera whose depth of field the rig drives.
DofScene buildDofScene(float nearFocus = 10.0f, float farFocus = 30.0f, float outOfFocus = 50.0f)
{
    // With the default distances 10, 30 and 50 the centre of focus is (10 + 30) / 2 = 20, which
    // makes the expected marker places easy to work out by hand.
    zrsim::Scene& s = zrsim::currentScene();
    DofScene d;
    d.sceneCamera = &zrsim::addCamera(s, "shot");
    d.camera = &zrsim::addCamera(s, "lens");
    // The order of the pair matters: the scene camera is the a side and the lens the b side, and
    // the lens is the camera the tests expect to be driven.
    kftest::relate(s, *d.sceneCamera, *d.camera, kRelationDepthOfFieldCamera);
    zrsim::setStatic(*d.camera, zrsim::kChannelNearFocus, nearFocus);
    zrsim::setStatic(*d.camera, zrsim::kChannelFarFocus, farFocus);
    zrsim::setStatic(*d.camera, zrsim::kChannelOutOfFocus, outOfFocus);
    // The value comes back as the y and z scaling of Max_Out_Focus, where
    // DrivesTheRelatedCamerasDepthOfField looks for it.
    zrsim::setStatic(*d.camera, zrsim::kChannelCoc, 0.25f);
    return d;
}

// Runs init and cleanup in one go, so the status can come from either of them.
HostStatus runRig()
{
    return kftest::runEffect(kftest::effect("DoFCtrl"));
}

class DofRigTest : public HostTest {
protected:
    // Looks a rig element up by name among the live models. A missing one is recorded as a failure
    // and answered with a shared blank element, because a function that returns a reference can
    // neither use ASSERT nor hand back null; the test then goes on without a null access.
    Element& rigElement(const char* name)
    {
        Element* e = kftest::findNamed(scene(), kChapterModel, name);
        EXPECT_NE(e, nullptr) << name;
        static Element none;
        return e ? *e : none;
    }
    // The x translation is relative to the parent: with Focus at 20, a near marker at -10 stands
    // at a distance of 10.
    float localX(const char* name) { return zrsim::staticValue(rigElement(name), kFcurveTranslationX); }
};

struct RigElementCase {
    const char* name;
    int32_t modelType;
    int32_t wireColour;
    int16_t nodeVisibility;
    // Null means that the element is the top of the rig.
    const char* parent;
};

constexpr RigElementCase kRigElements[] = {
    {"Near_Focus", kModelCurve, 6, 1, "Focus"},
    {"Far_Focus", kModelCurve, 7, 1, "Focus"},
    {"Max_Out_Focus", kModelCurve, 7, 1, "Focus"},
    {"Focus", kModelNull, 7, 1, "Parent_Focus"},
    {"Parent_Focus", kModelNull, 0, 0, nullptr},
};

TEST_F(DofRigTest, BuildsFiveRigElementsInTheirHierarchy)
{
    buildDofScene();
    ASSERT_EQ(runRig(), 0) << zrtest::statusDump();
    // The loop below looks for the expected names, so this count is what would reveal an
    // additional model.
    EXPECT_EQ(kftest::liveElements(scene(), kChapterModel).size(), 5u);
    for (const RigElementCase& c : kRigElements) {
        SCOPED_TRACE(c.name);
        Element& e = rigElement(c.name);
        EXPECT_EQ(e.modelType, c.modelType);
        EXPECT_EQ(e.wireColor, c.wireColour);
        EXPECT_EQ(e.nodeVisibility, c.nodeVisibility);
        // An element without a parent holds 0 as its parent id.
        EXPECT_EQ(e.parent, c.parent ? rigElement(c.parent).id : 0);
    }
    // The vectors are compared in order, so the markers must be attached as near, far, out.
    const std::vector<int32_t> focusChildren = {rigElement("Near_Focus").id, rigElement("Far_Focus").id,
                                                rigElement("Max_Out_Focus").id};
    EXPECT_EQ(rigElement("Focus").children, focusChildren);
}

TEST_F(DofRigTest, PlacesTheMarkersFromTheCamerasFocusDistances)
{
    // The inputs are camera distances, the results local x positions. In the first row the centre
    // is 20, the near marker lies half the gap before it at -(30 - 10) / 2 = -10, and the out
    // marker is 50 - 20 = 30. Swapping near and far in the second row keeps the centre and turns
    // the near marker to +10.
    struct Case {
        float nearFocus, farFocus, outOfFocus;
        float focus, nearMarker, outMarker;
    };
    const Case cases[] = {
        {10.0f, 30.0f, 50.0f, 20.0f, -10.0f, 30.0f},
        {30.0f, 10.0f, 50.0f, 20.0f, 10.0f, 30.0f},    // near beyond far: half is negative
        {-40.0f, -20.0f, 5.0f, -30.0f, -10.0f, -25.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("near " + std::to_string(c.nearFocus) + " far " + std::to_string(c.farFocus));
        // Without a new scene the rigs of the earlier cases would remain, and the lookup by name
        // would find the first of them.
        zrsim::reset();
        buildDofScene(c.nearFocus, c.farFocus, c.outOfFocus);
        ASSERT_EQ(runRig(), 0) << zrtest::statusDump();
        EXPECT_FLOAT_EQ(localX("Focus"), c.focus);
        EXPECT_FLOAT_EQ(localX("Near_Focus"), c.nearMarker);
        EXPECT_FLOAT_EQ(localX("Max_Out_Focus"), c.outMarker);
    }
    // The far-focus marker has no translation of its own: its x expression mirrors the near one.
    EXPECT_EQ(zrsim::countCalls("SAA_modelSetTranslation"), 3u);
}

TEST_F(DofRigTest, DrivesTheRelatedCamerasDepthOfField)
{
    DofScene d = buildDofScene();
    ASSERT_EQ(runRig(), 0);
    EXPECT_EQ(d.camera->depthOfFieldType, 2);
    // The scene camera is merely the way to the lens and must keep its own depth-of-field setting.
    EXPECT_EQ(d.sceneCamera->depthOfFieldType, 0);
    // The circle of confusion goes into both scalings because the camera's cmfcoc expression reads
    // it back as their maximum: MAX(0.25, 0.25) gives 0.25 again.
    Element& out = rigElement("Max_Out_Focus");
    EXPECT_FLOAT_EQ(zrsim::staticValue(out, kFcurveScalingY), 0.25f);
    EXPECT_FLOAT_EQ(zrsim::staticValue(out, kFcurveScalingZ), 0.25f);
}

TEST_F(DofRigTest, RelatesTheRigToBothCameras)
{
    DofScene d = buildDofScene();
    ASSERT_EQ(runRig(), 0);
    // The first partner is a pointer because it may be a camera, which the lookup among models
    // cannot find; the second is a rig element in each pair.
    struct Pair {
        Element* a;
        const char* b;
        int32_t type;
    };
    Element* focus = &rigElement("Focus");
    Element* parent = &rigElement("Parent_Focus");
    const Pair expected[] = {
        {d.camera, "Parent_Focus", kRelationPosition}, {d.sceneCamera, "Parent_Focus", kRelationInterestNull},
        {parent, "Focus", kRelationRotation},          {focus, "Near_Focus", kRelationRotation},
        {focus, "Far_Focus", kRelationRotation},       {focus, "Max_Out_Focus", kRelationRotation},
    };
    // One relation of the scene plus six of the rig. The assertion has to stop the test on a
    // shorter list, since the loop reads up to index 6.
    ASSERT_EQ(scene().relations.size(), 7u);   // the 1110 pair of the scene comes first
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        // Skips the scene's own relation, so expected[0] is compared with relations[1].
        const zrsim::Relation& r = scene().relations[i + 1];
        EXPECT_EQ(r.type, expected[i].type);
        EXPECT_EQ(r.aChapter, expected[i].a->chapter);
        EXPECT_EQ(r.aId, expected[i].a->id);
        EXPECT_EQ(r.bId, rigElement(expected[i].b).id);
    }
}

// The expressions as the rig must hand them to the host, blanks included.
struct ExpressionCase {
    const char* element;   // a rig element, or "camera"
    const char* parameter;
    // The values of the variables A and B, in that order; empty for a constant expression.
    std::vector<std::string> values;
    const char* text;
};

// The rows stand in the order of installation. Near_Focus is held between minus the distance of
// Focus and 0: with B at -20, an x of 5 becomes 0, -30 becomes -20 and -10 stays. Far_Focus
// mirrors it, so -10 gives 10, and Max_Out_Focus cannot come nearer than Far_Focus. The camera's
// own parameters follow last, reading distances and scalings from these markers.
const ExpressionCase kExpressions[] = {
    {"Focus", "etrny", {}, "0"},
    {"Focus", "etrnz", {}, "0"},
    {"Focus", "etrnx", {"Focus.etrnx"}, "cond((A > 0), A, 0 )"},
    {"Max_Out_Focus", "etrny", {}, "0"},
    {"Max_Out_Focus", "etrnz", {}, "0"},
    {"Max_Out_Focus", "etrnx", {"Far_Focus.etrnx", "Max_Out_Focus.etrnx"}, "cond((A > B), A, B )"},
    {"Max_Out_Focus", "scaly", {"Max_Out_Focus.scaly"}, "cond((A < 0), 0, A )"},
    {"Max_Out_Focus", "scalz", {"Max_Out_Focus.scalz"}, "cond((A < 0), 0, A )"},
    {"Near_Focus", "etrny", {}, "0"},
    {"Near_Focus", "etrnz", {}, "0"},
    {"Near_Focus", "etrnx", {"Near_Focus.etrnx", "-ctr_dist_cam(Focus.)"}, "cond((A > 0), 0, cond(( A < B), B, A ))"},
    {"Far_Focus", "etrny", {}, "0"},
    {"Far_Focus", "etrnz", {}, "0"},
    {"Far_Focus", "scalx", {"Near_Focus.scalx"}, "( A )"},
    {"Far_Focus", "scaly", {"Near_Focus.scaly"}, "( A )"},
    {"Far_Focus", "scalz", {"Near_Focus.scalz"}, "( A )"},
    {"Far_Focus", "etrnx", {"Near_Focus.etrnx"}, " - A"},
    {"camera", "cmfnfc", {}, "ctr_dist_cam( Near_Focus. )"},
    {"camera", "cmfffc", {}, "ctr_dist_cam( Far_Focus. )"},
    {"camera", "cmfout", {}, "ctr_dist_cam( Max_Out_Focus. )"},
    {"camera", "cmfcoc", {"Max_Out_Focus.scaly", "Max_Out_Focus.scalz"}, "MAX( A, B )"},
};

TEST_F(DofRigTest, InstallsTheTwentyOneExpressionsExactly)
{
    DofScene d = buildDofScene();
    ASSERT_EQ(runRig(), 0);
    std::vector<Element*> expressions = kftest::liveElements(scene(), zrsim::kChapterExpression);
    // Must hold before the loop, which indexes this list and the table side by side.
    ASSERT_EQ(expressions.size(), 21u);
    for (size_t i = 0; i < 21; ++i) {
        const ExpressionCase& c = kExpressions[i];
        SCOPED_TRACE("expression " + std::to_string(i + 1));
        const Element& x = *expressions[i];
        // The word camera stands for the lens, which belongs to another chapter than the rig's
        // models.
        const Element& driven = std::string(c.element) == "camera" ? *d.camera : rigElement(c.element);
        EXPECT_EQ(x.drivenChapter, driven.chapter);
        EXPECT_EQ(x.drivenId, driven.id);
        EXPECT_EQ(x.parameter, c.parameter);
        EXPECT_EQ(x.text, c.text);
        EXPECT_EQ(x.variableValues, c.values);
        // The names follow from the number of values: none for a constant, A for one value, A and
        // B for two.
        std::vector<std::string> names;
        if (!c.values.empty()) names.push_back("A");
        if (c.values.size() > 1) names.push_back("B");
        EXPECT_EQ(x.variableNames, names);
    }
}

TEST_F(DofRigTest, ASecondRunOnTheSameCameraIsRefused)
{
    buildDofScene();
    ASSERT_EQ(runRig(), 0);
    // Empties the log, so the warning found below must come from the second run.
    zrsim::clearStatusLog();
    // The first run left expressions on the camera's depth-of-field tracks, and these are what the
    // second run meets. The unchanged counts of 5 and 21 show that it refuses before it creates
    // anything.
    EXPECT_EQ(runRig(), 124);
    EXPECT_TRUE(zrtest::statusShown("Camera has expression", kStatusWarning)) << zrtest::statusDump();
    EXPECT_EQ(kftest::liveElements(scene(), kChapterModel).size(), 5u);
    EXPECT_EQ(kftest::liveElements(scene(), zrsim::kChapterExpression).size(), 21u);
}

TEST_F(DofRigTest, RefusesOnlyExpressionsOnDepthOfFieldTracks)
{
    struct Case {
        const char* track;
        HostStatus expected;
    };
    // The track name must match as a whole and in lower case: cmfnf is a mere beginning and CMFNFC
    // differs in case, so neither blocks the rig, while the four exact names do.
    const Case cases[] = {
        {"cintx", 0}, {"cmfnf", 0}, {"CMFNFC", 0}, {"cmfnfc", 124}, {"cmfffc", 124}, {"cmfout", 124}, {"cmfcoc", 124},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        zrsim::reset();
        DofScene d = buildDofScene();
        kftest::addExpression(scene(), *d.camera, c.track);
        EXPECT_EQ(runRig(), c.expected);
        // A refused run must leave no part of the rig behind.
        EXPECT_EQ(kftest::liveElements(scene(), kChapterModel).size(), c.expected == 0 ? 5u : 0u);
    }
}

TEST_F(DofRigTest, AnExpressionThatCannotBeReadIsPassedOver)
{
    DofScene d = buildDofScene();
    // This track would normally refuse the run with 124, so a status of 0 proves that the failed
    // read made the check pass over it.
    kftest::addExpression(scene(), *d.camera, "cmfnfc");
    zrsim::failCall("SAA_expressionGetNbElements", 1, 41);
    EXPECT_EQ(runRig(), 0) << zrtest::statusDump();
    EXPECT_EQ(kftest::liveElements(scene(), kChapterModel).size(), 5u);
}

TEST_F(DofRigTest, NeedsExactlyOneCameraRelatedToTheSceneCamera)
{
    // Zero and two enclose the one accepted number. With two candidates the rig must not pick one
    // by itself.
    for (int related : {0, 2}) {
        SCOPED_TRACE(related);
        zrsim::reset();
        Element& shot = zrsim::addCamera(scene(), "shot");
        for (int i = 0; i < related; ++i)
            kftest::relate(scene(), shot, zrsim::addCamera(scene(), "lens" + std::to_string(i)),
                           kRelationDepthOfFieldCamera);
        EXPECT_EQ(runRig(), 95);
        EXPECT_TRUE(kftest::liveElements(scene(), kChapterModel).empty());
        EXPECT_EQ(zrtest::statusTexts().size(), 1u) << zrtest::statusDump();   // the banner only
    }
}

TEST_F(DofRigTest, AFailedRelationCountMeansNoCamera)
{
    buildDofScene();
    zrsim::failCall("SAA_relationGetNbElements", 1, 41);
    // The injected 41 does not come through: a count that cannot be read ends as 95, like a count
    // of zero.
    EXPECT_EQ(runRig(), 95);
    EXPECT_TRUE(kftest::liveElements(scene(), kChapterModel).empty());
}

TEST_F(DofRigTest, ASceneWithoutCameraFailsWithTheHostsStatus)
{
    EXPECT_EQ(runRig(), 4);   // asking for the first camera of none
}

TEST_F(DofRigTest, CleanupReleasesTheRecordEvenWhenTheFilterFails)
{
    buildDofScene();
    zrsim::failCall("SAA_errorSetFilter", 2, 41);   // the second is cleanup's
    EXPECT_EQ(runRig(), 41);
    // Init had already finished when cleanup's filter call failed, so the whole rig stays in the
    // scene although the run reports 41.
    EXPECT_EQ(kftest::liveElements(scene(), kChapterModel).size(), 5u);
    // TearDown checks that no block is left.
}

TEST_F(DofRigTest, ShowsItsBanner)
{
    buildDofScene();
    ASSERT_EQ(runRig(), 0);
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_DoFCtrl, Module: Model, Version: 1.00", kStatusInformation));
}

// The expression on cintx does not block the rig, but it makes the rig read an existing
// expression, which gives the sweep those reading calls to fail.
void buildSweepScene()
{
    DofScene d = buildDofScene();
    kftest::addExpression(zrsim::currentScene(), *d.camera, "cintx");
}

// Cleanup runs inside the apply; its fetch of the record is the one call no plug-in can survive.
bool cleanupFetch(const std::string& call, size_t) { return call == "SAA_customContextGetInstanceData"; }

TEST_F(DofRigTest, EveryHostFailureComesBackUnchanged)
{
    // Fails one host call per run and expects the injected status back. The exceptions are the
    // relation count, which becomes 95, and the three expression reads, after which the expression
    // is passed over and the run succeeds.
    zrtest::SweepCounts counts = kftest::sweepHostCallsExcept(
        buildSweepScene, runRig, cleanupFetch,
        zrtest::expectInjected({zrtest::failsWith("SAA_relationGetNbElements", 95),
                                zrtest::failsWith("SAA_expressionGetNbElements", 0),
                                zrtest::failsWith("SAA_expressionGetTracknameLengths", 0),
                                zrtest::failsWith("SAA_expressionGetElements", 0)}));
    EXPECT_EQ(counts.status, 0);
    // A lower bound, so that a sweep which met hardly any calls cannot pass unnoticed.
    EXPECT_GT(counts.calls, 60u);
}

TEST_F(DofRigTest, EveryAllocationFailureIsReportedWithoutLeaks)
{
    // Counts the runs that succeed in spite of a failed allocation; each other run must report 95.
    int passedOver = 0;
    zrtest::SweepCounts counts = zrtest::sweepAllocations(buildSweepScene, runRig, [&](const zrtest::SweepRun& r) {
        if (r.status == 0) {
            ++passedOver;
        } else {
            EXPECT_EQ(r.status, 95);
        }
    });
    // The one exception: the track-name buffer of the expression check, whose failure reads as
    // "not a rig expression".
    EXPECT_EQ(passedOver, 1);
    EXPECT_GT(counts.allocations, 10u);
}

}  // namespace
