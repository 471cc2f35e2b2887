// Feeds arbitrary bytes to the mixer's settings reader as the "Values" blob of a loaded scene.
// Byte 0 chooses the form (bit 0: the older one, on the reference) and the byte-order flag
// (bit 1); byte 1 the reference's shape count, 1 to 40; the rest is the blob. After the load the
// settings are saved and read back, which must give the same blob. Beyond the sanitizers'
// findings, a host violation is a crash.
#include "sim.h"

#include "shape_mixer/blend_instance.h"
#include "shape_mixer/blend_values.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int32_t kMaxShapes = 40;

void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) return 0;
    const bool older = (data[0] & 1) != 0;
    const int16_t flag = (data[0] & 2) != 0 ? 1 : 0;
    const int32_t shapes = 1 + data[1] % kMaxShapes;

    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::Element& ref = zrsim::addModel(scene, "Ref", kModelPolygonMesh);
    zrsim::setVertices(ref, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    for (int32_t k = 0; k < shapes; ++k) {
        zrsim::Element& curve = zrsim::curveOf(scene, ref, zrsim::kChannelShapeWeightBase + k);
        ref.shapes.push_back(zrsim::Shape{ref.vertices, curve.id});
    }
    zrsim::EffectDefinition definition;
    definition.effect = "Bdk";
    definition.presentedName = "ZR_BlendDeck.v3";
    definition.module = "Motion";
    zrsim::ApplyOptions options;
    options.results = {{{ref.chapter, ref.id}}};
    zrsim::Context& context = zrsim::openContext(definition, options);
    zrsim::Element* icon = zrsim::findElement(scene, zrsim::kChapterIcon, context.icon);
    (older ? ref : *icon).userData["Values"] = zrsim::UserData{std::vector<uint8_t>(data + 2, data + size), flag};

    BlendInstance* instance = newBlendInstance(zrsim::handleOfContext(context));
    if (!instance) fail("no instance");
    instance->reference = zrsim::handleOf(scene, ref);
    if (allocShapeChannels(instance, shapes) != 0 || initBlendInstance(instance, shapes) != 0 ||
        prepareShapeAnimation(instance) != 0)
        fail("the instance could not be prepared");
    ElementHandle iconHandle = zrsim::handleOf(scene, *icon);
    HostStatus st = loadBlendValues(instance, &iconHandle);
    if (st == 0) {
        if (saveBlendValues(instance, &iconHandle) != 0) fail("the loaded settings could not be saved");
        std::vector<uint8_t> saved = icon->userData.at("Values").bytes;
        if (!valuesBlobFits(saved.data(), int32_t(saved.size()), 0, shapes, true)) fail("the saved blob does not read back");
        if (loadBlendValues(instance, &iconHandle) != 0) fail("the saved settings do not load");
        if (saveBlendValues(instance, &iconHandle) != 0 || icon->userData.at("Values").bytes != saved)
            fail("a second save differs from the first");
    }
    context.instanceData = nullptr;
    freeBlendInstance(instance);
    if (!zrsim::violations().empty()) {
        for (const std::string& v : zrsim::violations()) std::fprintf(stderr, "host violation: %s\n", v.c_str());
        std::abort();
    }
    return 0;
}
