// The load effect as the user runs it: the channel list, the name matching, the frame window, the
// files it accepts and refuses with their messages, and that no failure leaks or loses a status.
#include "anim_test_support.h"
#include "host_fixture.h"
#include "sim.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using animtest::animText;
using animtest::BlockText;
using animtest::curveChannel;
using animtest::keyLine;
using animtest::LoadRun;
using animtest::runLoad;
using animtest::select;
using animtest::staticChannel;
using animtest::writeAnimText;
using zrsim::Element;

// Gives each test a scratch directory for its animation file beside the simulated host. A test
// builds a scene, writes a file through fileRun, adjusts the run's settings and then checks the
// scene and the status line.
class LoadAnimTest : public HostTest {
protected:
    // Writes the text to one fixed file name, so a later case in a loop replaces the file of the
    // one before. Settings other than the file keep the defaults of LoadRun until the test changes
    // them.
    LoadRun fileRun(const std::string& text)
    {
        LoadRun run;
        run.file = dir.path("in.ZR_ani");
        writeAnimText(run.file, text);
        return run;
    }

    animtest::TempDir dir;
};

// A one-model file whose block holds the given channels.
std::string boxFile(const std::vector<std::string>& channels, const std::string& name = "box")
{
    // The name goes into both the element table and the block, since the loader refuses a block
    // whose name differs from its table entry.
    return animText({{name, kChapterModel}}, {BlockText{name, channels}});
}

std::vector<std::string> listEntries(zrsim::Context& context)
{
    // The dialog must still be open, as the lists are read from it.
    return zrsim::openDialog(context)->lists[animtest::kChannelList].entries;
}

struct OfferCase {
    const char* what;
    std::vector<int32_t> kinds;     // chapters in selection order
    // A model brings 9 channels, a camera or a light 6 each, so a model with a camera gives 9 + 6
    // = 15.
    size_t offered;
    const char* first;
    const char* last;
};

TEST_F(LoadAnimTest, ChannelListOffersTheFirstTwoKindsMet)
{
    // The third kind in the first row adds nothing: the list ends with the camera's cmietz, not
    // with a light channel. A repeated kind counts once, so camera, camera, light still reaches
    // the light and gives 6 + 6 = 12.
    const OfferCase cases[] = {
        {"model, camera, light", {kChapterModel, kChapterCamera, kChapterLight}, 15, "scalx", "cmietz"},
        {"light, model", {kChapterLight, kChapterModel}, 15, "lgetnx", "etrnz"},
        {"camera, camera, light", {kChapterCamera, kChapterCamera, kChapterLight}, 12, "cmetnx", "lgietz"},
        {"one light", {kChapterLight}, 6, "lgetnx", "lgietz"},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        int n = 0;
        // The names e0, e1 and so on are mere labels; the order of creation is also the order of
        // selection, which decides what the list offers.
        for (int32_t kind : c.kinds) {
            std::string name = "e" + std::to_string(n++);
            Element& e = kind == kChapterModel ? zrsim::addModel(scene(), name)
                         : kind == kChapterCamera ? zrsim::addCamera(scene(), name)
                                                  : zrsim::addLight(scene(), name);
            select(scene(), e);
        }
        // Starts at -1, so the check for 0 fails if the apply does not write a status.
        HostStatus st = -1;
        zrsim::Context& context = zrsim::apply(animtest::loadEffect(), {}, &st);
        ASSERT_EQ(st, 0) << zrtest::statusDump();
        std::vector<std::string> entries = listEntries(context);
        ASSERT_EQ(entries.size(), c.offered);
        EXPECT_EQ(entries.front(), c.first);
        EXPECT_EQ(entries.back(), c.last);
        const zrsim::TextList& list = zrsim::openDialog(context)->lists[animtest::kChannelList];
        EXPECT_EQ(list.mode, kListSelectSeveral);
        // The user starts with the whole list chosen and takes channels away.
        EXPECT_EQ(std::count(list.selected.begin(), list.selected.end(), true), static_cast<long>(c.offered));
        // The window starts as the scene's play range, here frames 1 to 100.
        EXPECT_EQ(context.values["STARTF"].i, 1);
        EXPECT_EQ(context.values["ENDF"].i, 100);
        // Closes the dialog without accepting it, as this test is about the list alone.
        zrsim::closeDialog(context, false);
    }
}

TEST_F(LoadAnimTest, NoChosenChannelReadsNothing)
{
    Element& box = zrsim::addModel(scene(), "box");
    select(scene(), box);
    LoadRun run = fileRun(boxFile({staticChannel("etrnx", "4.000000")}));
    // With chooseAll off and no index given, the choice is empty. That is no error: the run
    // returns 0 with a message, and the value of 4 in the file does not reach the box.
    run.chooseAll = false;
    EXPECT_EQ(runLoad(run), 0);
    EXPECT_TRUE(zrtest::statusShown("No function curves selected", 1)) << zrtest::statusDump();
    EXPECT_FALSE(zrtest::statusShown("Animation imported"));
    EXPECT_FLOAT_EQ(zrsim::staticValue(box, kFcurveTranslationX), 0.0f);
}

TEST_F(LoadAnimTest, LoadsOnlyTheChosenChannels)
{
    Element& box = zrsim::addModel(scene(), "box");
    select(scene(), box);
    // rotx has an activation block whose key count is 0, read past all the same.
    std::string rotx =
        "rotx\nNB_OF_KEY \t1   0\n4   1   0   0   1   1   1   \n" + keyLine("0.5000000000", "9.0000000000") +
        "-1   1   0   0   0   1   0   \n\n";
    LoadRun run = fileRun(boxFile({rotx, curveChannel("etrnx", kFcurveTranslationX, {keyLine("0.5", "2.0")}),
                                   staticChannel("etrny", "3.000000")}));
    run.chooseAll = false;
    // Indices into the nine model channels, which start with three scalings and three rotations.
    run.chosen = {6, 7};   // etrnx, etrny
    ASSERT_EQ(runLoad(run), 0) << zrtest::statusDump();
    // Rotation x is in the file but was not chosen, so it must leave no keys.
    EXPECT_TRUE(animtest::keysOf(scene(), box, kFcurveRotationX).empty());
    ASSERT_EQ(animtest::keysOf(scene(), box, kFcurveTranslationX).size(), 1u);
    EXPECT_FLOAT_EQ(zrsim::staticValue(box, kFcurveTranslationY), 3.0f);
    EXPECT_TRUE(zrtest::statusShown("Animation imported", 1));
}

struct MatchCase {
    const char* what;
    std::vector<std::string> fileNames;     // each file element's etrnx holds 1, 2, 3 ... in order
    std::vector<std::string> selected;
    // 0 compares whole names, 1 also accepts a common beginning of at least prefixMinimum
    // characters.
    int16_t match;
    int32_t prefixMinimum;
    std::vector<float> expected;            // etrnx of each selected element; 0 when unmatched
    const char* summary;
};

