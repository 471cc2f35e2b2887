// What the camera-cut tests share: a scene with the first camera and the "CamData" null, an
// instance record made by the library's own allocator on a live context, and blobs built by hand
// in either byte order.
#ifndef ZR_TESTS_CAMERA_CUTS_CUTS_TEST_SUPPORT_H
#define ZR_TESTS_CAMERA_CUTS_CUTS_TEST_SUPPORT_H

#include "host_fixture.h"
#include "sim.h"

#include "camera_cuts/shot_splice.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cutstest {

// The scene every camera-cut test starts from. The context comes from the host's probe effect,
// whose setup leaves its dialog open: a live context with an icon, which is all the instance
// allocator asks of one.
struct CutsScene {
    zrsim::Element* camera = nullptr;
    zrsim::Element* camData = nullptr;
    CustomContext context = nullptr;
};
CutsScene buildCutsScene();
// A live context on the current scene (a reloaded scene needs a new one).
CustomContext openContext();
// allocInstance on the scene's context, with the CamData null filled in; fails the test if none.
ShotSpliceInstance* newTestInstance(const CutsScene& scene, int32_t userDataPresent = 0);

ElementHandle handle(const zrsim::Element& element);

// A blob as the effect's writer lays it out, in the machine's order or reversed (flag 1).
struct Blob {
    std::vector<uint8_t> bytes;
    bool reversed = false;

    void i32(int32_t v);
    void f32(float v);
    void text(const std::string& t, size_t width);   // NUL-padded to width
    void keyCurve(int32_t form, float constant, int32_t interpolation, int32_t pre = 0, int32_t post = 0,
                  const std::vector<std::array<float, 4>>& keys = {},   // time, value, in, out
                  int32_t keyInterpolation = 0, int32_t keyType = 0, int32_t slopeType = 1);
    void header(int32_t count, int32_t next, int32_t play, int32_t current);
    // A cut with no relations and no keys: value constants 0.0, activations 1.0.
    void emptyCut(int32_t form, int32_t number, int32_t start, int32_t on, const std::string& name);
};

void plant(zrsim::Element& element, const std::string& tag, const Blob& blob);
std::vector<uint8_t> stored(const zrsim::Element& element, const std::string& tag);
bool hasUserData(const zrsim::Element& element, const std::string& tag);

}  // namespace cutstest

// A test on the shared scene with one instance made by the library's allocator, freed at the end.
class CutsInstanceTest : public HostTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A fresh instance on the same scene, as init does for a loaded scene.
    void restart(int32_t userDataPresent = 1);
    // The cuts reachable from the head: what the count must equal.
    int32_t listLength() const;

    cutstest::CutsScene cuts;
    ShotSpliceInstance* instance = nullptr;
};

#endif  // ZR_TESTS_CAMERA_CUTS_CUTS_TEST_SUPPORT_H
