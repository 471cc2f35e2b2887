// The mesh operators' updates and the tagged-vertex operator's reload, each beside a baseline that
// makes the same host calls with the same values in the same run, so that what is left is the
// operators' own cost. The program ends with a table of the ratios.
//
//   updateMrf against one bare SAA_meshComputeNormals: within 2x, flat from 1k to 1M vertices.
//   updatePinMarked against the same calls made here into per-update lists: within 1.5x; 10x the
//   vertices or the tagged vertices costs at most about 11x.
//   initPinMarked reloading 10k to 300k saved cubes: linear.
#include "sim.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using zrsim::Element;

typedef HostStatus (*EntryPoint)(CustomContext);

zrsim::EffectDefinition operatorEffect(const char* library, const char* effect)
{
    zrsim::EffectDefinition d;
    d.library = library;
    d.effect = effect;
    d.presentedName = library;
    d.module = "Model";
    return d;
}

// The host hands its context to an entry point as the context's id (README: custom contexts).
CustomContext handleOf(const zrsim::Context& context)
{
    return reinterpret_cast<CustomContext>(static_cast<uintptr_t>(context.id));
}

EntryPoint exported(const char* library, const char* name)
{
    static const std::string dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    void* module = dlopen((dir + "/" + library + ".so").c_str(), RTLD_NOW);
    return module ? reinterpret_cast<EntryPoint>(dlsym(module, name)) : nullptr;
}