TEST_F(LoadAnimTest, MatchesFileElementsByNameOrPrefix)
{
    // In the prefix cases, cube1 and cube2 share four characters and match at a minimum of 4. The
    // name cube2 prefers cube2x, which contains it whole, over cube1, though cube1 comes first. A
    // name shorter than the minimum finds nothing, and a minimum of -3 lets even ball take cube1.
    // A file element is used up by its first taker: a3 and a4 take a1 and a2, which leaves none
    // for a5.
    const MatchCase cases[] = {
        {"equal names only", {"cube1", "cube2"}, {"cube2"}, 0, 7, {2}, "1 match(es) out of 1 elements selected"},
        {"name not in the file", {"cube1"}, {"sphere"}, 0, 0, {0}, "0 match(es) out of 1 elements selected"},
        {"prefix of four", {"cube1"}, {"cube2"}, 1, 4, {1}, "1 match(es) out of 1 elements selected"},
        {"whole name first", {"cube1", "cube2x"}, {"cube2"}, 1, 4, {2}, "1 match(es) out of 1 elements selected"},
        {"minimum above the name", {"cube2"}, {"cube"}, 1, 5, {0}, "0 match(es) out of 1 elements selected"},
        {"negative minimum", {"cube1"}, {"ball"}, 1, -3, {1}, "1 match(es) out of 1 elements selected"},
        {"earlier element served first", {"cube1"}, {"cube", "cube1"}, 1, 4, {1, 0},
         "1 match(es) out of 2 elements selected"},
        {"each file element once", {"a1", "a2"}, {"a3", "a4", "a5"}, 1, 1, {1, 2, 0},
         "2 match(es) out of 3 elements selected"},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        std::vector<std::pair<std::string, int32_t>> table;
        std::vector<BlockText> blocks;
        // Element i carries the value i + 1, so the value that arrives tells which file element
        // was matched, and 0 remains for no match.
        for (size_t i = 0; i < c.fileNames.size(); ++i) {
            table.push_back({c.fileNames[i], kChapterModel});
            blocks.push_back({c.fileNames[i], {staticChannel("etrnx", std::to_string(i + 1) + ".000000")}});
        }
        // Kept in selection order, which is also the order of the expected values.
        std::vector<Element*> selected;
        for (const std::string& name : c.selected) {
            selected.push_back(&zrsim::addModel(scene(), name));
            select(scene(), *selected.back());
        }
        LoadRun run = fileRun(animText(table, blocks));
        run.match = c.match;
        run.prefixMinimum = c.prefixMinimum;
        // Even a run without a match succeeds; the summary is what tells the user.
        ASSERT_EQ(runLoad(run), 0) << zrtest::statusDump();
        for (size_t i = 0; i < selected.size(); ++i)
            EXPECT_FLOAT_EQ(zrsim::staticValue(*selected[i], kFcurveTranslationX), c.expected[i]) << c.selected[i];
        EXPECT_TRUE(zrtest::statusShown(c.summary, 1)) << zrtest::statusDump();
    }
}

TEST_F(LoadAnimTest, WindowKeepsKeysOnItsEndFramesAndDropsTheRest)
{
    // At 24 frames a second: frames 10, 20 and 30, and a key a little before frame 10.
    Element& box = zrsim::addModel(scene(), "box");
    select(scene(), box);
    // Frame 10 is 10 / 24 = 0.41667 s and frame 20 is 0.83333 s. The texts 0.4166666567 and
    // 0.8333333135 are the nearest single-precision values of those times, so keys on both end
    // frames must survive the conversion. The key at 0.416 lies just before the window and the one
    // at 1.25, frame 30, after it.
    LoadRun run = fileRun(boxFile({curveChannel(
        "etrnx", kFcurveTranslationX,
        {keyLine("0.4160000000", "5.0"), keyLine("0.4166666567", "1.0"), keyLine("0.8333333135", "2.0"),
         keyLine("1.2500000000", "3.0")})}));
    run.startFrame = 10;
    run.endFrame = 20;
    ASSERT_EQ(runLoad(run), 0) << zrtest::statusDump();
    std::vector<zrsim::Key> keys = animtest::keysOf(scene(), box, kFcurveTranslationX);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_FLOAT_EQ(keys[0].value, 1.0f);
    EXPECT_FLOAT_EQ(keys[1].value, 2.0f);
}

TEST_F(LoadAnimTest, CurveWithEveryKeyOutsideTheWindowIsRecreatedEmpty)
{
    Element& box = zrsim::addModel(scene(), "box");
    // This key at 0.1 s lies inside the window of frames 1 to 10, yet it has to go as well: the
    // reset replaces the whole curve, not just the part the file covers.
    zrsim::addKey(scene(), zrsim::curveOf(scene(), box, kFcurveTranslationX), 0.1f, 7.0f);
    select(scene(), box);
    LoadRun run = fileRun(boxFile({curveChannel("etrnx", kFcurveTranslationX, {keyLine("3.0", "1.0")})}));
    run.startFrame = 1;
    run.endFrame = 10;
    ASSERT_EQ(runLoad(run), 0) << zrtest::statusDump();
    // The curve must exist again, which an empty key list alone would not show.
    ASSERT_NE(zrsim::findCurve(scene(), box, kFcurveTranslationX), nullptr);
    EXPECT_TRUE(animtest::keysOf(scene(), box, kFcurveTranslationX).empty());
}

TEST_F(LoadAnimTest, WithoutResetKeysMergeIntoTheExistingCurve)
{
    Element& box = zrsim::addModel(scene(), "box");
    Element& curve = zrsim::curveOf(scene(), box, kFcurveTranslationX);
    // The file has a key at the same time, 0.5 s, so its value must change from 9 to 1. The key at
    // 3 s has no counterpart and must stay.
    zrsim::addKey(scene(), curve, 0.5f, 9.0f);
    zrsim::addKey(scene(), curve, 3.0f, 8.0f);
    select(scene(), box);
    LoadRun run = fileRun(
        boxFile({curveChannel("etrnx", kFcurveTranslationX, {keyLine("0.5", "1.0"), keyLine("1.0", "2.0")})}));
    run.reset = 0;
    ASSERT_EQ(runLoad(run), 0) << zrtest::statusDump();
    std::vector<zrsim::Key> keys = animtest::keysOf(scene(), box, kFcurveTranslationX);
    // One key replaced, one added at 1 s and one kept; a duplicate at 0.5 s would make four.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_FLOAT_EQ(keys[0].value, 1.0f);
    EXPECT_FLOAT_EQ(keys[1].value, 2.0f);
    EXPECT_FLOAT_EQ(keys[2].value, 8.0f);
}

