// The save effect as the user runs it: the file it writes for a selection, the path it chooses,
// what it refuses, and that no host or allocation failure leaks or loses a status.
#include "anim_test_support.h"
#include "host_fixture.h"
#include "sim.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using animtest::platformFile;
using animtest::readBytes;
using animtest::runSave;
using animtest::select;
using zrsim::Element;

// Drives the save effect against a simulated host and compares the bytes of the written file, the
// status lines and the returned status. A test builds a scene, selects elements and calls runSave,
// while tests that need init or cleanup by themselves call apply and then runEntry on the context
// it returns. Loops over cases call zrsim::reset before each one, so element references must be
// fetched again, whereas the files in dir stay readable after a reset. The last tests fail host
// calls or allocations one after another on the scene from buildSweepScene, and check which status
// comes back.
class SaveAnimTest : public HostTest {
protected:
    animtest::TempDir dir;
};

// A model with one animated channel and two changed static values. It hangs under a null so that
// its values are read in its own space, where they are exactly the ones set.
Element& addBox(zrsim::Scene& scene)
{
    Element& box = zrsim::addModel(scene, "box", 0, &zrsim::addModel(scene, "root"));
    Element& curve = zrsim::curveOf(scene, box, kFcurveTranslationX);
    zrsim::Key& first = zrsim::addKey(scene, curve, 0.5f, 1.0f);
    // Only the first key gets slopes and a slope type, so the expected file shows both a filled
    // row and one whose fields stay at zero.
    first.interpolation = 2;
    first.inSlope = 0.25f;
    first.outSlope = -0.5f;
    first.slopeType = 1;
    zrsim::Key& second = zrsim::addKey(scene, curve, 1.0f, 2.5f);
    second.interpolation = 1;
    // These two channels have no curve. They appear in the file as value lines, scaly 2.000000 and
    // etrnz -1.250000, between channels that keep their defaults.
    zrsim::setStatic(box, kFcurveScalingY, 2.0f);
    zrsim::setStatic(box, kFcurveTranslationZ, -1.25f);
    return box;
}

TEST_F(SaveAnimTest, WritesEveryChannelOfAModelByteForByte)
{
    select(scene(), addBox(scene()));
    std::string file = dir.path("box.ZR_ani");
    ASSERT_EQ(runSave(file), 0) << zrtest::statusDump();

    // A channel without a curve is one tab-separated line ending in its value. A channel with a
    // curve has its counts separated by blanks, then a header whose fifth number is the key count,
    // then one row per key: time, value, interpolation, in slope, out slope, slope type and a
    // final 0. The first key thus reads 0.5, 1.0, 2, 0.25, -0.5, 1, 0. The 8 after box in the
    // table at the top is not the block count, which is the 9 in the marker below the name.
    const std::string expected =
        "ZR_SaveLoadAnimation Version 1.00\n"
        "\n"
        "\n"
        "\tNB_OF_ELEM \t1\n"
        "\tbox \t8\n"
        "\n"
        "\n"
        "box\n"
        "@9@\n"
        "scalx\nNB_OF_KEY \t0\t0\t1.000000\n\n"
        "scaly\nNB_OF_KEY \t0\t0\t2.000000\n\n"
        "scalz\nNB_OF_KEY \t0\t0\t1.000000\n\n"
        "rotx\nNB_OF_KEY \t0\t0\t0.000000\n\n"
        "roty\nNB_OF_KEY \t0\t0\t0.000000\n\n"
        "rotz\nNB_OF_KEY \t0\t0\t0.000000\n\n"
        "etrnx\nNB_OF_KEY \t2   0\n"
        "139   1   0   0   2   1   0   \n"
        "0.5000000000   1.0000000000   2   0.2500000000   -0.5000000000   1   0   \n"
        "1.0000000000   2.5000000000   1   0.0000000000   0.0000000000   0   0   \n"
        "\n"
        "etrny\nNB_OF_KEY \t0\t0\t0.000000\n\n"
        "etrnz\nNB_OF_KEY \t0\t0\t-1.250000\n\n"
        "\n";
    // The whole file is compared, so a changed blank, tab or empty line fails here even where the
    // numbers are right.
    EXPECT_EQ(readBytes(file), platformFile(expected));
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_Load/SaveAnimation, Module: Motion, Version: 2.00", 1));
    EXPECT_TRUE(zrtest::statusShown("1 valid elements selected", 1));
    EXPECT_TRUE(zrtest::statusShown("Saving Animation...", 1));
    EXPECT_TRUE(zrtest::statusShown("Writing file: " + file, 1));
    EXPECT_TRUE(zrtest::statusShown("Animation saved", 1));
}

