// Plot-mode updates of the pivot switcher, one frame after another over 1k and 10k frames, beside
// a baseline of the host calls each step must make (evaluating the scene for "Parent", then the
// child's pose), measured in the same run. The cost per frame should stay flat and within about
// twice the baseline's.
#include "sim.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct PlotRig {
    zrsim::Context* context = nullptr;
    zrsim::Element* child = nullptr;
};

// A fresh host, call log off: five centres moving over n frames, a hierarchy rigged in Plot mode,
// and "Parent" keyed to a new centre every 100 frames.
PlotRig buildPlotRig(int64_t n)
{
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    zrsim::Scene& s = zrsim::currentScene();
    s.play.start = 0;
    s.play.end = static_cast<int32_t>(n);
    s.play.current = 0;
    const float end = static_cast<float>(n) / 24.0f;
    zrsim::ApplyOptions o;
    o.argumentsGiven = true;
    for (int i = 0; i < 5; ++i) {
        zrsim::Element& c = zrsim::addModel(s, "centre" + std::to_string(i));
        zrsim::Element& x = zrsim::curveOf(s, c, kFcurveTranslationX);
        zrsim::addKey(s, x, 0.0f, static_cast<float>(i));
        zrsim::addKey(s, x, end, static_cast<float>(i) + 10.0f);
        zrsim::Element& r = zrsim::curveOf(s, c, kFcurveRotationZ);
        zrsim::addKey(s, r, 0.0f, 0.0f);
        zrsim::addKey(s, r, end, 90.0f);
        o.arguments.push_back({c.chapter, c.id});
    }
    zrsim::Element& top = zrsim::addModel(s, "top");
    PlotRig rig;
    rig.child = &top;
    o.results = {{{top.chapter, top.id}}};
    zrsim::EffectDefinition d;
    std::string error;
    if (!zrsim::loadEffectDefinition(std::string(ZR_EFFECTS_DIR) + "/ZR_PivotDrift.json", &d, &error)) return rig;
    HostStatus st = 0;
    zrsim::Context& c = zrsim::apply(d, o, &st);
    if (st == 0) st = zrsim::setItem(c, 18, zrsim::Value::ofState(1));
    if (st == 0) st = zrsim::closeDialog(c, true);
    if (st == 0)
        st = zrsim::editCustomValueCurve(c, "Parent", [&](zrsim::Scene& scene, zrsim::Element& curve) {
            for (int64_t f = 100; f <= n; f += 100)
                zrsim::addKey(scene, curve, static_cast<float>(f) / 24.0f, static_cast<float>((f / 100) % 5));
        });
    if (st == 0) rig.context = &c;
    return rig;
}

// The rig of one timed run, built with the clock stopped.
PlotRig untimedRig(benchmark::State& state, int64_t n)
{
    state.PauseTiming();
    PlotRig rig = buildPlotRig(n);
    if (!rig.context) state.SkipWithError("the rig was not made");
    return rig;
}

void BM_PlotUpdates(benchmark::State& state)
{
    const int64_t n = state.range(0);
    for (auto _ : state) {
        PlotRig rig = untimedRig(state, n);
        state.ResumeTiming();
        for (int32_t f = 1; f <= n && rig.context; ++f)
            if (zrsim::goToFrame(f) != 0) {
                state.SkipWithError("update failed");
                break;
            }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// What the host must do for each plotted frame anyway: go to the frame, evaluate the scene there
// and read "Parent", then evaluate the child and read its global transform.
void BM_PlotWalkBaseline(benchmark::State& state)
{
    const int64_t n = state.range(0);
    for (auto _ : state) {
        PlotRig rig = untimedRig(state, n);
        zrsim::Scene& s = zrsim::currentScene();
        SceneHandle scene = zrsim::sceneHandleOf(s);
        ElementHandle child = zrsim::handleOf(s, *rig.child);
        CustomValueList values = reinterpret_cast<CustomValueList>(static_cast<uintptr_t>(rig.context->id));
        state.ResumeTiming();
        for (int32_t f = 1; f <= n && rig.context; ++f) {
            s.play.current = f;
            float t = 0.0f, parent = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
            SAA_frame2Seconds(&scene, f, &t);
            SAA_updatelistGet(&scene);
            SAA_updatelistEvalScene(&scene, t);
            SAA_cusvalGetFloatValue(values, "Parent", &parent);
            SAA_updatelistClear(&scene);
            SAA_updatelistGet(&scene);
            SAA_updatelistEvalElement(&scene, &child, t);
            SAA_modelGetScaling(&scene, &child, kSpaceGlobal, &x, &y, &z);
            SAA_modelGetRotation(&scene, &child, kSpaceGlobal, &x, &y, &z);
            SAA_modelGetTranslation(&scene, &child, kSpaceGlobal, &x, &y, &z);
            SAA_updatelistClear(&scene);
            benchmark::DoNotOptimize(x + parent);
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_PlotWalkBaseline)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotUpdates)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
