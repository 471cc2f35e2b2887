// Scene files and effect definitions: a saved scene loads back to the same scene and saves again
// to the same bytes, live operators come back through their init for a loaded scene, and every
// kind of bad file is refused with its name and what is wrong, leaving the current scene as it was.
#include "host_fixture.h"

#include "sim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#ifndef ZR_SOURCE_DIR
#error "ZR_SOURCE_DIR names the source tree, for the sample scene and the effect definitions"
#endif

namespace {

namespace fs = std::filesystem;
using zrsim::Element;
using zrsim::Scene;
using zrsim::Value;

// Works on real files: each test writes into a scratch directory and reads back through the
// simulator's own loader. Good scenes go through roundTrip(), which replaces the current scene, so
// tests note ids and values beforehand and look elements up again by name afterwards. Bad input
// sits in two tables of text and expected message, one for scenes and one for effect definitions,
// each walked by a single loop. The sample scene and the two real definitions are found through
// ZR_SOURCE_DIR, so they do not depend on the working directory.
const std::string kSourceDir = ZR_SOURCE_DIR;
// Built from kSourceDir, so it must stay below it: globals in one source file are initialised in
// the order they are written.
const std::string kSample = kSourceDir + "/samples/sample.json";

// Files of one test live in a directory of their own under the working directory.
std::string scratchPath(const std::string& name)
{
    // GoogleTest returns null here when no test is running, so this helper may only be called from
    // inside a test body.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path dir = fs::path("scene_json_test_files") / (std::string(info->test_suite_name()) + "." + info->name());
    // Makes the test's own directory and accepts one left by an earlier run. Directories inside
    // name are not made; UnreadableFileIsNamed relies on that for a path that cannot be opened.
    fs::create_directories(dir);
    // Forward slashes on every platform, so the path is the same text that the error checks later
    // look for.
    return (dir / name).generic_string();
}

std::string readText(const std::string& path)
{
    // Binary mode keeps line endings as they are, so comparing two results compares bytes. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const std::string& path, const std::string& text)
{
    // Opening truncates, so a table loop can reuse one file name. The stream closes on return,
    // which puts the text on disk before the loader reads it.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Saves the current scene, loads it back, saves again: both files must be the same bytes.
// Returns the first file's text.
std::string roundTrip(const std::string& stem)
{
    // Two separate files, so both remain for comparison after a failure. The checks are EXPECT
    // because the fatal ASSERT forms cannot be used in a function that returns a value.
    std::string first = scratchPath(stem + "_1.json"), second = scratchPath(stem + "_2.json");
    std::string error;
    EXPECT_TRUE(zrsim::saveSceneFile(first, &error)) << error;
    // From here on the current scene is the reloaded one; element pointers and references taken
    // before this call must not be used again.
    EXPECT_TRUE(zrsim::loadSceneFile(first, &error)) << error;
    EXPECT_TRUE(zrsim::saveSceneFile(second, &error)) << error;
    std::string a = readText(first), b = readText(second);
    // Two unreadable files would both read as empty and compare equal, so emptiness is checked
    // separately.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b) << "saving a reloaded scene changed the file";
    return a;
}

// Returns the first live element of that name in the chapter, or null. The pointer belongs to the
// scene and lasts no longer than the scene's content.
Element* named(Scene& scene, int32_t chapter, const std::string& name)
{
    // A slot can be empty, where an id is unused, or hold an element that was removed but not
    // erased, so both are tested before the name.
    for (auto& slot : scene.elements[static_cast<size_t>(chapter)])
        if (slot && slot->alive && slot->name == name) return slot.get();
    return nullptr;
}

// Adds nothing to HostTest, but its name becomes the first half of each scratch directory's name.
class SceneJsonTest : public HostTest {};

// ---- Round trips ----------------------------------------------------------------------------

TEST_F(SceneJsonTest, SampleSavesAndReloadsToTheSameBytes)
{
    std::string error;
    ASSERT_TRUE(zrsim::loadSceneFile(kSample, &error)) << error;
    Element* arm = named(scene(), kChapterModel, "arm");
    ASSERT_NE(arm, nullptr);
    Element* rotation = zrsim::findCurve(scene(), *arm, kFcurveRotationZ);
    ASSERT_NE(rotation, nullptr);
    // The keys are held by value, so they outlive the scene they came from and can be compared
    // after the reload.
    std::vector<zrsim::Key> keys = zrsim::keysInOrder(*rotation);

    roundTrip("sample");

    // arm and rotation still point into the replaced scene, so both are looked up again.
    arm = named(scene(), kChapterModel, "arm");
    ASSERT_NE(arm, nullptr);
    rotation = zrsim::findCurve(scene(), *arm, kFcurveRotationZ);
    ASSERT_NE(rotation, nullptr);
    std::vector<zrsim::Key> again = zrsim::keysInOrder(*rotation);
    ASSERT_EQ(again.size(), keys.size());
    // Plain equality on floats is deliberate: the text form has to bring back the same value, not
    // a near one.
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(again[i].id, keys[i].id);
        EXPECT_EQ(again[i].time, keys[i].time);
        EXPECT_EQ(again[i].value, keys[i].value);
    }
    // The link runs both ways, from the curve to its activation and back through activationOf. Ids
    // are written in one place and resolved in another, so both directions are checked.
    Element* activation = zrsim::findElement(scene(), zrsim::kChapterCurve, rotation->curve.activation);
    ASSERT_NE(activation, nullptr);
    EXPECT_EQ(activation->curve.activationOf, rotation->id);
    EXPECT_EQ(zrsim::keysInOrder(*activation).size(), 2u);
    EXPECT_EQ(named(scene(), kChapterModel, "hand")->parent, arm->id);
    EXPECT_EQ(named(scene(), kChapterLight, "spot1")->lightType, 2);
    EXPECT_EQ(scene().play.end, 48);
    EXPECT_EQ(scene().selection.size(), 4u);
}

// Every part of the model that a file carries, built in code, with the awkward cases: a
// byte-order flag, activation curves on a curve and on a relation, removed elements whose ids
// stay free, children out of id order, values that are not JSON numbers.
TEST_F(SceneJsonTest, BuiltSceneSavesAndReloadsWithEverythingItHolds)
{
    Scene& s = scene();
    Element& root = zrsim::addModel(s, "root", kModelNull);
    Element& gone = zrsim::addModel(s, "gone", kModelNull);
    Element& mesh = zrsim::addModel(s, "mesh", kModelPolygonMesh, &root);
    Element& tip = zrsim::addModel(s, "tip", kModelNull, &root);
    // gone was the second model added and so holds id 2. Marking it dead leaves a gap between root
    // and mesh that the file has to preserve.
    gone.alive = false;
    std::swap(root.children[0], root.children[1]);   // tip before mesh
    mesh.vertices = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0.125, 1}};
    mesh.tags = {0, 1, 0};
    mesh.polygons = {{{0, 1, 2}}};
    mesh.chainMember = true;
    mesh.prefix = "rig";
    mesh.revision = 3;
    // The bytes include values above 0x7f, which would suffer if they passed through text as
    // characters. The second member is the byte-order flag.
    mesh.userData["Values"] = {{0x01, 0x02, 0xfe, 0xff}, 1};
    // An entry without bytes is still an entry and must not be dropped on saving.
    mesh.userData["empty"] = {{}, 0};
    // 0.1f is not exactly 0.1. The file must show the short form 0.1 and still read back to the
    // same float.
    zrsim::setStatic(mesh, kFcurveTranslationY, 0.1f);
    zrsim::setStatic(mesh, zrsim::kChannelNodeMatte, std::numeric_limits<float>::infinity());

