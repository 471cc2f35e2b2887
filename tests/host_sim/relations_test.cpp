// The simulated host's relations: pairs, their queries, flags and activation curves, and what
// active pairs copy at evaluation.
#include "host_fixture.h"
#include "relations.h"
#include "sim.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zrsim::Element;

// The helpers go through the host's own SAA_ calls, so the tests exercise the interface a plug-in
// uses. Direct access to scene().relations is kept for checking what those calls stored.
class RelationsTest : public HostTest {
protected:
    SceneHandle sh() { return zrsim::sceneHandleOf(scene()); }
    ElementHandle h(const Element& e) { return zrsim::handleOf(scene(), e); }
    // The first list holds the A elements, the second the B elements. The status is returned
    // unchecked because several tests expect a refusal.
    HostStatus create(std::vector<const Element*> a, std::vector<const Element*> b, int32_t type)
    {
        std::vector<ElementHandle> ha, hb;
        for (const Element* e : a) ha.push_back(h(*e));
        for (const Element* e : b) hb.push_back(h(*e));
        // The host calls take handles by address and sh() returns a temporary, so a named copy is
        // needed.
        SceneHandle s = sh();
        return SAA_relationCreate(&s, static_cast<int32_t>(ha.size()), ha.data(), static_cast<int32_t>(hb.size()),
                                  hb.data(), type, 0);
    }
    // Ids of the elements on one side of the pairs that e belongs to: flag 0 asks for the A
    // elements paired with e as B, flag 1 for the B elements paired with e as A. With pairs a1-b1,
    // a1-b2, a2-b1 and a2-b2, flag 0 on b2 gives a1, a2 and flag 1 on a2 gives b1, b2.
    std::vector<int32_t> related(const Element& e, int32_t flag, int32_t type, bool extended = false)
    {
        SceneHandle s = sh();
        ElementHandle eh = h(e);
        // Both start at -1, a value no successful query here returns, so an output left unwritten
        // fails the checks below.
        int32_t cursor = -1, n = -1;
        HostStatus st = extended ? SAA_relationGetNbElementsExtended(&s, &eh, flag, type, 0, 0, &cursor, &n)
                                 : SAA_relationGetNbElements(&s, &eh, flag, type, &cursor, &n);
        EXPECT_EQ(st, 0);
        // The fetch below has no flag parameter. The cursor from the count call tells it which
        // side to list, so the count must come first and its cursor must be passed on unchanged.
        EXPECT_EQ(cursor, flag);
        // EXPECT_EQ does not stop the function, so after a failed count n may still be -1.
        // Converted to size_t that would ask for an enormous vector.
        std::vector<ElementHandle> out(static_cast<size_t>(n > 0 ? n : 0));
        st = extended ? SAA_relationGetElementsExtended(&s, &eh, type, 0, 0, cursor, n, out.data())
                      : SAA_relationGetElements(&s, &eh, type, cursor, n, out.data());
        EXPECT_EQ(st, 0);
        std::vector<int32_t> ids;
        // The third word of a handle carries the element id, which lets callers compare the result
        // with Element::id directly.
        for (const ElementHandle& x : out) ids.push_back(x.words[2]);
        return ids;
    }
};

TEST_F(RelationsTest, CreatesEveryPairOfTheTwoListsAndListsThemInCreationOrder)
{
    Element& a1 = zrsim::addModel(scene(), "a1");
    Element& a2 = zrsim::addModel(scene(), "a2");
    Element& b1 = zrsim::addModel(scene(), "b1");
    Element& b2 = zrsim::addModel(scene(), "b2");
    ASSERT_EQ(create({&a1, &a2}, {&b1, &b2}, 111), 0);
    ASSERT_EQ(scene().relations.size(), 4u);
    // Index 1 tells the two possible orders apart: with A outermost it is a1-b2, with B outermost
    // it would be a2-b1.
    EXPECT_EQ(scene().relations[1].aId, a1.id);   // A-major
    EXPECT_EQ(scene().relations[1].bId, b2.id);
    EXPECT_EQ(related(b2, 0, 111), (std::vector<int32_t>{a1.id, a2.id}));
    EXPECT_EQ(related(a2, 1, 111), (std::vector<int32_t>{b1.id, b2.id}));
    EXPECT_EQ(related(a2, 1, 111, true), (std::vector<int32_t>{b1.id, b2.id}));
    // The pairs are filtered by type and by side. Nothing was created with type 114, and a2 is
    // never a B element, so asking for its A elements finds nothing.
    EXPECT_TRUE(related(a2, 1, 114).empty());
    EXPECT_TRUE(related(a2, 0, 111).empty());
}

