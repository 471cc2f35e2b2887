// Element sameness, identity and position.
#include "curve_library/element_info.h"
#include "curve_library/fcurve_snapshot.h"
#include "curve_test_helpers.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Tests three queries on elements of a simulated host scene: whether two handles name one element,
// whether an element agrees with selected parts of an identity, and where an element lies.
// Elements are built in the scene, turned into handles and passed on together with the scene
// handle sc. Some tests also count host calls or make a chosen call fail, so they pin down how
// much the host is asked and how its failures are read. The identity and light tests walk through
// tables, with the row's name traced for a failing case.
class ElementTest : public HostTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because sc has to come from the scene the test body
        // will use.
        HostTest::SetUp();
        sc = zrsim::sceneHandleOf(scene());
    }

    SceneHandle sc{};
};

TEST_F(ElementTest, HandlesFromDifferentCallsNameTheSameElement)
{
    zrsim::Element& model = zrsim::addModel(scene(), "cube");
    ElementHandle fromBuilder = zrsim::handleOf(scene(), model);
    ElementHandle listed[1];
    // ASSERT, not EXPECT: listed has no initial value, so the comparison must not run if the
    // listing failed.
    ASSERT_EQ(SAA_sceneGetModels(&sc, 1, listed), 0);
    EXPECT_EQ(elementIsSame(&sc, &fromBuilder, &listed[0]), 1);
}

TEST_F(ElementTest, EqualIdentityInAnotherChapterIsAnotherElement)
{
    zrsim::Element& camera = zrsim::addCamera(scene(), "cam");
    zrsim::Element& model = zrsim::addModel(scene(), "cube");
    // The test rests on this: with unequal ids the answer would be 0 for that reason alone, and
    // the chapter would not matter.
    ASSERT_EQ(camera.id, model.id);   // ids count per chapter
    ElementHandle a = zrsim::handleOf(scene(), camera);
    ElementHandle b = zrsim::handleOf(scene(), model);
    EXPECT_EQ(elementIsSame(&sc, &a, &b), 0);
}

TEST_F(ElementTest, DifferentIdentitiesAreAnsweredWithoutAskingTheHost)
{
    ElementHandle a = zrsim::handleOf(scene(), zrsim::addModel(scene(), "a"));
    ElementHandle b = zrsim::handleOf(scene(), zrsim::addModel(scene(), "b"));
    // Counted after both handles exist, so only elementIsSame could raise the number.
    uint64_t before = zrsim::hostCallCount();
    EXPECT_EQ(elementIsSame(&sc, &a, &b), 0);
    EXPECT_EQ(zrsim::hostCallCount(), before);
}

TEST_F(ElementTest, ChapterFailureReadsAsNotTheSame)
{
    ElementHandle a = zrsim::handleOf(scene(), zrsim::addModel(scene(), "a"));
    // One handle is passed twice, so the ids agree and both chapters must be read. Round one fails
    // the first read, round two the second; without a fault the answer would be 1.
    for (uint64_t nth : {1u, 2u}) {
        zrsim::failCall("SAA_elementGetChapter", nth, 41);
        EXPECT_EQ(elementIsSame(&sc, &a, &a), 0) << "chapter call " << nth;
        zrsim::clearFaults();
    }
    EXPECT_TRUE(zrsim::statusLog().empty());
}

// One row of the identity table. The flags pick the parts to compare; a part whose bit is not set
// may hold a wrong value, such as "x" or 9, and must not affect the answer.
struct IdentityCase {
    const char* name;
    int32_t flags;
    const char* prefix;
    const char* elementName;
    int32_t revision;
    int16_t expected;
};