    Element& camera = zrsim::addCamera(s, "cam");
    zrsim::setStatic(camera, zrsim::kChannelFieldOfView, 37.5f);
    camera.attributesStored = true;
    // Differs from the static 37.5 on the same channel, so mixing up stored and current attributes
    // would show.
    camera.storedAttributes[zrsim::kChannelFieldOfView] = 50.0f;
    Element& light = zrsim::addLight(s, "spot", 2);
    Element& material = zrsim::addMaterial(s, "red");
    material.shadingModel = 2;
    Element& texture = zrsim::newElement(s, zrsim::kChapterTexture, "plate");
    texture.pictureName = "plate.pic";
    texture.cropMaxX = 639;
    texture.uScale = 0.5f;
    Element& expression = zrsim::newElement(s, zrsim::kChapterExpression, "wipe");
    expression.drivenChapter = kChapterLight;
    // The expression names its target by chapter and id, so the light's id has to survive the
    // reload for the link to hold.
    expression.drivenId = light.id;
    expression.parameter = "cone";
    expression.variableNames = {"t"};
    expression.variableValues = {"0.5"};
    expression.text = "t * 2";

    Element& curve = zrsim::curveOf(s, tip, kFcurveRotationY);
    curve.curve.interpolation = 2;
    curve.curve.preExtrapolation = 2;
    curve.curve.active = 0;
    zrsim::Key& k1 = zrsim::addKey(s, curve, 0.0f, 1.0f);
    k1.inSlope = -0.25f;
    k1.outSlope = 0.75f;
    k1.slopeType = 1;
    k1.keyType = 2;
    k1.tagged = 1;
    // One third has no finite decimal form, so the time needs enough digits to come back equal,
    // and NaN has no JSON number at all.
    zrsim::addKey(s, curve, 1.0f / 3.0f, std::nanf(""));
    zrsim::addKey(s, curve, 1.0f / 3.0f, 7.0f);   // same time: creation order decides
    Element& activation = zrsim::addActivationCurve(s, curve);
    zrsim::addKey(s, activation, 0.5f, 1.0f);
    zrsim::Key& off = zrsim::addKey(s, activation, 1.5f, 0.0f);
    off.interpolation = 0;

