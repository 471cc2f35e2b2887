// The camera-cut effect from apply to cleanup as the host drives it: cuts made in the setup
// dialog, a scene saved and reloaded with them, the proxies picked in the scene, the marks on the
// proxies and the camera in play mode at every frame.
#include "cut_dialog_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace cuttest;
using zrsim::Context;
using zrsim::Element;
using zrsim::Scene;
using zrsim::Value;

// Wider than the 48-frame play range, so a position read off the camera identifies both its cut
// and its frame: 220 can only be cut 2 at frame 20.
constexpr int32_t kCutValueStep = 100;

// Members are public because the steps in kMarkingCases are lambdas outside the class that drive
// the fixture through a reference. Helpers returning a status leave the check to the caller; the
// void ones report failures themselves.
class ShotSpliceTest : public HostTest {
public:
    using HostTest::scene;
    // Both pointers refer to objects of the simulated host. saveAndReload assigns them again, so a
    // copy taken before a reload must not be used after it.
    Element* camera = nullptr;
    Context* context = nullptr;

    // Three cuts made with item 15, each keyed by the user on every frame of position x
    // (cut k: 100 k + frame), starting at the given frames.
    void makeThreeCuts(const std::vector<int32_t>& starts = {1, 16, 32})
    {
        camera = &buildCameraScene(scene());
        HostStatus st = 0;
        context = &applyShotSplice(&st);
        ASSERT_EQ(st, 0) << zrtest::statusDump();
        // The keys go onto the camera while the cut just made is the current one, and the next
        // press stores them with that cut. After the loop cut 3 is current and its animation is on
        // the camera, which the later expectations build on.
        for (int32_t k = 1; k <= 3; ++k) {
            ASSERT_EQ(zrsim::pressItem(*context, kNewCutReset), 0) << zrtest::statusDump();
            keyEveryFrame(kCutValueStep * k);
        }
        // List entries count from 0 while cuts count from 1, so entry 0 is cut 1. The start frame
        // takes two steps: the value is typed into one item, then a second item applies it to the
        // selected entry.
        for (int32_t k = 0; k < 3; ++k) {
            ASSERT_EQ(zrsim::selectEntries(*context, kCutList, {k}), 0);
            // starts is indexed without a check, so a caller must pass at least three frames.
            ASSERT_EQ(zrsim::setItem(*context, kStartFrameValue, Value::ofInt(starts[static_cast<size_t>(k)])), 0);
            ASSERT_EQ(zrsim::pressItem(*context, kSetStartFrame), 0);
        }
    }
    // Position x reads 100 k + frame and the field of view 10 k + frame / 10 for cut k.
    void keyEveryFrame(int32_t base)
    {
        std::vector<std::pair<int32_t, float>> keys, fov;
        for (int32_t f = scene().play.start; f <= scene().play.end; ++f) {
            keys.emplace_back(f, float(base + f));
            // The integer division recovers the cut number from the base, 300 / 100 = 3, so base
            // has to be a multiple of kCutValueStep.
            fov.emplace_back(f, fieldOfViewOf(base / kCutValueStep, f));
        }
        keyChannel(scene(), *camera, kFcurveCameraPositionX, keys);
        keyChannel(scene(), *camera, zrsim::kChannelFieldOfView, fov);
    }
    // Used both to write the keys and to compute the expected values, so the two cannot drift
    // apart. Cut 2 at frame 20 gives 20 + 2 = 22.
    static float fieldOfViewOf(int32_t cut, int32_t frame) { return float(10 * cut) + float(frame) / 10.0f; }
    HostStatus closeWithOk()
    {
        // If the dialog's own close item fails, its status is returned and the host is not asked
        // to close the dialog, so the first failure is the one reported.
        HostStatus st = zrsim::pressItem(*context, kClose);
        if (st != 0) return st;
        return zrsim::closeDialog(*context, true);
    }
    // Saves the scene and loads it back; the effect's context is the reloaded one.
    void saveAndReload()
    {
        std::string path = scenePath("shot_splice");
        std::string error;
        // A failing ASSERT ends this helper but not the test that called it; tests that must not
        // go on with stale pointers check HasFatalFailure after the call.
        ASSERT_TRUE(zrsim::saveSceneFile(path, &error)) << error;
        bool loaded = zrsim::loadSceneFile(path, &error);
        // Removed before the load result is asserted, because a failing ASSERT returns at once and
        // would leave the file on disk.
        std::remove(path.c_str());
        ASSERT_TRUE(loaded) << error;
        // The context is taken from the host's live list, and requiring exactly one also catches
        // an instance from before the load that stayed alive beside the reloaded one.
        std::vector<Context*> live = zrsim::liveContexts();
        ASSERT_EQ(live.size(), 1u) << zrtest::statusDump();
        context = live[0];
        camera = zrsim::findElement(scene(), kChapterCamera, 1);
        ASSERT_NE(camera, nullptr);
    }
    void playAndClose()
    {
        EXPECT_EQ(zrsim::setItem(*context, kPlayMode, Value::ofState(1)), 0);
        EXPECT_EQ(closeWithOk(), 0);
    }
    void closeEdit()
    {
        // Unlike closeWithOk, this goes on to close the dialog even when the item fails, and
        // records both results itself, so a marking step can call it as a plain statement.
        EXPECT_EQ(zrsim::pressItem(*context, kClose), 0);
        EXPECT_EQ(zrsim::closeDialog(*context, true), 0);
    }
    void selectInScene(const Element& element)
    {
        // Replaces the whole selection. The effect reacts at its next evaluation, so tests follow
        // this with goToFrame before they look for a switch.
        scene().selection = {{element.chapter, element.id}};
    }
    // The cuts whose proxies carry wire type 0 on all three parts, by name.
    std::vector<std::string> markedCuts(const std::vector<std::string>& names)
    {
        // Names come out in the order given, so callers can compare the result with a literal
        // list. A missing proxy is recorded as a failure and skipped rather than dereferenced.
        std::vector<std::string> out;
        for (const std::string& n : names) {
            Proxy p = proxyOf(scene(), n);
            if (!p.icon || !p.interest || !p.group) {
                ADD_FAILURE() << "no proxy for " << n;
                continue;
            }
            // The three parts must agree, but a mismatch is only reported: the icon alone decides
            // whether the cut counts as marked.
            EXPECT_EQ(p.icon->wireType, p.interest->wireType) << n;
            EXPECT_EQ(p.icon->wireType, p.group->wireType) << n;
            if (p.icon->wireType == 0) out.push_back(n);
        }
        return out;
    }
    std::vector<std::string> allCuts() { return {defaultName(1), defaultName(2), defaultName(3)}; }
};

