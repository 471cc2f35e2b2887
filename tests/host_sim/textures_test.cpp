// The simulated host's 2D textures: what a new texture holds, the crop window a picture name
// brings, every setter stored and read back through a scene file, and bad handles.
#include "host_fixture.h"
#include "sim.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zrsim::Element;

// Fixture that drives textures through the SAA calls and looks at the stored element beside them.
// Handles are returned by value, so a test keeps them in locals whose address the calls can take.
class TexturesTest : public HostTest {
protected:
    SceneHandle sh() { return zrsim::sceneHandleOf(scene()); }
    // Reports a failed creation without stopping the test, since a function that returns a value
    // cannot use a fatal assertion.
    ElementHandle create()
    {
        SceneHandle s = sh();
        ElementHandle t = zrsim::emptyHandle();
        EXPECT_EQ(SAA_texture2DCreate(&s, &t), 0);
        return t;
    }
    // Finds the texture by the id in word 2 of its handle. The result is dereferenced unchecked,
    // so the handle must name a texture of the current scene.
    Element& element(const ElementHandle& t) { return *zrsim::findElement(scene(), zrsim::kChapterTexture, t.words[2]); }
    // Starts from -1, so a call that succeeds without writing cannot pass for an extent of 0 by 0.
    std::pair<int32_t, int32_t> cropMax(const ElementHandle& t)
    {
        SceneHandle s = sh();
        int32_t x = -1, y = -1;
        EXPECT_EQ(SAA_texture2DGetCropMax(&s, &t, &x, &y), 0);
        return {x, y};
    }
};

TEST_F(TexturesTest, ANewTextureShowsNothingYet)
{
    ElementHandle t = create();
    Element& e = element(t);
    EXPECT_EQ(e.name, "texture" + std::to_string(e.id));
    EXPECT_EQ(e.pictureName, "");
    EXPECT_EQ(e.blending, 0.0f);
    EXPECT_EQ(cropMax(t), std::make_pair(0, 0));
    EXPECT_EQ(e.uScale, 1.0f);
    EXPECT_EQ(e.vScale, 1.0f);
    EXPECT_EQ(e.uOffset, 0.0f);
}

// Naming a picture discards the crop window set before it: the minimum returns to 0, 0 and the
// maximum becomes the picture's width and height.
TEST_F(TexturesTest, APictureNameResetsTheCropToThePicturesExtent)
{
    // Extents are registered under the very name that is later given to the texture.
    scene().pictureExtents["shots/wide.pic"] = {1920, 1080};
    ElementHandle t = create();
    SceneHandle s = sh();
    // Both corners are moved off their defaults first, so that the reset is visible.
    ASSERT_EQ(SAA_texture2DSetCropMin(&s, &t, 5, 6), 0);
    ASSERT_EQ(SAA_texture2DSetCropMax(&s, &t, 50, 60), 0);
    ASSERT_EQ(SAA_texture2DSetPicName(&s, &t, "shots/wide.pic"), 0);
    EXPECT_EQ(cropMax(t), std::make_pair(1920, 1080));
    EXPECT_EQ(element(t).cropMinX, 0);
    EXPECT_EQ(element(t).cropMinY, 0);
    // This name has no registered extent, so the window becomes 640 by 480 and keeps nothing of
    // the 1920 by 1080 before it.
    ASSERT_EQ(SAA_texture2DSetPicName(&s, &t, "shots/any.pic"), 0);
    EXPECT_EQ(cropMax(t), std::make_pair(640, 480));
    EXPECT_EQ(element(t).pictureName, "shots/any.pic");
    ASSERT_EQ(SAA_texture2DSetPicName(&s, &t, ""), 0);
    EXPECT_EQ(cropMax(t), std::make_pair(0, 0));
}