// The element: prefix "shot", name "Cam_1", revision 3.
const IdentityCase kIdentityCases[] = {
    {"flags 0 match anything", 0, "x", "y", 9, 1},
    {"all three agree", kIdentityPrefix | kIdentityName | kIdentityRevision, "shot", "Cam_1", 3, 1},
    {"name only", kIdentityName, "x", "Cam_1", 9, 1},
    {"name differs in case", kIdentityName, "", "cam_1", 3, 0},
    {"name of another length", kIdentityName, "", "Cam_12", 3, 0},
    {"prefix differs", kIdentityPrefix, "shoe", "", 3, 0},
    {"prefix only", kIdentityPrefix, "shot", "other", 9, 1},
    {"revision differs", kIdentityRevision, "shot", "Cam_1", 4, 0},
    {"revision ignored without its bit", kIdentityPrefix | kIdentityName, "shot", "Cam_1", 4, 1},
};

TEST_F(ElementTest, MatchIdentityComparesTheSelectedParts)
{
    zrsim::Element& camera = zrsim::addCamera(scene(), "Cam_1");
    camera.prefix = "shot";
    camera.revision = 3;
    ElementHandle handle = zrsim::handleOf(scene(), camera);
    for (const IdentityCase& c : kIdentityCases) {
        SCOPED_TRACE(c.name);
        // The sizes include the closing zero: "shot" gives 5 and "Cam_1" gives 6.
        int32_t prefixSize = static_cast<int32_t>(std::strlen(c.prefix)) + 1;
        int32_t nameSize = static_cast<int32_t>(std::strlen(c.elementName)) + 1;
        EXPECT_EQ(elementMatchIdentity(&sc, &handle, prefixSize, c.prefix, nameSize, c.elementName, c.revision, c.flags),
                  c.expected);
    }
}

TEST_F(ElementTest, MatchIdentityWithAnEmptyStoredNameComparesTheLengthOnly)
{
    zrsim::Element& unnamed = zrsim::addModel(scene(), "");
    // Cleared by hand, so the stored name is empty whatever addModel makes of an empty argument.
    unnamed.name.clear();
    zrsim::Element& named = zrsim::addModel(scene(), "cube");
    ElementHandle a = zrsim::handleOf(scene(), unnamed);
    ElementHandle b = zrsim::handleOf(scene(), named);
    // Size 1 is just the closing zero, which agrees with a stored length of 0. The lengths settle
    // it, so the name itself is not fetched.
    EXPECT_EQ(elementMatchIdentity(&sc, &a, 1, "", 1, "", 0, kIdentityName), 1);
    EXPECT_EQ(zrsim::countCalls("SAA_elementGetName"), 0u);
    EXPECT_EQ(elementMatchIdentity(&sc, &b, 1, "", 1, "", 0, kIdentityName), 0);
}

TEST_F(ElementTest, MatchIdentityReadsHostFailuresAsNoMatch)
{
    zrsim::Element& camera = zrsim::addCamera(scene(), "Cam_1");
    camera.prefix = "shot";
    camera.revision = 3;
    ElementHandle handle = zrsim::handleOf(scene(), camera);
    const char* const kCalls[] = {"SAA_elementGetPrefixLength", "SAA_elementGetNameLength", "SAA_elementGetRevision",
                                  "SAA_elementGetName", "SAA_elementGetPrefix"};
    for (const char* call : kCalls) {
        SCOPED_TRACE(call);
        // All three parts are selected in the call below, so each listed host call is needed, and
        // one failure turns a full match into 0.
        zrsim::failCall(call, 1, 41);
        EXPECT_EQ(elementMatchIdentity(&sc, &handle, 5, "shot", 6, "Cam_1", 3, 7), 0);
        zrsim::clearFaults();
    }
    // The same arguments match once no fault is set, so the zeros above came from the failures.
    EXPECT_EQ(elementMatchIdentity(&sc, &handle, 5, "shot", 6, "Cam_1", 3, 7), 1);
}

struct PositionCase {
    const char* name;
    int32_t lightType;
    const char* lightName;
    bool expectInterest;
};

