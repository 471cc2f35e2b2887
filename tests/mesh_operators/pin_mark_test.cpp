// The tagged-vertex operator as the host runs it: a red "TagCube" under the "TagNull" on every
// tagged vertex of the watched models, placed in global space at each update, and built again
// after a scene reload.
#include "keyframe_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using zrsim::Element;
using Vec = std::array<float, 3>;

// Absolute tolerance per component. Comparisons that follow rotations pass the looser 1e-3f
// instead.
constexpr float kTolerance = 1e-4f;

zrsim::EffectDefinition markEffect()
{
    return kftest::effect("PinMarked");
}

// Made from the current scene on every call, so it stays right after a reset or a reload.
SceneHandle sceneHandle()
{
    return zrsim::sceneHandleOf(zrsim::currentScene());
}

ElementHandle handle(const Element& e)
{
    return zrsim::handleOf(zrsim::currentScene(), e);
}

enum class Part { kScaling, kRotation, kTranslation };

// Asks the host for the value instead of reading the element's fields, so parent transforms are
// included. A failing getter is recorded as a test failure but still returns a vector, and the
// caller goes on.
Vec globalPart(const Element& model, Part part, int32_t space = kSpaceGlobal)
{
    SceneHandle sh = sceneHandle();
    ElementHandle h = handle(model);
    Vec v{0, 0, 0};
    HostStatus st = part == Part::kScaling    ? SAA_modelGetScaling(&sh, &h, space, &v[0], &v[1], &v[2])
                    : part == Part::kRotation ? SAA_modelGetRotation(&sh, &h, space, &v[0], &v[1], &v[2])
                                              : SAA_modelGetTranslation(&sh, &h, space, &v[0], &v[1], &v[2]);
    EXPECT_EQ(st, 0);
    return v;
}

// Compares component by component, not by distance; a difference exactly equal to the tolerance
// still passes.
bool near(const Vec& a, const Vec& b, float tolerance = kTolerance)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) > tolerance) return false;
    return true;
}

std::string text(const Vec& v)
{
    // %g writes a float in at most 12 characters, as in -1.23457e-05, so three of them with
    // brackets and separators need 42 and the buffer has room to spare.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", v[0], v[1], v[2]);
    return buffer;
}

// Null until the operator has made its TagNull, which some tests check for; the others must test
// the pointer before using it.
Element* tagNull()
{
    return kftest::findNamed(zrsim::currentScene(), kChapterModel, "TagNull");
}

// Matches by name alone, whatever the model type, so a null named "TagCube" is listed as well.
// Destroyed models drop out, and the list must be fetched again after each update.
std::vector<Element*> namedModels(const std::string& name)
{
    std::vector<Element*> out;
    for (Element* e : kftest::liveElements(zrsim::currentScene(), kChapterModel))
        if (e->name == name) out.push_back(e);
    return out;
}

std::vector<Element*> tagCubes()
{
    return namedModels("TagCube");
}

// The A elements of the 300 pairs whose B is the element: its materials, in creation order.
std::vector<int32_t> materialsOf(const Element& model)
{
    std::vector<int32_t> out;
    // A model is identified by chapter and id together. Only the material's id is returned, so
    // callers look it up in kChapterMaterial.
    for (const zrsim::Relation& r : zrsim::currentScene().relations)
        if (r.type == kRelationMaterial && r.bChapter == model.chapter && r.bId == model.id) out.push_back(r.aId);
    return out;
}

// Goes through the host call, so the element disappears the way it would when deleted in a running
// scene.
HostStatus destroy(const Element& e)
{
    SceneHandle sh = sceneHandle();
    ElementHandle h = handle(e);
    return SAA_elementDestroy(&sh, &h);
}

// Where the host puts a model's vertex in the world.
Vec worldVertex(const Element& model, size_t i)
{
    SceneHandle sh = sceneHandle();
    ElementHandle h = handle(model);
    Matrix4f m;
    EXPECT_EQ(SAA_modelGetMatrix(&sh, &h, kSpaceGlobal, m), 0);
    const VertexRecord& p = model.vertices[i];
    Vec out;
    // Points are row vectors: the translation sits in row 3 and w plays no part. The vertex (1, 0,
    // 0) therefore lands on row 0 plus row 3.
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<float>(p.x * m[0][c] + p.y * m[1][c] + p.z * m[2][c] + m[3][c]);
    return out;
}