    zrsim::Relation relation;
    // Taking the id from the scene's counter and advancing it keeps later relations from getting
    // the same one.
    relation.id = s.nextRelationId++;
    relation.aChapter = kChapterModel;
    relation.aId = tip.id;
    relation.bChapter = kChapterCamera;
    relation.bId = camera.id;
    relation.type = kRelationCameraInterest;
    relation.active = 0;
    Element& relationCurve = zrsim::newElement(s, zrsim::kChapterCurve, "");
    // A relation's curve is tied in both directions, as a curve's activation is: relationOf here,
    // and the relation's activation on the next line.
    relationCurve.curve.relationOf = relation.id;
    relation.activation = relationCurve.id;
    zrsim::addKey(s, relationCurve, 0.25f, 1.0f);
    // push_back stores a copy, so it comes after every field is set; later changes to the local
    // would not reach the scene.
    s.relations.push_back(relation);

    // The camera appears twice on purpose: the selection is an ordered list, not a set.
    s.selection = {{kChapterCamera, camera.id}, {kChapterModel, tip.id}, {kChapterCamera, camera.id}};
    s.selectMode = 1;
    // The third value, 7, is the current frame; it is checked after the reload.
    s.play = {5, 60, 7, 30.0f};
    s.render.xRes = 720;
    s.render.yResAuto = 1;
    s.render.rlePrefix = "shot";
    s.pictureExtents["plate.pic"] = {640, 480};
    s.hasInitialActivationKey = true;
    s.initialActivationTime = 0.0f;
    s.initialActivationValue = 1.0f;
    // Databases are registered with the simulator rather than on the scene object, yet the scene
    // file lists them. The second is registered as the current one.
    zrsim::registerDatabase("main", "/tmp/db-main", false);
    zrsim::registerDatabase("other", "/tmp/db-other", true);
    // The elements built above go with the old content: keep what is compared by value.
    const int32_t oldSceneId = s.id, meshId = mesh.id, cameraId = camera.id, lightId = light.id, firstKeyId = k1.id;

    std::string text = roundTrip("built");

    Scene& r = scene();
    EXPECT_NE(r.id, oldSceneId) << "a loaded scene is a new scene";
    EXPECT_EQ(zrsim::findElement(r, kChapterModel, 2), nullptr) << "the removed model's id stays free";
    Element* m = named(r, kChapterModel, "mesh");
    Element* t = named(r, kChapterModel, "tip");
    ASSERT_TRUE(m && t);
    EXPECT_EQ(m->id, meshId);
    // tip was added after mesh and has the higher id, so this order can only come from the saved
    // child list, not from sorting by id.
    EXPECT_EQ(named(r, kChapterModel, "root")->children, (std::vector<int32_t>{t->id, m->id}));
    EXPECT_EQ(m->userData["Values"].bytes, (std::vector<uint8_t>{0x01, 0x02, 0xfe, 0xff}));
    EXPECT_EQ(m->userData["Values"].flag, 1);
    // Uses count because operator[] would insert a missing entry and hide its loss.
    EXPECT_EQ(m->userData.count("empty"), 1u);
    EXPECT_EQ(zrsim::staticValue(*m, kFcurveTranslationY), 0.1f);
    EXPECT_TRUE(std::isinf(zrsim::staticValue(*m, zrsim::kChannelNodeMatte)));
    EXPECT_TRUE(m->chainMember);
    EXPECT_EQ(m->vertices.size(), 3u);
    EXPECT_EQ(m->vertices[2].z, 0.125);