std::vector<zrsim::Key> keysOf(Scene& scene, Element* element, int32_t channel)
{
    // A null element and an element without that curve both give an empty list, so callers need no
    // null check of their own.
    Element* curve = element ? zrsim::findCurve(scene, *element, channel) : nullptr;
    return curve ? zrsim::keysInOrder(*curve) : std::vector<zrsim::Key>{};
}

TEST_F(ShotSpliceTest, ASceneSurvivesSaveAndReloadWithItsCuts)
{
    makeThreeCuts();
    std::vector<std::string> lines = listLines(*context);
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(closeWithOk(), 0) << zrtest::statusDump();
    // Copied by value before the reload, since camera is assigned again there. These are cut 3's
    // keys, one for each of the 48 frames.
    std::vector<zrsim::Key> cameraKeys = keysOf(scene(), camera, kFcurveCameraPositionX);
    ASSERT_EQ(cameraKeys.size(), 48u);

    // Cleared so that the version message found below must come from the reload and not from the
    // first apply.
    zrsim::clearStatusLog();
    saveAndReload();
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_ShotSplice, Module: Motion, Version: 2.00", kStatusInformation))
        << zrtest::statusDump();

    // The camera's curves come back with the scene and init leaves them alone.
    std::vector<zrsim::Key> reloaded = keysOf(scene(), camera, kFcurveCameraPositionX);
    ASSERT_EQ(reloaded.size(), cameraKeys.size());
    for (size_t i = 0; i < reloaded.size(); ++i) EXPECT_FLOAT_EQ(reloaded[i].value, cameraKeys[i].value);

    // Every proxy but the current cut's shows its cut's stored animation.
    for (int32_t k = 1; k <= 2; ++k) {
        std::vector<zrsim::Key> mirrored = keysOf(scene(), proxyOf(scene(), defaultName(k)).icon, kFcurveTranslationX);
        ASSERT_EQ(mirrored.size(), 48u) << "cut " << k;
        // The first key is at frame 1, so cut 1 starts at 101 and cut 2 at 201.
        EXPECT_FLOAT_EQ(mirrored.front().value, float(kCutValueStep * k + 1));
    }
    // The current cut's animation is on the camera itself, so its proxy carries no stored keys.
    EXPECT_TRUE(keysOf(scene(), proxyOf(scene(), defaultName(3)).icon, kFcurveTranslationX).empty());

    ASSERT_EQ(zrsim::edit(*context), 0) << zrtest::statusDump();
    EXPECT_EQ(listLines(*context), lines);
    // Entry 2 is cut 3, the cut that was current when the scene was saved.
    EXPECT_EQ(selectedEntries(*context), std::vector<int32_t>{2});
}