// Exactly one placed cube under the TagNull per tagged vertex of the models, and no other cube.
void expectCubesOnTags(const std::vector<const Element*>& models)
{
    Element* parent = tagNull();
    ASSERT_NE(parent, nullptr);
    // Vertices are matched to cubes by position alone, so no two tagged vertices of the given
    // models may share a point, or each would count both cubes.
    std::vector<Element*> cubes = tagCubes();
    size_t tagged = 0;
    for (const Element* model : models) {
        for (size_t i = 0; i < model->vertices.size(); ++i) {
            // A tag list shorter than the vertex list leaves the remaining vertices untagged.
            if (i >= model->tags.size() || model->tags[i] == 0) continue;
            ++tagged;
            Vec want = worldVertex(*model, i);
            int found = 0;
            for (Element* c : cubes)
                if (c->parent == parent->id && near(globalPart(*c, Part::kTranslation), want)) ++found;
            EXPECT_EQ(found, 1) << model->name << " vertex " << i << " at " << text(want);
        }
    }
    // The loop above finds missing and doubled cubes; this total finds those on untagged vertices
    // or outside the TagNull. For tags {1, 0, 1, 0} it must be 2.
    EXPECT_EQ(cubes.size(), tagged);
}

// The tag list also sets the vertex count, and an empty one gives a model without vertices. Vertex
// i sits at (i, i*i/4, -i/2), so vertex 2 is at (2, 1, -1) and no two vertices coincide. The index
// is converted to double before negation because an unsigned value would wrap.
Element& addMesh(zrsim::Scene& scene, const std::string& name, std::vector<int16_t> tags,
                 int32_t type = kModelPolygonMesh, Element* parent = nullptr)
{
    Element& m = zrsim::addModel(scene, name, type, parent);
    std::vector<std::array<double, 3>> points;
    for (size_t i = 0; i < tags.size(); ++i) points.push_back({double(i), double(i * i) / 4.0, -double(i) / 2.0});
    zrsim::setVertices(m, points, tags);
    return m;
}

// Applies to whatever is selected at the time. An empty results list makes a first init; a filled
// one gives init the elements a saved scene would bring back.
zrsim::Context& applyMarks(HostStatus* st, const std::vector<std::vector<zrsim::ElementRef>>& results = {})
{
    zrsim::ApplyOptions options;
    options.results = results;
    return zrsim::apply(markEffect(), options, st);
}

class PinMarkTest : public HostTest {
protected:
    // The status starts at -1, so an apply that never wrote it could not pass for a success.
    zrsim::Context& applyTo(const std::vector<Element*>& selection, HostStatus expected = 0)
    {
        for (Element* e : selection) kftest::select(scene(), *e);
        HostStatus st = -1;
        zrsim::Context& ctx = applyMarks(&st);
        EXPECT_EQ(st, expected) << zrtest::statusDump();
        return ctx;
    }
    HostStatus update(zrsim::Context& ctx) { return zrsim::runEntry(ctx, "update"); }
};

TEST_F(PinMarkTest, WatchesModelsOfTheKindsThatHaveVertices)
{
    for (int32_t type = 0; type <= 11; ++type) {
        SCOPED_TRACE("model type " + std::to_string(type));
        zrtest::cleanupAll();   // the last case's operator, as closing its scene would
        zrsim::reset();
        // addMesh gives every type the same four vertices with one tagged, so only the type
        // decides. A watched type must yield one cube and no warning, any other the warning and no
        // cube.
        const bool taken = type == 1 || type == 2 || type == 4 || type == 6 || type == 9 || type == 10;
        zrsim::Context& ctx = applyTo({&addMesh(scene(), "model", {0, 1, 0, 0}, type)});
        EXPECT_EQ(update(ctx), 0);
        EXPECT_EQ(tagCubes().size(), taken ? 1u : 0u);
        EXPECT_EQ(zrtest::statusShown("No models selected", kStatusWarning), !taken) << zrtest::statusDump();
    }
}

TEST_F(PinMarkTest, NoArgumentsIsARefusalThatSucceeds)
{
    zrsim::Context& ctx = applyTo({});
    EXPECT_TRUE(zrtest::statusShown("No models selected", kStatusWarning));
    // The init succeeds and keeps its record, so the context stays usable and a later update
    // returns 0. No TagNull is made, in contrast to a selection that holds only unsuitable
    // elements.
    EXPECT_NE(ctx.instanceData, nullptr);
    EXPECT_EQ(tagNull(), nullptr);
    EXPECT_EQ(update(ctx), 0);
}

