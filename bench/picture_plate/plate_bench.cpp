// The picture plate's hot paths beside baselines measured in the same run: one evaluation of the
// plate against the same host calls made directly, and the scan of a folder of n entries against
// listing the same entries through the file layer.
#include "file_search/scripted_files.h"
#include "picture_plate/file_search.h"
#include "picture_plate/plate_hold.h"
#include "sim.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using zrsim::Value;

// A failed load is printed to stderr and not reported to the caller, which still gets a
// definition: whatever the loader left in it, plus the library name.
zrsim::EffectDefinition plateEffect()
{
    zrsim::EffectDefinition d;
    std::string error;
    if (!zrsim::loadEffectDefinition(ZR_PLATE_EFFECT_FILE, &d, &error)) std::fprintf(stderr, "%s\n", error.c_str());
    // Set after the load, so that nothing read from the file can replace it.
    d.library = "ZR_PlateHold_t";
    return d;
}

// A live plate on a camera, showing a still fitted along X: every evaluation poses, names and crops.
zrsim::Context* livePlate()
{
    // The reset comes first, because the files, the scene and the context made below all belong to
    // the fresh host. A context or element handle from an earlier benchmark must not be used past
    // this point. The call log is switched off so that recording calls does not count in the
    // timings.
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    zrsim::ScriptedFile sibling;
    sibling.path = "shots/still.1.pic";
    zrsim::scriptFiles({sibling});
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::Element& camera = zrsim::addCamera(scene, "cam");
    // The baseline's literals depend on this ratio: its scaling of 2 by 1 and its crop of 640 by
    // 320.
    zrsim::setStatic(camera, zrsim::kChannelAspectRatio, 2.0f);
    zrsim::ApplyOptions options;
    options.arguments = {{camera.chapter, camera.id}};
    options.argumentsGiven = true;
    options.values["PICTURE_NAME"] = Value::ofString("shots/still.pic");
    options.values["KEEPASPECTRATIO"] = Value::ofState(1);
    options.values["FITX"] = Value::ofState(1);
    options.values["GHOST"] = Value::ofState(1);
    HostStatus st = 0;
    zrsim::Context& context = zrsim::apply(plateEffect(), options, &st);
    // A step runs only while the status is still 0, so the first failure skips the rest and comes
    // back as a null pointer, which both callers test before their loops.
    if (st == 0) st = zrsim::pressItem(context, kItemOk);
    if (st == 0) st = zrsim::closeDialog(context, true);
    return st == 0 ? &context : nullptr;
}

