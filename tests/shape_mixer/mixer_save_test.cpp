// The shape mixer's settings across a scene save and reload, older scenes included, and an
// instance that init could not complete.
#include "mixer_host_support.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mixtest::addMesh;
using zrsim::Context;
using zrsim::Element;
using zrsim::Value;

// Opened in binary, so two saves are compared byte for byte with no newline translation. A file
// that cannot be opened reads as an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Empty slots and deleted elements are skipped, and the first live match wins. The pointer belongs
// to the scene's own list, so a test looks the model up again after a load.
Element* modelNamed(zrsim::Scene& scene, const std::string& name)
{
    for (auto& e : scene.elements[kChapterModel])
        if (e && e->alive && e->name == name) return e.get();
    return nullptr;
}

// Returns the first live icon without checking for a second one; the tests that use it apply the
// mixer once per scene.
Element* onlyIcon(zrsim::Scene& scene)
{
    for (auto& e : scene.elements[zrsim::kChapterIcon])
        if (e && e->alive) return e.get();
    return nullptr;
}

// The icon's stored settings; empty when there are none.
std::vector<uint8_t> iconValues(zrsim::Scene& scene)
{
    Element* icon = onlyIcon(scene);
    if (!icon) return {};
    auto it = icon->userData.find("Values");
    return it == icon->userData.end() ? std::vector<uint8_t>() : it->second.bytes;
}

// Takes the last entry of the live list, or null when nothing is live, so callers assert on the
// pointer before they use it.
Context* liveMixer()
{
    std::vector<Context*> live = zrsim::liveContexts();
    return live.empty() ? nullptr : live.back();
}

// GoogleTest builds a new fixture, and so a new temporary directory, for each test. The ASSERT
// macros in the void helpers below leave only the helper: the failure is recorded, but the test
// body runs on.
class MixerSaveTest : public HostTest {
protected:
    zrtest::TempDir dir;
    std::string tempPath(const std::string& name) const { return dir.path(name + ".json"); }

    // Ref with Box and Ball; expression 0 from Box at 0.5, expression 4 renamed "smile" from
    // Ball at 1.0; everything committed, OK.
    void mixAndClose()
    {
        zrsim::addCamera(scene(), "cam1");
        Element& ref = addMesh(scene(), "Ref");
        Element& box = addMesh(scene(), "Box", 1.0);
        Element& ball = addMesh(scene(), "Ball", 2.0);
        // The selection order fixes the numbering: Ref is the reference and its shape 0, Box
        // becomes shape 1 in row 0 and Ball shape 2 in row 1.
        mixtest::select(scene(), {&ref, &box, &ball});
        // Starts at a value that is not success, so an apply that never writes the status fails
        // the next assertion.
        HostStatus status = -1;
        Context* ctx = mixtest::applyMixer(&status);
        ASSERT_EQ(status, 0) << zrtest::statusDump();
        ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0), Value::ofFloat(0.5f)), 0);
        ASSERT_EQ(zrsim::pressItem(*ctx, mixtest::createItem(0)), 0);
        // Box goes back to 0 before Ball is raised; otherwise expression 4 would take in a share
        // of Box as well.
        ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(0), Value::ofFloat(0.0f)), 0);
        ASSERT_EQ(zrsim::setItem(*ctx, mixtest::weightItem(1), Value::ofFloat(1.0f)), 0);
        ASSERT_EQ(zrsim::pressItem(*ctx, mixtest::createItem(4)), 0);
        ASSERT_EQ(zrsim::setItem(*ctx, mixtest::expressionNameItem(4), Value::ofString("smile")), 0);
        // Item 94 commits all weights and item 1 is OK. Closing with true then lets init run on
        // the accepted settings.
        ASSERT_EQ(zrsim::pressItem(*ctx, 94), 0);
        ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
        ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0) << zrtest::statusDump();
    }

    void save(const std::string& path)
    {
        std::string error;
        ASSERT_TRUE(zrsim::saveSceneFile(path, &error)) << error;
    }

    void load(const std::string& path)
    {
        std::string error;
        ASSERT_TRUE(zrsim::loadSceneFile(path, &error)) << error;
    }
};

