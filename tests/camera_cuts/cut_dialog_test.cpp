// The cut dialog as the user drives it: the items it registers and greys, and what each action
// leaves in the text list, on the status bar, on the camera and on the proxies.
#include "cut_dialog_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace cuttest;
using zrsim::Context;
using zrsim::Element;
using zrsim::Scene;
using zrsim::Value;

// Kept as text because the recorded call details are text; std::stoi turns an entry into an index
// where flags are read. The order matters, since the tests compare it with the order of the
// sensitivity calls.
const std::vector<std::string> kEditItemNumbers = {"15", "22", "16", "17", "18", "12", "21", "20"};

// The cases below act through the fixture, so its members are theirs.
class CutDialogTest : public HostTest {
public:
    using HostTest::scene;
    // Both pointers stay null until start() sets them, and they refer to the scene built there.
    // After a zrsim::reset() they must be set again by another start().
    Element* camera = nullptr;
    Context* context = nullptr;

    // The effect applied with `cuts` cuts added through item 22, each with its own position x keys
    // (cut k: 10 k at frame 1); the last one is current.
    void start(int32_t cuts)
    {
        // The camera scene has to exist before the effect is applied to it.
        camera = &buildCameraScene(scene());
        HostStatus st = 0;
        context = &applyShotSplice(&st);
        ASSERT_EQ(st, 0) << zrtest::statusDump();
        for (int32_t k = 1; k <= cuts; ++k) ASSERT_EQ(addAnimatedCut(*context, kNewCutKeep, 10.0f * k), 0);
        // Forgets the messages of the preparation, so that later checks see only what the test's
        // own actions show.
        zrsim::clearStatusLog();
    }

    // Positions count from 0 down the text list while default names count from 1, so position 0 is
    // the cut named defaultName(1) as long as the list is in creation order.
    HostStatus select(const std::vector<int32_t>& positions)
    {
        return zrsim::selectEntries(*context, kCutList, positions);
    }
    // Selection and text must both be in place before the button is pressed, as the rename works
    // on the selected entry. Only the status of the press is returned; the two steps before it are
    // checked here.
    HostStatus rename(int32_t position, const std::string& text)
    {
        EXPECT_EQ(select({position}), 0);
        EXPECT_EQ(zrsim::setItem(*context, kNameValue, Value::ofString(text)), 0);
        return zrsim::pressItem(*context, kRenameCut);
    }
    // 0 means the item is usable and 1 means it is greyed.
    int32_t sensitivity(int32_t item) { return zrsim::openDialog(*context)->flags[item].sensitivity; }
};

TEST_F(CutDialogTest, SetupShowsBannerThenFilterAndRegistersEveryItemInOrder)
{
    buildCameraScene(scene());
    // Taken before the effect is applied, so that the call lists below hold just the calls made
    // during setup.
    uint64_t mark = zrsim::hostCallCount();
    HostStatus st = 0;
    Context& ctx = applyShotSplice(&st);
    ASSERT_EQ(st, 0) << zrtest::statusDump();

    std::vector<std::string> calls = zrsim::callNamesSince(mark);
    // Stops the test before calls[0] and calls[1] are read from a list that is too short.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], "SAA_statusBarSet");
    EXPECT_EQ(calls[1], "SAA_errorSetFilter");
    ASSERT_FALSE(zrsim::statusLog().empty());
    EXPECT_EQ(zrsim::statusLog()[0].text, "Name: ZR_ShotSplice, Module: Motion, Version: 2.00");
    EXPECT_EQ(zrsim::statusLog()[0].level, kStatusInformation);
    EXPECT_EQ(zrsim::errorFilterLog(), std::vector<int32_t>{5});

    // This differs from the greyed set on purpose of the check: 1, 2 and 19 have callbacks but are
    // not greyed, 20 is greyed but has no callback, and 21 comes before 12 here.
    EXPECT_EQ(callDetailsSince(mark, "SAA_dialogitemAddCallback"),
              (std::vector<std::string>{"1", "2", "15", "22", "16", "17", "18", "21", "12", "19"}));
    // Setup sets each editing item exactly once, and the loop below shows that it leaves them
    // usable.
    EXPECT_EQ(callDetailsSince(mark, "SAA_dialogitemSetSensitivity"), kEditItemNumbers);
    for (const std::string& item : kEditItemNumbers)
        EXPECT_EQ(zrsim::openDialog(ctx)->flags[std::stoi(item)].sensitivity, 0) << "item " << item;
    ASSERT_NE(findNamed(scene(), "CamData"), nullptr);
    EXPECT_TRUE(listLines(ctx).empty());
}

