// The multi-key effect and the curve cycler over long play ranges, through the effects as the host
// runs them: the cost per key written should stay flat from 10k to 100k frames.
#include "sim.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

using zrsim::customValue;

const zrsim::EffectDefinition& multiKeyEffect()
{
    static const zrsim::EffectDefinition d = [] {
        zrsim::EffectDefinition e;
        e.library = "ZR_KeyframeKit";
        e.effect = "InitFcurve";
        for (const char* k : {"FC_SCAL", "FC_ROT", "FC_EX_TRAN", "FC_TRAN", "FC_SHAPE", "FC_LATTICE", "SAMPLE",
                              "OVERRIDE", "ADDKEYS"})
            e.values.push_back(customValue(k, zrsim::Value::ofState(0)));
        e.values.push_back(customValue("OFFSET", zrsim::Value::ofInt(0)));
        e.values.push_back(customValue("STEP", zrsim::Value::ofInt(1)));
        e.values.push_back(customValue("EPS", zrsim::Value::ofFloat(0.0001f)));
        return e;
    }();
    return d;
}

const zrsim::EffectDefinition& cyclerEffect()
{
    static const zrsim::EffectDefinition d = [] {
        zrsim::EffectDefinition e;
        e.library = "ZR_KeyframeKit";
        e.effect = "CC";
        e.values.push_back(customValue("OFFSET", zrsim::Value::ofFloat(1.0f), 12));
        e.values.push_back(customValue("END", zrsim::Value::ofFloat(100.0f), 14));
        const char* offsets[] = {"OFF_TRX", "OFF_TRY", "OFF_TRZ", "OFF_ROX", "OFF_ROY",
                                 "OFF_ROZ", "OFF_SCX", "OFF_SCY", "OFF_SCZ", "OFF_TRAN"};
        for (int i = 0; i < 10; ++i) e.values.push_back(customValue(offsets[i], zrsim::Value::ofState(0), 29 + i));
        return e;
    }();
    return d;
}

// A fresh host with one selected model over a play range of n frames; the model's scaling x has
// a key on every second frame when `animated`.
zrsim::Element& buildMultiKeyScene(int64_t n, bool animated)
{
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    zrsim::Scene& scene = zrsim::currentScene();
    scene.play.start = 1;
    scene.play.end = static_cast<int32_t>(n);
    zrsim::Element& box = zrsim::addModel(scene, "box");
    if (animated) {
        zrsim::Element& curve = zrsim::curveOf(scene, box, kFcurveScalingX);
        for (int64_t f = 2; f <= n; f += 2) zrsim::addKey(scene, curve, static_cast<float>(f) / 24.0f, 1.0f);
    }
    scene.selection.push_back({box.chapter, box.id});
    return box;
}

HostStatus runMultiKey(std::map<std::string, zrsim::Value> values)
{
    zrsim::ApplyOptions options;
    options.values = std::move(values);
    HostStatus st = 0;
    zrsim::apply(multiKeyEffect(), options, &st);
    return st;
}

// New scaling curves: three curves of n constant keys each.
void BM_MultiKeyNewCurves(benchmark::State& state)
{
    const int64_t n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        buildMultiKeyScene(n, false);
        state.ResumeTiming();
        if (runMultiKey({{"FC_SCAL", zrsim::Value::ofState(1)}}) != 0) state.SkipWithError("multi-key failed");
    }
    state.SetItemsProcessed(state.iterations() * 3 * n);
}

// An animated channel with n / 2 keys gets the n / 2 missing ones, each tested against the
// existing keys and given the curve's slope.
void BM_MultiKeyAddMissing(benchmark::State& state)
{
    const int64_t n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        buildMultiKeyScene(n, true);
        state.ResumeTiming();
        if (runMultiKey({{"FC_SCAL", zrsim::Value::ofState(1)}, {"ADDKEYS", zrsim::Value::ofState(1)}}) != 0)
            state.SkipWithError("multi-key failed");
    }
    state.SetItemsProcessed(state.iterations() * (n / 2));
}

// A ten-key period over the first ten frames, cycled up to frame n: about n keys written.
void BM_CycleCurve(benchmark::State& state)
{
    const int64_t n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        zrsim::reset();
        zrsim::setCallLogEnabled(false);
        zrsim::Scene& scene = zrsim::currentScene();
        zrsim::Element& box = zrsim::addModel(scene, "box");
        zrsim::Element& curve = zrsim::curveOf(scene, box, kFcurveTranslationX);
        for (int f = 0; f < 10; ++f) zrsim::addKey(scene, curve, static_cast<float>(f) / 24.0f, static_cast<float>(f % 3));
        scene.selection.push_back({box.chapter, box.id});
        HostStatus st = 0;
        zrsim::Context& context = zrsim::apply(cyclerEffect(), {}, &st);
        if (st == 0) st = zrsim::setItem(context, 24, zrsim::Value::ofState(1));
        if (st == 0) st = zrsim::setItem(context, 29, zrsim::Value::ofState(1));
        if (st == 0) st = zrsim::setItem(context, 12, zrsim::Value::ofFloat(0.0f));
        if (st == 0) st = zrsim::setItem(context, 14, zrsim::Value::ofFloat(static_cast<float>(n)));
        state.ResumeTiming();
        if (st == 0) st = zrsim::closeDialog(context, true);
        if (st != 0) state.SkipWithError("cycler failed");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_MultiKeyNewCurves)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiKeyAddMissing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CycleCurve)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