TEST_F(ShotSpliceTest, ASceneSavedInPlayModeReloadsInPlayMode)
{
    makeThreeCuts();
    ASSERT_EQ(zrsim::setItem(*context, kPlayMode, Value::ofState(1)), 0) << zrtest::statusDump();
    ASSERT_EQ(closeWithOk(), 0);
    saveAndReload();
    ASSERT_EQ(zrsim::goToFrame(20), 0);
    // Frame 20 lies between the starts 16 and 32, so cut 2 plays and the camera reads 200 + 20 =
    // 220, although cut 3 was the current one in edit mode.
    EXPECT_FLOAT_EQ(cameraPositionX(scene(), *camera), float(2 * kCutValueStep + 20));
    ASSERT_EQ(zrsim::edit(*context), 0);
    EXPECT_EQ(zrsim::openDialog(*context)->items[kPlayMode].state, 1);
    // Making cuts is tied to the mode: this item has sensitivity 1 in play mode and 0 once play
    // mode has been left, as the next test checks.
    EXPECT_EQ(zrsim::openDialog(*context)->flags[kNewCutReset].sensitivity, 1);
}

TEST_F(ShotSpliceTest, LeavingPlayModeWithNoCurrentCutLeavesTheSpliceOnTheCamera)
{
    makeThreeCuts();
    ASSERT_EQ(zrsim::setItem(*context, kPlayMode, Value::ofState(1)), 0);
    ASSERT_EQ(closeWithOk(), 0);
    // The stored list names no current cut, as a list whose current cut went does.
    std::vector<uint8_t>& blob = findNamed(scene(), "CamData")->userData["CameraData03"].bytes;
    // The bytes from 12 to 15 hold the current cut's list position. They are patched after the
    // close has written the list and before the scene is saved, so the reload is what reads the
    // -1.
    ASSERT_GE(blob.size(), 16u);
    const int32_t none = -1;
    std::memcpy(blob.data() + 12, &none, 4);
    saveAndReload();
    ASSERT_EQ(zrsim::edit(*context), 0);
    // Leaving play mode has no current cut to return to here, so the spliced curves stay: frame 20
    // still reads cut 2 (220) and frame 40 cut 3 (340).
    ASSERT_EQ(zrsim::setItem(*context, kPlayMode, Value::ofState(0)), 0);
    ASSERT_EQ(zrsim::goToFrame(20), 0);
    EXPECT_FLOAT_EQ(cameraPositionX(scene(), *camera), float(2 * kCutValueStep + 20));
    ASSERT_EQ(zrsim::goToFrame(40), 0);
    EXPECT_FLOAT_EQ(cameraPositionX(scene(), *camera), float(3 * kCutValueStep + 40));
    EXPECT_EQ(zrsim::openDialog(*context)->flags[kNewCutReset].sensitivity, 0);
}

