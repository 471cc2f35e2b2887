// Shape candidates: the topology test against the reference and the adding of a shape.
#include "mixer_test_support.h"

#include "saa.h"
#include "shape_mixer/shape_candidates.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using mixertest::Mixer;
using zrsim::Element;
using ShapeCandidatesTest = HostTest;

// Builds a patch or surface element with no polygons and the default four vertices, so the general
// vertex count agrees between any two of these and only u and v can differ. A 2 by 2 patch and a 4
// by 1 patch even share the product 4, which means the case passes only if each direction is
// compared separately.
Element& patchLike(const std::string& name, int32_t kind, int32_t u, int32_t v)
{
    Element& m = mixertest::addMesh(name, {});
    m.modelType = kind;
    m.patchU = u;
    m.patchV = v;
    return m;
}

// The holes list has one entry per hole, holding that hole's vertex count. {3} against {}
// therefore differs in the number of holes, while {3, 4} against {3, 5} has two holes on both
// sides and differs in the size of the second.
Element& face(const std::string& name, std::vector<int32_t> holes)
{
    Element& m = mixertest::addMesh(name, {});
    m.modelType = kModelFace;
    m.holes = holes;
    return m;
}

// One row of the table. The elements are given as functions because the test resets the simulator
// before every row, so they have to be built anew in the scene of that moment.
struct CandidateCase {
    const char* what;
    std::function<Element&()> reference;
    std::function<Element&()> candidate;
    int16_t accepted;
    const char* message;   // shown at level 2 with warnings on; null: none
};

// Most mismatch rows agree with the reference on the properties whose messages appear further up,
// so that the expected message can come from one comparison only. "Two", for example, keeps four
// vertices and differs in polygon count, and "Swap" keeps two polygons but has sizes 3, 4 against
// 4, 3, which shows that polygons are compared position by position.
const std::vector<CandidateCase>& candidateCases()
{
    static const std::vector<CandidateCase> cases = {
        {"same topology", [] () -> Element& { return mixertest::addMesh("ref"); },
         [] () -> Element& { return mixertest::addMesh("Box"); }, 1, nullptr},
        {"a camera", [] () -> Element& { return mixertest::addMesh("ref"); },
         [] () -> Element& { return zrsim::addCamera(zrsim::currentScene(), "cam"); }, 0,
         "cam does not match with the result model type: not considered"},
        {"another kind", [] () -> Element& { return mixertest::addMesh("ref"); },
         [] () -> Element& { return face("Disc", {}); }, 0,
         "Disc does not match with the result model type: not considered"},
        {"fewer vertices", [] () -> Element& { return mixertest::addMesh("ref"); },
         [] () -> Element& { return mixertest::addMesh("Tri", {{0, 1, 2}}, 3); }, 0,
         "Tri has wrong number of vertices: not considered"},
        {"more polygons", [] () -> Element& { return mixertest::addMesh("ref"); },
         [] () -> Element& { return mixertest::addMesh("Two", {{0, 1, 2}, {1, 2, 3}}); }, 0,
         "Mesh Two has wrong number of polygons: not considered"},
        {"a polygon of another size", [] () -> Element& { return mixertest::addMesh("ref", {{0, 1, 2, 3}, {0, 1, 2}}); },
         [] () -> Element& { return mixertest::addMesh("Swap", {{0, 1, 2}, {0, 1, 2, 3}}); }, 0,
         "Mesh Swap has polygon with wrong number of vertices: not considered"},
        {"a patch of other counts", [] () -> Element& { return patchLike("ref", kModelPatch, 2, 2); },
         [] () -> Element& { return patchLike("P", kModelPatch, 4, 1); }, 0,
         "Patch P has wrong number of vertices: not considered"},
        {"a NURBS surface of other counts", [] () -> Element& { return patchLike("ref", kModelNurbsSurface, 2, 2); },
         [] () -> Element& { return patchLike("N", kModelNurbsSurface, 2, 3); }, 0,
         "NURBS surface N has wrong number of vertices: not considered"},
        {"a face with another hole count", [] () -> Element& { return face("ref", {3}); },
         [] () -> Element& { return face("F", {}); }, 0, "Face F has wrong number of holes: not considered"},
        {"a hole of another size", [] () -> Element& { return face("ref", {3, 4}); },
         [] () -> Element& { return face("H", {3, 5}); }, 0, "hole in H has wrong number of vertices: not considered"},
        {"a matching face", [] () -> Element& { return face("ref", {3, 4}); },
         [] () -> Element& { return face("G", {3, 4}); }, 1, nullptr},
    };
    return cases;
}