    Element* c = zrsim::findCurve(r, *t, kFcurveRotationY);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->curve.active, 0);
    EXPECT_EQ(c->curve.preExtrapolation, 2);
    std::vector<zrsim::Key> keys = zrsim::keysInOrder(*c);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].id, firstKeyId);
    EXPECT_EQ(keys[0].slopeType, 1);
    EXPECT_EQ(keys[0].keyType, 2);
    EXPECT_EQ(keys[0].tagged, 1);
    EXPECT_EQ(keys[0].outSlope, 0.75f);
    // NaN is not equal to itself, so it cannot be checked with EXPECT_EQ. Finding it ahead of the
    // 7 also shows that keys at the same time kept their order.
    EXPECT_TRUE(std::isnan(keys[1].value));
    EXPECT_EQ(keys[2].value, 7.0f);
    EXPECT_EQ(keys[1].time, 1.0f / 3.0f);
    Element* a = zrsim::findElement(r, zrsim::kChapterCurve, c->curve.activation);
    ASSERT_NE(a, nullptr);
    // The activation keys lie at 0.5 and 1.5, so index 1 is the one whose interpolation was set to
    // 0.
    EXPECT_EQ(zrsim::keysInOrder(*a)[1].interpolation, 0);

    ASSERT_EQ(r.relations.size(), 1u);
    EXPECT_EQ(r.relations[0].active, 0);
    EXPECT_EQ(r.relations[0].bId, cameraId);
    Element* ra = zrsim::findElement(r, zrsim::kChapterCurve, r.relations[0].activation);
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(ra->curve.relationOf, r.relations[0].id);

    EXPECT_EQ(r.selection.size(), 3u) << "duplicates in the selection are kept";
    EXPECT_EQ(r.selectMode, 1);
    EXPECT_EQ(r.play.current, 7);
    EXPECT_EQ(r.render.rlePrefix, "shot");
    EXPECT_EQ(r.pictureExtents["plate.pic"].second, 480);
    EXPECT_TRUE(r.hasInitialActivationKey);
    EXPECT_EQ(named(r, zrsim::kChapterExpression, "wipe")->drivenId, lightId);
    EXPECT_EQ(named(r, kChapterCamera, "cam")->storedAttributes[zrsim::kChannelFieldOfView], 50.0f);
    // These searches look at the raw text, so they also fix its spacing and field order, which a
    // reload alone would not reveal.
    EXPECT_NE(text.find("\"fieldOfView\": 37.5"), std::string::npos) << "private channels go by name";
    EXPECT_NE(text.find("\"translationY\": 0.1"), std::string::npos) << "floats keep their short form";
    EXPECT_NE(text.find("\"directory\": \"/tmp/db-other\", \"current\": true"), std::string::npos);
}