// Values go in through the setters, out to a file and back. The fractions are exact in binary, so
// the floats can be compared for equality.
TEST_F(TexturesTest, EverySettingIsStoredUnclampedAndSavedWithTheScene)
{
    ElementHandle t = create();
    SceneHandle s = sh();
    // The picture name comes first because setting it resets the crop window and would undo the
    // corners set below.
    ASSERT_EQ(SAA_texture2DSetPicName(&s, &t, "p.pic"), 0);
    ASSERT_EQ(SAA_texture2DSetBlending(&s, &t, 0.5f), 0);
    ASSERT_EQ(SAA_texture2DSetMapping(&s, &t, 3), 0);
    ASSERT_EQ(SAA_texture2DSetTransparency(&s, &t, 0.25f), 0);
    ASSERT_EQ(SAA_texture2DSetReflection(&s, &t, 0.125f), 0);
    ASSERT_EQ(SAA_texture2DSetRoughness(&s, &t, 2.5f), 0);
    // The corners are contradictory on purpose, negative and with the minimum y of 900 above the
    // maximum of -1, to show that nothing is clamped or reordered.
    ASSERT_EQ(SAA_texture2DSetCropMin(&s, &t, -4, 900), 0);
    ASSERT_EQ(SAA_texture2DSetCropMax(&s, &t, 7000, -1), 0);
    ASSERT_EQ(SAA_texture2DSetUScale(&s, &t, 0.75f), 0);
    ASSERT_EQ(SAA_texture2DSetUOffset(&s, &t, 0.125f), 0);
    ASSERT_EQ(SAA_texture2DSetVScale(&s, &t, 1.5f), 0);
    ASSERT_EQ(SAA_texture2DSetVOffset(&s, &t, -0.25f), 0);

    zrtest::TempDir dir;
    std::string path = dir.path("textures_roundtrip.json");
    std::string error;
    ASSERT_TRUE(zrsim::saveSceneFile(path, &error)) << error;
    ASSERT_TRUE(zrsim::loadSceneFile(path, &error)) << error;
    // Looked up again by id after the load, since a reference taken earlier would belong to the
    // scene as it was before loading.
    Element& e = *zrsim::findElement(scene(), zrsim::kChapterTexture, t.words[2]);
    EXPECT_EQ(e.pictureName, "p.pic");
    EXPECT_EQ(e.blending, 0.5f);
    EXPECT_EQ(e.mapping, 3);
    EXPECT_EQ(e.transparency, 0.25f);
    EXPECT_EQ(e.reflection, 0.125f);
    EXPECT_EQ(e.roughness, 2.5f);
    EXPECT_EQ(e.cropMinX, -4);
    EXPECT_EQ(e.cropMinY, 900);
    EXPECT_EQ(e.cropMaxX, 7000);
    EXPECT_EQ(e.cropMaxY, -1);
    EXPECT_EQ(e.uScale, 0.75f);
    EXPECT_EQ(e.uOffset, 0.125f);
    EXPECT_EQ(e.vScale, 1.5f);
    EXPECT_EQ(e.vOffset, -0.25f);
}

// An empty handle or a wrong scene gives 2, an element of another chapter 3, and a null pointer 4.
TEST_F(TexturesTest, BadHandlesAreRefusedAsEverywhere)
{
    ElementHandle t = create();
    SceneHandle s = sh();
    Element& model = zrsim::addModel(scene(), "m");
    ElementHandle m = zrsim::handleOf(scene(), model);
    ElementHandle empty = zrsim::emptyHandle();
    int32_t x = 0, y = 0;
    EXPECT_EQ(SAA_texture2DSetUScale(&s, &empty, 1.0f), 2);
    EXPECT_EQ(SAA_texture2DSetPicName(&s, &m, "a.pic"), 3);
    EXPECT_EQ(SAA_texture2DGetCropMax(&s, &m, &x, &y), 3);
    EXPECT_EQ(SAA_texture2DGetCropMax(&s, &t, nullptr, &y), 4);
    EXPECT_EQ(SAA_texture2DSetPicName(&s, &t, nullptr), 4);
    EXPECT_EQ(SAA_texture2DCreate(&s, nullptr), 4);
    // A copy of the real handle with its first word shifted no longer names the current scene,
    // though the texture handle beside it is good.
    SceneHandle forged = s;
    forged.words[0] += 1000;
    EXPECT_EQ(SAA_texture2DSetCropMin(&forged, &t, 0, 0), 2);
}

}  // namespace