TEST_F(ShotSpliceTest, ASceneWithDeletedProxiesStillLoads)
{
    struct LostCase {
        const char* name;
        int32_t cuts;
        std::vector<int32_t> deleted;    // cut numbers whose group branch the user deleted
    };
    const LostCase cases[] = {
        {"one group branch of three", 3, {2}},
        {"every group branch", 3, {1, 2, 3}},
        {"a one-cut scene's branch", 1, {1}},
    };
    for (const LostCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty host, so camera and context are rebuilt before use and
        // nothing carries over from the case before.
        zrsim::reset();
        camera = &buildCameraScene(scene());
        context = &applyShotSplice();
        for (int32_t k = 1; k <= c.cuts; ++k) ASSERT_EQ(addAnimatedCut(*context, kNewCutKeep, 10.0f * k), 0);
        ASSERT_EQ(closeWithOk(), 0);
        SceneHandle sh = zrsim::sceneHandleOf(scene());
        for (int32_t k : c.deleted) {
            // The handle is taken from the group because destroying its branch is what removes the
            // proxy; the scene is then saved without it while the stored list still names the cut.
            ElementHandle group = zrsim::handleOf(scene(), *proxyOf(scene(), defaultName(k)).group);
            ASSERT_EQ(SAA_modelDestroyBranch(&sh, &group), 0);
        }
        saveAndReload();
        if (HasFatalFailure()) return;
        EXPECT_TRUE(context->live);
        // Evaluating a frame has to succeed with proxies missing, even when none is left.
        EXPECT_EQ(zrsim::goToFrame(5), 0) << zrtest::statusDump();
        ASSERT_EQ(zrsim::edit(*context), 0);
        // Losing a proxy does not lose the cut: the list still shows every cut that was made.
        EXPECT_EQ(listLines(*context).size(), static_cast<size_t>(c.cuts));
        zrtest::cleanupAll();
        // Checked per case after cleanup, so a leaked block is reported under the case that caused
        // it.
        EXPECT_EQ(zrsim::liveBlocks(), 0);
    }
}

// Renaming a cut whose proxy the user deleted renames the cut alone: the empty handles are not
// asked to take a name, once or in retries.
TEST_F(ShotSpliceTest, RenamingACutWhoseProxyIsGoneNamesNoElement)
{
    makeThreeCuts();
    ASSERT_EQ(closeWithOk(), 0);
    SceneHandle sh = zrsim::sceneHandleOf(scene());
    ElementHandle group = zrsim::handleOf(scene(), *proxyOf(scene(), defaultName(1)).group);
    ASSERT_EQ(SAA_modelDestroyBranch(&sh, &group), 0);
    saveAndReload();
    if (HasFatalFailure()) return;
    ASSERT_EQ(zrsim::edit(*context), 0);
    ASSERT_EQ(zrsim::selectEntries(*context, kCutList, {0}), 0);
    ASSERT_EQ(zrsim::setItem(*context, kNameValue, Value::ofString("Wide")), 0);
    // Counted just before the press, so making the proxies does not enter the comparison and any
    // new call must come from the rename.
    const size_t before = zrsim::countCalls("SAA_elementSetName");
    ASSERT_EQ(zrsim::pressItem(*context, kRenameCut), 0);
    EXPECT_EQ(zrsim::countCalls("SAA_elementSetName"), before);
    EXPECT_EQ(proxyOf(scene(), "Wide").icon, nullptr);
    EXPECT_EQ(listLines(*context).size(), 3u);
}

TEST_F(ShotSpliceTest, CancelAfterItemTwoInSetupDiscardsTheEffect)
{
    camera = &buildCameraScene(scene());
    context = &applyShotSplice();
    ASSERT_EQ(addAnimatedCut(*context, kNewCutReset, 10.0f), 0);
    ASSERT_EQ(addAnimatedCut(*context, kNewCutReset, 20.0f), 0);
    ASSERT_EQ(zrsim::pressItem(*context, kCancel), 0);
    EXPECT_EQ(findNamed(scene(), "CamData"), nullptr);
    EXPECT_EQ(proxyOf(scene(), defaultName(1)).icon, nullptr);
    EXPECT_EQ(zrsim::liveBlocks(), 0);
    // The items still call back into the freed record; they find none and do nothing.
    EXPECT_EQ(zrsim::pressItem(*context, kNewCutKeep), 0);
    EXPECT_EQ(zrsim::liveBlocks(), 0);
    // Cancelling in setup ends with status 95 and removes the context. The same item used from an
    // edit closes with 0 and keeps the effect, as the next test shows.
    EXPECT_EQ(zrsim::closeDialog(*context, false), 95);
    EXPECT_TRUE(zrsim::liveContexts().empty());
}