TEST_F(SceneJsonTest, LiveOperatorComesBackThroughItsInitForALoadedScene)
{
    // COUNT is tied to dialog item 3 and starts at 0; MODE has item 0 and keeps its default. One
    // changed value and one untouched value therefore go through the file.
    zrsim::EffectDefinition probe = zrtest::makeEffect("zr_probe", "Probe", {
        {"MODE", Value::ofString("plain"), 0},
        {"COUNT", Value::ofInt(0), 3},
    });
    // Only the id is kept, because the model itself goes away with the scene when the file is
    // loaded.
    const int32_t target = zrsim::addModel(scene(), "target", kModelNull).id;
    scene().selection = {{kChapterModel, target}};
    zrsim::ApplyOptions options;
    options.results = {{{kChapterModel, target}}};
    HostStatus status = -1;
    zrsim::Context& applied = zrsim::apply(probe, options, &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(zrsim::setItem(applied, 3, Value::ofInt(5)), 0);   // item 3 is the custom value "COUNT"
    // The item is set while the dialog is still open. Closing with true accepts it and leaves the
    // operator live, which is what gets it saved.
    ASSERT_EQ(zrsim::closeDialog(applied, true), 0);
    ASSERT_TRUE(applied.live);
    // Set away from the state the operator was applied with, along with the icon id, so that both
    // must come from the file.
    applied.autoUpdate = 0;
    int32_t icon = applied.icon;

    // The first apply may have logged as well. Clearing here means an init line found below was
    // written during the round trip.
    zrsim::clearStatusLog();
    roundTrip("operator");

    EXPECT_TRUE(zrtest::statusShown("init state 1 count 5 mode plain"))
        << "reload runs init with state 1:\n" << zrtest::statusDump();
    EXPECT_TRUE(applied.cleanedUp) << "the old scene's operator is cleaned up when the scene is replaced";
    std::vector<zrsim::Context*> live = zrsim::liveContexts();
    // Exactly one: the replaced scene's operator no longer counts as live, and the load created a
    // single new one.
    ASSERT_EQ(live.size(), 1u);
    zrsim::Context& back = *live[0];
    EXPECT_TRUE(back.live);
    EXPECT_EQ(back.sceneId, scene().id);
    EXPECT_EQ(back.definition.effect, "Probe");
    EXPECT_EQ(back.icon, icon);
    EXPECT_EQ(back.autoUpdate, 0);
    ASSERT_EQ(back.arguments.size(), 1u);
    EXPECT_EQ(back.arguments[0].id, target);
    ASSERT_EQ(back.results.size(), 1u);
    EXPECT_EQ(back.results[0][0].id, target);
    // 5 is the value typed into the dialog. The definition's default of 0 here would mean the
    // saved values were not restored.
    EXPECT_EQ(back.values["COUNT"].i, 5);
    EXPECT_EQ(back.values["MODE"].s, "plain");
    // Moving to another frame shows that the restored operator is connected and not just listed:
    // its update runs and sees the restored count.
    EXPECT_EQ(zrsim::goToFrame(3), 0);
    EXPECT_TRUE(zrtest::statusShown("update state 2 index 0 count 5"));
}

TEST_F(SceneJsonTest, HandWrittenIdsAreKeptAndGapsStayFree)
{
    std::string path = scratchPath("ids.json");
    // five has no id and follows the 4 before it, becoming 5; two then goes back to 2. In the same
    // way the key without an id follows 30 and becomes 31. Ids 1 and 3 are never named.
    writeText(path, R"({"elements": {"model": [
        {"id": 4, "name": "four"},
        {"name": "five"},
        {"id": 2, "name": "two", "parent": 5,
         "curves": {"translationX": {"id": 9, "keys": [{"id": 30, "time": 0, "value": 1}, {"time": 1, "value": 2}]}}}
    ]}})");
    std::string error;
    ASSERT_TRUE(zrsim::loadSceneFile(path, &error)) << error;
    Scene& s = scene();
    EXPECT_EQ(named(s, kChapterModel, "five")->id, 5);
    // Numbering continues from the highest id read and does not go back to fill holes.
    EXPECT_EQ(zrsim::findElement(s, kChapterModel, 1), nullptr);
    EXPECT_EQ(zrsim::findElement(s, kChapterModel, 3), nullptr);
    Element* two = named(s, kChapterModel, "two");
    EXPECT_EQ(two->parent, 5);
    Element* curve = zrsim::findCurve(s, *two, kFcurveTranslationX);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->id, 9);
    std::vector<zrsim::Key> keys = zrsim::keysInOrder(*curve);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].id, 30);
    EXPECT_EQ(keys[1].id, 31);
    EXPECT_EQ(zrsim::addKey(s, *curve, 2.0f, 0.0f).id, 32) << "new keys follow the highest id read";
}

// ---- Bad files ------------------------------------------------------------------------------

struct BadScene {
    // Shown by SCOPED_TRACE when a case fails, since all cases share one test.
    const char* label;
    const char* text;
    const char* expected;   // in the error, after the file's name
};