TEST_F(CutDialogTest, PlayModeGreysTheEditingItemsInOrderAndLeavingItMakesThemUsable)
{
    // Play mode needs at least one active cut to be entered, so the cuts come first.
    start(2);
    uint64_t mark = zrsim::hostCallCount();
    ASSERT_EQ(zrsim::setItem(*context, kPlayMode, Value::ofState(1)), 0) << zrtest::statusDump();
    // Entering play mode must touch the same items in the same order as setup, with no repeated or
    // extra call.
    EXPECT_EQ(callDetailsSince(mark, "SAA_dialogitemSetSensitivity"), kEditItemNumbers);
    for (const std::string& item : kEditItemNumbers) EXPECT_EQ(sensitivity(std::stoi(item)), 1) << "item " << item;
    EXPECT_EQ(listLines(*context).size(), 2u);

    ASSERT_EQ(zrsim::setItem(*context, kPlayMode, Value::ofState(0)), 0);
    for (const std::string& item : kEditItemNumbers) EXPECT_EQ(sensitivity(std::stoi(item)), 0) << "item " << item;
}

// One driver-action case of the dialog: the cuts made first, the actions, the messages they show
// (exactly, in order) and what the user then sees.
struct DialogCase {
    // Shown in the trace of a failing check, since all the cases run inside one test.
    const char* name;
    int32_t cuts;
    // Runs after start() has emptied the status log, and may empty it again to hide the messages
    // of its own preparation.
    std::function<void(CutDialogTest&)> act;
    std::vector<std::string> messages;
    // Runs after the messages were compared, so it may press further items without disturbing that
    // comparison.
    std::function<void(CutDialogTest&)> check;
};

// Stored and loaded cuts differ by their position x at frame 1: 10 k for cut k.
void expectCameraAt(CutDialogTest& t, float x)
{
    EXPECT_FLOAT_EQ(cameraPositionX(t.scene(), *t.camera), x);
}