TEST_F(PinMarkTest, ALightAndANullGetARedTagNullAndNoCubes)
{
    zrsim::Context& ctx = applyTo({&zrsim::addLight(scene(), "light"), &zrsim::addModel(scene(), "null", kModelNull)});
    EXPECT_TRUE(zrtest::statusShown("No models selected", kStatusWarning));
    Element* null = tagNull();
    ASSERT_NE(null, nullptr);
    // The TagNull is the sole entry of the first result list. The reload sweep hands init a list
    // of that same shape.
    ASSERT_EQ(ctx.results.size(), 1u);
    ASSERT_EQ(ctx.results[0].size(), 1u);
    EXPECT_EQ(ctx.results[0][0].id, null->id);
    std::vector<int32_t> materials = materialsOf(*null);
    ASSERT_EQ(materials.size(), 1u);
    Element* red = zrsim::findElement(scene(), kChapterMaterial, materials[0]);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->shadingModel, 1);
    EXPECT_EQ(zrsim::staticValue(*red, zrsim::kChannelDiffuseR), 1.0f);
    EXPECT_EQ(zrsim::staticValue(*red, zrsim::kChannelDiffuseG), 0.0f);
    EXPECT_EQ(zrsim::staticValue(*red, zrsim::kChannelDiffuseB), 0.0f);
    // Automatic update is off here, and an update run by hand still succeeds with nothing to
    // place.
    EXPECT_EQ(ctx.autoUpdate, 0);
    EXPECT_EQ(update(ctx), 0);
    EXPECT_TRUE(tagCubes().empty());
}

TEST_F(PinMarkTest, SetsTheErrorFilterAndDeclaresItsRevisionWithoutABanner)
{
    applyTo({&addMesh(scene(), "mesh", {1})});
    // Comparing whole lists also checks that the filter is set once and the revision declared
    // once.
    EXPECT_EQ(zrsim::errorFilterLog(), std::vector<int32_t>{5});
    std::vector<std::string> revisions;
    for (const zrsim::CallRecord& c : zrsim::callLog())
        if (c.name == "SAA_sceneInitInternal") revisions.push_back(c.detail);
    EXPECT_EQ(revisions, std::vector<std::string>{"SDKv1.80.4"});
    EXPECT_TRUE(zrtest::statusTexts().empty()) << zrtest::statusDump();
}

TEST_F(PinMarkTest, AModelGivenTwiceGetsOneCubePerTaggedVertex)
{
    Element& mesh = addMesh(scene(), "mesh", {1, 0, 1, 0});
    // Two arguments name the same mesh. Watching it twice would put two cubes on each tagged
    // vertex, four instead of two, and expectCubesOnTags would find both at one place.
    zrsim::Context& ctx = applyTo({&mesh, &mesh});
    ASSERT_EQ(update(ctx), 0);
    expectCubesOnTags({&mesh});
}

TEST_F(PinMarkTest, TaggingAVertexMakesItsCubeAndUntaggingDestroysIt)
{
    Element& mesh = addMesh(scene(), "mesh", {0, 0, 0, 0, 0});
    // The 30 degree turn makes the rotation check below meaningful, because a cube left unrotated
    // would differ from the mesh.
    placeModel(mesh, {1, 1, 1}, {0, 30, 0}, {4, 5, 6});
    zrsim::Context& ctx = applyTo({&mesh});
    ASSERT_EQ(update(ctx), 0);
    EXPECT_TRUE(tagCubes().empty());

    // Tags are changed on the element with no call to the operator, so the update has to read them
    // again each time.
    mesh.tags[3] = 1;
    ASSERT_EQ(update(ctx), 0);
    expectCubesOnTags({&mesh});
    ASSERT_EQ(tagCubes().size(), 1u);
    // The reference is read again after the cube is destroyed, to see alive turn false, so the
    // simulator must keep a dead element's storage.
    Element& cube = *tagCubes()[0];
    EXPECT_TRUE(near(globalPart(cube, Part::kRotation), globalPart(mesh, Part::kRotation), 1e-3f));
    EXPECT_TRUE(near(globalPart(cube, Part::kScaling), {1, 1, 1}));
    EXPECT_EQ(materialsOf(cube), materialsOf(*tagNull())) << "the cube wears the marker material";

    mesh.tags[3] = 0;
    ASSERT_EQ(update(ctx), 0);
    EXPECT_TRUE(tagCubes().empty());
    EXPECT_FALSE(cube.alive);
    // Once the update has returned, the scene's lists hold nothing of the destroyed cube.
    EXPECT_TRUE(tagNull()->children.empty());
    // The relation left is the TagNull's own to the material. While the cube lived it had a second
    // one, which must go with it.
    ASSERT_EQ(scene().relations.size(), 1u);
    EXPECT_EQ(scene().relations[0].bId, tagNull()->id);
}