Element& addMesh(zrsim::Scene& scene, const std::string& name, int64_t n)
{
    Element& m = zrsim::addModel(scene, name, kModelPolygonMesh);
    m.vertices.resize(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        m.vertices[static_cast<size_t>(i)] = {double(i % 1000), double(i / 1000), double(i % 7), 1.0};
    m.tags.assign(static_cast<size_t>(n), 0);
    return m;
}

// ---------------------------------------------------------------------------------------------
// The normals operator.

struct RefreshScene {
    zrsim::Context* context = nullptr;
    SceneHandle scene;
    ElementHandle mesh;
};

RefreshScene buildRefresh(int64_t n)
{
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    RefreshScene r;
    zrsim::Scene& scene = zrsim::currentScene();
    Element& mesh = addMesh(scene, "mesh", n);
    zrsim::ApplyOptions options;
    options.arguments = {{mesh.chapter, mesh.id}};
    options.argumentsGiven = true;
    HostStatus st = 0;
    r.context = &zrsim::apply(operatorEffect("ZR_MeshRefresh", "Mrf"), options, &st);
    if (st != 0) r.context = nullptr;
    r.scene = zrsim::sceneHandleOf(scene);
    r.mesh = zrsim::handleOf(scene, mesh);
    return r;
}

// As the host calls it: the export with the context, once per evaluation.
void BM_UpdateMrf(benchmark::State& state)
{
    RefreshScene r = buildRefresh(state.range(0));
    EntryPoint update = exported("ZR_MeshRefresh", "updateMrf");
    if (!r.context || !update) {
        state.SkipWithError("no operator");
        return;
    }
    CustomContext handle = handleOf(*r.context);
    for (auto _ : state)
        if (update(handle) != 0) state.SkipWithError("update failed");
}

void BM_UpdateMrfBaseline(benchmark::State& state)
{
    RefreshScene r = buildRefresh(state.range(0));
    for (auto _ : state)
        if (SAA_meshComputeNormals(&r.scene, &r.mesh, 2, 0) != 0) state.SkipWithError("normals failed");
}


// ---------------------------------------------------------------------------------------------
// The tagged-vertex operator.

constexpr VertexRecord kCubePoints[8] = {
    {-0.2, -0.2, -0.2, 0.0}, {-0.2, -0.2, 0.2, 0.0}, {-0.2, 0.2, -0.2, 0.0}, {-0.2, 0.2, 0.2, 0.0},
    {0.2, -0.2, -0.2, 0.0},  {0.2, -0.2, 0.2, 0.0},  {0.2, 0.2, -0.2, 0.0},  {0.2, 0.2, 0.2, 0.0},
};
constexpr int32_t kCubeFaceSizes[6] = {4, 4, 4, 4, 4, 4};
constexpr int32_t kCubeFaceCorners[24] = {0, 1, 3, 2, 1, 5, 7, 3, 5, 4, 6, 7, 4, 0, 2, 6, 4, 5, 1, 0, 2, 3, 7, 6};

// Arguments: vertices, tagged per thousand, churn (0 steady: the same vertices stay tagged; 1:
// another set of the same size is tagged at each update).
struct MarkScene {
    zrsim::Context* context = nullptr;
    Element* mesh = nullptr;
    int64_t tagged = 0;
    int64_t round = 0;
};

// Round r tags every step-th vertex from offset r % 2, so that two rounds never share a vertex.
void tagRound(Element& mesh, int64_t step, int64_t round)
{
    std::fill(mesh.tags.begin(), mesh.tags.end(), int16_t(0));
    for (size_t i = static_cast<size_t>(round % 2); i < mesh.tags.size(); i += static_cast<size_t>(step))
        mesh.tags[i] = 1;
}

int64_t stepOf(const benchmark::State& state)
{
    return 1000 / state.range(1);
}

MarkScene buildMarks(const benchmark::State& state)
{
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    MarkScene m;
    zrsim::Scene& scene = zrsim::currentScene();
    m.mesh = &addMesh(scene, "mesh", state.range(0));
    zrsim::placeModel(*m.mesh, {1, 1, 1}, {10, 20, 30}, {1, 2, 3});
    tagRound(*m.mesh, stepOf(state), 0);
    m.tagged = state.range(0) / stepOf(state);
    zrsim::ApplyOptions options;
    options.arguments = {{m.mesh->chapter, m.mesh->id}};
    options.argumentsGiven = true;
    HostStatus st = 0;
    m.context = &zrsim::apply(operatorEffect("ZR_PinMark", "PinMarked"), options, &st);
    if (st != 0) m.context = nullptr;
    return m;
}

// After the last update exactly the tagged vertices have a cube, or the run measured something else.
void checkCubes(benchmark::State& state, const MarkScene& m)
{
    int64_t cubes = 0;
    for (auto& slot : zrsim::currentScene().elements[kChapterModel])
        if (slot && slot->alive && slot->name == "TagCube") ++cubes;
    state.counters["cubes"] = static_cast<double>(cubes);
    if (cubes != m.tagged) state.SkipWithError("the cubes do not match the tags");
}

void nextRound(benchmark::State& state, MarkScene* m)
{
    if (state.range(2) == 0) return;
    state.PauseTiming();
    tagRound(*m->mesh, stepOf(state), ++m->round);
    state.ResumeTiming();
}

void BM_UpdatePinMarked(benchmark::State& state)
{
    MarkScene m = buildMarks(state);
    if (!m.context || zrsim::runEntry(*m.context, "update") != 0) {
        state.SkipWithError("no operator");
        return;
    }
    for (auto _ : state) {
        nextRound(state, &m);
        if (zrsim::runEntry(*m.context, "update") != 0) state.SkipWithError("update failed");
    }
    checkCubes(state, m);
    state.SetItemsProcessed(state.iterations() * m.tagged);
}

// The baseline keeps the cube handles the operator would keep and makes its calls, as plug-in
// code of the same context, into lists allocated at each update.
struct BaselineMarks {
    SceneHandle scene;
    ElementHandle model, tagNull, material;
    std::vector<ElementHandle> cubes;
    std::vector<int16_t> exists;
};

HostStatus baselineUpdate(CustomContext context, BaselineMarks* b)
{
    void* record = nullptr;
    HostStatus st = SAA_customContextGetInstanceData(context, &record);
    int32_t n = 0;
    if (st == 0) st = SAA_modelGetNbVertices(&b->scene, &b->model, &n);
    if (st != 0) return st;
    int16_t* tags = static_cast<int16_t*>(malloc(static_cast<size_t>(n) * sizeof(int16_t) + 1));
    VertexRecord* points = static_cast<VertexRecord*>(malloc(static_cast<size_t>(n) * sizeof(VertexRecord) + 1));
    Matrix4f m;
    float r[3], s[3];
    if (!tags || !points) st = 95;
    if (st == 0) st = SAA_modelGetVerticesTagged(&b->scene, &b->model, n, tags);
    if (st == 0) st = SAA_modelGetVertices(&b->scene, &b->model, 2, 0, n, points);
    if (st == 0) st = SAA_modelGetMatrix(&b->scene, &b->model, kSpaceGlobal, m);
    if (st == 0) st = SAA_modelGetRotation(&b->scene, &b->model, kSpaceGlobal, &r[0], &r[1], &r[2]);
    if (st == 0) st = SAA_modelGetScaling(&b->scene, &b->tagNull, kSpaceLocal, &s[0], &s[1], &s[2]);
    for (int32_t i = 0; st == 0 && i < n; ++i) {
        ElementHandle* cube = &b->cubes[static_cast<size_t>(i)];
        if (tags[i] != 0) {
            if (!b->exists[static_cast<size_t>(i)]) {
                if (SAA_meshCreate(&b->scene, 8, kCubePoints, 6, kCubeFaceSizes, kCubeFaceCorners, cube) != 0 ||
                    SAA_elementSetName(&b->scene, cube, "TagCube") != 0 ||
                    SAA_modelSetParent(&b->scene, cube, &b->tagNull) != 0 ||
                    SAA_modelRelationCreateMat(&b->scene, cube, &b->material) != 0)
                    continue;
                b->exists[static_cast<size_t>(i)] = 1;
            }
            const float x = static_cast<float>(points[i].x), y = static_cast<float>(points[i].y),
                        z = static_cast<float>(points[i].z);
            SAA_modelSetTranslation(&b->scene, cube, 1, 0, kSpaceGlobal, x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0],
                                    x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1],
                                    x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]);
            SAA_modelSetRotation(&b->scene, cube, 1, 0, kSpaceGlobal, r[0], r[1], r[2]);
            SAA_modelSetScaling(&b->scene, cube, 1, 0, kSpaceGlobal, s[0], s[1], s[2]);
        } else if (b->exists[static_cast<size_t>(i)] && SAA_elementDestroy(&b->scene, cube) == 0) {
            b->exists[static_cast<size_t>(i)] = 0;
        }
    }
    free(points);
    free(tags);
    return st;
}