// The functions capture nothing and reach all state through the fixture passed to them, so the
// table can outlive every scene reset between cases.
const DialogCase kDialogCases[] = {
    {"the 257th cut is refused", 256,
     [](CutDialogTest& t) { EXPECT_EQ(zrsim::pressItem(*t.context, kNewCutKeep), 0); },
     {"Too many cameras"},
     [](CutDialogTest& t) {
         // The press itself returns 0: the refusal shows only in the status message, the unchanged
         // list and the absence of a new proxy.
         EXPECT_EQ(listLines(*t.context).size(), 256u);
         EXPECT_EQ(findNamed(t.scene(), defaultName(257) + "_"), nullptr);
     }},
    {"an 11-character name that matches after cutting", 2,
     [](CutDialogTest& t) {
         // This name has exactly ten characters. The eleven of Shot_ABCDEF are cut to the same
         // ten, so both messages appear, truncation first, which shows that the duplicate check
         // uses the shortened name.
         EXPECT_EQ(t.rename(0, "Shot_ABCDE"), 0);
         zrsim::clearStatusLog();
         EXPECT_EQ(t.rename(1, "Shot_ABCDEF"), 0);
     },
     {"Name has been truncated", "Name already used"},
     [](CutDialogTest& t) {
         // A refused rename leaves both the list line and the proxy under the old name.
         EXPECT_EQ(listLines(*t.context)[1], cutLine(true, 1, defaultName(2), true));
         EXPECT_NE(proxyOf(t.scene(), defaultName(2)).icon, nullptr);
     }},
    {"a cut's own name", 2,
     [](CutDialogTest& t) { EXPECT_EQ(t.rename(0, defaultName(1)), 0); },
     {"Name already used"},
     [](CutDialogTest& t) { EXPECT_EQ(listLines(*t.context)[0], cutLine(false, 1, defaultName(1), true)); }},
    {"a rename cut to ten characters names the proxy", 2,
     [](CutDialogTest& t) { EXPECT_EQ(t.rename(0, "Wide shot 12"), 0); },
     {"Name has been truncated"},
     [](CutDialogTest& t) {
         // The twelve characters are cut after the tenth, a blank, which stays part of the name in
         // the list and on the proxy.
         EXPECT_EQ(listLines(*t.context)[0], cutLine(false, 1, "Wide shot ", true));
         Proxy p = proxyOf(t.scene(), "Wide shot ");
         EXPECT_NE(p.icon, nullptr);
         EXPECT_NE(p.interest, nullptr);
         EXPECT_NE(p.group, nullptr);
     }},
    {"make current with two entries, the first current", 2,
     [](CutDialogTest& t) {
         EXPECT_EQ(t.select({0}), 0);
         EXPECT_EQ(zrsim::pressItem(*t.context, kMakeCurrent), 0);
         // Cut 1 is already current when both are selected, so the press changes nothing and shows
         // no warning.
         EXPECT_EQ(t.select({0, 1}), 0);
         EXPECT_EQ(zrsim::pressItem(*t.context, kMakeCurrent), 0);
     },
     {},
     [](CutDialogTest& t) {
         EXPECT_EQ(listLines(*t.context)[0], cutLine(true, 1, defaultName(1), true));
         EXPECT_EQ(listLines(*t.context)[1], cutLine(false, 1, defaultName(2), true));
         expectCameraAt(t, 10.0f);
     }},
    {"make current with two entries, the first another cut", 2,
     [](CutDialogTest& t) {
         // After start() the last cut is current, so the first selected entry is a different one
         // and the selection counts as ambiguous.
         EXPECT_EQ(t.select({0, 1}), 0);
         EXPECT_EQ(zrsim::pressItem(*t.context, kMakeCurrent), 0);
     },
     {"More than one camera selected"},
     [](CutDialogTest& t) { EXPECT_EQ(listLines(*t.context)[1], cutLine(true, 1, defaultName(2), true)); }},
    {"deleting several, the current among them", 4,
     [](CutDialogTest& t) {
         // Positions 1 and 3 are cuts 2 and 4, and cut 4 is the current one.
         EXPECT_EQ(t.select({1, 3}), 0);
         EXPECT_EQ(zrsim::pressItem(*t.context, kDeleteCuts), 0);
     },
     {},
     [](CutDialogTest& t) {
         // Cut 1 takes over as current, so its own position, 10, must be loaded into the camera as
         // well.
         EXPECT_EQ(listLines(*t.context), (std::vector<std::string>{cutLine(true, 1, defaultName(1), true),
                                                                     cutLine(false, 1, defaultName(3), true)}));
         EXPECT_EQ(proxyOf(t.scene(), defaultName(2)).group, nullptr);
         EXPECT_EQ(proxyOf(t.scene(), defaultName(4)).icon, nullptr);
         Proxy first = proxyOf(t.scene(), defaultName(1));
         ASSERT_NE(first.icon, nullptr);
         EXPECT_EQ(first.icon->wireType, 0);
         expectCameraAt(t, 10.0f);
     }},
    {"play mode with every cut off", 2,
     [](CutDialogTest& t) {
         EXPECT_EQ(t.select({0, 1}), 0);
         EXPECT_EQ(zrsim::pressItem(*t.context, kToggleCuts), 0);
         EXPECT_EQ(zrsim::setItem(*t.context, kPlayMode, Value::ofState(1)), 0);
     },
     {"No active cameras"},
     [](CutDialogTest& t) {
         // The switch is put back to 0 because play mode was not entered.
         EXPECT_EQ(zrsim::openDialog(*t.context)->items[kPlayMode].state, 0);
         for (const std::string& item : kEditItemNumbers) EXPECT_EQ(t.sensitivity(std::stoi(item)), 0);
         EXPECT_EQ(listLines(*t.context)[1], cutLine(true, 1, defaultName(2), false));
         Proxy current = proxyOf(t.scene(), defaultName(2));
         ASSERT_NE(current.icon, nullptr);
         EXPECT_EQ(current.icon->wireType, 0);
         // The current cut's proxy must carry no curves here; its motion stays on the camera,
         // which still reads 20.
         EXPECT_EQ(zrsim::findCurve(t.scene(), *current.icon, kFcurveTranslationX), nullptr);
         EXPECT_EQ(zrsim::findCurve(t.scene(), *current.interest, kFcurveTranslationX), nullptr);
         expectCameraAt(t, 20.0f);
         // The items stay usable for the user.
         EXPECT_EQ(zrsim::pressItem(*t.context, kNewCutKeep), 0);
         EXPECT_EQ(listLines(*t.context).size(), 3u);
     }},
    {"item 22 with no current cut keeps the camera", 0,
     [](CutDialogTest& t) {
         // No cut exists yet, so the camera's own keys must become the first cut's, and x at frame
         // 1 stays 7.
         keyChannel(t.scene(), *t.camera, kFcurveCameraPositionX, {{1, 7.0f}, {48, 8.0f}});
         EXPECT_EQ(zrsim::pressItem(*t.context, kNewCutKeep), 0);
     },
     {},
     [](CutDialogTest& t) {
         EXPECT_EQ(listLines(*t.context), std::vector<std::string>{cutLine(true, 1, defaultName(1), true)});
         expectCameraAt(t, 7.0f);
     }},
    {"item 15 with no current cut resets the camera", 0,
     [](CutDialogTest& t) {
         keyChannel(t.scene(), *t.camera, kFcurveCameraPositionX, {{1, 7.0f}, {48, 8.0f}});
         EXPECT_EQ(zrsim::pressItem(*t.context, kNewCutReset), 0);
     },
     {},
     [](CutDialogTest& t) {
         // A reset removes the x curve as well as the value, leaving the position at 0, 2, 20.
         EXPECT_EQ(zrsim::findCurve(t.scene(), *t.camera, kFcurveCameraPositionX), nullptr);
         EXPECT_FLOAT_EQ(zrsim::channelValue(t.scene(), *t.camera, kFcurveCameraPositionY), 2.0f);
         EXPECT_FLOAT_EQ(zrsim::channelValue(t.scene(), *t.camera, kFcurveCameraPositionZ), 20.0f);
         EXPECT_FLOAT_EQ(zrsim::channelValue(t.scene(), *t.camera, kFcurveCameraInterestZ), 0.0f);
         expectCameraAt(t, 0.0f);
     }},
    {"a start frame over several entries, one already there", 3,
     [](CutDialogTest& t) {
         // Moves cut 2 to frame 10 first, so that the later press over all three meets one entry
         // that needs no change.
         EXPECT_EQ(t.select({1}), 0);
         EXPECT_EQ(zrsim::setItem(*t.context, kStartFrameValue, Value::ofInt(10)), 0);
         EXPECT_EQ(zrsim::pressItem(*t.context, kSetStartFrame), 0);
         // Marked after the first press, so only the list items made by the second one are
         // examined. The frame field still holds 10 and is not set again.
         uint64_t mark = zrsim::hostCallCount();
         EXPECT_EQ(t.select({0, 1, 2}), 0);
         EXPECT_EQ(zrsim::pressItem(*t.context, kSetStartFrame), 0);
         for (const std::string& detail : callDetailsSince(mark, "SAA_textlistCreateItem"))
             EXPECT_EQ(detail.find(defaultName(2)), std::string::npos) << "entry 1 made again: " << detail;
     },
     {},
     [](CutDialogTest& t) {
         EXPECT_EQ(listLines(*t.context), (std::vector<std::string>{cutLine(false, 10, defaultName(1), true),
                                                                     cutLine(false, 10, defaultName(2), true),
                                                                     cutLine(true, 10, defaultName(3), true)}));
     }},
};