// Uses two static channels: rotation y, where a curve already exists, and translation x, where
// none does. The first shows what happens to an old curve, the second whether the value arrives.
TEST_F(LoadAnimTest, StaticChannelsFollowTheStaticAndResetSwitches)
{
    struct Case {
        const char* what;
        int16_t loadStatic;
        int16_t reset;
        bool curveKept;
        float value;
    };
    // An old curve disappears when static loading and reset are both on. With static off the
    // channels are ignored, so even the reset leaves the curve alone.
    const Case cases[] = {
        {"static off", 0, 1, true, 0.0f},
        {"static on, reset off", 1, 0, true, 6.5f},
        {"static on, reset on", 1, 1, false, 6.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        Element& box = zrsim::addModel(scene(), "box");
        zrsim::addKey(scene(), zrsim::curveOf(scene(), box, kFcurveRotationY), 0.0f, 1.0f);
        select(scene(), box);
        LoadRun run = fileRun(boxFile({staticChannel("roty", "6.500000"), staticChannel("etrnx", "6.500000")}));
        run.loadStatic = c.loadStatic;
        run.reset = c.reset;
        ASSERT_EQ(runLoad(run), 0) << zrtest::statusDump();
        EXPECT_EQ(zrsim::findCurve(scene(), box, kFcurveRotationY) != nullptr, c.curveKept);
        EXPECT_FLOAT_EQ(zrsim::staticValue(box, kFcurveTranslationX), c.value);
    }
}

TEST_F(LoadAnimTest, SpotLightTakesPositionAndInterest)
{
    // The last argument makes it a light that has an interest, unlike the lamp of the next test.
    Element& spot = zrsim::addLight(scene(), "spot", 2);
    select(scene(), spot);
    LoadRun run = fileRun(animText({{"spot", kChapterLight}},
                                   {BlockText{"spot", {staticChannel("lgetnx", "1.500000"),
                                                       staticChannel("lgietx", "-2.000000")}}}));
    ASSERT_EQ(runLoad(run), 0) << zrtest::statusDump();
    // Position and interest are separate channels of the light, and both must arrive from the same
    // block.
    EXPECT_FLOAT_EQ(zrsim::staticValue(spot, kFcurveLightPositionX), 1.5f);
    EXPECT_FLOAT_EQ(zrsim::staticValue(spot, kFcurveSpotInterestX), -2.0f);
}

TEST_F(LoadAnimTest, StaticChannelOutsideTheElementsKindIsPassedOver)
{
    // The list offers the spot interest for every light; a point light has none.
    Element& lamp = zrsim::addLight(scene(), "lamp", 0);
    select(scene(), lamp);
    // The unsuitable channel stands first, so the position after it proves that reading went on in
    // the right place.
    LoadRun run = fileRun(animText({{"lamp", kChapterLight}},
                                   {BlockText{"lamp", {staticChannel("lgietx", "-2.000000"),
                                                       staticChannel("lgetny", "1.500000")}}}));
    EXPECT_EQ(runLoad(run), 0) << zrtest::statusDump();
    // Level 2 is a warning; the load still ends with status 0.
    EXPECT_TRUE(zrtest::statusShown("Not valid function curve name", 2));
    EXPECT_FLOAT_EQ(zrsim::staticValue(lamp, kFcurveSpotInterestX), 0.0f);
    EXPECT_FLOAT_EQ(zrsim::staticValue(lamp, kFcurveLightPositionY), 1.5f);
    EXPECT_TRUE(zrtest::statusShown("Animation imported", 1));
}

TEST_F(LoadAnimTest, ChainMembersAndModelTypeFiveKeepTheirTranslation)
{
    struct Case {
        const char* what;
        int32_t modelType;
        bool chainMember;
    };
    // The two causes are tried one at a time, so each must be enough by itself to hold back the
    // translation.
    for (const Case& c : {Case{"chain member", 0, true}, Case{"model type 5", 5, false}}) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        Element& box = zrsim::addModel(scene(), "box", c.modelType);
        box.chainMember = c.chainMember;
        select(scene(), box);
        // Scaling accompanies the translation to show that the element is still loaded and loses
        // just that channel, without a failure.
        LoadRun run = fileRun(boxFile({staticChannel("scalx", "2.000000"), staticChannel("etrnx", "4.000000")}));
        ASSERT_EQ(runLoad(run), 0) << zrtest::statusDump();
        EXPECT_FLOAT_EQ(zrsim::staticValue(box, kFcurveTranslationX), 0.0f);
        EXPECT_FLOAT_EQ(zrsim::staticValue(box, kFcurveScalingX), 2.0f);
        EXPECT_TRUE(zrtest::statusShown("Animation imported", 1));
    }
}

// The same content in the forms other writers and editors give it.
TEST_F(LoadAnimTest, ReadsCommentsBlankLinesAndCrLfLineEnds)
{
    const std::string clean = boxFile({curveChannel("etrnx", kFcurveTranslationX,
                                                    {keyLine("0.5", "1.0"), keyLine("1.0", "2.0")}),
                                       staticChannel("etrny", "3.000000")});
    // A remark, a line of blanks and tabs and an empty line follow each line of the file, so they
    // also fall between a curve's header and its keys, where a reader that takes the next line
    // unseen would stumble.
    std::string commented;
    for (char ch : clean) {
        commented += ch;
        if (ch == '\n') commented += "# a remark\n \t \n\n";
    }
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The bytes are written as they are, not through writeAnimText, so the line ends under test
    // reach the file unchanged.
    const Case cases[] = {
        {"comments and blank lines", animtest::platformFile("# made by hand\n\n" + commented)},
        {"CR LF line ends", animtest::crlfFile(clean)},
        {"CR LF with comments", animtest::crlfFile(commented)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        Element& box = zrsim::addModel(scene(), "box");
        select(scene(), box);
        LoadRun run;
        run.file = dir.path("forms.ZR_ani");
        animtest::writeBytes(run.file, c.bytes);
        ASSERT_EQ(runLoad(run), 0) << zrtest::statusDump();
        // All three forms must give the same result as the plain text: two keys and a static value
        // of 3.
        EXPECT_EQ(animtest::keysOf(scene(), box, kFcurveTranslationX).size(), 2u);
        EXPECT_FLOAT_EQ(zrsim::staticValue(box, kFcurveTranslationY), 3.0f);
    }
}

TEST_F(LoadAnimTest, ReadsActivationCurvesAsDeepAsTheFileNests)
{
    Element& box = zrsim::addModel(scene(), "box");
    select(scene(), box);
    // Three levels deep: a curve with 1 key, its activation curve with 2, and the activation curve
    // of that one with 1. The last field of each header says whether another level follows, and
    // the 0 in the third ends the nesting. The counts line covers just the first two levels.
    const std::string nested =
        "rotz\nNB_OF_KEY \t1   2\n6   1   0   0   1   1   1   \n" + keyLine("0.25", "10.0") +
        "-1   1   0   0   2   1   1   \n" + keyLine("0.0", "1.0") + keyLine("2.0", "0.0") +
        "-1   1   0   0   1   1   0   \n" + keyLine("1.0", "1.0") + "\n";
    // Once chosen, once read past: either way the next channel is where it belongs.
    for (bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "chosen" : "read past");
        zrsim::reset();
        Element& b = zrsim::addModel(scene(), "box");
        select(scene(), b);
        LoadRun run = fileRun(boxFile({nested, staticChannel("etrnx", "5.000000")}));
        if (!chosen) {
            run.chooseAll = false;
            // Chooses translation x alone, so the nested rotation curve has to be read past
            // through all its levels.
            run.chosen = {6};
        }
        ASSERT_EQ(runLoad(run), 0) << zrtest::statusDump();
        EXPECT_FLOAT_EQ(zrsim::staticValue(b, kFcurveTranslationX), chosen ? 5.0f : 5.0f);
        Element* curve = zrsim::findCurve(scene(), b, kFcurveRotationZ);
        if (!chosen) {
            // A channel that was read past must not leave even an empty curve.
            EXPECT_EQ(curve, nullptr);
            continue;
        }
        ASSERT_NE(curve, nullptr);
        // Each curve holds the id of its activation curve, which is followed here from level to
        // level.
        Element* first = zrsim::findElement(scene(), zrsim::kChapterCurve, curve->curve.activation);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(zrsim::keysInOrder(*first).size(), 2u);
        Element* second = zrsim::findElement(scene(), zrsim::kChapterCurve, first->curve.activation);
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(zrsim::keysInOrder(*second).size(), 1u);
        // The time 1.0 belongs to the innermost block, so the levels were not mixed up.
        EXPECT_FLOAT_EQ(zrsim::keysInOrder(*second)[0].time, 1.0f);
    }
    (void)box;
}