TEST_F(PinMarkTest, CubesSitOnTheVerticesInGlobalSpace)
{
    Element& parent = zrsim::addModel(scene(), "parent", kModelNull);
    placeModel(parent, {1, 1, 1}, {90, 0, 0}, {0, 0, -5});
    Element& mesh = addMesh(scene(), "mesh", {0, 0, 0}, kModelPolygonMesh, &parent);
    // Unit vectors replace the points of addMesh, so each expected position shows one row of the
    // matrix plus the translation.
    mesh.vertices = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    mesh.tags = {1, 1, 0};
    placeModel(mesh, {2, 2, 2}, {0, 0, 90}, {1, 2, 3});
    zrsim::Context& ctx = applyTo({&mesh});
    // The TagNull moved and grown: the cubes still land on the vertices and take its local scaling.
    placeModel(*tagNull(), {2, 2, 2}, {0, 45, 0}, {5, 5, 5});
    ASSERT_EQ(update(ctx), 0);

    // Worked by hand: scale 2, a quarter turn about Z, (1, 2, 3), then the parent's quarter turn
    // about X and (0, 0, -5). A row-column swap would turn the other way.
    const Vec expected[2] = {{1, -3, -1}, {-1, -3, -3}};
    std::vector<Element*> cubes = tagCubes();
    ASSERT_EQ(cubes.size(), 2u);
    // Vertex 0 goes from (1,0,0) by scale to (2,0,0), by the turn about Z to (0,2,0), by the move
    // to (1,4,3), by the parent's turn about X to (1,-3,4) and by its move to (1,-3,-1).
    for (int v = 0; v < 2; ++v) {
        int found = 0;
        for (Element* c : cubes)
            if (near(globalPart(*c, Part::kTranslation), expected[v], 1e-3f)) ++found;
        EXPECT_EQ(found, 1) << "vertex " << v << " at " << text(expected[v]);
    }
    for (Element* c : cubes) {
        EXPECT_EQ(c->parent, tagNull()->id);
        EXPECT_TRUE(near(globalPart(*c, Part::kRotation), globalPart(mesh, Part::kRotation), 1e-3f))
            << text(globalPart(*c, Part::kRotation));
        EXPECT_TRUE(near(globalPart(*c, Part::kScaling), {2, 2, 2}, 1e-3f)) << text(globalPart(*c, Part::kScaling));
    }

    // Moving the mesh moves its cubes at the next update.
    placeModel(mesh, {2, 2, 2}, {0, 0, 90}, {1, 2, 13});
    // The mesh's z went from 3 to 13, and the parent's quarter turn carries that into -y, so the
    // cube of vertex 0 goes from y -3 to -13. The check also shows that no cube stayed at the old
    // place.
    ASSERT_EQ(update(ctx), 0);
    expectCubesOnTags({&mesh});
}

TEST_F(PinMarkTest, TheCubeIsTheConstantCube)
{
    zrsim::Context& ctx = applyTo({&addMesh(scene(), "mesh", {1})});
    ASSERT_EQ(update(ctx), 0);
    ASSERT_EQ(tagCubes().size(), 1u);
    const Element& cube = *tagCubes()[0];
    // The index bits give the signs: 4 for x, 2 for y, 1 for z, a set bit meaning +0.2. Index 5 is
    // therefore (0.2, -0.2, 0.2).
    const double c[8][3] = {{-0.2, -0.2, -0.2}, {-0.2, -0.2, 0.2}, {-0.2, 0.2, -0.2}, {-0.2, 0.2, 0.2},
                            {0.2, -0.2, -0.2},  {0.2, -0.2, 0.2},  {0.2, 0.2, -0.2},  {0.2, 0.2, 0.2}};
    ASSERT_EQ(cube.vertices.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(cube.vertices[i].x, c[i][0]) << i;
        EXPECT_DOUBLE_EQ(cube.vertices[i].y, c[i][1]) << i;
        EXPECT_DOUBLE_EQ(cube.vertices[i].z, c[i][2]) << i;
        EXPECT_EQ(cube.vertices[i].w, 0.0) << i;
    }
    // Corners run counterclockwise seen from outside; 0, 1, 3, 2 is the side at x = -0.2 with its
    // normal along -x. The comparison is strict on the starting corner and on the order of the
    // faces too.
    const std::vector<std::vector<int32_t>> faces = {{0, 1, 3, 2}, {1, 5, 7, 3}, {5, 4, 6, 7},
                                                     {4, 0, 2, 6}, {4, 5, 1, 0}, {2, 3, 7, 6}};
    ASSERT_EQ(cube.polygons.size(), faces.size());
    for (size_t f = 0; f < faces.size(); ++f) EXPECT_EQ(cube.polygons[f].indices, faces[f]) << f;
    EXPECT_EQ(cube.modelType, kModelPolygonMesh);
}

