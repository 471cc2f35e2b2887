// The play-mode splice and the cut-list loader, each beside a baseline measured in the same run:
// the splice beside loading each sorted cut into the camera once (within 5x, and 10x the keys at
// most about 11x the time), the loader with 768 stored relation elements among 10k models beside
// reading each model's name once (within 3x).
#include "sim.h"

#include "camera_cuts/shot_splice.h"
#include "tests/camera_cuts/probe_context.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

CustomContext openContext()
{
    HostStatus status = 0;
    return cutstest::openProbeContext(&status);
}

struct World {
    zrsim::Element* camera = nullptr;
    zrsim::Element* camData = nullptr;
    CustomContext context = nullptr;
    ShotSpliceInstance* instance = nullptr;
};

World openWorld()
{
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    World w;
    zrsim::Scene& scene = zrsim::currentScene();
    w.camera = &zrsim::addCamera(scene, "cam1");
    w.camData = &zrsim::addModel(scene, "CamData", kModelNull);
    w.context = openContext();
    w.instance = allocInstance(w.context, 0, 0);
    w.instance->camData = zrsim::handleOf(scene, *w.camData);
    return w;
}

void closeWorld(World& w)
{
    freeInstance(w.instance);
    for (zrsim::Context* c : zrsim::liveContexts()) zrsim::removeInstance(*c);
}

// `cuts` cuts, one after another, each keying every channel on each of its `keys` frames.
World spliceWorld(int32_t cuts, int32_t keys)
{
    World w = openWorld();
    zrsim::Scene& scene = zrsim::currentScene();
    scene.play.start = 1;
    scene.play.end = cuts * keys;
    const int32_t channels[] = {zrsim::kChannelVisible, 142, 143, 144, 145, 146, 147, zrsim::kChannelRoll,
                                zrsim::kChannelFieldOfView, zrsim::kChannelNear, zrsim::kChannelFar,
                                zrsim::kChannelFocalLength, zrsim::kChannelFStop, zrsim::kChannelNearFocus,
                                zrsim::kChannelFarFocus, zrsim::kChannelOutOfFocus, zrsim::kChannelCoc};
    for (int32_t i = 0; i < cuts; ++i) {
        clearCameraAnimation(w.instance);
        const int32_t start = 1 + i * keys;
        for (int32_t channel : channels) {
            zrsim::Element& curve = zrsim::curveOf(scene, *w.camera, channel);
            for (int32_t k = 0; k < keys; ++k)
                zrsim::addKey(scene, curve, static_cast<float>(start + k) / scene.play.rate, static_cast<float>(i + k));
        }
        CutEntry* cut = newCutEntry(w.instance, 0);
        cut->number = i + 1;
        cut->startFrame = start;
        storeCameraInCut(w.instance, cut);
    }
    clearCameraAnimation(w.instance);
    return w;
}

void BM_BuildPlayAnimation(benchmark::State& state)
{
    World w = spliceWorld(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    for (auto _ : state) {
        if (buildPlayAnimation(w.instance) != 0) state.SkipWithError("buildPlayAnimation failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1) * 17);
    closeWorld(w);
}

// The baseline: each sorted cut loaded into the camera once, which writes every key of every cut.
void BM_LoadEachSortedCut(benchmark::State& state)
{
    World w = spliceWorld(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
    CutEntry** sorted = sortActiveCuts(w.instance);
    keepSortedCuts(w.instance, sorted);
    for (auto _ : state) {
        for (CutEntry** cut = sorted; *cut; ++cut)
            if (loadCutIntoCamera(w.instance, *cut) != 0) state.SkipWithError("loadCutIntoCamera failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1) * 17);
    closeWorld(w);
}

constexpr int32_t kModels = 10000;
constexpr int32_t kStoredCuts = 256;   // three relation elements each: 768

// 10k models, and a saved list of 256 cuts whose relations name 768 of them.
World loaderWorld()
{
    World w = openWorld();
    zrsim::Scene& scene = zrsim::currentScene();
    std::vector<zrsim::Element*> models;
    for (int32_t i = 0; i < kModels; ++i) {
        zrsim::Element& m = zrsim::addModel(scene, "model" + std::to_string(i));
        m.prefix = "set";
        models.push_back(&m);
    }
    ElementHandle camera = zrsim::handleOf(scene, *w.camera);
    const int32_t types[3] = {1111, 1116, 1117};
    for (int32_t i = 0; i < kStoredCuts; ++i) {
        clearCameraAnimation(w.instance);
        for (int32_t t = 0; t < 3; ++t) {
            ElementHandle a = zrsim::handleOf(scene, *models[(i * 3 + t) * 13 % kModels]);
            SAA_relationCreate(&w.instance->scene, 1, &a, 1, &camera, types[t], 0);
        }
        CutEntry* cut = newCutEntry(w.instance, 0);
        cut->number = i + 1;
        storeCameraInCut(w.instance, cut);
    }
    w.instance->nextNumber = kStoredCuts + 1;
    saveCutList(w.instance);
    freeInstance(w.instance);
    w.instance = nullptr;
    return w;
}

void BM_LoadCutList(benchmark::State& state)
{
    World w = loaderWorld();
    for (auto _ : state) {
        w.instance = allocInstance(w.context, 0, 1);
        w.instance->camData = zrsim::handleOf(zrsim::currentScene(), *w.camData);
        if (loadCutList(w.instance) != 0 || w.instance->head->relations[0].count != 1)
            state.SkipWithError("loadCutList failed");
        freeInstance(w.instance);
        w.instance = nullptr;
    }
    state.SetItemsProcessed(state.iterations() * kModels);
    closeWorld(w);
}

// The baseline: every model's name read once, as the loader's index reads them.
void BM_ReadEveryModelName(benchmark::State& state)
{
    World w = loaderWorld();
    SceneHandle scene = zrsim::sceneHandleOf(zrsim::currentScene());
    for (auto _ : state) {
        int32_t n = 0;
        SAA_sceneGetNbModels(&scene, &n);
        std::vector<ElementHandle> models(static_cast<size_t>(n));
        SAA_sceneGetModels(&scene, n, models.data());
        std::vector<char> name;
        for (const ElementHandle& model : models) {
            int32_t length = 0;
            SAA_elementGetNameLength(&scene, &model, &length);
            name.resize(static_cast<size_t>(length) + 1);
            SAA_elementGetName(&scene, &model, length + 1, name.data());
        }
        benchmark::DoNotOptimize(name.data());
    }
    state.SetItemsProcessed(state.iterations() * kModels);
    closeWorld(w);
}

}  // namespace

BENCHMARK(BM_BuildPlayAnimation)->ArgsProduct({{2, 16, 256}, {10, 100}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadEachSortedCut)->ArgsProduct({{2, 16, 256}, {10, 100}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCutList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEveryModelName)->Unit(benchmark::kMillisecond);