TEST_F(ShotSpliceTest, ItemTwoFromEditSavesTheList)
{
    makeThreeCuts();
    ASSERT_EQ(closeWithOk(), 0);
    ASSERT_EQ(zrsim::edit(*context), 0);
    ASSERT_EQ(zrsim::selectEntries(*context, kCutList, {0}), 0);
    ASSERT_EQ(zrsim::setItem(*context, kNameValue, Value::ofString("Wide")), 0);
    ASSERT_EQ(zrsim::pressItem(*context, kRenameCut), 0);
    ASSERT_EQ(zrsim::pressItem(*context, kCancel), 0);
    ASSERT_EQ(zrsim::closeDialog(*context, false), 0);
    Element* camData = findNamed(scene(), "CamData");
    ASSERT_NE(camData, nullptr);
    const std::vector<uint8_t>& blob = camData->userData["CameraData03"].bytes;
    const char name[] = "Wide";
    // The first entry's name starts at byte 28, after 16 bytes of header and 12 bytes of entry.
    // sizeof name is 5 with the terminator, so at least 33 bytes are needed, and comparing the
    // terminator rejects a longer name that merely begins with "Wide".
    ASSERT_GE(blob.size(), 16u + 12u + sizeof name);
    EXPECT_EQ(std::memcmp(blob.data() + 16 + 12, name, sizeof name), 0);
    EXPECT_TRUE(context->live);
}

TEST_F(ShotSpliceTest, PickingAnotherCutsProxySwitchesCuts)
{
    makeThreeCuts();
    ASSERT_EQ(closeWithOk(), 0);
    Proxy first = proxyOf(scene(), defaultName(1));
    selectInScene(*first.interest);
    // The evaluation performs the switch: cut 1's animation goes onto the camera, which reads 101
    // at frame 1, and the selection moves from the proxy to the camera.
    ASSERT_EQ(zrsim::goToFrame(1), 0) << zrtest::statusDump();

    EXPECT_FLOAT_EQ(cameraPositionX(scene(), *camera), float(kCutValueStep + 1));
    ASSERT_EQ(scene().selection.size(), 1u);
    EXPECT_EQ(scene().selection[0], (zrsim::ElementRef{camera->chapter, camera->id}));
    EXPECT_EQ(markedCuts(allCuts()), std::vector<std::string>{defaultName(1)});
    // The old current cut was stored and shows its animation; the list was saved with cut 1 current.
    std::vector<zrsim::Key> third = keysOf(scene(), proxyOf(scene(), defaultName(3)).icon, kFcurveTranslationX);
    ASSERT_EQ(third.size(), 48u);
    EXPECT_FLOAT_EQ(third.front().value, float(3 * kCutValueStep + 1));
    EXPECT_TRUE(keysOf(scene(), first.icon, kFcurveTranslationX).empty());
    const std::vector<uint8_t>& blob = findNamed(scene(), "CamData")->userData["CameraData03"].bytes;
    ASSERT_GE(blob.size(), 16u);
    // Starts at -1 so that the expected 0, the list position of cut 1, can only come from the
    // stored bytes.
    int32_t currentPosition = -1;
    std::memcpy(&currentPosition, blob.data() + 12, 4);
    EXPECT_EQ(currentPosition, 0);
}