TEST_F(PinMarkTest, AChangedVertexCountLeavesThatModelAloneAndUpdatesTheOthers)
{
    Element& grown = addMesh(scene(), "grown", {1, 0, 0, 0});
    Element& other = addMesh(scene(), "other", {0, 0, 0, 0});
    zrsim::Context& ctx = applyTo({&grown, &other});
    ASSERT_EQ(update(ctx), 0);
    ASSERT_EQ(tagCubes().size(), 1u);
    // Kept by value, because the model is moved before the comparison.
    Vec before = globalPart(*tagCubes()[0], Part::kTranslation);

    // Vertex and tag lists grow together and the new vertex is tagged, so five vertices meet the
    // four seen at init. Neither the new tag nor the move below may have an effect.
    grown.vertices.push_back({9, 9, 9, 1});
    grown.tags.push_back(1);
    placeModel(grown, {1, 1, 1}, {0, 0, 0}, {7, 0, 0});
    other.tags[2] = 1;
    // The second round shows that the warning comes at every update and that the new count is not
    // taken over. Clearing the log first keeps the first round's text from satisfying the check.
    for (int round = 0; round < 2; ++round) {
        zrsim::clearStatusLog();
        ASSERT_EQ(update(ctx), 0);
        EXPECT_TRUE(zrtest::statusShown("Number of vertices changed", kStatusWarning)) << round;
    }
    // The grown model's cube stays where it was; the other model's new tag has its cube.
    std::vector<Element*> cubes = tagCubes();
    ASSERT_EQ(cubes.size(), 2u);
    const Vec onOther = worldVertex(other, 2);
    int stayed = 0, placed = 0;
    for (Element* c : cubes) {
        // The comparison adds 1 for a match and 0 otherwise. Each sum must be 1, so one cube
        // stayed and the other went to the new tag at (2, 1, -1).
        stayed += near(globalPart(*c, Part::kTranslation), before);
        placed += near(globalPart(*c, Part::kTranslation), onOther);
    }
    EXPECT_EQ(stayed, 1);
    EXPECT_EQ(placed, 1);
}

TEST_F(PinMarkTest, ADeletedWatchedModelFailsTheUpdateBeforeTheLaterModels)
{
    Element& gone = addMesh(scene(), "gone", {1, 0});
    Element& later = addMesh(scene(), "later", {0, 0});
    // Order matters: the model to be deleted comes first, so its failure ends the update before
    // the new tag on the second is looked at. No update ran earlier, so there are no cubes from
    // before.
    zrsim::Context& ctx = applyTo({&gone, &later});
    ASSERT_EQ(destroy(gone), 0);
    later.tags[1] = 1;
    EXPECT_EQ(update(ctx), 2);
    EXPECT_TRUE(tagCubes().empty());
}

TEST_F(PinMarkTest, AModelWithoutVerticesIsWatchedWithEmptyLists)
{
    Element& empty = addMesh(scene(), "empty", {});
    Element& mesh = addMesh(scene(), "mesh", {0, 1});
    zrsim::Context& ctx = applyTo({&empty, &mesh});
    // Having no vertices is not the same as being of an unwatched type, so no warning appears and
    // the mesh after it is still served.
    EXPECT_FALSE(zrtest::statusShown("No models selected"));
    ASSERT_EQ(update(ctx), 0);
    expectCubesOnTags({&mesh});
}

