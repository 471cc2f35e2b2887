// The dialog's opening and closing over 30 weight curves, and the candidate test over large
// meshes, each beside a baseline that makes the same host calls directly: the mixer should stay
// within twice its baseline, and ten times the keys or polygons should cost about ten times.
#include "sim.h"

#include "shape_mixer/blend_instance.h"
#include "shape_mixer/shape_candidates.h"
#include "shape_mixer/weight_keys.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Set-up covers all 31 shapes, while the timed loops start at 1 and the item counts use kShapes -
// 1 = 30.
constexpr int32_t kShapes = 31;   // shape 0 and the 30 shapes of the dialog's rows

// The definition is filled in memory, with no file to load and so no failure to handle.
// BM_CheckShapeModelBaseline passes the same module and presented name as literals when it asks
// for the operator's instances, so the two places must change together.
zrsim::EffectDefinition mixerEffect()
{
    zrsim::EffectDefinition d;
    d.effect = "Bdk";
    d.presentedName = "ZR_BlendDeck.v3";
    d.module = "Motion";
    return d;
}

// The context belongs to the simulator and lasts no longer than its next reset, while the instance
// is the benchmark's own and has to go through release. The reference handle is the one also
// stored in the instance.
struct Bench {
    zrsim::Context* context = nullptr;
    BlendInstance* instance = nullptr;
    ElementHandle reference{};
};