// Runs the whole table twice, with warnings on and off. The verdict has to be the same in both
// rounds; only the message may disappear. A rejection is an ordinary answer here: the status stays
// 0 and the result is passed in accepted.
TEST_F(ShapeCandidatesTest, CandidatesAreJudgedByChapterKindAndTopology)
{
    for (int16_t warnings : {int16_t(1), int16_t(0)}) {
        for (const CandidateCase& c : candidateCases()) {
            // Names such as "ref" recur in every row and the checks below expect an empty status
            // log, so nothing of the previous row may remain.
            zrsim::reset();
            Element& ref = c.reference();
            Element& cand = c.candidate();
            Mixer m = mixertest::openMixer(ref, 0);
            ElementHandle candidate = zrsim::handleOf(scene(), cand);
            // Starts at a value that is neither verdict, so a call that leaves accepted unwritten
            // fails the comparison.
            int16_t accepted = -1;
            EXPECT_EQ(checkShapeModel(m.instance, &m.instance->reference, &candidate, warnings, &accepted), 0) << c.what;
            EXPECT_EQ(accepted, c.accepted) << c.what;
            if (warnings && c.message) {
                EXPECT_TRUE(zrtest::statusShown(c.message, kStatusWarning)) << c.what << "\n" << zrtest::statusDump();
            }
            // Silence is expected in two situations: warnings are off, or the row has no message
            // because the candidate is accepted.
            if (!warnings || !c.message) {
                EXPECT_TRUE(zrsim::statusLog().empty()) << c.what << "\n" << zrtest::statusDump();
            }
            mixertest::closeMixer(m);
        }
    }
}

// One shape with a keyless weight curve is enough to count as shape animated. Unlike the
// mismatches in the table, this warning does not reject the candidate.
TEST_F(ShapeCandidatesTest, AShapeAnimatedCandidateIsAcceptedWithAWarning)
{
    Element& ref = mixertest::addMesh("ref");
    Element& cand = mixertest::addMesh("Smile");
    mixertest::giveShapes(cand, {{}});
    Mixer m = mixertest::openMixer(ref, 0);
    ElementHandle candidate = zrsim::handleOf(scene(), cand);
    int16_t accepted = 0;
    ASSERT_EQ(checkShapeModel(m.instance, &m.instance->reference, &candidate, 1, &accepted), 0);
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(zrtest::statusShown("Smile is already shaped animated: the deformed one is considered", kStatusWarning));
    // Without this the warning of the first call would still be in the log and the emptiness check
    // after the second call would fail.
    zrsim::clearStatusLog();
    ASSERT_EQ(checkShapeModel(m.instance, &m.instance->reference, &candidate, 0, &accepted), 0);
    EXPECT_EQ(accepted, 1);
    EXPECT_TRUE(zrsim::statusLog().empty()) << "warnings off: the shapes are not asked for";
    mixertest::closeMixer(m);
}

// The candidate has the same topology as the reference, so topology alone would accept it. What
// rejects it is that it is the result of another context of the same effect.
TEST_F(ShapeCandidatesTest, AnInstanceOfTheEffectIsRejectedSilently)
{
    Element& ref = mixertest::addMesh("ref");
    Element& other = mixertest::addMesh("OtherRef");
    Mixer m = mixertest::openMixer(ref, 0);
    // Opens a second context of the effect whose result 0 is OtherRef, named by chapter and id.
    // The check has to find this context among the effect's instances and compare its element with
    // the candidate.
    zrsim::ApplyOptions options;
    options.results = {{{other.chapter, other.id}}};
    zrsim::openContext(mixertest::mixerEffect(), options);
    ElementHandle candidate = zrsim::handleOf(scene(), other);
    // Starts at 1, so the expected 0 must have been written by the check.
    int16_t accepted = 1;
    ASSERT_EQ(checkShapeModel(m.instance, &m.instance->reference, &candidate, 1, &accepted), 0);
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(zrsim::statusLog().empty()) << zrtest::statusDump();

    // A failed instance call drives nothing: the candidate stays accepted.
    zrsim::failCall("SAA_cusOperatorGetInstances", 1, 7);
    ASSERT_EQ(checkShapeModel(m.instance, &m.instance->reference, &candidate, 1, &accepted), 0);
    EXPECT_EQ(accepted, 1);
    zrsim::failCall("SAA_elementIsEqual", 1, 7, true);
    // With every comparison failing, the candidate is never recognised as another instance's
    // element. The status stays 0 and the verdict falls back to what the topology says.
    ASSERT_EQ(checkShapeModel(m.instance, &m.instance->reference, &candidate, 1, &accepted), 0);
    EXPECT_EQ(accepted, 1);
    zrsim::clearFaults();
    mixertest::closeMixer(m);
}