TEST_F(MixerSaveTest, SaveReloadSaveGivesTheSameSceneFile)
{
    mixAndClose();
    save(tempPath("first"));
    // Read after the save, because saving is what writes the settings to the icon. With each
    // name's ending zero counted, the shapes take 3 x 126 + 4 + 4 + 5 = 391 bytes and the slots 30
    // x 6 + 8 + 6 + 28 = 222, the 28 being the empty names.
    std::vector<uint8_t> stored = iconValues(scene());
    // Ref, Box, Ball (126 + 4, 4, 5) and the slots (30 x 6, "exprex1" and "smile"): 613 bytes.
    EXPECT_EQ(stored.size(), 613u);

    load(tempPath("first"));
    Context* ctx = liveMixer();
    ASSERT_NE(ctx, nullptr);
    ASSERT_FALSE(ctx->stateHistory.empty());
    // 1 is the state init is given for a loaded scene, so this shows that the reload went through
    // init.
    EXPECT_EQ(ctx->stateHistory.front(), 1);
    EXPECT_FALSE(zrtest::statusShown("Bad Result"));
    save(tempPath("second"));
    EXPECT_EQ(readFile(tempPath("first")), readFile(tempPath("second")));
    EXPECT_EQ(iconValues(scene()), stored);

    // Reopened, the dialog shows the names and every intensity at 0.0.
    ASSERT_EQ(zrsim::edit(*ctx), 0) << zrtest::statusDump();
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::expressionNameItem(0)), "exprex1");
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::expressionNameItem(4)), "smile");
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(1)), "Ball");
    for (int32_t k : {0, 4}) EXPECT_EQ(mixtest::itemFloat(*ctx, mixtest::intensityItem(k)), 0.0f) << k;
    // An enabled delete button shows that slot 4 came back as an expression in use, not just as a
    // name.
    EXPECT_TRUE(mixtest::itemEnabled(*ctx, mixtest::deleteItem(4)));
}

TEST_F(MixerSaveTest, TheNormalsToggleIsNotStoredAndIsOffAfterAReload)
{
    mixAndClose();
    Context* ctx = liveMixer();
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(zrsim::edit(*ctx), 0) << zrtest::statusDump();
    ASSERT_EQ(zrsim::setItem(*ctx, 231, Value::ofState(1)), 0);
    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0);
    // Counted from here, so that calls made while the dialog was open do not matter: one frame
    // change must add exactly one computation.
    size_t before = zrsim::countCalls("SAA_meshComputeNormals");
    ASSERT_EQ(zrsim::goToFrame(3), 0);
    EXPECT_EQ(zrsim::countCalls("SAA_meshComputeNormals"), before + 1);

    save(tempPath("normals"));
    load(tempPath("normals"));
    ctx = liveMixer();
    ASSERT_NE(ctx, nullptr);
    // The mark is set after the load to leave the load's own calls out. With the toggle off, a
    // frame change fetches the instance and does nothing more on the host.
    uint64_t mark = zrsim::hostCallCount();
    ASSERT_EQ(zrsim::goToFrame(4), 0);
    EXPECT_EQ(zrsim::callNamesSince(mark), std::vector<std::string>{"SAA_customContextGetInstanceData"});
    ASSERT_EQ(zrsim::edit(*ctx), 0) << zrtest::statusDump();
    EXPECT_EQ(mixtest::itemFloat(*ctx, 231), 0.0f);
    EXPECT_TRUE(mixtest::itemEnabled(*ctx, 231));
}

// The older form on the reference: 120 bytes of shares per shape, then the slots.
std::vector<uint8_t> olderBlob(int32_t shapes)
{
    // Each shape has 30 shares of 4 bytes. The write at offset 120 falls in the second shape's
    // block, so shapes must be at least 2. For 3 shapes the blob is 360 + 10 for "old" + 29 x 7 =
    // 573 bytes.
    std::vector<uint8_t> b(static_cast<size_t>(shapes) * 120, 0);
    float half = 0.5f;
    std::memcpy(&b[120], &half, 4);   // shape 1 in slot 0
    for (int32_t k = 0; k < 30; ++k) {
        const std::string name = k == 0 ? "old" : "";
        // The length counts the ending zero: 4 for "old" and 1 for an empty name.
        int32_t length = static_cast<int32_t>(name.size()) + 1;
        int16_t active = k == 0 ? 1 : 0;
        const uint8_t* l = reinterpret_cast<const uint8_t*>(&length);
        b.insert(b.end(), l, l + 4);
        b.insert(b.end(), name.begin(), name.end());
        b.push_back(0);
        const uint8_t* a = reinterpret_cast<const uint8_t*>(&active);
        b.insert(b.end(), a, a + 2);
    }
    return b;
}

TEST_F(MixerSaveTest, AnOlderSceneIsRewrittenOnTheIconAndLeavesTheReference)
{
    mixAndClose();
    Element* icon = onlyIcon(scene());
    Element* ref = modelNamed(scene(), "Ref");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(ref, nullptr);
    // The icon's copy has to go, since the loader turns to the reference only when the icon gives
    // it no settings.
    icon->userData.erase("Values");
    zrsim::UserData older;
    older.bytes = olderBlob(3);
    ref->userData.emplace("Values", older);
    // Written without the save entry point, as an older version of the effect left it.
    std::vector<Context*> live = zrsim::liveContexts();
    ASSERT_EQ(live.size(), 1u);
    void* record = live[0]->instanceData;
    // Without its record the effect cannot store the current form on the icon during this save.
    // The pointer is put back afterwards so the context does not lose its record.
    live[0]->instanceData = nullptr;
    save(tempPath("older"));
    live[0]->instanceData = record;

    load(tempPath("older"));
    Context* ctx = liveMixer();
    ASSERT_NE(ctx, nullptr);
    save(tempPath("older_saved"));
    ref = modelNamed(scene(), "Ref");
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->userData.count("Values"), 0u);
    EXPECT_FALSE(iconValues(scene()).empty());
    ASSERT_EQ(zrsim::edit(*ctx), 0) << zrtest::statusDump();
    ASSERT_EQ(zrsim::setItem(*ctx, 233, Value::ofState(1)), 0);
    // The older form holds no shape names, so the rows show names made from the shape index: row 0
    // is shape 1.
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(0)), "shape1");
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(1)), "shape2");
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::expressionNameItem(0)), "old");
}