TEST_F(PinMarkTest, ALastingFailureLeavesNoHalfMadeCubes)
{
    Element& mesh = addMesh(scene(), "mesh", {1, 1, 0});
    zrsim::Context& ctx = applyTo({&mesh});
    Element* material = zrsim::findElement(scene(), kChapterMaterial, materialsOf(*tagNull())[0]);
    ASSERT_NE(material, nullptr);
    // Without the marker material a cube cannot be finished, and this holds for every later update
    // as well.
    ASSERT_EQ(destroy(*material), 0);
    // Each update returns 0 and tries both tagged vertices again. If unfinished cubes stayed
    // behind, three rounds would leave six.
    for (int round = 0; round < 3; ++round) EXPECT_EQ(update(ctx), 0);
    EXPECT_TRUE(tagCubes().empty());
    EXPECT_EQ(namedModels("mesh").size(), 1u);
    // Counting every live model also catches a leftover that never got the name "TagCube".
    EXPECT_EQ(kftest::liveElements(scene(), kChapterModel).size(), 2u) << "the mesh and the TagNull only";
}

// ---------------------------------------------------------------------------------------------
// Scene save and reload.

class PinMarkReloadTest : public PinMarkTest {
protected:
    // The result of the removal is ignored, so a test that failed before saving still tears down
    // normally.
    void TearDown() override
    {
        std::remove(path.c_str());
        PinMarkTest::TearDown();
    }
    // A failed ASSERT here returns from this helper only, not from the test. Loading replaces the
    // scene, so the tests keep ids and look up elements and contexts again afterwards.
    void saveAndLoad()
    {
        std::string error;
        ASSERT_TRUE(zrsim::saveSceneFile(path, &error)) << error;
        ASSERT_TRUE(zrsim::loadSceneFile(path, &error)) << error;
        ASSERT_EQ(zrsim::liveContexts().size(), 1u);
    }
    // The test's name keeps tests from sharing a file. It is available because the fixture is
    // constructed while its test is the current one.
    std::string path = ::testing::TempDir() + "zr_pin_mark_reload_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
};

TEST_F(PinMarkReloadTest, InitDestroysTheSavedCubesKeepsTheUsersModelsAndTheUpdateRebuilds)
{
    Element& mesh = addMesh(scene(), "mesh", {1, 0, 1});
    placeModel(mesh, {1, 1, 1}, {10, 20, 30}, {1, 2, 3});
    zrsim::Context& ctx = applyTo({&mesh});
    ASSERT_EQ(update(ctx), 0);
    ASSERT_EQ(tagCubes().size(), 2u);
    Element* null = tagNull();
    const int32_t nullId = null->id;
    const std::vector<int32_t> materials = materialsOf(*null);
    // What the user keeps under the TagNull: a null, a mesh of another name, a null named like a cube.
    zrsim::addModel(scene(), "keep", kModelNull, null);
    addMesh(scene(), "other", {0, 0, 0}, kModelPolygonMesh, null);
    zrsim::addModel(scene(), "TagCube", kModelNull, null);
    // The null named "TagCube" was added last and models are listed in creation order, so the
    // first two entries are the real cubes.
    const std::vector<int32_t> savedCubes = {tagCubes()[0]->id, tagCubes()[1]->id};

    saveAndLoad();
    zrsim::Context& loaded = *zrsim::liveContexts()[0];
    // No update has run since the load, so it is init that removed the saved cubes.
    for (int32_t id : savedCubes) EXPECT_EQ(zrsim::findElement(scene(), kChapterModel, id), nullptr) << id;
    EXPECT_EQ(namedModels("keep").size(), 1u);
    EXPECT_EQ(namedModels("other").size(), 1u);
    ASSERT_EQ(tagCubes().size(), 1u) << "only the null named TagCube";
    EXPECT_EQ(tagCubes()[0]->modelType, kModelNull);
    ASSERT_NE(tagNull(), nullptr);
    EXPECT_EQ(tagNull()->id, nullId);
    EXPECT_EQ(materialsOf(*tagNull()), materials) << "the first related material is kept, none added";

    ASSERT_EQ(update(loaded), 0);
    Element* reloaded = kftest::findNamed(scene(), kChapterModel, "mesh");
    ASSERT_NE(reloaded, nullptr);
    std::vector<Element*> cubes;
    // The user's null of the same name is still there, so cubes are picked by type.
    // expectCubesOnTags would count three models for two tagged vertices.
    for (Element* c : tagCubes())
        if (c->modelType == kModelPolygonMesh) cubes.push_back(c);
    ASSERT_EQ(cubes.size(), 2u);
    for (size_t v : {size_t(0), size_t(2)}) {
        Vec want = worldVertex(*reloaded, v);
        int found = 0;
        for (Element* c : cubes)
            if (near(globalPart(*c, Part::kTranslation), want)) ++found;
        EXPECT_EQ(found, 1) << "vertex " << v;
    }
}

