// The scene calls: a new scene beside the current one, a database's scene file loaded into it,
// the current scene switched, and a database's model hierarchy added to a scene.
#include "host_fixture.h"
#include "sim.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Gives each test a database on disk, registered as "db". Tests write their scene and model files
// into it and load them by bare file name.
class ScenesTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // Cases run as processes side by side, and every build runs them: the build's own
        // directory and the test's name keep their databases apart.
        const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Forward slashes on each platform, so the plain string joins below give valid paths.
        directory_ = (fs::current_path() / "scenes_test_files" / name).generic_string();
        // Clears what an aborted earlier run may have left; a stale file could make a test for a
        // missing one pass or fail wrongly.
        fs::remove_all(directory_);
        fs::create_directories(directory_ + "/SCENES");
        fs::create_directories(directory_ + "/MODELS");
        zrsim::registerDatabase("db", directory_, true);
    }
    void TearDown() override
    {
        HostTest::TearDown();
        std::error_code ec;
        // The overload with an error code does not throw, so a file that cannot be deleted does
        // not fail the test.
        fs::remove_all(directory_, ec);
    }
    void write(const std::string& relative, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the next call loads it. Binary mode keeps line ends as written.
        std::ofstream(directory_ + "/" + relative, std::ios::binary) << text;
    }
    DatabaseHandle database()
    {
        DatabaseHandle db = 0;
        EXPECT_EQ(SAA_databaseLoad("db", &db), 0);
        return db;
    }
    std::string directory_;
};

// Slots can stay in the list with alive cleared, so the list's size would count destroyed models
// as well.
int32_t liveModels(zrsim::Scene& scene)
{
    int32_t n = 0;
    for (auto& slot : scene.elements[kChapterModel]) n += slot->alive ? 1 : 0;
    return n;
}