// Each entry pairs a broken file with part of its message. Messages start with the path of the
// faulty field, with list positions counted from zero, as in elements.model[0].parent. Some
// entries reach a limit by value: 70000 does not fit a 16-bit field, whose top is 32767, and 1e300
// is beyond a float's roughly 3.4e38. In the channel given twice, 139 is the number of
// translationX, so the two keys differ as text and still collide.
constexpr BadScene kBadScenes[] = {
    {"not json", "{\"elements\": ", "invalid JSON"},
    {"not an object", "[1, 2]", "expected an object, found array"},
    {"unknown top field", "{\"element\": {}}", "element: unknown field"},
    {"unknown chapter", "{\"elements\": {\"widget\": []}}", "elements.widget: unknown chapter 'widget'"},
    {"curves listed as elements", "{\"elements\": {\"fcurve\": []}}", "written inside the element they animate"},
    {"chapter not a list", "{\"elements\": {\"model\": {}}}", "elements.model: expected an array, found object"},
    {"name of wrong type", "{\"elements\": {\"model\": [{\"name\": 3}]}}",
     "elements.model[0].name: expected a string, found an integer"},
    {"misspelt field", "{\"elements\": {\"model\": [{\"name\": \"a\", \"parnet\": 1}]}}",
     "elements.model[0].parnet: unknown field"},
    {"short out of range", "{\"elements\": {\"model\": [{\"nodeVisibility\": 70000}]}}",
     "elements.model[0].nodeVisibility: 70000 is out of range"},
    {"float for an integer", "{\"playControl\": {\"start\": 1.5}}", "playControl.start: expected an integer, found number"},
    {"number for text", "{\"renderControl\": {\"rlePrefix\": 2}}", "renderControl.rlePrefix: expected a string"},
    {"unknown channel", "{\"elements\": {\"camera\": [{\"statics\": {\"wobble\": 1}}]}}",
     "elements.camera[0].statics.wobble: unknown channel 'wobble'"},
    {"channel twice", "{\"elements\": {\"model\": [{\"statics\": {\"translationX\": 1, \"139\": 2}}]}}",
     "statics.139: channel given twice"},
    {"id taken", "{\"elements\": {\"model\": [{\"id\": 1}, {\"id\": 1}]}}", "elements.model[1].id: id 1 is taken"},
    {"id zero", "{\"elements\": {\"light\": [{\"id\": 0}]}}", "elements.light[0].id: 0 is out of range"},
    {"dangling parent", "{\"elements\": {\"model\": [{\"name\": \"a\", \"parent\": \"b\"}]}}",
     "elements.model[0].parent: no model named 'b'"},
    {"parent by missing id", "{\"elements\": {\"model\": [{\"name\": \"a\", \"parent\": 7}]}}",
     "elements.model[0].parent: no model with id 7"},
    {"parent loop",
     "{\"elements\": {\"model\": [{\"name\": \"a\", \"parent\": \"b\"}, {\"name\": \"b\", \"parent\": \"a\"}]}}",
     "form a loop"},
    {"ambiguous name",
     "{\"elements\": {\"model\": [{\"name\": \"a\"}, {\"name\": \"a\"}, {\"name\": \"c\", \"parent\": \"a\"}]}}",
     "several models are named 'a': give the id"},
    {"children not the children",
     "{\"elements\": {\"model\": [{\"name\": \"a\", \"children\": [\"b\"]}, {\"name\": \"b\"}]}}",
     "elements.model[0].children: must list exactly the models whose parent is 'a'"},
    {"parent of a camera", "{\"elements\": {\"camera\": [{\"parent\": 1}]}}", "only models have a parent"},
    {"odd hex", "{\"elements\": {\"model\": [{\"userData\": {\"T\": {\"bytes\": \"abc\"}}}]}}",
     "userData.T.bytes: hex bytes need an even number of digits"},
    {"not hex", "{\"elements\": {\"model\": [{\"userData\": {\"T\": {\"bytes\": \"zz\"}}}]}}", "'z' is not a hex digit"},
    {"key without time", "{\"elements\": {\"model\": [{\"curves\": {\"rotationX\": {\"keys\": [{\"value\": 1}]}}}]}}",
     "elements.model[0].curves.rotationX.keys[0].time: missing"},
    {"key field misspelt",
     "{\"elements\": {\"model\": [{\"curves\": {\"rotationX\": {\"keys\": [{\"time\": 0, \"value\": 1, \"slope\": 2}]}}}]}}",
     "keys[0].slope: unknown field"},
    {"activation key bad",
     "{\"elements\": {\"model\": [{\"curves\": {\"rotationX\": {\"activation\": {\"keys\": [{\"time\": \"x\", \"value\": 1}]}}}}]}}",
     "curves.rotationX.activation.keys[0].time: expected a number, found string"},
    {"float too large", "{\"playControl\": {\"rate\": 1e300}}", "playControl.rate: out of the range of a float"},
    {"dangling selection", "{\"selection\": [[\"camera\", 4]]}", "selection[0][1]: no camera with id 4"},
    {"selection not a pair", "{\"selection\": [\"cam\"]}", "selection[0]: expected [chapter, id or name]"},
    {"relation end missing",
     "{\"elements\": {\"model\": [{\"name\": \"x\"}]}, \"relations\": [{\"type\": 111, \"a\": [\"model\", \"x\"], "
     "\"b\": [\"model\", \"y\"]}]}",
     "relations[0].b[1]: no model named 'y'"},
    {"relation without type", "{\"relations\": [{\"a\": [\"model\", 1], \"b\": [\"model\", 1]}]}",
     "relations[0].type: missing"},
    {"two current databases",
     "{\"databases\": [{\"name\": \"a\", \"directory\": \"a\", \"current\": true}, "
     "{\"name\": \"b\", \"directory\": \"b\", \"current\": true}]}",
     "databases[1].current: only one database can be current"},
    {"operator without icon",
     "{\"operators\": [{\"definition\": {\"library\": \"zr_probe_t\", \"effect\": \"Probe\"}, \"icon\": 3}]}",
     "operators[0].icon: no icon with id 3"},
    {"operator of a missing library",
     "{\"elements\": {\"icon\": [{\"name\": \"i\"}]}, \"operators\": [{\"definition\": {\"library\": "
     "\"no_such_library\", \"effect\": \"X\"}, \"icon\": \"i\"}]}",
     "operators[0].definition.library: cannot load library 'no_such_library'"},
    {"operator value of a wrong kind",
     "{\"elements\": {\"icon\": [{\"name\": \"i\"}]}, \"operators\": [{\"definition\": {\"library\": \"zr_probe_t\", "
     "\"effect\": \"Probe\"}, \"icon\": \"i\", \"values\": {\"COUNT\": {\"kind\": \"int\", \"value\": \"5\"}}}]}",
     "operators[0].values.COUNT.value: expected an integer, found string"},
};