// Trailing digits are stripped before the ending is compared: "Spot_int12" becomes "Spot_int" and
// counts as a marker, while "Spot_int_1" becomes "Spot_int_" and does not. Type 2 is a spot light;
// for the point light, type 0, the name has no effect.
const PositionCase kSpotCases[] = {
    {"interest marker", 2, "Spot_int", true},
    {"numbered interest marker", 2, "Spot_int12", true},
    {"digits only at the end are stripped", 2, "Spot_int_1", false},
    {"bare marker", 2, "_int", true},
    {"short name with a digit", 2, "abc1", false},
    {"name shorter than the marker", 2, "in", false},
    {"a point light named like a marker", 0, "Spot_int", false},
};

TEST_F(ElementTest, LightPositionOrSpotInterestByName)
{
    for (const PositionCase& c : kSpotCases) {
        SCOPED_TRACE(c.name);
        zrsim::Element& light = zrsim::addLight(scene(), c.lightName, c.lightType);
        // Set again after adding, so the light has exactly the row's name even though "Spot_int"
        // occurs in two rows of one scene.
        light.name = c.lightName;
        zrsim::setStatic(light, kFcurveLightPositionX, 1.0f);
        zrsim::setStatic(light, kFcurveLightPositionY, 2.0f);
        zrsim::setStatic(light, kFcurveLightPositionZ, 3.0f);
        // The interest is the position negated, so the sign of the result tells which of the two
        // was read.
        zrsim::setStatic(light, kFcurveSpotInterestX, -1.0f);
        zrsim::setStatic(light, kFcurveSpotInterestY, -2.0f);
        zrsim::setStatic(light, kFcurveSpotInterestZ, -3.0f);
        ElementHandle handle = zrsim::handleOf(scene(), light);
        float out[3] = {9.0f, 9.0f, 9.0f};
        EXPECT_EQ(elementGetPosition(&sc, &handle, out), 0);
        float sign = c.expectInterest ? -1.0f : 1.0f;
        EXPECT_EQ(out[0], sign * 1.0f);
        EXPECT_EQ(out[1], sign * 2.0f);
        EXPECT_EQ(out[2], sign * 3.0f);
    }
}

TEST_F(ElementTest, ModelPositionIsItsGlobalTranslation)
{
    zrsim::Element& parent = zrsim::addModel(scene(), "parent");
    zrsim::setStatic(parent, kFcurveTranslationX, 10.0f);
    zrsim::Element& child = zrsim::addModel(scene(), "child", 0, &parent);
    zrsim::setStatic(child, kFcurveTranslationX, 1.0f);
    zrsim::setStatic(child, kFcurveTranslationY, 2.0f);
    ElementHandle handle = zrsim::handleOf(scene(), child);
    // Starting at 9 exposes a component that is never written. Expected x is 10 from the parent
    // plus 1 from the child; z was set on neither and comes out as 0.
    float out[3] = {9.0f, 9.0f, 9.0f};
    EXPECT_EQ(elementGetPosition(&sc, &handle, out), 0);
    EXPECT_FLOAT_EQ(out[0], 11.0f);
    EXPECT_FLOAT_EQ(out[1], 2.0f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
}

TEST_F(ElementTest, OtherElementsLieAtTheOrigin)
{
    ElementHandle camera = zrsim::handleOf(scene(), zrsim::addCamera(scene(), "cam"));
    ElementHandle material = zrsim::handleOf(scene(), zrsim::addMaterial(scene(), "mat"));
    // An element without a position of its own is no error: the status is 0 and the zeros are
    // really written over the 9s.
    for (const ElementHandle& handle : {camera, material}) {
        float out[3] = {9.0f, 9.0f, 9.0f};
        EXPECT_EQ(elementGetPosition(&sc, &handle, out), 0);
        EXPECT_EQ(out[0], 0.0f);
        EXPECT_EQ(out[1], 0.0f);
        EXPECT_EQ(out[2], 0.0f);
    }
}

}  // namespace