TEST_F(SaveAnimTest, CountFieldIsEightyBytesWhateverTheCount)
{
    // Two elements of different block counts: each field starts right after its name line.
    Element& camera = zrsim::addCamera(scene(), "cam");
    Element& spot = zrsim::addLight(scene(), "spot", 2);
    select(scene(), camera);
    select(scene(), spot);
    std::string file = dir.path("field.ZR_ani");
    ASSERT_EQ(runSave(file), 0) << zrtest::statusDump();
    std::string bytes = readBytes(file);
    for (const char* name : {"cam", "spot"}) {
        // The line feed on both sides keeps the search off the table at the top, where the name
        // follows a tab and is followed by a number. Only the name line that opens the element's
        // block can match.
        std::string nameLine = platformFile(std::string("\n") + name + "\n");
        size_t at = bytes.find(nameLine);
        ASSERT_NE(at, std::string::npos) << name;
        std::string field = bytes.substr(at + nameLine.size(), 80);
        // The 80 bytes cut from the file must equal platformFile("@6@"), so the marker stands for
        // the whole padded field and not just for its digit.
        EXPECT_EQ(field, platformFile("@6@")) << name;
        // A line end must follow directly after the 80 bytes. Its length is taken from
        // platformFile so that the check does not assume a one-byte line end.
        EXPECT_EQ(bytes.substr(at + nameLine.size() + 80, platformFile("\n").size()), platformFile("\n")) << name;
    }
}

// One kind of element with the count and a channel expected in its block. The lightType is used
// only when the element is a light.
struct BlockCountCase {
    const char* what;
    int32_t chapter;
    int32_t lightType;
    const char* countField;
    const char* lastChannel;
};

// The counts are channels in groups of three: scaling, rotation and translation make 9 for a
// model, position and interest make 6 for a camera or a spot light, and position alone makes 3 for
// a point light.
constexpr BlockCountCase kBlockCountCases[] = {
    {"model", kChapterModel, 0, "@9@", "etrnz"},
    {"camera", kChapterCamera, 0, "@6@", "cmietz"},
    {"point light", kChapterLight, 0, "@3@", "lgetnz"},
    {"spot light", kChapterLight, 2, "@6@", "lgietz"},
};

TEST_F(SaveAnimTest, WritesTheChannelsOfEachKind)
{
    for (const BlockCountCase& c : kBlockCountCases) {
        SCOPED_TRACE(c.what);
        // Starts from an empty scene and selection. Otherwise the element of the case before would
        // still be selected and its block would also be in this file.
        zrsim::reset();
        // A chapter that is neither model nor camera falls through to a light, so a case for a
        // further kind needs its own branch here.
        Element& e = c.chapter == kChapterModel ? zrsim::addModel(scene(), "e")
                     : c.chapter == kChapterCamera ? zrsim::addCamera(scene(), "e")
                                                   : zrsim::addLight(scene(), "e", c.lightType);
        select(scene(), e);
        std::string file = dir.path(std::string(c.what) + ".ZR_ani");
        ASSERT_EQ(runSave(file), 0) << zrtest::statusDump();
        std::string bytes = readBytes(file);
        EXPECT_NE(bytes.find(platformFile(std::string("e\n") + c.countField + "\n")), std::string::npos);
        // The pattern stops before the value, so this checks that the channel is written as one
        // without a curve and leaves its number open.
        EXPECT_NE(bytes.find(platformFile(std::string(c.lastChannel) + "\nNB_OF_KEY \t0\t0\t")), std::string::npos);
    }
}