// Both meshes have zero polygons, so the counts agree and this is not a mismatch. An empty
// reference is an error of its own: the call returns kMixerRefused with an error message, whereas
// a mismatch returns 0 with a warning.
TEST_F(ShapeCandidatesTest, AReferenceMeshWithoutPolygonsIsNoValidModel)
{
    Element& ref = mixertest::addMesh("ref", {});
    Element& cand = mixertest::addMesh("Box", {});
    Mixer m = mixertest::openMixer(ref, 0);
    ElementHandle candidate = zrsim::handleOf(scene(), cand);
    int16_t accepted = 1;
    EXPECT_EQ(checkShapeModel(m.instance, &m.instance->reference, &candidate, 1, &accepted), kMixerRefused);
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(zrtest::statusShown("No valid model selected", kStatusError));
    mixertest::closeMixer(m);
}

TEST_F(ShapeCandidatesTest, CheckFollowsTheFailureConventionButNotForTheInstanceCalls)
{
    Mixer m;
    ElementHandle candidate{};
    // The scene is chosen so that one accepted run passes through as many host calls as possible:
    // two polygons to compare, a candidate with a shape to warn about, and a second instance of
    // the effect to compare against.
    auto setup = [&] {
        Element& ref = mixertest::addMesh("ref", {{0, 1, 2, 3}, {0, 1, 2}});
        Element& cand = mixertest::addMesh("Box", {{0, 1, 2, 3}, {0, 1, 2}});
        mixertest::giveShapes(cand, {{}});
        m = mixertest::openMixer(ref, 0);
        Element& other = mixertest::addMesh("Other");
        zrsim::ApplyOptions options;
        options.results = {{{other.chapter, other.id}}};
        zrsim::openContext(mixertest::mixerEffect(), options);
        candidate = zrsim::handleOf(zrsim::currentScene(), cand);
    };
    auto run = [&] {
        int16_t accepted = 0;
        HostStatus st = checkShapeModel(m.instance, &m.instance->reference, &candidate, 1, &accepted);
        // Folds the verdict into the status, since the sweep sees only the returned number. A run
        // that succeeds but rejects the candidate gives 1, which is neither the 0 nor the refusal
        // expected from these runs.
        if (st == 0 && accepted != 1) st = 1;
        return mixertest::closeMixer(m, st);
    };
    // The three instance calls are listed with status 0. Together with the folding in run this
    // means that their failure must leave the candidate accepted, not merely that no error is
    // returned.
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(setup, run, mixertest::expectMixer({
        zrtest::ignoredCall("SAA_statusBarSet"), zrtest::failsWith("SAA_cusOperatorGetNbInstances", 0),
        zrtest::failsWith("SAA_cusOperatorGetInstances", 0), zrtest::failsWith("SAA_elementIsEqual", 0)}));
    EXPECT_EQ(counts.status, 0);
    zrtest::sweepAllocations(setup, run, zrtest::expectStatus(kMixerRefused));
}

// ---- Adding a shape ---------------------------------------------------------------------------