// A reference mesh of `polygons` triangles whose shapes hold `keys` keys each, and an instance on
// it; the current frame lies between keys, so every shape gets a temporary key.
Bench buildScene(int32_t keys, int32_t polygons)
{
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    zrsim::Scene& scene = zrsim::currentScene();
    scene.play.current = 1;
    zrsim::Element& ref = zrsim::addModel(scene, "ref", kModelPolygonMesh);
    // Three vertices serve any number of polygons, since all of them are the same triangle. The
    // polygon count can then grow to 100000 without the vertex count growing with it.
    zrsim::setVertices(ref, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    ref.polygons.assign(static_cast<size_t>(polygons), zrsim::Polygon{{0, 1, 2}});
    for (int32_t k = 0; k < kShapes; ++k) {
        zrsim::Element& curve = zrsim::curveOf(scene, ref, zrsim::kChannelShapeWeightBase + k);
        // Keys stand half a second apart from second 1, with values cycling through sevenths: i =
        // 8 lands at 5.0 with value 1/7. The curves of all shapes get identical keys, and
        // BM_OpenAndCloseKeysBaseline depends on that. With keys = 0 the curves exist but stay
        // empty.
        for (int32_t i = 0; i < keys; ++i) zrsim::addKey(scene, curve, 1.0f + float(i) * 0.5f, float(i % 7) / 7.0f);
        ref.shapes.push_back(zrsim::Shape{ref.vertices, curve.id});
    }
    Bench b;
    zrsim::ApplyOptions options;
    options.results = {{{ref.chapter, ref.id}}};
    b.context = &zrsim::openContext(mixerEffect(), options);
    b.instance = newBlendInstance(zrsim::handleOfContext(*b.context));
    b.reference = zrsim::handleOf(scene, ref);
    b.instance->reference = b.reference;
    // The baseline needs these steps as well, because it takes its curves from the weightCurve
    // handles in the instance's shapes.
    allocShapeChannels(b.instance, kShapes);
    initBlendInstance(b.instance, kShapes);
    prepareShapeAnimation(b.instance);
    return b;
}

void release(Bench& b)
{
    // Cleared before the free, so that the context, which outlives the instance, is not left
    // pointing at released memory.
    b.context->instanceData = nullptr;
    freeBlendInstance(b.instance);
}

// An iteration must leave the curves as it found them, with n keys each. A temporary key left
// behind would make every later iteration work on a longer curve.
void BM_OpenAndCloseKeys(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    Bench b = buildScene(n, 1);
    for (auto _ : state) {
        openTempKeys(b.instance);
        for (int32_t shape = 1; shape < kShapes; ++shape) {
            // The order matters: the temporary key goes first, so that the revert meets only the
            // original keys, and the backup is freed last, once nothing needs it any more.
            dropTempKey(b.instance, shape);
            revertShapeKeys(b.instance, shape);
            freeShapeBackup(&b.instance->shapes[shape]);
        }
    }
    release(b);
    // Items are keys handled: n = 1000 counts 30 * 1000 = 30000 per iteration. The leftmost factor
    // is 64 bits wide, so the product does not overflow an int32_t.
    state.SetItemsProcessed(state.iterations() * (kShapes - 1) * n);
}

// The same host calls, made directly: the backup of every attribute, the temporary key with its
// slopes, then its removal and the backup written back.
void BM_OpenAndCloseKeysBaseline(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    Bench b = buildScene(n, 1);
    SceneHandle* scene = &b.instance->scene;
    // The buffers hold exactly n entries and are shared by all curves, so no curve may have more
    // than n keys when it is read. Allocating them here keeps that cost out of the loop.
    std::vector<KeyHandle> keys(static_cast<size_t>(n));
    std::vector<float> times(keys.size()), values(keys.size()), in(keys.size()), out(keys.size());
    std::vector<int32_t> interpolations(keys.size()), slopeTypes(keys.size()), keyTypes(keys.size());
    std::vector<int16_t> tagged(keys.size());
    for (auto _ : state) {
        int32_t frame = 0;
        float t = 0.0f;
        SAA_sceneGetPlayCtrlCurrentFrame(scene, &frame);
        SAA_frame2Seconds(scene, frame, &t);
        // Indexed by shape number, so entry 0 stays unused.
        std::vector<KeyHandle> temporary(kShapes);
        for (int32_t shape = 1; shape < kShapes; ++shape) {
            const ElementHandle* curve = &b.instance->shapes[shape].weightCurve;
            int32_t count = 0;
            SAA_fcurveGetNbKeys(scene, curve, &count);
            SAA_fcurveGetKeys(scene, curve, count, keys.data());
            SAA_fcurveKeyGetTime(scene, curve, count, keys.data(), times.data());
            SAA_fcurveKeyGetValue(scene, curve, count, keys.data(), values.data());
            SAA_fcurveKeyGetInterpolation(scene, curve, count, keys.data(), interpolations.data());
            SAA_fcurveKeyGetSlope(scene, curve, count, keys.data(), in.data(), out.data());
            SAA_fcurveKeyGetSlopeType(scene, curve, count, keys.data(), slopeTypes.data());
            SAA_fcurveKeyGetType(scene, curve, count, keys.data(), keyTypes.data());
            SAA_fcurveKeyGetTagged(scene, curve, count, keys.data(), tagged.data());
            float value = 0.0f, before = 0.0f, after = 0.0f, slopeIn = 0.0f, slopeOut = 0.0f;
            SAA_fcurveEval(scene, curve, t, &value);
            SAA_fcurveGetNbKeys(scene, curve, &count);
            // Both neighbours are sampled before the key is created, because a new key at t could
            // change the curve around it. The slopes are one-sided differences: a value of 0.5
            // with 0.499 before it gives (0.5 - 0.499) / 0.001 = 1 for the incoming slope.
            SAA_fcurveEval(scene, curve, t - 0.001f, &before);
            SAA_fcurveEval(scene, curve, t + 0.001f, &after);
            SAA_fcurveKeyCreate(scene, curve, 1, &temporary[shape]);
            SAA_fcurveKeySetTime(scene, curve, 1, &temporary[shape], &t);
            SAA_fcurveKeySetValue(scene, curve, 1, &temporary[shape], &value);
            slopeIn = (value - before) / 0.001f;
            slopeOut = (after - value) / 0.001f;
            SAA_fcurveKeySetSlope(scene, curve, 1, &temporary[shape], &slopeIn, &slopeOut);
        }
        // A separate loop, so that all 30 temporary keys exist at once before the first is
        // removed, just as openTempKeys runs once ahead of the closing loop in
        // BM_OpenAndCloseKeys.
        for (int32_t shape = 1; shape < kShapes; ++shape) {
            const ElementHandle* curve = &b.instance->shapes[shape].weightCurve;
            // The removal must precede the count: with the temporary key still there the count
            // would be n + 1, and the calls below would run past the end of the n-entry buffers.
            SAA_fcurveKeyDestroy(scene, curve, 1, &temporary[shape]);
            int32_t count = 0;
            SAA_fcurveGetNbKeys(scene, curve, &count);
            // The handles are fetched again because keys still holds those of the last curve read.
            SAA_fcurveGetKeys(scene, curve, count, keys.data());
            // The buffers carry only the last curve's backup, shape 30's, and it is written to
            // every curve. This restores them correctly only because buildScene gives all of them
            // the same keys.
            SAA_fcurveKeySetTime(scene, curve, count, keys.data(), times.data());
            SAA_fcurveKeySetValue(scene, curve, count, keys.data(), values.data());
            SAA_fcurveKeySetInterpolation(scene, curve, count, keys.data(), interpolations.data());
            SAA_fcurveKeySetSlope(scene, curve, count, keys.data(), in.data(), out.data());
            SAA_fcurveKeySetSlopeType(scene, curve, count, keys.data(), slopeTypes.data());
            SAA_fcurveKeySetType(scene, curve, count, keys.data(), keyTypes.data());
            SAA_fcurveKeySetTagged(scene, curve, count, keys.data(), tagged.data());
        }
    }
    release(b);
    state.SetItemsProcessed(state.iterations() * (kShapes - 1) * n);
}

// A candidate of the reference's topology, so that every polygon is compared.
ElementHandle addCandidate(int32_t polygons)
{
    // Call this after buildScene, whose reset starts a new scene. The vertices and polygons must
    // go on matching buildScene's mesh, or the comparison could end before the last polygon.
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::Element& cand = zrsim::addModel(scene, "cand", kModelPolygonMesh);
    zrsim::setVertices(cand, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    cand.polygons.assign(static_cast<size_t>(polygons), zrsim::Polygon{{0, 1, 2}});
    return zrsim::handleOf(scene, cand);
}

void BM_CheckShapeModel(benchmark::State& state)
{
    const int32_t p = static_cast<int32_t>(state.range(0));
    // No keys are needed here, so only the polygon count scales the set-up.
    Bench b = buildScene(0, p);
    ElementHandle cand = addCandidate(p);
    for (auto _ : state) {
        int16_t accepted = 0;
        checkShapeModel(b.instance, &b.reference, &cand, 0, &accepted);
        benchmark::DoNotOptimize(accepted);
    }
    release(b);
    state.SetItemsProcessed(state.iterations() * p);
}

void BM_CheckShapeModelBaseline(benchmark::State& state)
{
    const int32_t p = static_cast<int32_t>(state.range(0));
    Bench b = buildScene(0, p);
    ElementHandle cand = addCandidate(p);
    SceneHandle* scene = &b.instance->scene;
    for (auto _ : state) {
        int32_t chapter = 0, kind = 0, vertices = 0, n = 0, length = 0;
        SAA_elementGetChapter(scene, &b.reference, &chapter);
        SAA_modelGetType(scene, &b.reference, &kind);
        SAA_modelGetNbVertices(scene, &b.reference, &vertices);
        SAA_meshGetNbPolygons(scene, &b.reference, &n);
        // These vectors are made inside the timed loop, so their allocation counts as part of the
        // baseline.
        std::vector<KeyHandle> polygons(static_cast<size_t>(n));
        std::vector<int32_t> sizes(polygons.size()), other(polygons.size());
        SAA_meshGetPolygons(scene, &b.reference, 2, 0, n, polygons.data());
        SAA_polygonGetNbCtrlVertices(scene, &b.reference, n, polygons.data(), sizes.data());
        SAA_elementGetNameLength(scene, &cand, &length);
        std::vector<char> name(static_cast<size_t>(length) + 1);
        SAA_elementGetName(scene, &cand, length + 1, name.data());
        SAA_elementGetChapter(scene, &cand, &chapter);
        SAA_modelGetType(scene, &cand, &kind);
        SAA_modelGetNbVertices(scene, &cand, &vertices);
        SAA_meshGetNbPolygons(scene, &cand, &n);
        // Here n is already the candidate's polygon count, while the buffers were sized for the
        // reference. They fit because addCandidate received the same p.
        SAA_meshGetPolygons(scene, &cand, 2, 0, n, polygons.data());
        SAA_polygonGetNbCtrlVertices(scene, &cand, n, polygons.data(), other.data());
        // Vectors of different length compare unequal at once. These have equal length and equal
        // entries, so the comparison runs through all p of them.
        bool same = sizes == other;
        int32_t instances = 0;
        SAA_cusOperatorGetNbInstances(scene, "Motion", "ZR_BlendDeck.v3", &instances);
        std::vector<ElementHandle> list(static_cast<size_t>(instances));
        SAA_cusOperatorGetInstances(scene, "Motion", "ZR_BlendDeck.v3", instances, list.data());
        // With no instances the list is empty and the loop makes no calls.
        for (const ElementHandle& e : list) {
            int16_t equal = 0;
            SAA_elementIsEqual(scene, &e, &cand, &equal);
        }
        benchmark::DoNotOptimize(same);
    }
    release(b);
    state.SetItemsProcessed(state.iterations() * p);
}

}  // namespace

// The argument is the number of keys per curve; for the candidate benchmarks below it is the
// number of polygons.
BENCHMARK(BM_OpenAndCloseKeys)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAndCloseKeysBaseline)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckShapeModel)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckShapeModelBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