struct HeaderCase {
    const char* header;
    HostStatus status;
    const char* message;     // null: loads
};

TEST_F(LoadAnimTest, AcceptsVersionsUpToOne)
{
    // 1.00 is the highest version accepted and lower ones load too. A header without a number is a
    // format error, while a different leading word means that the file is not recognised at all.
    const HeaderCase cases[] = {
        {"ZR_SaveLoadAnimation Version 1.00", 0, nullptr},
        {"ZR_SaveLoadAnimation Version 0.5", 0, nullptr},
        {"ZR_SaveLoadAnimation Version 1.1", 95, "Custom effect and file version does not match"},
        {"ZR_SaveLoadAnimation Version", 95, "Error in line format"},
        {"ZR_SaveLoad Version 1.00", 95, "Can not recognize animation file"},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.header);
        zrsim::reset();
        Element& box = zrsim::addModel(scene(), "box");
        select(scene(), box);
        LoadRun run = fileRun(animText({{"box", kChapterModel}},
                                       {BlockText{"box", {staticChannel("etrnx", "4.000000")}}}, c.header));
        EXPECT_EQ(runLoad(run), c.status);
        if (c.message) {
            EXPECT_TRUE(zrtest::statusShown(c.message, 3)) << zrtest::statusDump();
            // A refused file must not be followed by the message of success.
            EXPECT_FALSE(zrtest::statusShown("Animation imported"));
        } else {
            EXPECT_FLOAT_EQ(zrsim::staticValue(box, kFcurveTranslationX), 4.0f);
        }
    }
}

struct FailureCase {
    const char* what;
    std::string text;
    HostStatus status;
    const char* message;
    // The table pairs level 3 with status 95 for failures, and level 2 with status 0 for warnings
    // after which the load goes on.
    int32_t level;
};

TEST_F(LoadAnimTest, ShowsEachFailureOfAFileAndStopsThere)
{
    // A valid channel, so that in the cases using it the element's name is the one thing at fault.
    const std::string good = staticChannel("etrnx", "4.000000");
    // 600 characters, clearly above the limit of 511.
    const std::string longName(600, 'n');
    // The counts come in several wrong forms. 200000000 and 2000000000 fit into int32 but not into
    // so small a file, whereas 99999999999 exceeds even the int32 maximum of 2147483647. In the
    // last two cases the counts line and the curve header disagree, 1 against 3 and 1 against 4,
    // while the keys present agree with the counts line; that earns a warning and the load
    // completes.
    const FailureCase cases[] = {
        {"file ends early", "ZR_SaveLoadAnimation Version 1.00\n\n\tNB_OF_ELEM \t1\n", 95, "Error reading file", 3},
        {"element count missing", "ZR_SaveLoadAnimation Version 1.00\n\tNB_OF_ELEM \tmany\n", 95,
         "Error in line format", 3},
        {"negative element count", "ZR_SaveLoadAnimation Version 1.00\n\tNB_OF_ELEM \t-2\n", 95,
         "Error in line format", 3},
        {"element count beyond the file", "ZR_SaveLoadAnimation Version 1.00\n\tNB_OF_ELEM \t200000000\n", 95,
         "Error in line format", 3},
        {"element count beyond int32", "ZR_SaveLoadAnimation Version 1.00\n\tNB_OF_ELEM \t99999999999\n", 95,
         "Error in line format", 3},
        {"table entry without chapter", "ZR_SaveLoadAnimation Version 1.00\n\tNB_OF_ELEM \t1\n\tbox\n", 95,
         "Error in line format", 3},
        {"name beyond 511 characters", animText({{longName, kChapterModel}}, {BlockText{longName, {good}}}), 95,
         "Error in line format", 3},
        {"block of another element", animText({{"box", kChapterModel}}, {BlockText{"crate", {good}}}), 95,
         "Can not find description of element box", 3},
        {"skipped block of another element",
         animText({{"other", kChapterModel}, {"box", kChapterModel}}, {BlockText{"else", {good}}}), 95,
         "Can not find description of element other", 3},
        {"counts line without counts", boxFile({"etrnx\nNB_OF_KEY \t\n\n"}), 95, "Error in line format", 3},
        {"negative key count", boxFile({"etrnx\nNB_OF_KEY \t-1   0\n\n"}), 95, "Error in line format", 3},
        {"key count beyond the file", boxFile({"etrnx\nNB_OF_KEY \t2000000000   0\n\n"}), 95,
         "Error in line format", 3},
        {"curve header too short", boxFile({"etrnx\nNB_OF_KEY \t1   0\n139   1   0\n" + keyLine("0", "1")}), 95,
         "Error in line format", 3},
        {"key line too short",
         boxFile({"etrnx\nNB_OF_KEY \t1   0\n139   1   0   0   1   1   0   \n0.5   1.0   1\n"}), 95,
         "Error in line format", 3},
        {"header key count differs",
         boxFile({"etrnx\nNB_OF_KEY \t1   0\n139   1   0   0   3   1   0   \n" + keyLine("0.5", "1.0") + "\n"}), 0,
         "NB_OF_KEY does not match the number declared in the curve attributes", 2},
        {"activation key count differs",
         boxFile({"etrnx\nNB_OF_KEY \t1   1\n139   1   0   0   1   1   1   \n" + keyLine("0.5", "1.0") +
                  "-1   1   0   0   4   1   0   \n" + keyLine("0.5", "1.0") + "\n"}),
         0, "NB_OF_KEY of the activation curve does not match the number declared in the curve attributes", 2},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        select(scene(), zrsim::addModel(scene(), "box"));
        LoadRun run = fileRun(c.text);
        EXPECT_EQ(runLoad(run), c.status);
        EXPECT_TRUE(zrtest::statusShown(c.message, c.level)) << zrtest::statusDump();
        // The message of success must appear exactly when the status is 0, warnings included.
        EXPECT_EQ(zrtest::statusShown("Animation imported"), c.status == 0);
    }
}