TEST_F(SceneJsonTest, BadFilesAreRefusedWithTheFileAndWhatIsWrong)
{
    for (const BadScene& c : kBadScenes) {
        SCOPED_TRACE(c.label);
        // Every case starts from an empty simulator, so no case can lean on what an earlier one
        // left. keep must be added after this, as the reset discards the scene.
        zrsim::reset();
        Element& keep = zrsim::addModel(scene(), "keep", kModelNull);
        int32_t sceneId = scene().id;
        std::string path = scratchPath("bad.json");
        writeText(path, c.text);
        std::string error;
        EXPECT_FALSE(zrsim::loadSceneFile(path, &error));
        // rfind with position 0 matches only at the very start, so this is a test for the prefix:
        // the message must open with the file's path.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        // A successful load gives the scene a new id, so an unchanged id means that nothing was
        // replaced.
        EXPECT_EQ(scene().id, sceneId) << "a refused file leaves the current scene alone";
        // Compares addresses: the element must be the same object, not an equal one restored
        // afterwards.
        EXPECT_EQ(named(scene(), kChapterModel, "keep"), &keep);
    }
}

TEST_F(SceneJsonTest, UnreadableFileIsNamed)
{
    std::string path = scratchPath("missing.json");
    std::string error;
    // Nothing writes this file; only its directory exists.
    EXPECT_FALSE(zrsim::loadSceneFile(path, &error));
    EXPECT_EQ(error, path + ": cannot open file");
    // The directories no/such/dir are never created, so opening the output fails.
    EXPECT_FALSE(zrsim::saveSceneFile(scratchPath("no/such/dir/out.json"), &error));
    EXPECT_NE(error.find("cannot open file for writing"), std::string::npos) << error;
}