TEST_F(SaveAnimTest, CurveWithoutKeysIsACountLineAlone)
{
    Element& box = zrsim::addModel(scene(), "box");
    // curveOf alone creates the curve and adds no key, which is a different case from a channel
    // that has no curve at all.
    zrsim::curveOf(scene(), box, kFcurveRotationX);
    select(scene(), box);
    std::string file = dir.path("empty.ZR_ani");
    ASSERT_EQ(runSave(file), 0) << zrtest::statusDump();
    // The counts are separated by blanks, as for a channel with keys, but no header, value or
    // empty line follows and roty comes on the very next line. A channel without a curve would
    // have tabs, its value and an empty line instead.
    EXPECT_NE(readBytes(file).find(platformFile("rotx\nNB_OF_KEY \t0   0\nroty\n")), std::string::npos);
}

TEST_F(SaveAnimTest, ActivationCurvesFollowTheirCurveAtEveryDepth)
{
    Element& box = zrsim::addModel(scene(), "box");
    Element& curve = zrsim::curveOf(scene(), box, kFcurveRotationZ);
    zrsim::addKey(scene(), curve, 0.25f, 10.0f);
    Element& activation = zrsim::addActivationCurve(scene(), curve);
    zrsim::addKey(scene(), activation, 0.0f, 1.0f);
    zrsim::addKey(scene(), activation, 2.0f, 0.0f);
    // This curve hangs under the activation curve and not under the rotation curve, so the writer
    // has to go down two levels to find it.
    Element& deeper = zrsim::addActivationCurve(scene(), activation);
    zrsim::addKey(scene(), deeper, 1.0f, 1.0f);
    select(scene(), box);
    std::string file = dir.path("activation.ZR_ani");
    ASSERT_EQ(runSave(file), 0) << zrtest::statusDump();
    // The count line holds the keys of the channel's own curve and then the number of activation
    // curves below it, here 1 and 2. Each curve follows with its own header and keys, outermost
    // first. The last header number is 1 while another activation curve comes below and 0 at the
    // deepest, and activation headers start with -1. Only one empty line closes the whole group.
    const std::string block =
        "rotz\nNB_OF_KEY \t1   2\n"
        "6   1   0   0   1   1   1   \n"
        "0.2500000000   10.0000000000   1   0.0000000000   0.0000000000   0   0   \n"
        "-1   1   0   0   2   1   1   \n"
        "0.0000000000   1.0000000000   1   0.0000000000   0.0000000000   0   0   \n"
        "2.0000000000   0.0000000000   1   0.0000000000   0.0000000000   0   0   \n"
        "-1   1   0   0   1   1   0   \n"
        "1.0000000000   1.0000000000   1   0.0000000000   0.0000000000   0   0   \n"
        "\n"
        "etrnx\n";
    EXPECT_NE(readBytes(file).find(platformFile(block)), std::string::npos) << readBytes(file);
}

TEST_F(SaveAnimTest, KeepsEachCameraOnceAndEachModelAsOftenAsSelected)
{
    Element& camera = zrsim::addCamera(scene(), "cam");
    Element& box = zrsim::addModel(scene(), "box");
    zrsim::addMaterial(scene(), "paint");
    // The two selections of each element are interleaved, so a check against just the previous
    // entry would not notice the repeated camera.
    select(scene(), camera);
    select(scene(), box);
    select(scene(), camera);
    select(scene(), box);
    std::string file = dir.path("twice.ZR_ani");
    ASSERT_EQ(runSave(file), 0) << zrtest::statusDump();
    std::string bytes = readBytes(file);
    // Four selections leave three entries in the order in which they were first kept: cam, box,
    // box. The empty line at the end of the pattern shows that no fourth entry follows.
    EXPECT_NE(bytes.find(platformFile("\tNB_OF_ELEM \t3\n\tcam \t2\n\tbox \t8\n\tbox \t8\n\n")), std::string::npos);
    EXPECT_TRUE(zrtest::statusShown("3 valid elements selected", 1));
}