TEST_F(CutDialogTest, DriverActionsAsTheUserSeesThem)
{
    for (const DialogCase& c : kDialogCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty simulated host, so nothing carries over from the one
        // before.
        zrsim::reset();
        start(c.cuts);
        // A fatal failure inside start() returns only from start(), so the loop has to stop here
        // before the case uses a context that may be missing.
        if (HasFatalFailure()) return;
        c.act(*this);
        EXPECT_EQ(zrtest::statusTexts(), c.messages);
        for (const zrsim::StatusMessage& m : zrsim::statusLog()) EXPECT_EQ(m.level, kStatusWarning) << m.text;
        c.check(*this);
        zrtest::cleanupAll();
        // After the cleanup every block must be released, which makes each case a leak check too.
        EXPECT_EQ(zrsim::liveBlocks(), 0);
    }
}

TEST_F(CutDialogTest, RenameFromItemTwentyTakesTheTextUpToItsFirstNul)
{
    start(1);
    // The explicit length of 8 keeps the NUL and the two letters after it in the string; without
    // it the constructor would stop at Close by itself.
    ASSERT_EQ(rename(0, std::string("Close\0up", 8)), 0);
    EXPECT_EQ(listLines(*context)[0], cutLine(true, 1, "Close", true));
    EXPECT_NE(findNamed(scene(), "Close_int"), nullptr);
    // An empty text changes nothing and, as the last check shows, gives no message.
    ASSERT_EQ(rename(0, ""), 0);
    EXPECT_EQ(listLines(*context)[0], cutLine(true, 1, "Close", true));
    EXPECT_TRUE(zrtest::statusTexts().empty()) << zrtest::statusDump();
}