TEST_F(LoadAnimTest, MissingFileIsReported)
{
    select(scene(), zrsim::addModel(scene(), "box"));
    LoadRun run;
    run.file = dir.path("absent.ZR_ani");
    EXPECT_EQ(runLoad(run), 95);
    // The file is announced before it is opened, so the user sees the name even if opening fails.
    EXPECT_TRUE(zrtest::statusShown("Reading file: " + run.file, 1));
    EXPECT_TRUE(zrtest::statusShown("Can not open file " + run.file, 3)) << zrtest::statusDump();
}

TEST_F(LoadAnimTest, FileWithoutElementsLoadsNothing)
{
    select(scene(), zrsim::addModel(scene(), "box"));
    // A table of zero elements is valid: the load runs to its end and reports 0 matches out of 1.
    LoadRun run = fileRun(animText({}, {}));
    EXPECT_EQ(runLoad(run), 0) << zrtest::statusDump();
    EXPECT_TRUE(zrtest::statusShown("0 match(es) out of 1 elements selected", 1));
    EXPECT_TRUE(zrtest::statusShown("Loading completed", 1));
}

TEST_F(LoadAnimTest, AFailedChannelListReadLeavesNoChoice)
{
    select(scene(), zrsim::addModel(scene(), "box"));
    std::string file = dir.path("in.ZR_ani");
    writeAnimText(file, boxFile({staticChannel("etrnx", "4.000000")}));
    zrsim::ApplyOptions options;
    options.values["ANIMATION_FILE"] = zrsim::Value::ofString(file);
    HostStatus st = -1;
    zrsim::Context& context = zrsim::apply(animtest::loadEffect(), options, &st);
    ASSERT_EQ(st, 0);
    // Armed after the apply, because setup itself reads the strings of the selected entries. The
    // second read then belongs to the choice made below.
    zrsim::failCall("SAA_dialogitemGetStringValue", 2, 41);
    // Three entries are chosen and the second cannot be read, so the callback returns 41. The
    // entry already read is not kept either, as the message about missing curves shows.
    EXPECT_EQ(zrsim::selectEntries(context, animtest::kChannelList, {6, 7, 8}), 41);
    // Accepting the dialog runs the load, which finds no channel chosen and ends without an error.
    EXPECT_EQ(zrsim::closeDialog(context, true), 0);
    EXPECT_TRUE(zrtest::statusShown("No function curves selected", 1)) << zrtest::statusDump();
}

TEST_F(LoadAnimTest, RunningInitAgainLoadsAgain)
{
    Element& box = zrsim::addModel(scene(), "box");
    select(scene(), box);
    std::string file = dir.path("in.ZR_ani");
    writeAnimText(file, boxFile({curveChannel("etrnx", kFcurveTranslationX, {keyLine("0.5", "1.0")})}));
    zrsim::ApplyOptions options;
    options.values["ANIMATION_FILE"] = zrsim::Value::ofString(file);
    options.values["RESET"] = zrsim::Value::ofState(1);
    HostStatus st = -1;
    zrsim::Context& context = zrsim::apply(animtest::loadEffect(), options, &st);
    ASSERT_EQ(st, 0);
    // Init is called directly, so cleanup does not come between the two loads and the second must
    // work with the same record.
    ASSERT_EQ(zrsim::runEntry(context, "init"), 0) << zrtest::statusDump();
    ASSERT_EQ(zrsim::runEntry(context, "init"), 0) << zrtest::statusDump();
    // With reset on, the second load replaces the curve of the first instead of adding to it, and
    // one key remains.
    EXPECT_EQ(animtest::keysOf(scene(), box, kFcurveTranslationX).size(), 1u);
    EXPECT_EQ(zrsim::runEntry(context, "cleanup"), 0);
}