void BM_UpdatePinMarkedBaseline(benchmark::State& state)
{
    MarkScene m = buildMarks(state);
    if (!m.context || m.context->results.empty() || m.context->results[0].empty()) {
        state.SkipWithError("no operator");
        return;
    }
    // The operator made the TagNull and its material; it is never updated here, so its cubes are
    // the baseline's own.
    zrsim::Scene& scene = zrsim::currentScene();
    BaselineMarks b;
    b.scene = zrsim::sceneHandleOf(scene);
    b.model = zrsim::handleOf(scene, *m.mesh);
    Element* tagNull = zrsim::findElement(scene, kChapterModel, m.context->results[0][0].id);
    b.tagNull = zrsim::handleOf(scene, *tagNull);
    for (const zrsim::Relation& r : scene.relations)
        if (r.type == kRelationMaterial && r.bId == tagNull->id)
            b.material = zrsim::handleOf(scene, *zrsim::findElement(scene, kChapterMaterial, r.aId));
    b.cubes.resize(m.mesh->vertices.size());
    b.exists.assign(m.mesh->vertices.size(), 0);
    CustomContext handle = handleOf(*m.context);
    auto update = [&] { return zrsim::runAsEntry(*m.context, "update", [&] { return baselineUpdate(handle, &b); }); };
    if (update() != 0) {
        state.SkipWithError("baseline failed");
        return;
    }
    for (auto _ : state) {
        nextRound(state, &m);
        if (update() != 0) state.SkipWithError("baseline failed");
    }
    checkCubes(state, m);
    state.SetItemsProcessed(state.iterations() * m.tagged);
}


