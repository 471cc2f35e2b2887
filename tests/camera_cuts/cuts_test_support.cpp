/*
 * Builds the scene, context and instance the camera-cut tests run on, and assembles by hand the
 * byte blobs they store as user data. The fixture's setup makes the scene first, since the
 * instance needs its context and its CamData element. Blob methods only append, so call order is
 * the layout: a header, then cuts, each a run of curves. The finished bytes go onto an element by
 * tag and can be read back from it the same way.
 */
#include "cuts_test_support.h"
#include "probe_context.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cutstest {

CutsScene buildCutsScene()
{
    CutsScene s;
    zrsim::Scene& scene = zrsim::currentScene();
    s.camera = &zrsim::addCamera(scene, "cam1");
    s.camData = &zrsim::addModel(scene, "CamData", kModelNull);
    s.context = openContext();
    return s;
}

CustomContext openContext()
{
    HostStatus status = 0;
    CustomContext context = openProbeContext(&status);
    EXPECT_EQ(status, 0);
    // Messages logged while the probe opens are dropped, so a test's status checks start from an
    // empty log.
    zrsim::clearStatusLog();
    return context;
}

ShotSpliceInstance* newTestInstance(const CutsScene& scene, int32_t userDataPresent)
{
    ShotSpliceInstance* instance = allocInstance(scene.context, 0, userDataPresent);
    // A function that returns a value cannot use ASSERT, so a null is returned and the fixture's
    // own ASSERT stops the setup.
    EXPECT_NE(instance, nullptr);
    if (instance) instance->camData = handle(*scene.camData);
    return instance;
}

ElementHandle handle(const zrsim::Element& element)
{
    return zrsim::handleOf(zrsim::currentScene(), element);
}

// Takes exactly four bytes; reversed, 01 02 03 04 is stored as 04 03 02 01.
static void append(Blob* blob, const void* field, bool reverse)
{
    uint8_t b[4];
    std::memcpy(b, field, 4);
    if (reverse) {
        std::swap(b[0], b[3]);
        std::swap(b[1], b[2]);
    }
    blob->bytes.insert(blob->bytes.end(), b, b + 4);
}

void Blob::i32(int32_t v) { append(this, &v, reversed); }
void Blob::f32(float v) { append(this, &v, reversed); }

// Text of width or more characters is cut with no terminating NUL, and byte order does not affect
// it.
void Blob::text(const std::string& t, size_t width)
{
    for (size_t i = 0; i < width; ++i) bytes.push_back(i < t.size() ? static_cast<uint8_t>(t[i]) : 0);
}

void Blob::keyCurve(int32_t form, float constant, int32_t interpolation, int32_t pre, int32_t post,
                    const std::vector<std::array<float, 4>>& keys, int32_t keyInterpolation, int32_t keyType,
                    int32_t slopeType)
{
    i32(static_cast<int32_t>(keys.size()));
    f32(constant);
    if (form >= 1) {
        i32(interpolation);
        i32(pre);
        i32(post);
    }
    if (keys.empty()) return;
    for (size_t k = 0; k < keys.size(); ++k) i32(keyInterpolation);
    if (form >= 2) {
        for (size_t k = 0; k < keys.size(); ++k) i32(keyType);
        for (size_t k = 0; k < keys.size(); ++k) i32(slopeType);
    }
    // Keys are stored by column: {0, 1, ..} and {0.2, 2, ..} give times 0, 0.2, then values 1, 2,
    // then the in and out columns.
    for (int field = 0; field < 4; ++field)
        for (const auto& key : keys) f32(key[field]);
}

void Blob::header(int32_t count, int32_t next, int32_t play, int32_t current)
{
    i32(count);
    i32(next);
    i32(play);
    i32(current);
}

void Blob::emptyCut(int32_t form, int32_t number, int32_t start, int32_t on, const std::string& name)
{
    i32(number);
    i32(start);
    i32(on);
    text(name, 11);
    for (int c = 0; c < 3; ++c) i32(0);
    // Forms below 3 carry 23 pairs, later ones 17. A keyless curve takes 20 bytes from form 1 up,
    // so a form 3 cut is 35 + 34 * 20 = 715 bytes.
    const int pairs = 17 + (form < 3 ? 6 : 0);
    for (int p = 0; p < pairs; ++p) {
        keyCurve(form, 0.0f, 2);
        keyCurve(form, 1.0f, 0);
    }
}

void plant(zrsim::Element& element, const std::string& tag, const Blob& blob)
{
    zrsim::UserData data;
    data.bytes = blob.bytes;
    data.flag = blob.reversed ? 1 : 0;
    element.userData[tag] = data;
}

// A missing tag and an empty blob both come back empty; hasUserData tells them apart.
std::vector<uint8_t> stored(const zrsim::Element& element, const std::string& tag)
{
    auto it = element.userData.find(tag);
    return it == element.userData.end() ? std::vector<uint8_t>() : it->second.bytes;
}

bool hasUserData(const zrsim::Element& element, const std::string& tag)
{
    return element.userData.count(tag) != 0;
}

}  // namespace cutstest

void CutsInstanceTest::SetUp()
{
    HostTest::SetUp();
    cuts = cutstest::buildCutsScene();
    instance = cutstest::newTestInstance(cuts);
    ASSERT_NE(instance, nullptr);
}

void CutsInstanceTest::TearDown()
{
    freeInstance(instance);
    HostTest::TearDown();
}

void CutsInstanceTest::restart(int32_t userDataPresent)
{
    freeInstance(instance);
    instance = cutstest::newTestInstance(cuts, userDataPresent);
    ASSERT_NE(instance, nullptr);
}

int32_t CutsInstanceTest::listLength() const
{
    int32_t n = 0;
    for (CutEntry* cut = instance->head; cut; cut = cut->next) ++n;
    return n;
}
