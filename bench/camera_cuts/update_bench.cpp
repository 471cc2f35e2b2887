// updateShotSplice on every evaluation, with 1, 16 and 256 cuts, in edit mode (dialog closed,
// nothing picked) and in play mode, beside the host calls it cannot do without made directly in
// the same run: the evaluation should cost little more than those calls.
#include "sim.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum : int32_t { kClose = 1, kNewCutKeep = 22, kPlayMode = 19, kCutList = 13, kStartFrame = 7, kSetStart = 12 };

// The host's handles of what the effect's update touches: its camera, the cuts' proxies.
struct CutScene {
    zrsim::Context* context = nullptr;
    ElementHandle camera;
    std::vector<ElementHandle> proxyParts;   // icon, interest, group of every cut
    ElementHandle currentIcon;
    ElementHandle currentInterest;
};

zrsim::Element* findNamed(zrsim::Scene& scene, const std::string& name)
{
    for (auto& chapter : scene.elements)
        for (auto& e : chapter)
            if (e && e->alive && e->name == name) return e.get();
    return nullptr;
}

// A fresh host with the effect applied and n cuts made in its dialog, each starting 4 frames after
// the one before, then closed in edit or play mode.
CutScene buildCutScene(int32_t n, bool play)
{
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    zrsim::Scene& scene = zrsim::currentScene();
    scene.play.start = 1;
    scene.play.end = 4 * n + 4;
    zrsim::Element& camera = zrsim::addCamera(scene, "cam");
    zrsim::Element& x = zrsim::curveOf(scene, camera, kFcurveCameraPositionX);
    zrsim::addKey(scene, x, 0.0f, 1.0f);
    zrsim::addKey(scene, x, 2.0f, 5.0f);

    zrsim::EffectDefinition definition;
    std::string error;
    if (!zrsim::loadEffectDefinition(std::string(ZR_EFFECTS_DIR) + "/ShotSplice.json", &definition, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    HostStatus st = 0;
    CutScene s;
    s.context = &zrsim::apply(definition, zrsim::ApplyOptions(), &st);
    for (int32_t k = 0; k < n && st == 0; ++k) {
        st = zrsim::pressItem(*s.context, kNewCutKeep);
        if (st == 0) st = zrsim::selectEntries(*s.context, kCutList, {k});
        if (st == 0) st = zrsim::setItem(*s.context, kStartFrame, zrsim::Value::ofInt(1 + 4 * k));
        if (st == 0) st = zrsim::pressItem(*s.context, kSetStart);
    }
    if (st == 0 && play) st = zrsim::setItem(*s.context, kPlayMode, zrsim::Value::ofState(1));
    if (st == 0) st = zrsim::pressItem(*s.context, kClose);
    if (st == 0) st = zrsim::closeDialog(*s.context, true);
    if (st != 0) {
        std::fprintf(stderr, "building %d cuts: status %d\n", n, st);
        std::abort();
    }
    scene.selection.clear();
    s.camera = zrsim::handleOf(scene, camera);
    for (int32_t k = 1; k <= n; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Camera %3i_", k);
        for (const char* part : {"", "_int", "_null"})
            s.proxyParts.push_back(zrsim::handleOf(scene, *findNamed(scene, std::string(name) + part)));
    }
    s.currentIcon = s.proxyParts[s.proxyParts.size() - 3];
    s.currentInterest = s.proxyParts[s.proxyParts.size() - 2];
    return s;
}

// The export itself, called as the host calls it, so that both sides of the ratio pay the same
// for reaching the host and neither pays for the simulated driver.
typedef HostStatus (*EntryPoint)(CustomContext);
EntryPoint updateEntry()
{
    void* library = dlopen("ZR_ShotSplice.so", RTLD_NOW);
    void* entry = library ? dlsym(library, "updateShotSplice") : nullptr;
    if (!entry) {
        std::fprintf(stderr, "updateShotSplice not found: %s\n", dlerror());
        std::abort();
    }
    return reinterpret_cast<EntryPoint>(entry);
}

// See host_sim/README: a context handle is the context's id.
CustomContext handleOf(const zrsim::Context& context)
{
    return reinterpret_cast<CustomContext>(static_cast<uintptr_t>(context.id));
}

// What any evaluation asks of the host: the record, the path curves, the play range, and in edit
// mode each proxy part's selection and the current proxy placed at the camera.
void floorCalls(const CutScene& s, SceneHandle* sh, CustomContext context, bool play)
{
    void* record = nullptr;
    SAA_customContextGetInstanceData(context, &record);
    for (int32_t type : {kFcurvePathTranslationX, kFcurvePathTranslationY}) {
        ElementHandle curve;
        int16_t valid = 0;
        SAA_fcurveGet(sh, &s.camera, type, &curve);
        SAA_elementIsValid(sh, &curve, &valid);
    }
    int32_t start = 0, end = 0, current = 0;
    float seconds = 0.0f;
    SAA_sceneGetPlayCtrlStartFrame(sh, &start);
    SAA_sceneGetPlayCtrlEndFrame(sh, &end);
    SAA_sceneGetPlayCtrlCurrentFrame(sh, &current);
    SAA_frame2Seconds(sh, current, &seconds);
    benchmark::DoNotOptimize(seconds);
    if (play) return;
    int32_t selected = 0;
    for (const ElementHandle& part : s.proxyParts) SAA_elementGetSelectionType(sh, &part, &selected);
    Matrix4f camera, turn, placed;
    SAA_cameraGetMatrix(sh, &s.camera, camera);
    SAA_matrixCreateYRotation(90.0f, turn);
    SAA_matrixMultiply(turn, camera, placed);
    SAA_modelSetMatrix(sh, &s.currentIcon, 1, 0, 1, placed);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    SAA_cameraGetInterest(sh, &s.camera, &x, &y, &z);
    SAA_modelSetTranslation(sh, &s.currentInterest, 1, 0, 1, x, y, z);
}

// The update and its floor in alternating batches, so that a busy machine slows both alike; the
// counters give each one's time per evaluation and their ratio.
void runUpdateAndFloor(benchmark::State& state, bool play)
{
    using Clock = std::chrono::steady_clock;
    constexpr int32_t kBatch = 32;
    const int32_t n = static_cast<int32_t>(state.range(0));
    CutScene s = buildCutScene(n, play);
    zrsim::Scene& scene = zrsim::currentScene();
    scene.play.current = 2 * n + 1;
    SceneHandle sh = zrsim::sceneHandleOf(scene);
    EntryPoint update = updateEntry();
    CustomContext context = handleOf(*s.context);
    double updateTime = 0.0, floorTime = 0.0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        for (int32_t i = 0; i < kBatch; ++i)
            if (update(context) != 0) state.SkipWithError("update failed");
        Clock::time_point t1 = Clock::now();
        for (int32_t i = 0; i < kBatch; ++i) floorCalls(s, &sh, context, play);
        Clock::time_point t2 = Clock::now();
        updateTime += std::chrono::duration<double, std::nano>(t1 - t0).count();
        floorTime += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    double evaluations = static_cast<double>(state.iterations()) * kBatch;
    state.counters["update_ns"] = updateTime / evaluations;
    state.counters["floor_ns"] = floorTime / evaluations;
    state.counters["ratio"] = floorTime > 0.0 ? updateTime / floorTime : 0.0;
    zrsim::removeInstance(*s.context);
}

void BM_UpdateEditMode(benchmark::State& state) { runUpdateAndFloor(state, false); }
void BM_UpdatePlayMode(benchmark::State& state) { runUpdateAndFloor(state, true); }

BENCHMARK(BM_UpdateEditMode)->Arg(1)->Arg(16)->Arg(256);
BENCHMARK(BM_UpdatePlayMode)->Arg(1)->Arg(16)->Arg(256);

}  // namespace