void BM_PlateUpdate(benchmark::State& state)
{
    zrsim::Context* context = livePlate();
    if (!context) {
        // The return matters as much as the message: the loop below dereferences the context.
        state.SkipWithError("the plate did not apply");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(zrsim::runEntry(*context, "update", kContextUpdate, 0));
}

// The host calls one evaluation makes, in its order, with nothing worked out between them.
void BM_PlateUpdateBaseline(benchmark::State& state)
{
    zrsim::Context* context = livePlate();
    if (!context) {
        state.SkipWithError("the plate did not apply");
        return;
    }
    // See README: custom contexts, a context handle is the context's id.
    CustomContext handle = reinterpret_cast<CustomContext>(static_cast<uintptr_t>(context->id));
    // Handles are looked up once, before the loop, so that the timing covers the host calls and
    // not the searches. The camera is fetched by id 1 and dereferenced unchecked, which relies on
    // livePlate adding exactly one camera to a fresh scene.
    zrsim::Scene& scene = zrsim::currentScene();
    SceneHandle sh = zrsim::sceneHandleOf(scene);
    ElementHandle camera = zrsim::handleOf(scene, *zrsim::findElement(scene, kChapterCamera, 1));
    const zrsim::ElementRef plateRef = context->results[0][0], textureRef = context->results[1][0];
    ElementHandle plate = zrsim::handleOf(scene, *zrsim::findElement(scene, plateRef.chapter, plateRef.id));
    ElementHandle texture = zrsim::handleOf(scene, *zrsim::findElement(scene, textureRef.chapter, textureRef.id));
    for (auto _ : state) {
        // These locals are mere landing places for results and are overwritten freely: value takes
        // the state, then the result index, then the frame. Only list and m are passed on to later
        // calls.
        void* record = nullptr;
        int32_t value = 0;
        CustomValueList list = nullptr;
        float f = 0.0f, x = 0.0f, y = 0.0f, z = 0.0f;
        Matrix4f m;
        SAA_errorSetFilter(5);
        SAA_customContextGetInstanceData(handle, &record);
        SAA_customContextGetState(handle, &value);
        SAA_customContextGetCurrentResultIndex(handle, &value);
        SAA_customContextGetCustomValueList(handle, &list);
        SAA_cusvalGetFloatValue(list, "distance", &f);
        SAA_cameraGetMatrix(&sh, &camera, m);
        SAA_cameraGetPosition(&sh, &camera, &x, &y, &z);
        SAA_cameraGetNear(&sh, &camera, &f);
        SAA_cameraGetFar(&sh, &camera, &f);
        SAA_cameraGetInterest(&sh, &camera, &x, &y, &z);
        SAA_cameraGetFieldOfView(&sh, &camera, &f);
        SAA_cameraGetAspectRatio(&sh, &camera, &f);
        SAA_modelSetMatrix(&sh, &plate, 1, 1, 1, m);
        SAA_modelSetTranslation(&sh, &plate, 1, 1, 1, 0.0f, 0.0f, 6.0f);
        SAA_modelSetScaling(&sh, &plate, 1, 1, 1, 2.0f, 1.0f, 1.0f);
        SAA_elementSetWireType(&sh, &plate, 1);
        SAA_sceneGetPlayCtrlCurrentFrame(&sh, &value);
        SAA_texture2DSetPicName(&sh, &texture, "shots/still.pic");
        int32_t cx = 0, cy = 0;
        SAA_texture2DGetCropMax(&sh, &texture, &cx, &cy);
        // Asked a second time on purpose: the baseline repeats the evaluation's calls one for one,
        // and reusing the earlier answer would make it cheaper than what it stands beside.
        SAA_cameraGetAspectRatio(&sh, &camera, &f);
        // The literals follow from livePlate's camera: 640 columns by 400 - 80 = 320 rows gives
        // its ratio of 2.0. Changing the ratio there means changing these by hand.
        SAA_texture2DSetCropMin(&sh, &texture, 0, 80);
        SAA_texture2DSetCropMax(&sh, &texture, 640, 400);
        SAA_texture2DSetUScale(&sh, &texture, 1.0f);
        SAA_texture2DSetUOffset(&sh, &texture, 0.0f);
        SAA_texture2DSetVScale(&sh, &texture, 1.0f);
        benchmark::DoNotOptimize(SAA_texture2DSetVOffset(&sh, &texture, 0.0f));
    }
}

// A folder of n pictures, shuffled by a fixed stride so that the smallest is not found first.
void scriptFolder(int64_t n)
{
    zrsim::reset();
    zrsim::setCallLogEnabled(false);
    std::vector<zrsim::ScriptedFile> files(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) {
        char name[64];
        // Since 7919 is prime, the products modulo n run through all n values once unless n is a
        // multiple of 7919. For n = 1000, i = 1 gives 919 + 1 = 920 and i = 2 gives 838 + 1 = 839.
        // A repeated number would leave fewer than n distinct pictures and could upset the check
        // in BM_Scan.
        std::snprintf(name, sizeof name, "shots/plate.%06lld.pic", static_cast<long long>((i * 7919) % n + 1));
        files[static_cast<size_t>(i)].path = name;
    }
    zrsim::scriptFiles(std::move(files));
}

void BM_Scan(benchmark::State& state)
{
    scriptFolder(state.range(0));
    PlateHoldInstance* record = plateHoldCreate();
    // One record serves all iterations, so its creation and release stay out of the timing.
    for (auto _ : state) benchmark::DoNotOptimize(scanPictureSequence(record, "shots/plate.000001.pic", true));
    // The pictures are numbered 1 to n, so a complete scan ends with n as the last picture. The
    // check sits after the loop, untimed, and does not return, so the record is freed on failure
    // too.
    if (record->lastPicture != state.range(0)) state.SkipWithError("the scan missed pictures");
    plateHoldFree(record);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ScanBaseline(benchmark::State& state)
{
    scriptFolder(state.range(0));
    char name[kFileEntryNameSize];
    for (auto _ : state) {
        int64_t listed = 0;
        // A successful first call has already put an entry in name, hence the do-while that counts
        // before asking for the next one. A null search means nothing to list and nothing to
        // close.
        FileSearch* search = fileSearchFirst("shots/plate.*.pic", name);
        if (search) {
            do {
                benchmark::DoNotOptimize(name[0]);
                ++listed;
            } while (fileSearchNext(search, name));
            fileSearchClose(search);
        }
        benchmark::DoNotOptimize(listed);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_PlateUpdate);
BENCHMARK(BM_PlateUpdateBaseline);
// Sizes rise tenfold, so with items set to n per iteration a linear scan shows a steady item rate.
BENCHMARK(BM_Scan)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanBaseline)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