// ---------------------------------------------------------------------------------------------
// Reload: init finds the TagNull as its result and destroys the n cubes saved under it.

// A scene as saved with the operator: its watched mesh, the TagNull with its material and n cubes.
struct SavedScene {
    zrsim::ElementRef mesh;
    zrsim::ElementRef tagNull;
};

SavedScene buildSavedCubes(int64_t n)
{
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    zrsim::Scene& scene = zrsim::currentScene();
    SceneHandle sh = zrsim::sceneHandleOf(scene);
    Element& mesh = addMesh(scene, "mesh", 8);
    Element& tagNull = zrsim::addModel(scene, "TagNull", kModelNull);
    ElementHandle material = zrsim::handleOf(scene, zrsim::addMaterial(scene, "material"));
    auto relate = [&](const Element& model) {
        ElementHandle h = zrsim::handleOf(scene, model);
        SAA_modelRelationCreateMat(&sh, &h, &material);
    };
    relate(tagNull);
    for (int64_t i = 0; i < n; ++i) relate(zrsim::addModel(scene, "TagCube", kModelPolygonMesh, &tagNull));
    return {{mesh.chapter, mesh.id}, {tagNull.chapter, tagNull.id}};
}

void BM_ReloadPinMarked(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        SavedScene saved = buildSavedCubes(state.range(0));
        zrsim::ApplyOptions options;
        options.arguments = {saved.mesh};
        options.argumentsGiven = true;
        options.results = {{saved.tagNull}};
        state.ResumeTiming();
        HostStatus st = 0;
        zrsim::apply(operatorEffect("ZR_PinMark", "PinMarked"), options, &st);
        if (st != 0) state.SkipWithError("init failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The calls of init's reload branch on the same scene, made as plug-in code of a context.
HostStatus baselineReload(SceneHandle* scene, const ElementHandle* tagNull)
{
    int32_t n = 0;
    HostStatus st = SAA_modelGetNbChildren(scene, tagNull, &n);
    if (st != 0) return st;
    std::vector<ElementHandle> children(static_cast<size_t>(n));
    st = SAA_modelGetChildren(scene, tagNull, n, children.data());
    for (int32_t i = n - 1; st == 0 && i >= 0; --i) {
        int32_t type = 0, length = 0;
        char name[8];
        st = SAA_modelGetType(scene, &children[static_cast<size_t>(i)], &type);
        if (st == 0) st = SAA_elementGetNameLength(scene, &children[static_cast<size_t>(i)], &length);
        if (st == 0) st = SAA_elementGetName(scene, &children[static_cast<size_t>(i)], sizeof name, name);
        if (st == 0) st = SAA_elementDestroy(scene, &children[static_cast<size_t>(i)]);
    }
    return st;
}

void BM_ReloadPinMarkedBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        SavedScene saved = buildSavedCubes(state.range(0));
        zrsim::Scene& scene = zrsim::currentScene();
        SceneHandle sh = zrsim::sceneHandleOf(scene);
        ElementHandle tagNull = zrsim::handleOf(scene, *zrsim::findElement(scene, kChapterModel, saved.tagNull.id));
        // A context of no library to run the calls in, as an operator's init would.
        zrsim::ApplyOptions options;
        options.argumentsGiven = true;
        HostStatus st = 0;
        zrsim::Context& context = zrsim::apply(operatorEffect("ZR_PinMark", "PinMarked"), options, &st);
        state.ResumeTiming();
        if (zrsim::runAsEntry(context, "init", [&] { return baselineReload(&sh, &tagNull); }) != 0)
            state.SkipWithError("baseline failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}


// ---------------------------------------------------------------------------------------------
// Each case is registered right before its baseline, so that the two run in the same state of
// the machine and of the process heap: run after every case of the operator, the baselines
// found a heap the large scenes had left scattered and ran slower for it.

typedef void (*BenchFunction)(benchmark::State&);

void registerPairs(const char* name, BenchFunction operatorCase, BenchFunction baseline,
                   const std::vector<std::vector<int64_t>>& arguments, const std::vector<std::string>& argNames,
                   benchmark::TimeUnit unit)
{
    const std::string baselineName = std::string(name) + "Baseline";
    for (const std::vector<int64_t>& args : arguments)
        for (auto* b : {benchmark::RegisterBenchmark(name, operatorCase),
                        benchmark::RegisterBenchmark(baselineName.c_str(), baseline)}) {
            b->Args(args)->Unit(unit);
            if (!argNames.empty()) b->ArgNames(argNames);
        }
}

void registerCases()
{
    registerPairs("BM_UpdateMrf", BM_UpdateMrf, BM_UpdateMrfBaseline, {{1000}, {1000000}}, {},
                  benchmark::kNanosecond);
    std::vector<std::vector<int64_t>> marks;
    for (int64_t churn : {0, 1})
        for (int64_t perThousand : {10, 100})
            for (int64_t n : {10000, 100000, 1000000}) marks.push_back({n, perThousand, churn});
    registerPairs("BM_UpdatePinMarked", BM_UpdatePinMarked, BM_UpdatePinMarkedBaseline, marks,
                  {"vertices", "tagged_per_1000", "churn"}, benchmark::kMillisecond);
    // 30k and 300k beside 10k and 100k: going from a scene that fits the caches to one that does
    // not costs more than 10x in the host alone; 300k against 30k shows whether it stays linear.
    registerPairs("BM_ReloadPinMarked", BM_ReloadPinMarked, BM_ReloadPinMarkedBaseline,
                  {{10000}, {30000}, {100000}, {300000}}, {}, benchmark::kMillisecond);
}

// ---------------------------------------------------------------------------------------------
// Ratios, printed after the usual report: each case against its baseline, and each case against
// the case of the same kind with a tenth of the vertices or of the tagged vertices.

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With --benchmark_repetitions the median stands for the case, since a shared machine
        // slows single runs unevenly; otherwise the one run does.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-80s %10s\n", "case / baseline", "ratio");
        for (const auto& t : times_) {
            std::string name = t.first;
            size_t slash = name.find('/');
            std::string base = name.substr(0, slash) + "Baseline" + (slash == std::string::npos ? "" : name.substr(slash));
            auto b = times_.find(base);
            if (b != times_.end() && b->second > 0) std::printf("%-80s %10.2f\n", name.c_str(), t.second / b->second);
        }
        std::printf("\n%-80s %10s\n", "case / the same case with one argument divided", "ratio");
        for (const auto& t : times_)
            for (int64_t divisor : {10, 1000})
                for (const std::string& smaller : divided(t.first, divisor)) {
                    auto s = times_.find(smaller);
                    if (s != times_.end() && s->second > 0)
                        std::printf("%-74s (/%-4lld) %10.2f\n", t.first.c_str(), static_cast<long long>(divisor),
                                    t.second / s->second);
                }
    }

private:
    // The name with one of its numeric arguments divided by `divisor`, for each that divides.
    static std::vector<std::string> divided(const std::string& name, int64_t divisor)
    {
        std::vector<std::string> out;
        size_t at = 0;
        while ((at = name.find('/', at)) != std::string::npos) {
            size_t next = name.find('/', at + 1);
            size_t end = next == std::string::npos ? name.size() : next;
            size_t colon = name.find(':', at);
            size_t begin = (colon != std::string::npos && colon < end) ? colon + 1 : at + 1;
            long long v = std::atoll(name.substr(begin, end - begin).c_str());
            if (v >= divisor * 10 && v % divisor == 0)
                out.push_back(name.substr(0, begin) + std::to_string(v / divisor) + name.substr(end));
            at = end;
        }
        return out;
    }

    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv)
{
    registerCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
