// What the picture plate's tests share: its effect definition, a camera scene, scripted picture
// folders, applying the plate through its dialog as a user does, and a fixture that also checks
// that every file search was closed.
#ifndef ZR_TESTS_PICTURE_PLATE_PLATE_TEST_SUPPORT_H
#define ZR_TESTS_PICTURE_PLATE_PLATE_TEST_SUPPORT_H

#include "file_search/scripted_files.h"
#include "host_fixture.h"
#include "picture_plate/plate_hold.h"
#include "sim.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platetest {

zrsim::EffectDefinition plateEffect();

// A camera at `position` looking at `interest`, vertical field of view in degrees.
zrsim::Element& addCamera(zrsim::Scene& scene, std::array<float, 3> position, std::array<float, 3> interest,
                          float fieldOfView = 45.0f, float aspect = 4.0f / 3.0f);

// Pictures base.<number>.pic for first..last, numbers filled with zeros to `digits`.
std::vector<zrsim::ScriptedFile> sequenceFiles(const std::string& base, int32_t first, int32_t last,
                                               int32_t digits);

// The dialog as the user fills it before pressing OK.
struct PlateDialog {
    std::string name;
    int32_t first = 1, last = 1, step = 1, startFrame = 1;
    bool loop = false, noPicture = false, nearPlane = false, farPlane = false, ghost = false;
    bool keepAspectRatio = false, fitX = true;
    float distance = 10.0f;
};

// Fills the open dialog's items (a user's actions: the aspect toggle fires its callback).
void fillDialog(zrsim::Context& context, const PlateDialog& dialog);

struct AppliedPlate {
    zrsim::Context* context = nullptr;
    HostStatus apply = 0;     // setup
    HostStatus ok = 0;        // the OK button's callback
    HostStatus close = 0;     // closing with OK: init
};
// Applies the plate to the camera; its setup dialog stays open.
zrsim::Context& openPlateDialog(const zrsim::Element& camera, HostStatus* status);
// Applies the plate to the camera, fills the dialog, presses OK and closes the dialog with OK.
AppliedPlate applyPlate(const zrsim::Element& camera, const PlateDialog& dialog);

// Results 0 and 1 of the context: the grid and the texture (null when absent).
zrsim::Element* plateOf(zrsim::Scene& scene, const zrsim::Context& context);
zrsim::Element* textureOf(zrsim::Scene& scene, const zrsim::Context& context);

}  // namespace platetest

class PlateTest : public HostTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

#endif  // ZR_TESTS_PICTURE_PLATE_PLATE_TEST_SUPPORT_H
