// What the tests of the cut dialog and the camera-cut entry points share: the effect applied to a
// scene with one animated camera, the dialog's text list and proxies as the user sees them, and
// the call log read back by call name.
#ifndef ZR_TESTS_CAMERA_CUTS_CUT_DIALOG_TEST_SUPPORT_H
#define ZR_TESTS_CAMERA_CUTS_CUT_DIALOG_TEST_SUPPORT_H

#include "host_fixture.h"
#include "sim.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace cuttest {

// Dialog items the tests press.
enum : int32_t {
    kClose = 1,
    kCancel = 2,
    kStartFrameValue = 7,
    kSetStartFrame = 12,
    kCutList = 13,
    kNewCutReset = 15,
    kDeleteCuts = 16,
    kMakeCurrent = 17,
    kToggleCuts = 18,
    kPlayMode = 19,
    kNameValue = 20,
    kRenameCut = 21,
    kNewCutKeep = 22
};

zrsim::EffectDefinition shotSplice();

// Play range 1 to 48 at 24 frames a second, current frame 1; the scene's one camera "cam".
zrsim::Element& buildCameraScene(zrsim::Scene& scene);
// Replaces the camera's keys on a channel (position x is kFcurveCameraPositionX) with (frame, value) pairs.
void keyChannel(zrsim::Scene& scene, zrsim::Element& element, int32_t channel,
                const std::vector<std::pair<int32_t, float>>& keys);

// Applies the effect; setup leaves its dialog open.
zrsim::Context& applyShotSplice(HostStatus* status = nullptr);

// Adds a cut with the given item (15 resets the camera, 22 keeps it) and gives the camera keys on
// position x for the new cut: value at frame 1, value + 10 at frame 48.
HostStatus addAnimatedCut(zrsim::Context& context, int32_t item, float value);

std::vector<std::string> listLines(zrsim::Context& context);
std::vector<int32_t> selectedEntries(zrsim::Context& context);
// The line the dialog shows for a cut.
std::string cutLine(bool current, int32_t start, const std::string& name, bool on);
std::string defaultName(int32_t number);   // "Camera " and the number in three columns

zrsim::Element* findNamed(zrsim::Scene& scene, const std::string& name);   // any chapter, live
struct Proxy {
    zrsim::Element* icon;
    zrsim::Element* interest;
    zrsim::Element* group;
};
// The proxy of a cut by its name, as the effect names the three elements.
Proxy proxyOf(zrsim::Scene& scene, const std::string& cutName);

// Details of the named call in the log after the mark (a hostCallCount taken before).
std::vector<std::string> callDetailsSince(uint64_t mark, const std::string& call);

// A scene file path of the running test's own, so that test processes run side by side apart.
std::string scenePath(const std::string& tag);

// Position x of the camera as it reads at the current frame.
float cameraPositionX(zrsim::Scene& scene, zrsim::Element& camera);

}  // namespace cuttest

#endif  // ZR_TESTS_CAMERA_CUTS_CUT_DIALOG_TEST_SUPPORT_H
