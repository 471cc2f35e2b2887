// Feeds arbitrary bytes to the animation load effect as its file, through the simulated host, as
// a user loading a damaged or hostile file would. Beyond the sanitizers' findings, a run that
// leaks a plug-in block or makes a call the host does not simulate is a crash.
#include "sim.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(_WIN32)
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

using zrsim::customValue;

const zrsim::EffectDefinition& loadEffect()
{
    static const zrsim::EffectDefinition definition = [] {
        zrsim::EffectDefinition d;
        d.library = "ZR_KeyframeKit_t";
        d.effect = "LoadAnim";
        d.presentedName = "ZR_LoadAnimation";
        d.module = "Motion";
        d.values = {customValue("ANIMATION_FILE", zrsim::Value::ofString("")), customValue("RESET", zrsim::Value::ofState(0)),
                    customValue("STATIC", zrsim::Value::ofState(1)), customValue("MATCH", zrsim::Value::ofState(0)),
                    customValue("NB_CHAR", zrsim::Value::ofInt(0)), customValue("STARTF", zrsim::Value::ofInt(-100000), 23),
                    customValue("ENDF", zrsim::Value::ofInt(100000), 25)};
        return d;
    }();
    return definition;
}

// A path with a slash, so that no database is involved; one per process, removed at exit.
const std::string& inputPath()
{
    static const std::string path = "./anim_reader_fuzz_" + std::to_string(getpid()) + ".ZR_ani";
    return path;
}

void removeInput()
{
    std::remove(inputPath().c_str());
}

// The element names of the seed files, so that inputs reach the element blocks.
void buildScene(bool animated)
{
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::Element& cube = zrsim::addModel(scene, "cube1");
    zrsim::Element& child = zrsim::addModel(scene, "cube2", 0, &cube);
    zrsim::Element& box = zrsim::addModel(scene, "box");
    zrsim::Element& camera = zrsim::addCamera(scene, "cam1");
    zrsim::Element& spot = zrsim::addLight(scene, "spot", 2);
    if (animated) {
        zrsim::Element& curve = zrsim::curveOf(scene, cube, kFcurveTranslationX);
        zrsim::addKey(scene, curve, 0.5f, 1.0f);
        zrsim::addActivationCurve(scene, curve);
    }
    for (const zrsim::Element* e : {&cube, &child, &box, &camera, &spot})
        scene.selection.push_back({e->chapter, e->id});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The path is made before the handler is registered, so that it outlives the handler.
    static const bool removedAtExit = !inputPath().empty() && std::atexit(removeInput) == 0;
    (void)removedAtExit;
    FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    // The switches come from the input's length, so that each input always takes one path.
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    buildScene((size & 4) != 0);
    zrsim::ApplyOptions options;
    options.values["ANIMATION_FILE"] = zrsim::Value::ofString(inputPath());
    options.values["RESET"] = zrsim::Value::ofState((size & 1) ? 1 : 0);
    options.values["MATCH"] = zrsim::Value::ofState((size & 2) ? 1 : 0);
    options.values["NB_CHAR"] = zrsim::Value::ofInt((size & 8) ? 3 : -1);
    HostStatus st = 0;
    zrsim::Context& context = zrsim::apply(loadEffect(), options, &st);
    if (st == 0) zrsim::closeDialog(context, true);

    if (zrsim::liveBlocks() != 0) {
        std::fprintf(stderr, "plug-in blocks still allocated after cleanup: %lld\n",
                     static_cast<long long>(zrsim::liveBlocks()));
        std::abort();
    }
    if (!zrsim::violations().empty()) {
        for (const std::string& v : zrsim::violations()) std::fprintf(stderr, "host violation: %s\n", v.c_str());
        std::abort();
    }
    return 0;
}