TEST_F(ShotSpliceTest, PickingTheCurrentProxyOrPickingWithTheDialogOpenSwitchesNothing)
{
    makeThreeCuts();
    ASSERT_EQ(closeWithOk(), 0);
    Proxy current = proxyOf(scene(), defaultName(3));
    selectInScene(*current.icon);
    ASSERT_EQ(zrsim::goToFrame(10), 0);
    EXPECT_FLOAT_EQ(cameraPositionX(scene(), *camera), float(3 * kCutValueStep + 10));
    EXPECT_EQ(scene().selection.size(), 1u);
    // The current proxy stands where the camera is.
    EXPECT_NEAR(zrsim::channelValue(scene(), *current.icon, kFcurveTranslationX), 3 * kCutValueStep + 10, 1e-3);
    EXPECT_NEAR(zrsim::channelValue(scene(), *current.interest, kFcurveTranslationX), 0.0, 1e-4);

    ASSERT_EQ(zrsim::edit(*context), 0);
    // Cut 1's proxy is picked while the dialog is open. The camera must go on with cut 3 (311 at
    // frame 11), and the "X" that leads the current cut's line must stay on entry 2.
    selectInScene(*proxyOf(scene(), defaultName(1)).icon);
    ASSERT_EQ(zrsim::goToFrame(11), 0);
    EXPECT_FLOAT_EQ(cameraPositionX(scene(), *camera), float(3 * kCutValueStep + 11));
    EXPECT_EQ(listLines(*context)[2].substr(0, 1), "X");
}

TEST_F(ShotSpliceTest, EveryEvaluationWarnsOfAPathTranslationAndGoesOn)
{
    makeThreeCuts();
    ASSERT_EQ(closeWithOk(), 0);
    // One key on the path translation curve is enough to trigger the warning. The log is cleared
    // afterwards, so two evaluations must leave exactly two lines and nothing else.
    zrsim::addKey(scene(), zrsim::curveOf(scene(), *camera, kFcurvePathTranslationX), 0.0f, 0.5f);
    zrsim::clearStatusLog();
    ASSERT_EQ(zrsim::goToFrame(2), 0);
    ASSERT_EQ(zrsim::goToFrame(3), 0);
    EXPECT_EQ(zrtest::statusTexts(), (std::vector<std::string>{"Path translation fcurve is not supported",
                                                                 "Path translation fcurve is not supported"}));
    EXPECT_TRUE(zrtest::statusShown("Path translation fcurve is not supported", kStatusWarning));
    // The warning must not stop the work: the current proxy still follows the camera to 303 at
    // frame 3.
    EXPECT_NEAR(zrsim::channelValue(scene(), *proxyOf(scene(), defaultName(3)).icon, kFcurveTranslationX),
                3 * kCutValueStep + 3, 1e-3);
}

TEST_F(ShotSpliceTest, PlayModeShowsThePlayingCutAtEveryFrame)
{
    makeThreeCuts({20, 1, 36});     // in start order: cut 2, cut 1, cut 3
    ASSERT_EQ(zrsim::setItem(*context, kPlayMode, Value::ofState(1)), 0) << zrtest::statusDump();
    ASSERT_EQ(closeWithOk(), 0);
    for (int32_t f = scene().play.start; f <= scene().play.end; ++f) {
        ASSERT_EQ(zrsim::goToFrame(f), 0) << "frame " << f;
        // The starts differ from creation order, so playing by list position would fail. Frame 19
        // is cut 2 (219), frame 20 is cut 1 (120) and frame 36 is cut 3 (336); a start frame
        // belongs to the cut that starts there.
        int32_t playing = f < 20 ? 2 : f < 36 ? 1 : 3;
        EXPECT_FLOAT_EQ(cameraPositionX(scene(), *camera), float(kCutValueStep * playing + f)) << "frame " << f;
        EXPECT_NEAR(zrsim::channelValue(scene(), *camera, zrsim::kChannelFieldOfView), fieldOfViewOf(playing, f), 1e-4)
            << "frame " << f;
        EXPECT_EQ(markedCuts(allCuts()), std::vector<std::string>{defaultName(playing)}) << "frame " << f;
    }
}

TEST_F(ShotSpliceTest, BeforeTheFirstStartTheFirstCutInStartOrderIsShown)
{
    makeThreeCuts({20, 10, 30});
    ASSERT_EQ(zrsim::setItem(*context, kPlayMode, Value::ofState(1)), 0);
    ASSERT_EQ(closeWithOk(), 0);
    ASSERT_EQ(zrsim::goToFrame(3), 0);
    // Frame 3 precedes every start. Cut 2 has the lowest one, 10, so it is shown, not cut 1, which
    // is first in the list.
    EXPECT_EQ(markedCuts(allCuts()), std::vector<std::string>{defaultName(2)});
}