// The failure sweeps fail the nth call, so the order of the calls is part of what each entry point
// promises. The restore's own calls belong to the curve snapshots and are left out here.
TEST_F(LoadAnimTest, HostCallsFollowTheStepsInOrder)
{
    // A curve of one key with an activation curve of one key, so the restore has to deal with both
    // levels.
    const std::string etrnx = "etrnx\nNB_OF_KEY \t1   1\n139   1   0   0   1   1   1   \n" + keyLine("0.5", "1.0") +
                              "-1   1   0   0   1   1   0   \n" + keyLine("0.0", "1.0") + "\n";
    // The two modes share most of the sequence; the expected lists branch just where reset
    // destroys and creates curves.
    for (int16_t reset : {int16_t(1), int16_t(0)}) {
        SCOPED_TRACE(reset ? "reset" : "merge");
        zrsim::reset();
        Element& box = zrsim::addModel(scene(), "box");
        // Old curves on etrnx and scaly, none on etrnz: together they cover replacing a curve,
        // setting a static value over a curve and setting one without a curve.
        zrsim::addKey(scene(), zrsim::curveOf(scene(), box, kFcurveTranslationX), 2.0f, 7.0f);
        zrsim::addKey(scene(), zrsim::curveOf(scene(), box, kFcurveScalingY), 0.0f, 3.0f);
        select(scene(), box);
        const std::string file = dir.path("order.ZR_ani");
        writeAnimText(file, boxFile({etrnx, staticChannel("scaly", "2.000000"), staticChannel("etrnz", "4.000000")}));
        // Switched on after the scene is built, so the log begins with the apply.
        zrsim::setCallLogEnabled(true);

        zrsim::ApplyOptions options;
        options.values["ANIMATION_FILE"] = zrsim::Value::ofString(file);
        options.values["RESET"] = zrsim::Value::ofState(reset);
        options.values["STATIC"] = zrsim::Value::ofState(1);
        HostStatus st = -1;
        zrsim::Context& context = zrsim::apply(animtest::loadEffect(), options, &st);
        ASSERT_EQ(st, 0) << zrtest::statusDump();
        std::vector<std::string> setup = {
            "SAA_statusBarSet Name: ZR_Load/SaveAnimation, Module: Motion, Version: 2.00",
            "SAA_errorSetFilter",
            "SAA_sceneInitInternal",
            "SAA_customContextSetInstanceData",
            "SAA_sceneGetCurrent",
            "SAA_sceneGetPlayCtrlStartFrame",
            "SAA_dialogitemSetIntValue 23",
            "SAA_sceneGetPlayCtrlEndFrame",
            "SAA_dialogitemSetIntValue 25",
            "SAA_selectlistGetNbElements",
            "SAA_selectlistGetElements",
            "SAA_elementGetChapter",
            "SAA_statusBarSet 1 valid elements selected",
            "SAA_textlistClear",
            "SAA_textlistSetSelectionMode",
        };
        // Each of the nine entries is selected right after it is created, which makes the full
        // list the initial choice.
        for (const char* name : {"scalx", "scaly", "scalz", "rotx", "roty", "rotz", "etrnx", "etrny", "etrnz"}) {
            setup.push_back(std::string("SAA_textlistCreateItem 15 ") + name);
            setup.push_back("SAA_textlistSetSelected");
        }
        setup.push_back("SAA_textlistGetNbSelected");
        setup.push_back("SAA_textlistGetSelected");
        // Setup reads its own selection back entry by entry, with the length before the string.
        for (int i = 0; i < 9; ++i) {
            setup.push_back("SAA_dialogitemGetStringLength");
            setup.push_back("SAA_dialogitemGetStringValue");
        }
        // The callback is added last, when the initial choice has already been read.
        setup.push_back("SAA_dialogitemAddCallback");
        // The whole log is compared, so one more, one fewer or one exchanged call fails the test.
        EXPECT_EQ(animtest::loggedCalls(), setup);

        // The user's choice in the list reaches the record through the callback.
        size_t from = zrsim::callLog().size();
        // Indices 1, 6 and 8 are scaly, etrnx and etrnz, the three channels that the file holds.
        ASSERT_EQ(zrsim::selectEntries(context, animtest::kChannelList, {1, 6, 8}), 0);
        std::vector<std::string> chosen = {"SAA_textlistGetNbSelected", "SAA_textlistGetSelected"};
        for (int i = 0; i < 3; ++i) {
            chosen.push_back("SAA_dialogitemGetStringLength");
            chosen.push_back("SAA_dialogitemGetStringValue");
        }
        EXPECT_EQ(animtest::loggedCalls(from), chosen);

        from = zrsim::callLog().size();
        ASSERT_EQ(zrsim::runEntry(context, "init"), 0) << zrtest::statusDump();
        std::vector<std::string> calls = animtest::loggedCalls(from);
        // Runs from the first call of init to the creation of the activation curve. The settings
        // are all read before the names are matched, and the matching before any curve is touched.
        std::vector<std::string> opening = {
            "SAA_errorSetFilter",
            "SAA_statusBarSet Reading Animation...",
            "SAA_customContextGetInstanceData",
            "SAA_customContextGetCustomValueList",
            "SAA_cusvalGetStringLength ANIMATION_FILE",
            "SAA_cusvalGetStringValue ANIMATION_FILE",
            "SAA_statusBarSet Reading file: " + file,
            "SAA_cusvalGetStateValue RESET",
            "SAA_cusvalGetStateValue STATIC",
            "SAA_cusvalGetStateValue MATCH",
            "SAA_cusvalGetIntValue NB_CHAR",
            "SAA_cusvalGetIntValue STARTF",
            "SAA_cusvalGetIntValue ENDF",
            "SAA_frame2Seconds",
            "SAA_frame2Seconds",
            "SAA_elementGetNameLength",
            "SAA_elementGetName",
            "SAA_statusBarSet 1 match(es) out of 1 elements selected",
            "SAA_statusBarSet Loading...",
            "SAA_fcurveGet",
            "SAA_elementIsValid",
        };
        // With reset the old curve is destroyed and made anew. Without it the curve stays, and the
        // loader first asks for an existing activation curve; there is none, so both ways end by
        // creating one.
        if (reset) {
            opening.insert(opening.end(), {"SAA_fcurveDestroy", "SAA_fcurveCreate", "SAA_fcurveCreateActivation"});
        } else {
            opening.insert(opening.end(),
                           {"SAA_fcurveGetActivation", "SAA_elementIsValid", "SAA_fcurveCreateActivation"});
        }
        // Protects the iterator arithmetic below from running past a log that is too short.
        ASSERT_GE(calls.size(), opening.size());
        EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(opening.size())),
                  opening);

        // After the restore: scaly (a curve exists: destroyed only with reset), then etrnz.
        std::vector<std::string> closing = {"SAA_fcurveGet", "SAA_elementIsValid"};
        if (reset) closing.push_back("SAA_fcurveDestroy");
        closing.insert(closing.end(), {"SAA_modelGetRoot", "SAA_elementGetChapter", "SAA_elementGetChapter",
                                       "SAA_modelGetScaling", "SAA_modelSetScaling", "SAA_fcurveGet",
                                       "SAA_elementIsValid", "SAA_modelGetRoot", "SAA_elementGetChapter",
                                       "SAA_elementGetChapter", "SAA_modelGetTranslation",
                                       "SAA_chainGetNextPseudoEffector", "SAA_modelGetType",
                                       "SAA_modelSetTranslation", "SAA_statusBarSet Loading completed",
                                       "SAA_statusBarSet Animation imported"});
        ASSERT_GE(calls.size(), opening.size() + closing.size());
        // The tail is compared from the end, which leaves the restore's own calls between the two
        // lists unchecked.
        EXPECT_EQ(std::vector<std::string>(calls.end() - static_cast<std::ptrdiff_t>(closing.size()), calls.end()),
                  closing);
        EXPECT_EQ(zrsim::runEntry(context, "cleanup"), 0);
    }
}

TEST_F(LoadAnimTest, AFailedGetterSetsNothingBack)
{
    // The scaling triple is written back whole; a getter that failed would put zeros into the
    // other two components.
    Element& box = zrsim::addModel(scene(), "box");
    // Values other than the default 1, so an overwrite with zeros or ones would be noticed.
    zrsim::setStatic(box, kFcurveScalingY, 2.0f);
    zrsim::setStatic(box, kFcurveScalingZ, 3.0f);
    select(scene(), box);
    LoadRun run = fileRun(boxFile({staticChannel("scalx", "5.000000"), staticChannel("etrnx", "4.000000")}));
    zrsim::failCall("SAA_modelGetScaling", 1, 41);
    // A failed getter costs just its own channel; the load goes on to etrnx and reports success.
    ASSERT_EQ(runLoad(run), 0) << zrtest::statusDump();
    EXPECT_FLOAT_EQ(zrsim::staticValue(box, kFcurveScalingX), 1.0f);
    EXPECT_FLOAT_EQ(zrsim::staticValue(box, kFcurveScalingY), 2.0f);
    EXPECT_FLOAT_EQ(zrsim::staticValue(box, kFcurveScalingZ), 3.0f);
    // The setter must not be called at all, as writing back unread values would do the damage.
    EXPECT_EQ(zrsim::countCalls("SAA_modelSetScaling"), 0u);
    EXPECT_FLOAT_EQ(zrsim::staticValue(box, kFcurveTranslationX), 4.0f);
    EXPECT_TRUE(zrtest::statusShown("Animation imported", 1));
}