// A play-mode build that fails half way keeps the play mode and its sorted cuts, and leaves the
// editing items usable: a cut deleted then must not stay behind among the cuts that play.
TEST_F(CutDialogTest, ACutDeletedAfterAFailedPlayModeBuildNoLongerPlays)
{
    start(2);
    // Makes the build fail with status 7, which the play mode item must hand back.
    zrsim::failCall("SAA_sceneGetPlayCtrlFrameRate", 1, 7);
    EXPECT_EQ(zrsim::setItem(*context, kPlayMode, Value::ofState(1)), 7);
    zrsim::clearFaults();
    ASSERT_EQ(sensitivity(kDeleteCuts), 0);
    // Deletes cut 1, one of the cuts already sorted for playing when the build failed.
    ASSERT_EQ(select({0}), 0);
    ASSERT_EQ(zrsim::pressItem(*context, kDeleteCuts), 0);
    ASSERT_EQ(zrsim::pressItem(*context, kClose), 0) << zrtest::statusDump();
    ASSERT_EQ(zrsim::closeDialog(*context, true), 0);
    // Walks the play range in steps of 8 frames after the dialog has closed; each frame change
    // must return 0 although cut 1 is gone.
    for (int32_t f = scene().play.start; f <= scene().play.end; f += 8)
        EXPECT_EQ(zrsim::goToFrame(f), 0) << "frame " << f;
    Proxy left = proxyOf(scene(), defaultName(2));
    ASSERT_NE(left.icon, nullptr);
    EXPECT_EQ(left.icon->wireType, 0);
}

}  // namespace