TEST_F(MixerSaveTest, ALoadedSceneWithoutAResultKeepsItsStoredSettings)
{
    mixAndClose();
    Context* first = liveMixer();
    ASSERT_NE(first, nullptr);
    // With no result in the file, init after the load has no reference to work on.
    first->results.clear();
    save(tempPath("noresult"));
    std::vector<uint8_t> stored = iconValues(scene());
    // Guards the last comparison, which two empty vectors would also pass.
    ASSERT_FALSE(stored.empty());

    load(tempPath("noresult"));
    EXPECT_TRUE(zrtest::statusShown("Select model objects as arguments", 3));
    Context* ctx = liveMixer();
    ASSERT_NE(ctx, nullptr);
    // The instance stays live although init found no model, and saving it must not replace the
    // settings it could not use.
    save(tempPath("noresult_saved"));
    EXPECT_EQ(iconValues(scene()), stored);
}

TEST_F(MixerSaveTest, ALoadedReferenceWithOneShapeIsRefused)
{
    Element& ref = addMesh(scene(), "Ref");
    mixtest::select(scene(), {&ref});
    HostStatus status = -1;
    Context* ctx = mixtest::applyMixer(&status);
    // Setup accepts a reference with a single shape; the refusal comes only when init runs on the
    // loaded scene.
    ASSERT_EQ(status, 0);
    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0);
    save(tempPath("one_shape"));
    // Cleared so that the message checked below can only come from the load.
    zrsim::clearStatusLog();
    load(tempPath("one_shape"));
    EXPECT_TRUE(zrtest::statusShown("No valid basic shapes selected", 3));
    // A refused init drops the instance: nothing of the loaded scene is live.
    for (Context* c : zrsim::liveContexts()) EXPECT_NE(c->sceneId, scene().id);
}

TEST_F(MixerSaveTest, ShapesPastThirtyHaveNoRowButKeepTheirRecordsAndKeys)
{
    Element& ref = addMesh(scene(), "Ref");
    // Box is added as the 33rd shape, index 32. Rows 0 to 29 show shapes 1 to 30, which leaves
    // shapes 31 and 32 without a row.
    mixtest::giveShapes(scene(), ref, 32);   // shapes 0 to 31
    Element& box = addMesh(scene(), "Box", 1.0);
    mixtest::select(scene(), {&ref, &box});
    // Taken before the mixer is applied, so that setup is covered by the comparison too.
    std::vector<zrsim::Key> before = mixtest::weightKeys(scene(), ref, 31);
    HostStatus status = -1;
    Context* ctx = mixtest::applyMixer(&status);
    ASSERT_EQ(status, 0) << zrtest::statusDump();
    ASSERT_EQ(ref.shapes.size(), 33u);
    EXPECT_EQ(mixtest::itemText(*ctx, mixtest::nameItem(29)), "shape30");
    EXPECT_TRUE(mixtest::itemEnabled(*ctx, mixtest::weightItem(29)));
    // Commit all (94) and reset all (93) act on many weights at once, so they are the likeliest to
    // run past the last row.
    ASSERT_EQ(zrsim::pressItem(*ctx, 94), 0);
    ASSERT_EQ(zrsim::pressItem(*ctx, 93), 0);
    ASSERT_EQ(zrsim::pressItem(*ctx, 1), 0);
    ASSERT_EQ(zrsim::closeDialog(*ctx, true), 0) << zrtest::statusDump();
    // No dialog action reached shapes 31 and 32: their curves are as they were.
    std::vector<zrsim::Key> after = mixtest::weightKeys(scene(), ref, 31);
    // Equal sizes are asserted first because the loop indexes both vectors.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].value, before[i].value) << i;
    EXPECT_TRUE(mixtest::weightKeys(scene(), ref, 32).empty());

    save(tempPath("past30"));
    load(tempPath("past30"));
    Context* loaded = liveMixer();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(zrtest::statusShown("Error loading old scene"));
    save(tempPath("past30_again"));
    EXPECT_EQ(readFile(tempPath("past30")), readFile(tempPath("past30_again")));
    ASSERT_EQ(zrsim::edit(*loaded), 0) << zrtest::statusDump();
    ASSERT_EQ(zrsim::setItem(*loaded, 233, Value::ofState(0)), 0);
    EXPECT_EQ(mixtest::itemText(*loaded, mixtest::nameItem(29)), "shape30");
}

}  // namespace