// With the dialog closed, wire type 0 marks the current cut's proxy alone in edit mode and the
// playing cut's alone in play mode, whatever led there.
struct MarkingCase {
    const char* name;
    std::function<void(ShotSpliceTest&)> steps;   // starts with the setup dialog open, three cuts
    int32_t marked;                                // cut number
};

// The starts are the defaults 1, 16 and 32, so in play mode frame 20 belongs to cut 2 and frame 40
// to cut 3; in edit mode cut 3 is current until a step changes it.
const MarkingCase kMarkingCases[] = {
    {"closed in edit mode", [](ShotSpliceTest& t) { EXPECT_EQ(t.closeWithOk(), 0); }, 3},
    {"switched by picking a proxy",
     [](ShotSpliceTest& t) {
         EXPECT_EQ(t.closeWithOk(), 0);
         t.selectInScene(*proxyOf(t.scene(), defaultName(2)).group);
         EXPECT_EQ(zrsim::goToFrame(2), 0);
     },
     2},
    {"made current in the dialog",
     [](ShotSpliceTest& t) {
         EXPECT_EQ(zrsim::selectEntries(*t.context, kCutList, {0}), 0);
         EXPECT_EQ(zrsim::pressItem(*t.context, kMakeCurrent), 0);
         EXPECT_EQ(t.closeWithOk(), 0);
     },
     1},
    {"play mode entered in setup", [](ShotSpliceTest& t) { t.playAndClose(); }, 1},
    {"play mode, frames into another cut",
     [](ShotSpliceTest& t) {
         t.playAndClose();
         EXPECT_EQ(zrsim::goToFrame(20), 0);
         EXPECT_EQ(zrsim::goToFrame(40), 0);
     },
     3},
    {"play mode, edit and close",
     [](ShotSpliceTest& t) {
         t.playAndClose();
         EXPECT_EQ(zrsim::goToFrame(20), 0);
         EXPECT_EQ(zrsim::edit(*t.context), 0);
         t.closeEdit();
         EXPECT_EQ(zrsim::goToFrame(20), 0);   // the host evaluates the scene again
     },
     2},
    {"play mode, edit and close, then frames into another cut",
     [](ShotSpliceTest& t) {
         t.playAndClose();
         EXPECT_EQ(zrsim::goToFrame(20), 0);
         EXPECT_EQ(zrsim::edit(*t.context), 0);
         t.closeEdit();
         EXPECT_EQ(zrsim::goToFrame(40), 0);
     },
     3},
    {"play mode, frames moved while the dialog is open",
     [](ShotSpliceTest& t) {
         t.playAndClose();
         EXPECT_EQ(zrsim::edit(*t.context), 0);
         // The frame moves while the dialog is open; after the close, the mark must still follow
         // the next frame change to cut 3.
         EXPECT_EQ(zrsim::goToFrame(20), 0);
         t.closeEdit();
         EXPECT_EQ(zrsim::goToFrame(40), 0);
     },
     3},
    {"play mode left again in edit",
     [](ShotSpliceTest& t) {
         t.playAndClose();
         EXPECT_EQ(zrsim::goToFrame(20), 0);
         EXPECT_EQ(zrsim::edit(*t.context), 0);
         // Back in edit mode the mark returns to the current cut 3, although the frame is still
         // 20, where cut 2 was playing.
         EXPECT_EQ(zrsim::setItem(*t.context, kPlayMode, Value::ofState(0)), 0);
         t.closeEdit();
     },
     3},
};

TEST_F(ShotSpliceTest, OneProxyIsMarkedWhateverLedThere)
{
    for (const MarkingCase& c : kMarkingCases) {
        SCOPED_TRACE(c.name);
        // The steps leave different modes and current cuts behind, so each case gets a fresh host
        // and three new cuts.
        zrsim::reset();
        makeThreeCuts();
        if (HasFatalFailure()) return;
        c.steps(*this);
        // Comparing the whole list fails both when the expected proxy is unmarked and when a
        // second one is marked too.
        EXPECT_EQ(markedCuts(allCuts()), std::vector<std::string>{defaultName(c.marked)});
        zrtest::cleanupAll();
    }
}

}  // namespace