TEST_F(RelationsTest, RefusesAPairThatExistsOrIsNamedTwice)
{
    Element& a = zrsim::addModel(scene(), "a");
    Element& b = zrsim::addModel(scene(), "b");
    Element& c = zrsim::addModel(scene(), "c");
    ASSERT_EQ(create({&a}, {&b}, 111), 0);
    // c comes before the offending b, so a loop that stored pairs as it went would leave a-c
    // behind. The size check below shows that a refused call adds nothing.
    EXPECT_EQ(create({&a}, {&c, &b}, 111), 1);
    // Here a-c does not exist yet; the call itself names it twice, so comparing with the stored
    // relations alone would not catch it.
    EXPECT_EQ(create({&a, &a}, {&c}, 111), 1);
    EXPECT_EQ(scene().relations.size(), 1u);
    EXPECT_EQ(create({&a}, {&b}, 114), 0);   // another type is another pair
}

TEST_F(RelationsTest, QueriesCheckTheirArguments)
{
    Element& a = zrsim::addModel(scene(), "a");
    Element& b = zrsim::addModel(scene(), "b");
    ASSERT_EQ(create({&a}, {&b}, 111), 0);
    SceneHandle s = sh();
    ElementHandle ha = h(a);
    int32_t cursor = 0, n = 0;
    // Flags 0 and 1 name the two sides; 2 is outside that range and gives status 4.
    EXPECT_EQ(SAA_relationGetNbElements(&s, &ha, 2, 111, &cursor, &n), 4);
    ElementHandle out[2];
    // One B element is related to a, so asking for two is refused with the same status, although
    // the buffer has room for both.
    EXPECT_EQ(SAA_relationGetElements(&s, &ha, 111, 1, 2, out), 4);   // more than there are
    ElementHandle empty = zrsim::emptyHandle();
    // An empty handle gives status 2, both as the queried element and as a member of a list to be
    // paired.
    EXPECT_EQ(SAA_relationGetNbElements(&s, &empty, 1, 111, &cursor, &n), 2);
    EXPECT_EQ(SAA_relationCreate(&s, 1, &ha, 1, &empty, 111, 0), 2);
}

TEST_F(RelationsTest, DestroyNeedsEveryPairAndTakesTheirActivationCurves)
{
    Element& a = zrsim::addModel(scene(), "a");
    Element& b = zrsim::addModel(scene(), "b");
    Element& c = zrsim::addModel(scene(), "c");
    ASSERT_EQ(create({&a}, {&b}, 111), 0);
    SceneHandle s = sh();
    ElementHandle ha = h(a), hb = h(b), hc = h(c);
    ElementHandle curve = zrsim::emptyHandle();
    ASSERT_EQ(SAA_relationFcurveCreateActivation(&s, 1, &ha, 1, &hb, 111, &curve), 0);
    // a-b exists and a-c does not. The mixed request returns 1 and leaves a-b in place, so pairs
    // must be looked up before the first one is removed.
    ElementHandle pair[2] = {hb, hc};
    EXPECT_EQ(SAA_relationDestroy(&s, 1, &ha, 2, pair, 111), 1);
    EXPECT_EQ(scene().relations.size(), 1u);
    EXPECT_EQ(SAA_relationDestroy(&s, 1, &ha, 1, &hb, 111), 0);
    EXPECT_TRUE(scene().relations.empty());
    // Starts at 1 so that the 0 expected below can only come from the call: the curve has gone
    // with its pair.
    int16_t valid = 1;
    SAA_elementIsValid(&s, &curve, &valid);
    EXPECT_EQ(valid, 0);
}

