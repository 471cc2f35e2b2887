/*
 * Builds the test scene, drives the dialog by pressing its items, and reads back the text list,
 * proxies and call log in a form that tests can compare. Results of applying the effect and
 * pressing items come back as host statuses, with 0 for success. The scene is shared:
 * addAnimatedCut writes to the simulator's current scene rather than to one passed in, so a test
 * must build its camera there first. Times are given in frames and turned into key times through
 * the scene's play rate.
 */
#include "cut_dialog_test_support.h"

#include <cstdio>

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace cuttest {

zrsim::EffectDefinition shotSplice()
{
    return zrtest::loadTestEffect(std::string(ZR_EFFECTS_DIR) + "/ShotSplice.json");
}

zrsim::Element& buildCameraScene(zrsim::Scene& scene)
{
    scene.play.start = 1;
    scene.play.end = 48;
    scene.play.current = 1;
    scene.play.rate = 24.0f;
    return zrsim::addCamera(scene, "cam");
}

void keyChannel(zrsim::Scene& scene, zrsim::Element& element, int32_t channel,
                const std::vector<std::pair<int32_t, float>>& keys)
{
    zrsim::Element& curve = zrsim::curveOf(scene, element, channel);
    curve.curve.keys.clear();
    curve.curve.order.clear();
    for (const auto& k : keys) {
        // Keys are stored in seconds, so frame 48 at 24 frames a second lands at 2.0. The rate
        // must be set before this runs, as it is the divisor.
        zrsim::Key& key = zrsim::addKey(scene, curve, static_cast<float>(k.first / double(scene.play.rate)), k.second);
        key.interpolation = 1;
    }
}

zrsim::Context& applyShotSplice(HostStatus* status)
{
    HostStatus st = 0;
    zrsim::Context& context = zrsim::apply(shotSplice(), zrsim::ApplyOptions(), &st);
    if (status) *status = st;
    return context;
}

HostStatus addAnimatedCut(zrsim::Context& context, int32_t item, float value)
{
    // The press comes before the keys, so that they are written to the camera as the new cut
    // leaves it. A failed press returns early and keys nothing.
    HostStatus st = zrsim::pressItem(context, item);
    if (st != 0) return st;
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::Element* camera = zrsim::findElement(scene, kChapterCamera, 1);
    keyChannel(scene, *camera, kFcurveCameraPositionX, {{1, value}, {48, value + 10.0f}});
    return 0;
}

std::vector<std::string> listLines(zrsim::Context& context)
{
    zrsim::Dialog* dialog = zrsim::openDialog(context);
    if (!dialog) return {};
    return dialog->lists[kCutList].entries;
}

std::vector<int32_t> selectedEntries(zrsim::Context& context)
{
    std::vector<int32_t> out;
    zrsim::Dialog* dialog = zrsim::openDialog(context);
    if (!dialog) return out;
    const zrsim::TextList& list = dialog->lists[kCutList];
    for (size_t i = 0; i < list.selected.size(); ++i)
        if (list.selected[i]) out.push_back(static_cast<int32_t>(i));
    return out;
}

std::string cutLine(bool current, int32_t start, const std::string& name, bool on)
{
    char line[128];
    // A current cut "Wide" at 1234 that is off reads "X 1234 Wide       (off)"; a cut that is on
    // ends in five spaces, so both forms are equally long.
    std::snprintf(line, sizeof line, "%c %4i %-*s %s", current ? 'X' : ' ', start, 10, name.c_str(),
                  on ? "     " : "(off)");
    return line;
}

std::string defaultName(int32_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "Camera %3i", number);
    return name;
}

zrsim::Element* findNamed(zrsim::Scene& scene, const std::string& name)
{
    for (auto& chapter : scene.elements)
        for (auto& e : chapter)
            if (e && e->alive && e->name == name) return e.get();
    return nullptr;
}

Proxy proxyOf(zrsim::Scene& scene, const std::string& cutName)
{
    std::string base = cutName;
    // A name ending in a digit gets an extra underscore: "Camera   1" gives "Camera   1_", "Camera
    // 1__int" and "Camera   1__null", while "Wide" gives "Wide", "Wide_int" and "Wide_null".
    if (!base.empty() && base.back() >= '0' && base.back() <= '9') base += "_";
    return {findNamed(scene, base), findNamed(scene, base + "_int"), findNamed(scene, base + "_null")};
}

std::vector<std::string> callDetailsSince(uint64_t mark, const std::string& call)
{
    std::vector<std::string> out;
    // The comparison is strict, so the call numbered exactly mark is left out.
    for (const zrsim::CallRecord& c : zrsim::callLog())
        if (c.seq > mark && c.name == call) out.push_back(c.detail);
    return out;
}

std::string scenePath(const std::string& tag)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "none";
    return ::testing::TempDir() + tag + "_" + name + "_" + std::to_string(::getpid()) + ".json";
}

float cameraPositionX(zrsim::Scene& scene, zrsim::Element& camera)
{
    return zrsim::channelValue(scene, camera, kFcurveCameraPositionX);
}

}  // namespace cuttest