TEST_F(PinMarkReloadTest, ATagNullWithoutItsMaterialGetsANewRedOne)
{
    Element& mesh = addMesh(scene(), "mesh", {1});
    applyTo({&mesh});
    Element* null = tagNull();
    // Only the relation is destroyed below and the material itself stays in the scene, so a
    // different id afterwards proves that a new one was made.
    const int32_t old = materialsOf(*null)[0];
    SceneHandle sh = sceneHandle();
    ElementHandle a = zrsim::handleOf(scene(), *zrsim::findElement(scene(), kChapterMaterial, old));
    ElementHandle b = handle(*null);
    ASSERT_EQ(SAA_relationDestroy(&sh, 1, &a, 1, &b, kRelationMaterial), 0);

    saveAndLoad();
    std::vector<int32_t> materials = materialsOf(*tagNull());
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_NE(materials[0], old);
    Element* red = zrsim::findElement(scene(), kChapterMaterial, materials[0]);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(zrsim::staticValue(*red, zrsim::kChannelDiffuseR), 1.0f);
    EXPECT_EQ(red->shadingModel, 1);
}

// ---------------------------------------------------------------------------------------------
// Failure sweeps over every entry point.

struct SweepScene {
    // Filled again by each setup, so lambdas must read the pointers through the struct and not
    // copy them beforehand.
    Element* mesh = nullptr;
    Element* second = nullptr;
    zrsim::Context* ctx = nullptr;
};

// Two meshes (one given twice), a light and a null, all selected.
void buildSelection(SweepScene* s)
{
    zrsim::Scene& scene = zrsim::currentScene();
    s->mesh = &addMesh(scene, "mesh", {1, 1, 0, 0, 0, 0});
    // Both meshes have vertex 1 at (1, 0.25, -0.5) and both tag it. The shift keeps their cubes
    // apart, which matching by position needs.
    placeModel(*s->mesh, {1, 1, 1}, {0, 0, 0}, {1, 2, 3});
    s->second = &addMesh(scene, "second", {0, 1, 0});
    for (Element* e : {s->mesh, &zrsim::addLight(scene, "light"), s->mesh, &zrsim::addModel(scene, "null", kModelNull),
                       s->second})
        kftest::select(scene, *e);
}

// A scene as saved with the operator: the TagNull with its material, two cubes and a user's null.
std::vector<std::vector<zrsim::ElementRef>> buildSavedTagNull()
{
    zrsim::Scene& scene = zrsim::currentScene();
    Element& null = zrsim::addModel(scene, "TagNull", kModelNull);
    Element& material = zrsim::addMaterial(scene, "red");
    kftest::relate(scene, material, null, kRelationMaterial);
    // These are three-vertex meshes, not cubes, so init must recognise them by name, type and
    // parent. The null between them checks that the search goes on past a child it keeps.
    addMesh(scene, "TagCube", {0, 0, 0}, kModelPolygonMesh, &null);
    zrsim::addModel(scene, "keep", kModelNull, &null);
    addMesh(scene, "TagCube", {0, 0, 0}, kModelPolygonMesh, &null);
    return {{{null.chapter, null.id}}};
}

HostStatus applySelection()
{
    HostStatus st = 0;
    applyMarks(&st);
    return st;
}

bool recordFetch(const std::string& call, size_t)
{
    return call == "SAA_customContextGetInstanceData";
}

TEST_F(PinMarkTest, FirstInitPassesEveryHostFailureBack)
{
    SweepScene s;
    auto setup = [&] { buildSelection(&s); };
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(setup, applySelection);
    EXPECT_EQ(counts.status, 0);
    EXPECT_GT(counts.calls, 20u);
    // An exact count, so any allocation added to or dropped from init has to be reflected here.
    EXPECT_EQ(zrtest::sweepAllocations(setup, applySelection).allocations, 7u);
}

TEST_F(PinMarkTest, ReloadInitPassesEveryHostFailureBack)
{
    SweepScene s;
    // Lives outside the lambdas because setup writes the ids of the scene it has just built and
    // run passes them to init.
    std::vector<std::vector<zrsim::ElementRef>> results;
    auto setup = [&] {
        buildSelection(&s);
        results = buildSavedTagNull();
    };
    auto run = [&] {
        HostStatus st = 0;
        applyMarks(&st, results);
        return st;
    };
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(setup, run);
    EXPECT_EQ(counts.status, 0);
    size_t destroys = 0;
    for (const std::string& name : counts.callNames) destroys += name == "SAA_elementDestroy";
    EXPECT_EQ(destroys, 2u) << "the two saved cubes, not the user's null";
    zrtest::sweepAllocations(setup, run);
}