TEST_F(RelationsTest, ActiveFlagsAndActivationCurvesBelongToExistingPairs)
{
    Element& a = zrsim::addModel(scene(), "a");
    Element& b = zrsim::addModel(scene(), "b");
    Element& c = zrsim::addModel(scene(), "c");
    ASSERT_EQ(create({&a}, {&b}, 116), 0);
    SceneHandle s = sh();
    ElementHandle ha = h(a), hb = h(b), hc = h(c);
    int16_t flag = -1;
    // A pair is active from creation. The -1 in flag makes sure the 1 was really written.
    ASSERT_EQ(SAA_relationGetActive(&s, 1, &ha, 1, &hb, 116, &flag), 0);
    EXPECT_EQ(flag, 1);
    const int16_t off = 0;
    ASSERT_EQ(SAA_relationSetActive(&s, 1, &ha, 1, &hb, 116, &off), 0);
    ASSERT_EQ(SAA_relationGetActive(&s, 1, &ha, 1, &hb, 116, &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(SAA_relationSetActive(&s, 1, &ha, 1, &hc, 116, &off), 1);

    ElementHandle curves[2];
    ElementHandle both[2] = {hb, hc};
    // Asking for curves is tolerant where creating them is not. a-b has no curve yet and a-c is
    // not even a pair, but the call succeeds and gives an empty handle, id -1, for both. Creating
    // a curve for a-c is refused with 1 at the end of this test.
    ASSERT_EQ(SAA_relationFcurveGetActivation(&s, 1, &ha, 2, both, 116, curves), 0);
    EXPECT_EQ(curves[0].words[2], -1);
    EXPECT_EQ(curves[1].words[2], -1);
    ElementHandle first, again;
    ASSERT_EQ(SAA_relationFcurveCreateActivation(&s, 1, &ha, 1, &hb, 116, &first), 0);
    ASSERT_EQ(SAA_relationFcurveCreateActivation(&s, 1, &ha, 1, &hb, 116, &again), 0);
    EXPECT_EQ(first.words[2], again.words[2]);   // get-or-create
    EXPECT_EQ(SAA_relationFcurveCreateActivation(&s, 1, &ha, 1, &hc, 116, &again), 1);
}

TEST_F(RelationsTest, AModelsMaterialsAreItsTypeThreeHundredAElements)
{
    Element& model = zrsim::addModel(scene(), "box", 4);
    Element& m1 = zrsim::addMaterial(scene(), "m1");
    Element& m2 = zrsim::addMaterial(scene(), "m2");
    SceneHandle s = sh();
    ElementHandle hm = h(model), h1 = h(m1), h2 = h(m2);
    // m2 is related first although m1 was added to the scene first, so the expected list m2, m1
    // shows the order of the pairs and not that of the elements.
    ASSERT_EQ(SAA_modelRelationCreateMat(&s, &hm, &h2), 0);
    ASSERT_EQ(SAA_modelRelationCreateMat(&s, &hm, &h1), 0);
    EXPECT_EQ(related(model, 0, 300, true), (std::vector<int32_t>{m2.id, m1.id}));
    EXPECT_EQ(SAA_modelRelationCreateMat(&s, &h1, &h2), 3);   // a material is no model
}

TEST_F(RelationsTest, DestroyingAnElementRemovesItsPairs)
{
    Element& a = zrsim::addModel(scene(), "a");
    Element& b = zrsim::addModel(scene(), "b");
    ASSERT_EQ(create({&a}, {&b}, 111), 0);
    SceneHandle s = sh();
    ElementHandle ha = h(a);
    ASSERT_EQ(SAA_elementDestroy(&s, &ha), 0);
    EXPECT_TRUE(scene().relations.empty());
}

// The pose expected of a target that starts from the identity. The test samples one axis of each
// component: translation x, rotation y and scaling z.
struct CopyCase {
    int32_t type;
    zrsim::Vec3 translation, rotation, scaling;
};

TEST_F(RelationsTest, ActivePairsCopyFromTheirAElementAtEvaluation)
{
    Element& source = zrsim::addModel(scene(), "source");
    // The source differs from the identity in all three components, so a pair that copied more
    // than its own type covers would show up in one of the other checks.
    zrsim::setStatic(source, kFcurveTranslationX, 3.0f);
    zrsim::setStatic(source, kFcurveRotationY, 30.0f);
    for (int32_t c : {kFcurveScalingX, kFcurveScalingY, kFcurveScalingZ}) zrsim::setStatic(source, c, 2.0f);
    const CopyCase cases[] = {
        {111, {3, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {114, {0, 0, 0}, {0, 30, 0}, {1, 1, 1}},
        {115, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}},
        {116, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},   // recorded only
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.type);
        // A fresh target for each type keeps the pairs of earlier cases from acting on it too.
        Element& target = zrsim::addModel(scene(), "target" + std::to_string(c.type));
        ASSERT_EQ(create({&source}, {&target}, c.type), 0);
        // The identity stands for the matrix the target would have without relations; the result
        // has the driven component replaced.
        zrsim::Pose p = zrsim::decompose(zrsim::applyModelRelations(scene(), target, zrsim::identityMatrix()));
        EXPECT_NEAR(p.translation.x, c.translation.x, 1e-9);
        EXPECT_NEAR(p.rotation.y, c.rotation.y, 1e-6);
        EXPECT_NEAR(p.scaling.z, c.scaling.z, 1e-9);
    }
}

TEST_F(RelationsTest, OnlyActivePairsActAndTheLastCreatedWins)
{
    Element& first = zrsim::addModel(scene(), "first");
    zrsim::setStatic(first, kFcurveTranslationY, 1.0f);
    // A light as A element shows that its position comes from the light's own channel, not the
    // model translation.
    Element& second = zrsim::addLight(scene(), "second");
    zrsim::setStatic(second, kFcurveLightPositionY, 2.0f);
    Element& target = zrsim::addModel(scene(), "target");
    ASSERT_EQ(create({&first}, {&target}, 111), 0);
    ASSERT_EQ(create({&second}, {&target}, 111), 0);
    // A lambda, so that each check evaluates the relations again after the changes made in
    // between. Row 3 of the matrix holds the translation, hence m[3][1] for y.
    auto y = [&] { return zrsim::applyModelRelations(scene(), target, zrsim::identityMatrix()).m[3][1]; };
    EXPECT_DOUBLE_EQ(y(), 2.0);
    // With the later pair off, the earlier one takes over again: y falls from 2 to 1, not to 0.
    scene().relations[1].active = 0;
    EXPECT_DOUBLE_EQ(y(), 1.0);
    // An activation curve at or below 0.0001 at the evaluation time switches the pair off.
    Element& activation = zrsim::newElement(scene(), zrsim::kChapterCurve, "");
    // A single key at time 0 with value 0. The first pair keeps its active flag, but the curve
    // stops it; the second is already off, so y returns to the identity's 0.
    zrsim::addKey(scene(), activation, 0.0f, 0.0f);
    scene().relations[0].activation = activation.id;
    EXPECT_DOUBLE_EQ(y(), 0.0);
}

// What plug-ins see: the model calls read a constrained model, and its children, where the
// relation puts it.
TEST_F(RelationsTest, TheModelCallsSeeWhatAPairImposes)
{
    Element& source = zrsim::addModel(scene(), "source");
    zrsim::setStatic(source, kFcurveTranslationX, 4.0f);
    Element& root = zrsim::addModel(scene(), "root");
    Element& child = zrsim::addModel(scene(), "child", 0, &root);
    zrsim::setStatic(child, kFcurveTranslationY, 1.0f);
    ASSERT_EQ(create({&source}, {&root}, 111), 0);

    SceneHandle s = sh();
    ElementHandle hr = h(root), hc = h(child);
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(SAA_modelGetTranslation(&s, &hr, kSpaceGlobal, &x, &y, &z), 0);
    EXPECT_FLOAT_EQ(x, 4.0f);
    ASSERT_EQ(SAA_modelGetTranslation(&s, &hc, kSpaceGlobal, &x, &y, &z), 0);
    // The child has no x of its own: 4 is inherited from the root's imposed position, while y is
    // its own static 1.
    EXPECT_FLOAT_EQ(x, 4.0f);
    EXPECT_FLOAT_EQ(y, 1.0f);
    ASSERT_EQ(SAA_modelGetTranslation(&s, &hr, kSpaceLocal, &x, &y, &z), 0);
    EXPECT_FLOAT_EQ(x, 0.0f);   // the static value stays hidden behind the relation
}

TEST_F(RelationsTest, ACycleOfRelationsIsCutWhereItCloses)
{
    Element& a = zrsim::addModel(scene(), "a");
    Element& b = zrsim::addModel(scene(), "b");
    ASSERT_EQ(create({&a}, {&b}, 114), 0);
    ASSERT_EQ(create({&b}, {&a}, 114), 0);
    // a takes its rotation from b, which takes it from a. The main point is that this call returns
    // at all; no rotation is set on either, so the diagonal stays 1.
    zrsim::Mat4 m = zrsim::applyModelRelations(scene(), a, zrsim::identityMatrix());
    EXPECT_DOUBLE_EQ(m.m[0][0], 1.0);
}

TEST_F(RelationsTest, CameraPairsGiveTheirTargetsPosition)
{
    Element& cam = zrsim::addCamera(scene(), "cam");
    Element& null = zrsim::addModel(scene(), "interest");
    zrsim::setStatic(null, kFcurveTranslationZ, -5.0f);
    zrsim::Vec3 target;
    // Asked before the pair exists, so a true answer later can only come from the pair. In it the
    // camera is the B element and the model it looks at the A element.
    EXPECT_FALSE(zrsim::relatedCameraTarget(scene(), cam, 1116, &target));
    ASSERT_EQ(create({&null}, {&cam}, 1116), 0);
    ASSERT_TRUE(zrsim::relatedCameraTarget(scene(), cam, 1116, &target));
    EXPECT_DOUBLE_EQ(target.z, -5.0);
    // The same camera and model under another type: a pair answers only for the type it was
    // created with.
    EXPECT_FALSE(zrsim::relatedCameraTarget(scene(), cam, 1111, &target));
}

}  // namespace

namespace {

// A source moving along x (keys at frames 0 and 24), a target tied to it by one pair of each
// placement type, and the target's child one unit above it.
struct FreezeRig {
    // The scene owns the elements. The rig keeps pointers to them while more are added, so it
    // relies on elements not moving in memory as the scene grows.
    Element* source;
    Element* target;
    Element* child;
};

// Sets up elements only. Each test creates the pairs it needs itself, because when a pair is made
// relative to an evaluation is part of what is tested.
FreezeRig buildFreezeRig(zrsim::Scene& s)
{
    FreezeRig r;
    r.source = &zrsim::addModel(s, "source");
    // addKey takes the time, then the value. The source goes from 0 to 24 in one unit of time,
    // which is 24 frames, so its x equals the frame number: 12 at frame 12, 18 at time 0.75.
    zrsim::addKey(s, zrsim::curveOf(s, *r.source, kFcurveTranslationX), 0.0f, 0.0f);
    zrsim::addKey(s, zrsim::curveOf(s, *r.source, kFcurveTranslationX), 1.0f, 24.0f);
    zrsim::setStatic(*r.source, kFcurveRotationZ, 90.0f);
    r.target = &zrsim::addModel(s, "target");
    r.child = &zrsim::addModel(s, "child", 0, r.target);
    zrsim::setStatic(*r.child, kFcurveTranslationY, 1.0f);
    return r;
}

class RelationFreezeTest : public RelationsTest {
protected:
    // One pair has one flag, so the address of the parameter serves as the whole flag array.
    HostStatus setActive(const Element& a, const Element& b, int32_t type, int16_t flag)
    {
        SceneHandle s = sh();
        ElementHandle ha = h(a), hb = h(b);
        return SAA_relationSetActive(&s, 1, &ha, 1, &hb, type, &flag);
    }
    float globalX(const Element& e)
    {
        SceneHandle s = sh();
        ElementHandle he = h(e);
        float x = 0, y = 0, z = 0;
        EXPECT_EQ(SAA_modelGetTranslation(&s, &he, kSpaceGlobal, &x, &y, &z), 0);
        return x;
    }
};

}  // namespace

TEST_F(RelationFreezeTest, APairSwitchedOffLeavesItsElementWhereTheLatestEvaluationPutIt)
{
    FreezeRig r = buildFreezeRig(scene());
    ASSERT_EQ(create({r.source}, {r.target}, kRelationPosition), 0);
    ASSERT_EQ(zrsim::goToFrame(12), 0);   // source at x 12
    // Going back from 12 to 6 separates the latest evaluation from the first and from the furthest
    // one.
    ASSERT_EQ(zrsim::goToFrame(6), 0);    // the latest: x 6
    ASSERT_EQ(setActive(*r.source, *r.target, kRelationPosition, 0), 0);
    EXPECT_FLOAT_EQ(zrsim::staticValue(*r.target, kFcurveTranslationX), 6.0f);
    EXPECT_FLOAT_EQ(zrsim::staticValue(*r.child, kFcurveTranslationX), 0.0f);   // children untouched
    // The source is now at x 20. The target stays at 6 because the value was written into its
    // static translation, and the child follows through its parent.
    ASSERT_EQ(zrsim::goToFrame(20), 0);
    EXPECT_FLOAT_EQ(globalX(*r.target), 6.0f);
    EXPECT_FLOAT_EQ(globalX(*r.child), 6.0f);
}

TEST_F(RelationFreezeTest, AnUpdateListsTimeCountsAsAnEvaluation)
{
    FreezeRig r = buildFreezeRig(scene());
    ASSERT_EQ(create({r.source}, {r.target}, kRelationPosition), 0);
    SceneHandle s = sh();
    ElementHandle hs = h(*r.source);
    ASSERT_EQ(SAA_updatelistGet(&s), 0);
    ASSERT_EQ(SAA_updatelistEvalElement(&s, &hs, 0.75f), 0);
    // The list is cleared before the pair is switched off, so the evaluated position must outlive
    // the list: 0.75 times 24 frames gives the 18 expected below.
    ASSERT_EQ(SAA_updatelistClear(&s), 0);
    ASSERT_EQ(setActive(*r.source, *r.target, kRelationPosition, 0), 0);
    EXPECT_FLOAT_EQ(zrsim::staticValue(*r.target, kFcurveTranslationX), 18.0f);
    ASSERT_EQ(SAA_updatelistGet(&s), 0);
    ASSERT_EQ(SAA_updatelistEvalScene(&s, 0.25f), 0);
    EXPECT_FLOAT_EQ(globalX(*r.source), 6.0f);   // the whole scene at that time
    ASSERT_EQ(SAA_updatelistClear(&s), 0);
}

TEST_F(RelationFreezeTest, EachTypeFreezesTheComponentItDrove)
{
    FreezeRig r = buildFreezeRig(scene());
    for (int32_t c : {kFcurveScalingX, kFcurveScalingY, kFcurveScalingZ}) zrsim::setStatic(*r.source, c, 2.0f);
    for (int32_t type : {kRelationRotation, kRelationScaling, kRelationPosition})
        ASSERT_EQ(create({r.source}, {r.target}, type), 0);
    ASSERT_EQ(zrsim::goToFrame(24), 0);
    // All three pairs were evaluated at frame 24 and are now switched off one after another. Each
    // must write its own component and leave alone what the others wrote: rotation 90, scaling 2,
    // x 24.
    for (int32_t type : {kRelationRotation, kRelationScaling, kRelationPosition})
        ASSERT_EQ(setActive(*r.source, *r.target, type, 0), 0);
    EXPECT_NEAR(zrsim::staticValue(*r.target, kFcurveRotationZ), 90.0f, 1e-4);
    EXPECT_NEAR(zrsim::staticValue(*r.target, kFcurveScalingY), 2.0f, 1e-5);
    EXPECT_NEAR(zrsim::staticValue(*r.target, kFcurveTranslationX), 24.0f, 1e-5);
}

TEST_F(RelationFreezeTest, APairNotActiveAtAnyEvaluationSinceWritesNothing)
{
    FreezeRig r = buildFreezeRig(scene());
    // The evaluation comes before the pair is made. If switching off took the source's current
    // position instead of an evaluated one, the target would get x 12.
    ASSERT_EQ(zrsim::goToFrame(12), 0);
    ASSERT_EQ(create({r.source}, {r.target}, kRelationPosition), 0);
    ASSERT_EQ(setActive(*r.source, *r.target, kRelationPosition, 0), 0);   // made, never evaluated
    EXPECT_FLOAT_EQ(zrsim::staticValue(*r.target, kFcurveTranslationX), 0.0f);
    // This evaluation happens while the pair is off, so it must not count for it. Otherwise
    // switching on and off again would write x 6.
    ASSERT_EQ(zrsim::goToFrame(6), 0);
    ASSERT_EQ(setActive(*r.source, *r.target, kRelationPosition, 1), 0);
    ASSERT_EQ(setActive(*r.source, *r.target, kRelationPosition, 0), 0);   // on again, not evaluated
    EXPECT_FLOAT_EQ(zrsim::staticValue(*r.target, kFcurveTranslationX), 0.0f);
    // Other types are recorded only and never move anything.
    ASSERT_EQ(create({r.source}, {r.target}, kRelationInterestNull), 0);
    // Unlike the position pair above, this one is active during an evaluation, at frame 12, so the
    // unchanged 0 is due to its type and not to a missing evaluation.
    ASSERT_EQ(zrsim::goToFrame(12), 0);
    ASSERT_EQ(setActive(*r.source, *r.target, kRelationInterestNull, 0), 0);
    EXPECT_FLOAT_EQ(zrsim::staticValue(*r.target, kFcurveTranslationX), 0.0f);
}
