// The operator's evaluation and the shape list editor's candidate list, each beside a baseline
// that makes the host calls they cannot do without directly, in the same run: updateBdk should
// stay within 1.5 times its baseline, the candidate list within twice its own, and ten times the
// models should cost about ten times.
#include "sim.h"

#include "shape_mixer/blend_entry.h"
#include "shape_mixer/blend_instance.h"
#include "shape_mixer/shape_list_editor.h"
#include "tests/shape_mixer/mixer_scene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int32_t kReferencePolygons = 10000;

struct Bench {
    zrsim::Context* context = nullptr;
    CustomContext handle = nullptr;
    BlendInstance* instance = nullptr;
};

// A reference mesh of 10k triangles with two shapes, `models` other meshes of four vertices (none
// of which can become a shape, so every one is tested and passed over), and an instance on it.
Bench buildScene(int32_t models)
{
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::Element& ref = mixerscene::triangleReference(scene, "ref", 2);
    ref.polygons.assign(static_cast<size_t>(kReferencePolygons), zrsim::Polygon{{0, 1, 2}});
    for (int32_t i = 0; i < models; ++i) {
        zrsim::Element& m = zrsim::addModel(scene, "m" + std::to_string(i), kModelPolygonMesh);
        zrsim::setVertices(m, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        m.polygons = {zrsim::Polygon{{0, 1, 2, 3}}};
    }
    Bench b;
    b.context = &mixerscene::openMixerContext(ref);
    b.handle = zrsim::handleOfContext(*b.context);
    b.instance = mixerscene::preparedInstance(*b.context, ref);
    return b;
}

void release(Bench& b)
{
    mixerscene::releaseInstance(*b.context, b.instance);
    zrsim::reset();
}

void BM_UpdateBdk(benchmark::State& state)
{
    Bench b = buildScene(0);
    b.instance->normalsFlag = static_cast<int16_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(updateBdk(b.handle));
    release(b);
}

// The calls an evaluation cannot do without: the instance, and the normals when they are on.
void BM_UpdateBaseline(benchmark::State& state)
{
    Bench b = buildScene(0);
    SceneHandle scene = zrsim::sceneHandleOf(zrsim::currentScene());
    const bool normals = state.range(0) != 0;
    for (auto _ : state) {
        void* record = nullptr;
        benchmark::DoNotOptimize(SAA_customContextGetInstanceData(b.handle, &record));
        if (normals) benchmark::DoNotOptimize(SAA_meshComputeNormals(&scene, &b.instance->reference, 2, 0));
    }
    release(b);
}

void BM_CandidateList(benchmark::State& state)
{
    Bench b = buildScene(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(fillCandidateList(b.handle, b.instance));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    release(b);
}

// Listing the models and reading each topology once: the reference's polygons, then each model's
// chapter, kind and vertex count, which already tell it apart.
void BM_CandidateBaseline(benchmark::State& state)
{
    Bench b = buildScene(static_cast<int32_t>(state.range(0)));
    SceneHandle scene = zrsim::sceneHandleOf(zrsim::currentScene());
    const ElementHandle* ref = &b.instance->reference;
    for (auto _ : state) {
        SAA_textlistClear(b.handle, kListCandidates);
        int32_t n = 0;
        SAA_sceneGetNbModels(&scene, &n);
        std::vector<ElementHandle> models(static_cast<size_t>(n));
        SAA_sceneGetModels(&scene, n, models.data());
        int32_t polygons = 0;
        SAA_meshGetNbPolygons(&scene, ref, &polygons);
        std::vector<KeyHandle> parts(static_cast<size_t>(polygons));
        std::vector<int32_t> sizes(static_cast<size_t>(polygons));
        SAA_meshGetPolygons(&scene, ref, 2, 0, polygons, parts.data());
        SAA_polygonGetNbCtrlVertices(&scene, ref, polygons, parts.data(), sizes.data());
        int32_t count = 0;
        SAA_cusOperatorGetNbInstances(&scene, "Motion", "ZR_BlendDeck.v3", &count);
        for (const ElementHandle& m : models) {
            int32_t chapter = 0, kind = 0, vertices = 0;
            SAA_elementGetChapter(&scene, &m, &chapter);
            SAA_modelGetType(&scene, &m, &kind);
            SAA_modelGetNbVertices(&scene, &m, &vertices);
            benchmark::DoNotOptimize(vertices);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    release(b);
}

}  // namespace

BENCHMARK(BM_UpdateBdk)->Arg(0)->Arg(1);
BENCHMARK(BM_UpdateBaseline)->Arg(0)->Arg(1);
BENCHMARK(BM_CandidateList)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CandidateBaseline)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