TEST_F(PinMarkTest, UpdateLeavesAFailedVertexForTheNextUpdate)
{
    SweepScene s;
    auto setup = [&] {
        buildSelection(&s);
        HostStatus st = 0;
        s.ctx = &applyMarks(&st);
        ASSERT_EQ(st, 0);
        // This first update makes the cubes for the starting tags, so that the swept one has cubes
        // to move and one to destroy as well as one to make.
        ASSERT_EQ(zrsim::runEntry(*s.ctx, "update"), 0);
        // The run makes the cube of vertex 2, places those of 0 and 2 and destroys that of 1.
        s.mesh->tags = {1, 0, 1, 0, 0, 0};
    };
    auto run = [&] { return zrsim::runEntry(*s.ctx, "update"); };
    // Failures while making, placing or destroying a single cube are skipped and the update still
    // returns 0. A failure in any other host call must come back as the update's status.
    zrtest::SweepExpect passesBack = zrtest::expectInjected(
        {zrtest::failsWith("SAA_meshCreate", 0), zrtest::failsWith("SAA_modelSetParent", 0),
         zrtest::failsWith("SAA_modelRelationCreateMat", 0), zrtest::failsWith("SAA_modelSetTranslation", 0),
         zrtest::failsWith("SAA_modelSetRotation", 0), zrtest::failsWith("SAA_modelSetScaling", 0),
         zrtest::failsWith("SAA_elementDestroy", 0)});
    auto expect = [&](const zrtest::SweepRun& r) {
        passesBack(r);
        // One clean update mends whatever the failure left.
        EXPECT_EQ(zrsim::runEntry(*s.ctx, "update"), 0);
        // Checks both meshes after the repair, so a cube left half made, misplaced or undestroyed
        // by the injected failure would show here.
        expectCubesOnTags({s.mesh, s.second});
    };
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(setup, run, expect);
    EXPECT_EQ(counts.status, 0);
    size_t creates = 0;
    for (const std::string& name : counts.callNames) creates += name == "SAA_meshCreate";
    // Only vertex 2 of the first mesh is newly tagged; cubes already standing are moved and not
    // made again.
    EXPECT_EQ(creates, 1u);
    // Two lists for each of two watched models; the mesh selected twice counts once.
    EXPECT_EQ(zrtest::sweepAllocations(setup, run).allocations, 4u);   // flags and points of each model
    zrtest::sweepHostCalls(setup, [&] { return zrsim::removeInstance(*s.ctx); }, zrtest::expectInjected(),
                           zrtest::kInjectedStatus, recordFetch);
    EXPECT_EQ(zrtest::sweepAllocations(setup, [&] { return zrsim::removeInstance(*s.ctx); }).allocations, 0u);
}

TEST_F(PinMarkTest, AFailedAttachFreesTheRecordAndCleanupFindsNone)
{
    zrsim::failCall("SAA_customContextSetInstanceData", 1, zrtest::kInjectedStatus);
    HostStatus st = 0;
    zrsim::Context& ctx = applyMarks(&st);
    // Here a failed attach is init's own result, unlike in the normals operator, which ignores it.
    // Cleanup finds no record, so init itself has to free it for the block count to reach 0.
    EXPECT_EQ(st, zrtest::kInjectedStatus);
    EXPECT_TRUE(ctx.cleanedUp);
    EXPECT_EQ(zrsim::liveBlocks(), 0);
}

// The host may call an entry point of a context that holds no record (its init never ran or lost
// it): update reports the missing record, cleanup has nothing to release and succeeds.
TEST_F(PinMarkTest, WithoutARecordUpdateGives95AndCleanupSucceeds)
{
    // The context is opened without running init, and the library is loaded by hand because no
    // apply does it.
    zrsim::Context& ctx = zrsim::openContext(markEffect(), {});
    ctx.library = zrsim::loadLibrary(markEffect().library);
    ASSERT_NE(ctx.library, nullptr);
    EXPECT_EQ(update(ctx), 95);
    EXPECT_EQ(zrsim::runEntry(ctx, "cleanup"), 0);
    // Both entry points must stop after the failed fetch without touching the scene.
    for (const zrsim::CallRecord& c : zrsim::callLog())
        EXPECT_EQ(c.name, "SAA_customContextGetInstanceData") << "nothing but the record fetches";
}

}  // namespace