TEST_F(LoadAnimTest, ChosenCurveWithAnEmptyActivationCurveLoads)
{
    // An activation curve without keys sizes nothing, which is no failed allocation.
    Element& box = zrsim::addModel(scene(), "box");
    select(scene(), box);
    // One key on the curve itself; its activation block has a header that declares 0 keys and no
    // key lines.
    const std::string rotx = "rotx\nNB_OF_KEY \t1   0\n4   1   0   0   1   1   1   \n" +
                             keyLine("0.5000000000", "9.0000000000") + "-1   1   0   0   0   1   0   \n\n";
    LoadRun run = fileRun(boxFile({rotx, staticChannel("etrnx", "4.000000")}));
    ASSERT_EQ(runLoad(run), 0) << zrtest::statusDump();
    EXPECT_FALSE(zrtest::statusShown("Cannot alloc memory"));
    Element* curve = zrsim::findCurve(scene(), box, kFcurveRotationX);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(zrsim::keysInOrder(*curve).size(), 1u);
    Element* activation = zrsim::findElement(scene(), zrsim::kChapterCurve, curve->curve.activation);
    // The activation curve is created although it holds nothing, so the structure of the file is
    // kept.
    ASSERT_NE(activation, nullptr);
    EXPECT_TRUE(zrsim::keysInOrder(*activation).empty());
    EXPECT_FLOAT_EQ(zrsim::staticValue(box, kFcurveTranslationX), 4.0f);
    EXPECT_TRUE(zrtest::statusShown("Animation imported", 1));
}

// Every allocation of the reader but the element's name buffer tells the user why the load
// stopped: the element table, a curve's arrays, an activation record and its arrays; every
// allocation failure stops the load with 95.
TEST_F(LoadAnimTest, FailedAllocationsOfTheReaderAreShown)
{
    const std::string file = dir.path("alloc.ZR_ani");
    const std::string etrnx = "etrnx\nNB_OF_KEY \t1   1\n139   1   0   0   1   1   1   \n" + keyLine("0.5", "1.0") +
                              "-1   1   0   0   1   1   0   \n" + keyLine("0.0", "1.0") + "\n";
    writeAnimText(file, boxFile({etrnx}));
    // Brings a new scene to the point just before the load, so the clean run and each failing run
    // start from the same state and make the same allocations in the same order.
    auto prepare = [&](HostStatus* st) -> zrsim::Context& {
        zrsim::reset();
        select(scene(), zrsim::addModel(scene(), "box"));
        zrsim::ApplyOptions options;
        options.values["ANIMATION_FILE"] = zrsim::Value::ofString(file);
        options.values["RESET"] = zrsim::Value::ofState(1);
        return zrsim::apply(animtest::loadEffect(), options, st);
    };
    HostStatus st = -1;
    zrsim::Context& clean = prepare(&st);
    ASSERT_EQ(st, 0);
    // Taken after prepare, so setup's allocations do not enter the count.
    uint64_t before = zrsim::allocationCount();
    ASSERT_EQ(zrsim::runEntry(clean, "init"), 0) << zrtest::statusDump();
    uint64_t allocations = zrsim::allocationCount() - before;
    // Releases the record before the next prepare resets the simulation.
    zrtest::cleanupAll();
    ASSERT_GE(allocations, 20u);

    int unexplained = 0;
    // Allocations are numbered from 1, and each run fails a single one.
    for (uint64_t k = 1; k <= allocations; ++k) {
        SCOPED_TRACE("allocation " + std::to_string(k));
        zrsim::Context& context = prepare(&st);
        ASSERT_EQ(st, 0);
        // Armed after prepare, so k counts from the start of init.
        zrsim::failAllocation(k);
        HostStatus result = zrsim::runEntry(context, "init");
        // Clears the fault before cleanup, so releasing the record cannot run into it.
        zrsim::clearFaults();
        zrtest::cleanupAll();
        EXPECT_EQ(result, 95);
        // Counted instead of refused at once, because a known number of allocations fails without
        // a message.
        if (!zrtest::statusShown("Cannot alloc memory", 1)) ++unexplained;
        EXPECT_FALSE(zrtest::statusShown("Animation imported"));
    }
    // Without a message: the element's name buffer, and the three scratch arrays with which the
    // curve library restores the one curve level that has keys in the window (the library's own
    // failures return 95 and show nothing, as a capture's do).
    EXPECT_EQ(unexplained, 4);
}

// The definition the host reads from the effect's file drives the effect as the one built here:
// its keywords and kinds, and the window's frames bound to items 23 and 25.
TEST_F(LoadAnimTest, EffectFileDefinesTheLoadEffect)
{
    const zrsim::EffectDefinition fromFile = animtest::loadEffectFromFile();
    const zrsim::EffectDefinition built = animtest::loadEffect();
    EXPECT_EQ(fromFile.effect, "LoadAnim");
    EXPECT_EQ(fromFile.module, "Motion");
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(fromFile.values.size(), built.values.size());
    for (size_t i = 0; i < built.values.size(); ++i) {
        SCOPED_TRACE(built.values[i].keyword);
        EXPECT_EQ(fromFile.values[i].keyword, built.values[i].keyword);
        EXPECT_EQ(fromFile.values[i].value.kind, built.values[i].value.kind);
        // The binding to a dialog item is what carries the frames that setup writes to items 23
        // and 25 into STARTF and ENDF.
        EXPECT_EQ(fromFile.values[i].item, built.values[i].item);
    }

    // Differs from the usual range of 1 to 100, so the values below can only have come from the
    // scene.
    scene().play.start = 12;
    scene().play.end = 36;
    Element& box = zrsim::addModel(scene(), "box");
    select(scene(), box);
    HostStatus st = -1;
    zrsim::Context& context = zrsim::apply(fromFile, {}, &st);
    ASSERT_EQ(st, 0) << zrtest::statusDump();
    EXPECT_EQ(context.values["STARTF"].i, 12);
    EXPECT_EQ(context.values["ENDF"].i, 36);
    zrsim::closeDialog(context, false);

    // Frames 12 to 36 at 24 a second: the keys at 0.5 s and 1.5 s are taken, the one at 2 s is not.
    LoadRun run = fileRun(boxFile({curveChannel(
        "etrnx", kFcurveTranslationX, {keyLine("0.5", "1.0"), keyLine("1.5", "2.0"), keyLine("2.0", "3.0")})}));
    // 12 / 24 = 0.5 s and 36 / 24 = 1.5 s, so the first two keys lie exactly on the ends of the
    // window and count as inside; 2 s is frame 48.
    run.startFrame = 12;
    run.endFrame = 36;
    ASSERT_EQ(runLoad(run, fromFile), 0) << zrtest::statusDump();
    EXPECT_EQ(animtest::keysOf(scene(), box, kFcurveTranslationX).size(), 2u);
    EXPECT_TRUE(zrtest::statusShown("Animation imported", 1));
}