// ---- Effect definitions ---------------------------------------------------------------------

TEST_F(SceneJsonTest, SaveAndLoadDefinitionsReadAsTheEffectsExpect)
{
    zrsim::EffectDefinition save, load;
    std::string error;
    ASSERT_TRUE(zrsim::loadEffectDefinition(kSourceDir + "/tests/effects/SaveAnim.json", &save, &error)) << error;
    ASSERT_TRUE(zrsim::loadEffectDefinition(kSourceDir + "/tests/effects/LoadAnim.json", &load, &error)) << error;
    EXPECT_EQ(save.library, "ZR_KeyframeKit");
    EXPECT_EQ(save.effect, "SaveAnim");
    // The presented name is separate from the effect name above and may contain a slash.
    EXPECT_EQ(save.presentedName, "ZR_Load/SaveAnimation");
    EXPECT_EQ(save.module, "Motion");
    ASSERT_EQ(save.values.size(), 1u);
    EXPECT_EQ(save.values[0].keyword, "ANIMATION_FILE");
    EXPECT_EQ(save.values[0].value.kind, Value::kString);

    EXPECT_EQ(load.effect, "LoadAnim");
    // Holds one row per value of the load definition. Order matters, since rows are matched by
    // position.
    struct Expected {
        const char* keyword;
        Value::Kind kind;
        int32_t item;
    };
    // STARTF and ENDF are the two values tied to dialog items, 23 and 25; the others have item 0.
    // RESET, STATIC and MATCH are states, a kind of their own beside integers.
    const Expected expected[] = {
        {"ANIMATION_FILE", Value::kString, 0}, {"RESET", Value::kState, 0}, {"STATIC", Value::kState, 0},
        {"MATCH", Value::kState, 0},           {"NB_CHAR", Value::kInt, 0}, {"STARTF", Value::kInt, 23},
        {"ENDF", Value::kInt, 25},
    };
    // Fatal on purpose: with a shorter list the loop below would read past its end.
    ASSERT_EQ(load.values.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(load.values[i].keyword, expected[i].keyword);
        EXPECT_EQ(load.values[i].value.kind, expected[i].kind) << expected[i].keyword;
        EXPECT_EQ(load.values[i].item, expected[i].item) << expected[i].keyword;
    }
}

// Uses the same row type as the bad scenes. Apart from the entry about the library itself, each
// text names a library and an effect, so the fault under test is the one left to report. A default
// is checked against its own kind: the string 1 is refused for an int.
constexpr BadScene kBadDefinitions[] = {
    {"no library", "{\"effect\": \"X\"}", "library: missing"},
    {"unknown kind", "{\"library\": \"L\", \"effect\": \"X\", \"values\": [{\"keyword\": \"K\", \"kind\": \"short\"}]}",
     "values[0].kind: unknown kind 'short'"},
    {"default of another kind",
     "{\"library\": \"L\", \"effect\": \"X\", \"values\": [{\"keyword\": \"K\", \"kind\": \"int\", \"default\": \"1\"}]}",
     "values[0].default: expected an integer, found string"},
    {"keyword twice",
     "{\"library\": \"L\", \"effect\": \"X\", \"values\": [{\"keyword\": \"K\", \"kind\": \"int\"}, "
     "{\"keyword\": \"K\", \"kind\": \"float\"}]}",
     "values[1].keyword: 'K' is defined twice"},
    {"popup export not text", "{\"library\": \"L\", \"effect\": \"X\", \"popups\": {\"P\": 1}}",
     "popups.P: expected a string"},
};

TEST_F(SceneJsonTest, BadDefinitionsAreRefusedWithTheFileAndWhatIsWrong)
{
    for (const BadScene& c : kBadDefinitions) {
        SCOPED_TRACE(c.label);
        std::string path = scratchPath("effect.json");
        writeText(path, c.text);
        // A fresh definition for each case, so nothing read before one refusal carries into the
        // next. No scene is involved, hence no reset as in the scene loop.
        zrsim::EffectDefinition d;
        std::string error;
        EXPECT_FALSE(zrsim::loadEffectDefinition(path, &d, &error));
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