TEST_F(ScenesTest, NewSceneStaysBesideTheCurrentOne)
{
    int32_t current = scene().id;
    SceneHandle created;
    ASSERT_EQ(SAA_sceneCreate(&created), 0);
    EXPECT_EQ(scene().id, current);
    // Word 1 of a scene handle is the scene's id.
    EXPECT_NE(created.words[1], current);
    int32_t n = -1;
    EXPECT_EQ(SAA_sceneGetNbModels(&created, &n), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(ScenesTest, SceneFileLoadsIntoTheGivenScene)
{
    write("SCENES/a.dsc", "{\"elements\": {\"model\": [{\"name\": \"m1\"}, {\"name\": \"m2\"}]}}");
    SceneHandle created;
    ASSERT_EQ(SAA_sceneCreate(&created), 0);
    // A copy of the handle from before the load, which rewrites created to name the new content.
    // The copy keeps the old record and must fail with 2.
    SceneHandle before = created;
    ASSERT_EQ(SAA_sceneLoad(database(), "a.dsc", &created), 0);
    int32_t n = 0;
    EXPECT_EQ(SAA_sceneGetNbModels(&created, &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(SAA_sceneGetNbModels(&before, &n), 2) << "the old record names the replaced content";
    EXPECT_EQ(liveModels(scene()), 0) << "the current scene is not the one loaded into";
}

TEST_F(ScenesTest, RefusedSceneFilesLeaveTheSceneUnchanged)
{
    // This one model is the witness: a refused load that had already emptied the scene or added to
    // it would change the count of 1.
    zrsim::addModel(scene(), "kept");
    write("SCENES/bad.dsc", "{\"elements\": {\"model\": [{\"name\": 3}]}}");
    write("SCENES/dbs.dsc", "{\"databases\": [{\"name\": \"x\", \"directory\": \"x\"}]}");
    write("SCENES/ops.dsc", "{\"elements\": {\"icon\": [{\"id\": 1, \"name\": \"Probe\"}]}, \"operators\": "
                            "[{\"definition\": {\"library\": \"zr_probe_t\", \"effect\": \"Probe\"}, \"icon\": 1}]}");
    SceneHandle current;
    ASSERT_EQ(SAA_sceneGetCurrent(&current), 0);
    for (const char* name : {"missing.dsc", "bad.dsc", "dbs.dsc", "ops.dsc"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SAA_sceneLoad(database(), name, &current), 5);
        EXPECT_EQ(liveModels(scene()), 1);
    }
    // An unknown database handle gives 2, whereas a problem with the file gives 5.
    EXPECT_EQ(SAA_sceneLoad(99, "bad.dsc", &current), 2);
}

TEST_F(ScenesTest, SetCurrentKeepsThePreviousSceneOpen)
{
    zrsim::Element& model = zrsim::addModel(scene(), "old");
    SceneHandle previous = zrsim::sceneHandleOf(scene());
    ElementHandle handle = zrsim::handleOf(scene(), model);
    SceneHandle created;
    ASSERT_EQ(SAA_sceneCreate(&created), 0);
    ASSERT_EQ(SAA_sceneSetCurrent(&created), 0);
    SceneHandle now;
    ASSERT_EQ(SAA_sceneGetCurrent(&now), 0);
    EXPECT_EQ(now.words[1], created.words[1]);
    int32_t type = -1;
    // The old scene is no longer current, but its handles still reach its elements.
    EXPECT_EQ(SAA_modelGetType(&previous, &handle, &type), 0);
    SceneHandle forged = created;
    // Flipping one bit of word 2 while the id stays right must be enough for a refusal, so the id
    // alone does not identify a scene.
    forged.words[2] ^= 1;
    EXPECT_EQ(SAA_sceneSetCurrent(&forged), 2);
}

TEST_F(ScenesTest, ModelFileAddsOneHierarchyUnderNewIds)
{
    // Takes id 1, the same id that the file gives its root, so the loaded elements have to be
    // renumbered.
    zrsim::addModel(scene(), "mine");
    write("MODELS/part.hrc",
          "{\"elements\": {\"model\": [{\"id\": 1, \"name\": \"root\"},\n"
          " {\"id\": 2, \"name\": \"child\", \"parent\": 1, \"curves\": {\"rotationZ\": {\"keys\": [\n"
          "  {\"time\": 0.5, \"value\": 45.0}], \"activation\": {\"keys\": [{\"time\": 0.0, \"value\": 1.0}]}}}}]}}");
    SceneHandle current = zrsim::sceneHandleOf(scene());
    ElementHandle root;
    ASSERT_EQ(SAA_elementLoad(database(), &current, "part.hrc", &root), 0);
    zrsim::Element* r = zrsim::findElement(scene(), kChapterModel, root.words[2]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->name, "root");
    // The file's id 1 becomes 2. References move along: a child that kept parent 1 would hang
    // under "mine".
    EXPECT_EQ(r->id, 2);
    ASSERT_EQ(r->children.size(), 1u);
    zrsim::Element* child = zrsim::findElement(scene(), kChapterModel, r->children[0]);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->name, "child");
    EXPECT_EQ(child->parent, r->id);
    zrsim::Element* curve = zrsim::findCurve(scene(), *child, kFcurveRotationZ);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(zrsim::keysInOrder(*curve).size(), 1u);
    // Evaluated at the time of the only key, so the result is that key's value.
    EXPECT_FLOAT_EQ(static_cast<float>(zrsim::evalCurve(scene(), *curve, 0.5)), 45.0f);
    EXPECT_EQ(curve->curve.ownerId, child->id);
    // The activation is a curve of its own, linked by id both ways. Both links must use the new
    // ids, or they would point at the wrong curve.
    ASSERT_NE(curve->curve.activation, 0);
    EXPECT_EQ(zrsim::findElement(scene(), zrsim::kChapterCurve, curve->curve.activation)->curve.activationOf, curve->id);
}

TEST_F(ScenesTest, RefusedModelFilesAddNothing)
{
    write("MODELS/two.hrc", "{\"elements\": {\"model\": [{\"name\": \"a\"}, {\"name\": \"b\"}]}}");
    // The single model would be fine alone, but the camera beside it gets the whole file refused,
    // and the model must not stay behind.
    write("MODELS/cam.hrc", "{\"elements\": {\"model\": [{\"name\": \"a\"}], \"camera\": [{\"name\": \"c\"}]}}");
    write("MODELS/empty.hrc", "{}");
    SceneHandle current = zrsim::sceneHandleOf(scene());
    ElementHandle root;
    for (const char* name : {"missing.hrc", "two.hrc", "cam.hrc", "empty.hrc"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SAA_elementLoad(database(), &current, name, &root), 5);
        EXPECT_EQ(liveModels(scene()), 0);
    }
    EXPECT_EQ(SAA_elementLoad(99, &current, "two.hrc", &root), 2);
}

}  // namespace