TEST_F(SaveAnimTest, RefusesASelectionWithoutCamerasLightsOrModels)
{
    struct Case {
        const char* what;
        bool material;
        int32_t level;
    };
    // Both cases return 95, but the message comes at level 2 when nothing is selected and at level
    // 3 when something is selected that cannot be saved.
    for (const Case& c : {Case{"nothing selected", false, 2}, Case{"only a material", true, 3}}) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        // The material is added in both cases, so the first one also shows that an element that is
        // merely in the scene does not count as selected.
        Element& paint = zrsim::addMaterial(scene(), "paint");
        if (c.material) select(scene(), paint);
        std::string file = dir.path("none.ZR_ani");
        EXPECT_EQ(runSave(file), 95);
        EXPECT_TRUE(zrtest::statusShown("No elements selected", c.level)) << zrtest::statusDump();
        // The refusal has to come before the file is opened, or an empty file would be left
        // behind.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST_F(SaveAnimTest, PlacesTheFileByItsName)
{
    const std::string database = dir.path("db");
    std::filesystem::create_directories(database + "/ANIMATION");
    // Creates a directory whose own name contains the extension, and with it the shots directory
    // that the other path cases write into.
    std::filesystem::create_directories(dir.path("shots/b.ZR_ani"));

    struct PathCase {
        std::string given;
        std::string expected;
    };
    // A name without a slash goes into the ANIMATION directory of the database, and one with a
    // slash stays where it points. The extension is added only if it occurs nowhere in the given
    // text: a.ZR_ani.bak and b.ZR_ani/c already contain it, so neither gets a second one.
    const PathCase cases[] = {
        {"walk", database + "/ANIMATION/walk.ZR_ani"},
        {"run.ZR_ani", database + "/ANIMATION/run.ZR_ani"},
        {dir.path("shots/jump"), dir.path("shots/jump.ZR_ani")},
        {dir.path("shots/a.ZR_ani.bak"), dir.path("shots/a.ZR_ani.bak")},
        {dir.path("shots/b.ZR_ani/c"), dir.path("shots/b.ZR_ani/c")},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.given);
        zrsim::reset();
        // The database is registered after the reset and before the save, since the bare names are
        // resolved through it.
        zrsim::registerDatabase("db", database);
        select(scene(), zrsim::addModel(scene(), "box"));
        ASSERT_EQ(runSave(c.given), 0) << zrtest::statusDump();
        EXPECT_TRUE(std::filesystem::exists(c.expected));
        EXPECT_TRUE(zrtest::statusShown("Writing file: " + c.expected, 1)) << zrtest::statusDump();
    }
}

TEST_F(SaveAnimTest, RelativePathWithASlashIsTakenAsGiven)
{
    std::filesystem::create_directories(dir.path("shots"));
    // The working directory belongs to the whole process, so it is put back before the first
    // check. The status is kept in st because an ASSERT around runSave would leave the function on
    // failure and skip the restore.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.root);
    select(scene(), zrsim::addModel(scene(), "box"));
    HostStatus st = runSave("shots/walk");
    std::filesystem::current_path(previous);
    EXPECT_EQ(st, 0) << zrtest::statusDump();
    EXPECT_TRUE(std::filesystem::exists(dir.path("shots/walk.ZR_ani")));
    // The message shows the relative path with its extension added, not an absolute form of it.
    EXPECT_TRUE(zrtest::statusShown("Writing file: shots/walk.ZR_ani", 1));
}