// A file with every kind of block the reader installs: a curve with an activation curve, a
// static value, an unchosen element read past.
const std::string& sweepFileText()
{
    // Built on the first call and kept, since the sweeps write this same text again for each run.
    static const std::string text = animText(
        {{"skipped", kChapterModel}, {"box", kChapterModel}, {"spot", kChapterLight}},
        {BlockText{"skipped", {curveChannel("etrnx", kFcurveTranslationX, {keyLine("0.5", "1.0")})}},
         BlockText{"box",
                   {"etrnx\nNB_OF_KEY \t2   1\n139   1   0   0   2   1   1   \n" + keyLine("0.5", "1.0") +
                        keyLine("1.0", "2.0") + "-1   1   0   0   1   1   0   \n" + keyLine("0.0", "1.0") + "\n",
                    staticChannel("scaly", "2.000000")}},
         BlockText{"spot", {staticChannel("lgietx", "1.000000")}}});
    return text;
}

void buildLoadSweepScene(const std::string& file)
{
    // The file is written anew with the scene, so no run depends on what an earlier one left.
    writeAnimText(file, sweepFileText());
    zrsim::Scene& s = zrsim::currentScene();
    Element& box = zrsim::addModel(s, "box");
    // The time is that of the file's first key. With reset the curve is destroyed, and without it
    // this key has to be replaced, which leads the sweep through both ways.
    zrsim::addKey(s, zrsim::curveOf(s, box, kFcurveTranslationX), 0.5f, 7.0f);
    select(s, box);
    // The element named skipped in the file has no counterpart here, so its block is read past.
    select(s, zrsim::addLight(s, "spot", 2));
}

zrsim::ApplyOptions sweepOptions(const std::string& file, int16_t reset)
{
    zrsim::ApplyOptions options;
    options.values["ANIMATION_FILE"] = zrsim::Value::ofString(file);
    options.values["RESET"] = zrsim::Value::ofState(reset);
    options.values["STATIC"] = zrsim::Value::ofState(1);
    // The file's keys at 0.5 s and 1 s are frames 12 and 24, far inside this window, so it drops
    // none of them.
    options.values["STARTF"] = zrsim::Value::ofInt(-1000);
    options.values["ENDF"] = zrsim::Value::ofInt(1000);
    return options;
}

// Calls whose failure the effect passes over by design, and the one it turns into its own 95.
zrtest::SweepExpect loadSweepExpect()
{
    // For the ignored calls the load goes on, at most without the value concerned. Failing to
    // store the record is different: the effect gives up and answers with 95 of its own.
    zrtest::SweepExpect injected = zrtest::expectInjected({
        zrtest::ignoredCall("SAA_elementIsValid"),
        zrtest::ignoredCall("SAA_fcurveGetActivation"),
        zrtest::ignoredCall("SAA_fcurveSetActive"),
        zrtest::ignoredCall("SAA_modelGetScaling"),
        zrtest::ignoredCall("SAA_modelSetScaling"),
        zrtest::ignoredCall("SAA_spotLightGetInterest"),
        zrtest::ignoredCall("SAA_spotLightSetInterest"),
        zrtest::failsWith("SAA_customContextSetInstanceData", 95),
    });
    // Past the two selected elements, chapters are asked by the element comparison, which reads
    // a failure as "not the same element".
    return [injected](const zrtest::SweepRun& run) {
        // Setup asks the chapter of each of the two selected elements, and those failures must
        // come back. Later ones are exempt because their result depends on the comparison.
        if (run.call == "SAA_elementGetChapter" && run.occurrence > 2) return;
        injected(run);
    };
}

TEST_F(LoadAnimTest, EveryHostFailureComesBackWithoutLeaks)
{
    const std::string file = dir.path("sweep.ZR_ani");
    const zrtest::SweepExpect expect = loadSweepExpect();
    // The two modes make different host calls, so each gets its own sweep.
    for (int16_t reset : {int16_t(1), int16_t(0)}) {
        SCOPED_TRACE(reset ? "reset" : "merge");
        zrtest::SweepCounts counts = zrtest::sweepHostCalls(
            [&] { buildLoadSweepScene(file); },
            [&] {
                HostStatus st = 0;
                zrsim::Context& context = zrsim::apply(animtest::loadEffect(), sweepOptions(file, reset), &st);
                // A failure in setup ends the run here; init must not start on an effect that was
                // not set up.
                if (st != 0) return st;
                return zrsim::runEntry(context, "init");
            },
            expect);
        EXPECT_EQ(counts.status, 0);
        // A lower bound, to show that the sweep reached deep into the load.
        EXPECT_GT(counts.calls, 50u);
    }
}

// The channel list's callback is an entry point of its own: the user's choice, then the load.
TEST_F(LoadAnimTest, EveryHostFailureOfTheChoiceComesBackWithoutLeaks)
{
    const std::string file = dir.path("sweep.ZR_ani");
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(
        [&] { buildLoadSweepScene(file); },
        [&] {
            HostStatus st = 0;
            zrsim::Context& context = zrsim::apply(animtest::loadEffect(), sweepOptions(file, 1), &st);
            if (st != 0) return st;
            // The list has 15 entries, 0 to 8 for the model and 9 to 14 for the light. Index 6 is
            // etrnx, which the file holds for the box, while 10 reaches into the light's part.
            st = zrsim::selectEntries(context, animtest::kChannelList, {4, 6, 10});
            // The callback's status is passed on by itself, so a failed read of the choice is not
            // hidden by the load that would follow.
            if (st != 0) return st;
            // Cleanup stays outside: a record the host will not hand back cannot be released.
            return zrsim::runEntry(context, "init");
        },
        loadSweepExpect());
    EXPECT_EQ(counts.status, 0);
    EXPECT_GT(counts.calls, 50u);
}

TEST_F(LoadAnimTest, EveryAllocationFailureIsReportedWithoutLeaks)
{
    const std::string file = dir.path("sweep.ZR_ani");
    zrtest::SweepCounts counts = zrtest::sweepAllocations(
        [&] { buildLoadSweepScene(file); },
        [&] {
            HostStatus st = 0;
            zrsim::Context& context = zrsim::apply(animtest::loadEffect(), sweepOptions(file, 1), &st);
            if (st != 0) return st;
            // Goes through the dialog as the user would: accepting it starts the load.
            return zrsim::closeDialog(context, true);
        },
        [](const zrtest::SweepRun& run) {
            // The restore's replacement scratch is optional: without it no key is replaced, which
            // on curves created afresh changes nothing. Every other allocation is 95.
            if (run.status == 0) {
                zrsim::Scene& s = zrsim::currentScene();
                // The box is the first model the scene builder creates, hence id 1; it is looked
                // up because the builder returns nothing.
                Element* box = zrsim::findElement(s, kChapterModel, 1);
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(zrtest::statusShown("Animation imported", 1));
                // Success in spite of the failure counts only if the result is complete: both keys
                // of the file and no trace of the old one.
                EXPECT_EQ(animtest::keysOf(s, *box, kFcurveTranslationX).size(), 2u);
                return;
            }
            EXPECT_EQ(run.status, 95);
        });
    EXPECT_EQ(counts.status, 0);
    EXPECT_GT(counts.allocations, 10u);
}

}  // namespace
