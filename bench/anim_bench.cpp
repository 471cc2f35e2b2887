// Saving and loading one animated channel of n keys through the effects, each beside the plain
// C library doing the same file work: printing the same numbers, and reading the same lines back.
#include "sim.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// A path with a slash, so that no database is involved.
const std::string kFile = "./anim_bench.ZR_ani";
// A name of its own, so the plain fprintf run and the effects' file never overwrite each other.
const std::string kBaselineFile = "./anim_bench_baseline.txt";

using zrsim::customValue;

zrsim::EffectDefinition effect(const char* name, std::vector<zrsim::CustomValueDefinition> values)
{
    zrsim::EffectDefinition d;
    d.library = "ZR_KeyframeKit";
    d.effect = name;
    d.values = std::move(values);
    return d;
}

// Built on the first call and reused after that, so the timed iterations do not build the
// definition again and again.
const zrsim::EffectDefinition& saveEffect()
{
    static const zrsim::EffectDefinition d = effect("SaveAnim", {customValue("ANIMATION_FILE", zrsim::Value::ofString(kFile))});
    return d;
}

const zrsim::EffectDefinition& loadEffect()
{
    static const zrsim::EffectDefinition d =
        effect("LoadAnim", {customValue("ANIMATION_FILE", zrsim::Value::ofString(kFile)), customValue("RESET", zrsim::Value::ofState(1)),
                            customValue("STATIC", zrsim::Value::ofState(1)), customValue("MATCH", zrsim::Value::ofState(0)),
                            customValue("NB_CHAR", zrsim::Value::ofInt(0)), customValue("STARTF", zrsim::Value::ofInt(-1000000), 23),
                            customValue("ENDF", zrsim::Value::ofInt(1000000), 25)});
    return d;
}

// The seven numbers of one key line, shared by the scene and the fprintf baseline so that both
// work from identical keys.
struct KeyNumbers {
    float time, value, inSlope, outSlope;
    int32_t interpolation, slopeType, keyType;
};

KeyNumbers keyNumbers(int64_t i)
{
    return {0.01f * static_cast<float>(i), static_cast<float>(i % 97) * 0.37f - 5.0f, 0.125f, -0.25f, 2, 1, 0};
}

// A fresh host holding one selected model whose translation x has n keys.
void buildScene(int64_t n)
{
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::Element& box = zrsim::addModel(scene, "box");
    zrsim::Element& curve = zrsim::curveOf(scene, box, kFcurveTranslationX);
    for (int64_t i = 0; i < n; ++i) {
        KeyNumbers k = keyNumbers(i);
        zrsim::Key& key = zrsim::addKey(scene, curve, k.time, k.value);
        // addKey takes only time and value, so the other five numbers are written through the
        // reference it returns.
        key.interpolation = k.interpolation;
        key.inSlope = k.inSlope;
        key.outSlope = k.outSlope;
        key.slopeType = k.slopeType;
        key.keyType = k.keyType;
    }
    scene.selection.push_back({box.chapter, box.id});
}

// Applies the effect with default options, then closes its dialog with true. A nonzero status from
// apply returns at once and the dialog is not closed; otherwise the status of the close is the
// result.
HostStatus runEffect(const zrsim::EffectDefinition& definition)
{
    HostStatus st = 0;
    zrsim::Context& context = zrsim::apply(definition, {}, &st);
    if (st != 0) return st;
    return zrsim::closeDialog(context, true);
}

void BM_SaveAnim(benchmark::State& state)
{
    // Built once, outside the timed loop; each iteration then saves the same n keys to the same
    // file.
    buildScene(state.range(0));
    for (auto _ : state) {
        if (runEffect(saveEffect()) != 0) state.SkipWithError("save failed");
    }
    // Items are keys, so the reported rate is keys per second: 50 iterations over 1000 keys count
    // as 50000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same key lines printed with fprintf, with nothing else around them.
void BM_SaveBaseline(benchmark::State& state)
{
    const int64_t n = state.range(0);
    for (auto _ : state) {
        FILE* file = std::fopen(kBaselineFile.c_str(), "w");
        // The fifth number is the key count; the other six are constants.
        std::fprintf(file, "139   1   0   0   %d   1   0   \n", static_cast<int>(n));
        for (int64_t i = 0; i < n; ++i) {
            KeyNumbers k = keyNumbers(i);
            // Key 0 has time 0, value -5, interpolation 2, slopes 0.125 and -0.25, then 1 and 0,
            // with the floats printed to ten decimals.
            std::fprintf(file, "%.10f   %.10f   %d   %.10f   %.10f   %d   %d   \n", k.time, k.value,
                         k.interpolation, k.inSlope, k.outSlope, k.slopeType, k.keyType);
        }
        std::fclose(file);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_LoadAnim(benchmark::State& state)
{
    buildScene(state.range(0));
    // One untimed save puts the file in place; the loop below only loads it.
    if (runEffect(saveEffect()) != 0) state.SkipWithError("save failed");
    for (auto _ : state) {
        if (runEffect(loadEffect()) != 0) state.SkipWithError("load failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The effect's own file read back with fgets and sscanf, key lines scanned as the reader does.
void BM_LoadBaseline(benchmark::State& state)
{
    buildScene(state.range(0));
    if (runEffect(saveEffect()) != 0) state.SkipWithError("save failed");
    for (auto _ : state) {
        FILE* file = std::fopen(kFile.c_str(), "r");
        char line[2048];
        int64_t keys = 0;
        while (std::fgets(line, sizeof line, file)) {
            float t, v, in, out;
            int a, b, c;
            // A line counts only when all seven conversions succeed; shorter or non-numeric lines
            // are read but not counted.
            if (std::sscanf(line, "%f %f %d %f %f %d %d", &t, &v, &a, &in, &out, &b, &c) == 7) ++keys;
        }
        std::fclose(file);
        // Uses the count, so the compiler cannot treat it as dead.
        benchmark::DoNotOptimize(keys);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each effect and its baseline run at the same three sizes, so their rows compare directly and the
// tenfold steps show how the cost grows.
BENCHMARK(BM_SaveAnim)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAnim)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