TEST_F(SaveAnimTest, RefusesNamesThatDoNotMakeAPath)
{
    // An empty databasePath means that the case registers no database.
    struct RefusalCase {
        const char* what;
        std::string given;
        std::string databasePath;
        const char* message;
    };
    const std::string longDirectory = "/" + std::string(1000, 'd');
    // The lengths reach the limit in different steps. The third name is sized from the length of
    // the temporary directory so that the path comes to about 1020 characters on any machine: it
    // is accepted by itself and fails once the seven characters of the extension are added. In the
    // fourth case the 40-character name is short, but the 1001 characters of the database path,
    // /ANIMATION/ and the extension bring it to 1059.
    const RefusalCase cases[] = {
        {"empty name", "", "", "No animation file name given"},
        {"name beyond the buffer", dir.path(std::string(1100, 'n')), "", "Animation file name too long"},
        {"no room for the extension", dir.path(std::string(1020 - dir.root.size(), 'n')), "",
         "Animation file name too long"},
        {"database path makes it too long", std::string(40, 'w'), longDirectory, "Animation file name too long"},
        {"database path beyond the buffer", "walk", "/" + std::string(1500, 'd'), "Animation file name too long"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        if (!c.databasePath.empty()) zrsim::registerDatabase("db", c.databasePath);
        select(scene(), zrsim::addModel(scene(), "box"));
        EXPECT_EQ(runSave(c.given), 95);
        // The long database directories do not exist on disk, so this message also shows that the
        // length is checked before an attempt to open the file.
        EXPECT_TRUE(zrtest::statusShown(c.message, 3)) << zrtest::statusDump();
        EXPECT_FALSE(zrtest::statusShown("Animation saved"));
    }
}

TEST_F(SaveAnimTest, FileThatCannotBeCreatedIsReported)
{
    select(scene(), zrsim::addModel(scene(), "box"));
    // The directory named missing is never created, so the path is well formed and only opening
    // the file fails.
    std::string file = dir.path("missing/box.ZR_ani");
    EXPECT_EQ(runSave(file), 95);
    EXPECT_TRUE(zrtest::statusShown("Can not open file " + file, 3)) << zrtest::statusDump();
    EXPECT_FALSE(zrtest::statusShown("Animation saved"));
}

TEST_F(SaveAnimTest, AFailedGetterWritesZerosNotGarbage)
{
    Element& box = zrsim::addModel(scene(), "box");
    // The value 3 differs from both the 0 expected after the failure and the default 1, so a value
    // read in spite of the failure would be noticed.
    zrsim::setStatic(box, kFcurveScalingX, 3.0f);
    select(scene(), box);
    // Only the first call fails. The getter runs once per channel, so scalx becomes 0 while scaly,
    // read by the second call, has its real value 1, and the save still returns 0.
    zrsim::failCall("SAA_modelGetScaling", 1, 41);
    std::string file = dir.path("zeros.ZR_ani");
    ASSERT_EQ(runSave(file), 0) << zrtest::statusDump();
    std::string bytes = readBytes(file);
    EXPECT_NE(bytes.find(platformFile("scalx\nNB_OF_KEY \t0\t0\t0.000000\n")), std::string::npos);
    EXPECT_NE(bytes.find(platformFile("scaly\nNB_OF_KEY \t0\t0\t1.000000\n")), std::string::npos);
}

TEST_F(SaveAnimTest, AHostFailureStopsTheFileAndKeepsWhatWasWritten)
{
    Element& box = zrsim::addModel(scene(), "box");
    Element& light = zrsim::addLight(scene(), "lamp", 2);
    select(scene(), box);
    select(scene(), light);
    // The type is asked for when the light's block begins, after the model has been written. The
    // failure therefore comes in the middle of the file.
    zrsim::failCall("SAA_lightGetType", 1, 41);
    std::string file = dir.path("partial.ZR_ani");
    // The host's own status 41 comes back unchanged and is not turned into 95.
    EXPECT_EQ(runSave(file), 41);
    EXPECT_FALSE(zrtest::statusShown("Animation saved"));
    std::string bytes = readBytes(file);
    // The last model channel and the name line of the light are both there, which places the
    // failure after that name and shows that the partial file is neither removed nor emptied.
    EXPECT_NE(bytes.find(platformFile("etrnz\nNB_OF_KEY \t0\t0\t0.000000\n\n\nlamp\n")), std::string::npos);
}

TEST_F(SaveAnimTest, RunningInitAgainWritesTheSameFile)
{
    select(scene(), addBox(scene()));
    std::string file = dir.path("again.ZR_ani");
    zrsim::ApplyOptions options;
    options.values["ANIMATION_FILE"] = zrsim::Value::ofString(file);
    // Starts at a value that is not success, so the check below passes only if apply has stored a
    // status.
    HostStatus st = -1;
    zrsim::Context& context = zrsim::apply(animtest::saveEffect(), options, &st);
    ASSERT_EQ(st, 0);
    // init is run directly instead of through the dialog, so the context and its record are still
    // there for the second run. Cleanup comes once, at the end.
    ASSERT_EQ(zrsim::runEntry(context, "init"), 0);
    // Read before the second run, which writes to the same path.
    std::string first = readBytes(file);
    ASSERT_EQ(zrsim::runEntry(context, "init"), 0);
    EXPECT_EQ(readBytes(file), first);
    EXPECT_EQ(zrsim::runEntry(context, "cleanup"), 0);
}

// A static channel as the writer reads it: the curve lookup, the element's own root deciding the
// space, then the getter of the channel's triple.
void expectStaticChannelCalls(std::vector<std::string>& expected, const char* getter)
{
    // Six calls for one channel. The two chapter requests belong to the comparison of the element
    // with its root.
    for (const char* call : {"SAA_fcurveGet", "SAA_elementIsValid", "SAA_modelGetRoot", "SAA_elementGetChapter",
                             "SAA_elementGetChapter", getter})
        expected.push_back(call);
}

// The failure sweeps fail the nth call, so the order of the calls is part of what each entry point
// promises: every status comes back from the step it belongs to.
TEST_F(SaveAnimTest, HostCallsFollowTheStepsInOrder)
{
    const std::string database = dir.path("db");
    std::filesystem::create_directories(database + "/ANIMATION");
    // The bare name given below needs a current database, which brings the three database calls
    // into the expected list.
    zrsim::registerDatabase("db", database);
    select(scene(), zrsim::addModel(scene(), "box"));
    select(scene(), zrsim::addLight(scene(), "spot", 2));
    // Switched on after the scene is built, so the log begins with the first call made by apply.
    zrsim::setCallLogEnabled(true);

    zrsim::ApplyOptions options;
    options.values["ANIMATION_FILE"] = zrsim::Value::ofString("walk");
    HostStatus st = -1;
    zrsim::Context& context = zrsim::apply(animtest::saveEffect(), options, &st);
    ASSERT_EQ(st, 0) << zrtest::statusDump();
    // Applying the effect only captures the selection, with one chapter request for each of the
    // two elements. The file name is not read until init.
    const std::vector<std::string> setup = {
        "SAA_statusBarSet Name: ZR_Load/SaveAnimation, Module: Motion, Version: 2.00",
        "SAA_errorSetFilter",
        "SAA_sceneInitInternal",
        "SAA_customContextSetInstanceData",
        "SAA_sceneGetCurrent",
        "SAA_selectlistGetNbElements",
        "SAA_selectlistGetElements",
        "SAA_elementGetChapter",
        "SAA_elementGetChapter",
        "SAA_statusBarSet 2 valid elements selected",
    };
    EXPECT_EQ(animtest::loggedCalls(), setup);

    // Remembers where the log ends, so that the next comparison covers the calls of init alone.
    size_t from = zrsim::callLog().size();
    ASSERT_EQ(zrsim::runEntry(context, "init"), 0) << zrtest::statusDump();
    // Both names are fetched before the first channel is read, because the table of elements
    // stands at the top of the file. They are not requested again for the blocks.
    std::vector<std::string> init = {
        "SAA_errorSetFilter",
        "SAA_statusBarSet Saving Animation...",
        "SAA_customContextGetInstanceData",
        "SAA_customContextGetCustomValueList",
        "SAA_cusvalGetStringLength ANIMATION_FILE",
        "SAA_cusvalGetStringValue ANIMATION_FILE",
        "SAA_databaseGetCurrent",
        "SAA_databaseGetPathLength",
        "SAA_databaseGetPath",
        "SAA_statusBarSet Writing file: " + database + "/ANIMATION/walk.ZR_ani",
        "SAA_elementGetNameLength",
        "SAA_elementGetName",
        "SAA_elementGetNameLength",
        "SAA_elementGetName",
    };
    // Nine channels with six calls each give 54 calls for the model. The getter is asked again for
    // each axis, although the three axes share one triple.
    for (const char* getter : {"SAA_modelGetScaling", "SAA_modelGetRotation", "SAA_modelGetTranslation"})
        for (int i = 0; i < 3; ++i) expectStaticChannelCalls(init, getter);
    // Asked once, ahead of the light's channels, since the type decides whether the interest
    // triple follows the position.
    init.push_back("SAA_lightGetType");
    for (const char* getter : {"SAA_lightGetPosition", "SAA_spotLightGetInterest"})
        for (int i = 0; i < 3; ++i) expectStaticChannelCalls(init, getter);
    init.push_back("SAA_statusBarSet Animation saved");
    EXPECT_EQ(animtest::loggedCalls(from), init);

    from = zrsim::callLog().size();
    EXPECT_EQ(zrsim::runEntry(context, "cleanup"), 0);
    EXPECT_EQ(animtest::loggedCalls(from),
              (std::vector<std::string>{"SAA_errorSetFilter", "SAA_customContextGetInstanceData"}));
}

// The definition the host reads from the effect's file drives the effect as the one built here.
TEST_F(SaveAnimTest, EffectFileDefinesTheSaveEffect)
{
    const zrsim::EffectDefinition fromFile = animtest::saveEffectFromFile();
    EXPECT_EQ(fromFile.effect, "SaveAnim");
    EXPECT_EQ(fromFile.module, "Motion");
    // An ASSERT, because the lines below index the first value and must not run on an empty list.
    ASSERT_EQ(fromFile.values.size(), 1u);
    EXPECT_EQ(fromFile.values[0].keyword, "ANIMATION_FILE");
    EXPECT_EQ(fromFile.values[0].value.kind, zrsim::Value::kString);

    select(scene(), addBox(scene()));
    const std::string built = dir.path("built.ZR_ani");
    const std::string read = dir.path("read.ZR_ani");
    ASSERT_EQ(runSave(built), 0) << zrtest::statusDump();
    ASSERT_EQ(runSave(read, fromFile), 0) << zrtest::statusDump();
    // The two saves differ only in the path and the definition used, so equal bytes also mean that
    // the file does not contain its own path.
    EXPECT_EQ(readBytes(read), readBytes(built));

    // Its default, a bare name, goes to the current database's animation directory.
    zrsim::reset();
    const std::string database = dir.path("db");
    std::filesystem::create_directories(database + "/ANIMATION");
    zrsim::registerDatabase("db", database);
    select(scene(), addBox(scene()));
    HostStatus st = -1;
    // No values are passed, so the file name comes from the default in the definition.
    zrsim::Context& context = zrsim::apply(fromFile, {}, &st);
    ASSERT_EQ(st, 0) << zrtest::statusDump();
    ASSERT_EQ(zrsim::closeDialog(context, true), 0) << zrtest::statusDump();
    // The file saved before the reset still serves as the reference, because the same box was
    // built again in the new scene.
    EXPECT_EQ(readBytes(database + "/ANIMATION/walk.ZR_ani"), readBytes(built));
}

// Calls whose failure the effect passes over by design, and the one it turns into its own 95.
zrtest::SweepExpect saveSweepExpect()
{
    // A call not listed here must return the injected status. The listed getters lead to zeros in
    // the file instead of an error.
    zrtest::SweepExpect injected = zrtest::expectInjected({
        zrtest::ignoredCall("SAA_elementIsValid"),
        zrtest::ignoredCall("SAA_fcurveGetActive"),
        zrtest::ignoredCall("SAA_fcurveGetActivation"),
        zrtest::ignoredCall("SAA_modelGetScaling"),
        zrtest::ignoredCall("SAA_modelGetRotation"),
        zrtest::ignoredCall("SAA_modelGetTranslation"),
        zrtest::ignoredCall("SAA_cameraGetPosition"),
        zrtest::ignoredCall("SAA_cameraGetInterest"),
        zrtest::ignoredCall("SAA_lightGetPosition"),
        zrtest::ignoredCall("SAA_spotLightGetInterest"),
        zrtest::failsWith("SAA_customContextSetInstanceData", 95),
    });
    // Past the three selected elements, chapters are asked by the element comparison, which reads
    // a failure as "not the same element".
    return [injected](const zrtest::SweepRun& run) {
        // The limit of 3 is the number of elements selected by buildSweepScene and must change
        // with it. Later chapter requests are left unchecked.
        if (run.call == "SAA_elementGetChapter" && run.occurrence > 3) return;
        injected(run);
    };
}

void buildSweepScene()
{
    zrsim::Scene& s = zrsim::currentScene();
    Element& box = addBox(s);
    // findCurve returns a pointer, and dereferencing it here relies on addBox having created the X
    // translation curve.
    Element& activation = zrsim::addActivationCurve(s, *zrsim::findCurve(s, box, kFcurveTranslationX));
    zrsim::addKey(s, activation, 0.0f, 1.0f);
    // The selection brings together a keyed curve with an activation curve, static channels, a
    // camera and a spot light, so the sweeps pass through each group of getters.
    select(s, box);
    select(s, zrsim::addCamera(s, "cam"));
    select(s, zrsim::addLight(s, "spot", 2));
}

TEST_F(SaveAnimTest, EveryHostFailureComesBackWithoutLeaks)
{
    const std::string file = dir.path("sweep.ZR_ani");
    zrsim::Context* context = nullptr;
    // Cleanup runs outside the sweep (with faults cleared) since a record the host will not hand
    // back cannot be released by anyone.
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(
        buildSweepScene,
        [&] {
            zrsim::ApplyOptions options;
            options.values["ANIMATION_FILE"] = zrsim::Value::ofString(file);
            HostStatus st = 0;
            context = &zrsim::apply(animtest::saveEffect(), options, &st);
            // If apply failed there is nothing to run, and its status is the result of the sweep
            // step.
            if (st != 0) return st;
            // Runs init alone. Closing the dialog would bring cleanup, and with it the fetch of
            // the record, into the sweep.
            return zrsim::runEntry(*context, "init");
        },
        saveSweepExpect());
    EXPECT_EQ(counts.status, 0);
    // A lower bound that fails if the sweep ends early and so tests hardly any call.
    EXPECT_GT(counts.calls, 100u);
}

TEST_F(SaveAnimTest, EveryAllocationFailureIsReportedWithoutLeaks)
{
    const std::string file = dir.path("sweep.ZR_ani");
    zrtest::SweepCounts counts = zrtest::sweepAllocations(
        buildSweepScene,
        [&] {
            zrsim::ApplyOptions options;
            options.values["ANIMATION_FILE"] = zrsim::Value::ofString(file);
            HostStatus st = 0;
            zrsim::Context& context = zrsim::apply(animtest::saveEffect(), options, &st);
            if (st != 0) return st;
            // Closing the dialog can be used here, since only allocations fail and the host still
            // hands the record back to cleanup.
            return zrsim::closeDialog(context, true);
        },
        [](const zrtest::SweepRun& run) {
            // A capture's key-handle array reports its own status.
            EXPECT_TRUE(run.status == 95 || run.status == 70) << run.status;
        });
    EXPECT_EQ(counts.status, 0);
    EXPECT_GT(counts.allocations, 5u);
}

TEST_F(SaveAnimTest, CleanupWithAFailedFilterStillReleasesTheRecord)
{
    select(scene(), zrsim::addModel(scene(), "box"));
    zrsim::ApplyOptions options;
    options.values["ANIMATION_FILE"] = zrsim::Value::ofString(dir.path("x.ZR_ani"));
    HostStatus st = -1;
    zrsim::Context& context = zrsim::apply(animtest::saveEffect(), options, &st);
    ASSERT_EQ(st, 0);
    // Armed after apply, whose own call to the same function would otherwise take the failure.
    zrsim::failCall("SAA_errorSetFilter", 1, 41);
    EXPECT_EQ(zrsim::runEntry(context, "cleanup"), 0);
    // init never ran, so the record made by apply is what cleanup has to free even though its
    // first host call failed.
    EXPECT_EQ(zrsim::liveBlocks(), 0);
}

}  // namespace