TEST_F(ShapeCandidatesTest, AShapeGoesToTheFirstFreeTimeAndEarlierCurvesKeepTheirKeys)
{
    Element& ref = mixertest::addMesh("ref");
    mixertest::giveShapes(ref, {{{0.0f, 1.0f}, {1.0f, 0.0f}}, {{0.0f, 0.0f}, {1.0f, 1.0f}}});
    Element& source = mixertest::addMesh("Box");
    Mixer m = mixertest::openMixer(ref, 0);
    ElementHandle src = zrsim::handleOf(scene(), source);
    ASSERT_EQ(addShapeFromModel(m.instance, &m.instance->reference, &src), 0) << zrtest::statusDump();
    ASSERT_EQ(ref.shapes.size(), 3u);
    using K = mixertest::Keys;
    EXPECT_EQ(mixertest::weightKeys(ref, 0), (K{{0.0f, 1.0f}, {1.0f, 0.0f}}));
    EXPECT_EQ(mixertest::weightKeys(ref, 1), (K{{0.0f, 0.0f}, {1.0f, 1.0f}}));
    EXPECT_EQ(mixertest::weightKeys(ref, 2), (K{{2.0f, 1.0f}})) << "added at 2.0";
    // The error filter is raised to 5 for the attempts and put back to 0 afterwards. The same pair
    // is expected when the add fails, so the reset must lie on both paths.
    EXPECT_EQ(zrsim::errorFilterLog(), (std::vector<int32_t>{5, 0}));
    EXPECT_EQ(zrsim::countCalls("SAA_modelAddShape"), 3u);
    mixertest::closeMixer(m);
}

TEST_F(ShapeCandidatesTest, AHostThatKeepsRefusingEndsTheAdd)
{
    Element& ref = mixertest::addMesh("ref");
    Element& source = mixertest::addMesh("Box");
    Mixer m = mixertest::openMixer(ref, 0);
    ElementHandle src = zrsim::handleOf(scene(), source);
    // Every attempt is refused in this test, so the call repeats until the add gives up. With the
    // log off these attempts are not recorded, and the test checks the outcome instead of their
    // number.
    zrsim::setCallLogEnabled(false);
    zrsim::failCall("SAA_modelAddShape", 1, 1, true);
    EXPECT_EQ(addShapeFromModel(m.instance, &m.instance->reference, &src), kMixerRefused);
    zrsim::clearFaults();
    EXPECT_TRUE(zrtest::statusShown("Bad Result", kStatusError));
    EXPECT_EQ(zrsim::errorFilterLog(), (std::vector<int32_t>{5, 0}));
    EXPECT_TRUE(ref.shapes.empty());
    mixertest::closeMixer(m);   // the fixture checks that the vertices were released
}

// The source model is given no vertices, so there is nothing to make a shape from. The add refuses
// with an error message instead of creating an empty shape.
TEST_F(ShapeCandidatesTest, ASourceWithoutVerticesIsNoValidModel)
{
    Element& ref = mixertest::addMesh("ref");
    Element& null = zrsim::addModel(scene(), "null");
    Mixer m = mixertest::openMixer(ref, 0);
    ElementHandle src = zrsim::handleOf(scene(), null);
    EXPECT_EQ(addShapeFromModel(m.instance, &m.instance->reference, &src), kMixerRefused);
    EXPECT_TRUE(zrtest::statusShown("No valid model selected", kStatusError));
    mixertest::closeMixer(m);
}

TEST_F(ShapeCandidatesTest, AddFollowsTheFailureConventionAndRetriesRefusedAdds)
{
    Mixer m;
    ElementHandle src{};
    // Keys at 0.0 and 1.0 make the undisturbed run itself go through refused attempts before it
    // succeeds, so the sweep also reaches the calls made after a refusal.
    auto setup = [&] {
        Element& ref = mixertest::addMesh("ref");
        mixertest::giveShapes(ref, {{{0.0f, 1.0f}}, {{1.0f, 1.0f}}});
        Element& source = mixertest::addMesh("Box");
        m = mixertest::openMixer(ref, 0);
        src = zrsim::handleOf(zrsim::currentScene(), source);
    };
    auto run = [&] {
        HostStatus st = addShapeFromModel(m.instance, &m.instance->reference, &src);
        return mixertest::closeMixer(m, st);
    };
    // A failed SAA_modelAddShape is expected to end with status 0, because a refusal only sends
    // the add on to a later time. Failures of the other calls, apart from the ignored status bar,
    // end the add.
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(setup, run, mixertest::expectMixer({
        zrtest::ignoredCall("SAA_statusBarSet"), zrtest::failsWith("SAA_modelAddShape", 0)}));
    EXPECT_EQ(counts.status, 0);
    zrtest::sweepAllocations(setup, run, zrtest::expectStatus(kMixerRefused));
}

}  // namespace
