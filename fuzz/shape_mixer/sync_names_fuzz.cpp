// Feeds arbitrary bytes to the re-synchronisation of the shape records as the names the user
// typed into the mixer dialog. Byte 0 gives the reference's shape count (2 to 9), byte 1 the shape
// deleted outside the effect before the dialog reopens (none when it is 0 or past the last), the
// rest the names of records 1 on, separated by NUL bytes. After the sync every record whose name
// was a default one ("shape" and a number from 1 to 30) is named "shape%d" of its curve's index
// and every other name is unchanged. Beyond the sanitizers' findings, a host violation is a crash.
#include "sim.h"

#include "shape_mixer/blend_instance.h"
#include "shape_mixer/shape_list_editor.h"
#include "tests/shape_mixer/mixer_scene.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The rule, written out apart from the plug-in: "shape", blanks, an optional '+', digits whose
// value lies from 1 to 30; anything after the digits is ignored.
bool isDefaultName(const std::string& name)
{
    if (name.compare(0, 5, "shape") != 0) return false;
    size_t i = 5;
    while (i < name.size() && (name[i] == ' ' || name[i] == '\t')) ++i;
    if (i < name.size() && name[i] == '+') ++i;
    size_t digits = i;
    long value = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') {
        if (value <= 30) value = value * 10 + (name[i] - '0');
        ++i;
    }
    return i > digits && value >= 1 && value <= 30;
}

char* copyOf(const std::string& text)
{
    char* c = static_cast<char*>(std::malloc(text.size() + 1));
    if (!c) fail("out of memory");
    std::memcpy(c, text.c_str(), text.size() + 1);
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const int32_t shapes = 2 + data[0] % 8;
    const int32_t deleted = data[1] % 10;

    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::Element& ref = mixerscene::triangleReference(scene, "Ref", shapes);
    zrsim::Context& context = mixerscene::openMixerContext(ref);
    BlendInstance* b = mixerscene::preparedInstance(context, ref);
    if (!b) fail("instance not prepared");

    std::vector<std::string> names(static_cast<size_t>(shapes));
    names[0] = "Ref";
    size_t at = 2;
    for (int32_t k = 1; k < shapes; ++k) {
        std::string name;
        while (at < size && data[at] != 0) name.push_back(static_cast<char>(data[at++]));
        ++at;
        names[static_cast<size_t>(k)] = name;
    }
    for (int32_t k = 0; k < shapes; ++k) b->shapes[k].name = copyOf(names[static_cast<size_t>(k)]);

    // The records that stay, in order, with the curve index each has after the deletion.
    std::vector<std::string> kept;
    std::vector<int32_t> index;
    for (int32_t k = 0; k < shapes; ++k) {
        if (deleted >= 1 && k == deleted) continue;
        kept.push_back(names[static_cast<size_t>(k)]);
        index.push_back(deleted >= 1 && deleted < shapes && k > deleted ? k - 1 : k);
    }
    if (deleted >= 1 && deleted < shapes && !zrsim::removeShape(scene, ref, deleted)) fail("shape not deleted");

    if (syncShapeChannels(b) != 0) fail("sync failed");
    if (b->shapeCount != static_cast<int32_t>(kept.size())) fail("wrong record count");
    for (size_t i = 0; i < kept.size(); ++i) {
        std::string expected = kept[i];
        if (isDefaultName(kept[i])) expected = "shape" + std::to_string(index[i]);
        if (b->shapes[i].name == nullptr || expected != b->shapes[i].name) fail("record misnamed");
    }
    mixerscene::releaseInstance(context, b);
    if (!zrsim::violations().empty()) fail(zrsim::violations().front().c_str());
    return 0;
}
