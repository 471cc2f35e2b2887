// The scene's own state: play control and time, update lists, the lists of its cameras, models
// and lights, and the render control. See README: time and evaluation, scene lists, render control.
#include "content_calls.h"
#include "driver_calls.h"
#include "host_state.h"
#include "relations.h"

#include <cmath>
#include <limits>

namespace zrsim {

namespace {

// A rate of 0 or below converts at 25 frames per second. See README: time and evaluation.
double effectiveRate(const Scene& scene)
{
    // A rate above zero is used as it stands, so at 30 frames per second frame 45 lies at 1.5
    // seconds. The comparison is also false for NaN, so the result is greater than zero and
    // frameToSeconds can divide by it.
    return scene.play.rate > 0.0f ? static_cast<double>(scene.play.rate) : 25.0;
}

// Goes through the chapter's slots in index order and skips empty and dead ones. The pointers are
// borrowed from the scene, so use them before an element can be removed. The chapter indexes the
// table unchecked, so pass one of the kChapter constants.
std::vector<Element*> liveOf(Scene& scene, int32_t chapter)
{
    std::vector<Element*> out;
    for (auto& slot : scene.elements[static_cast<size_t>(chapter)])
        if (slot && slot->alive) out.push_back(slot.get());
    return out;
}

// The scene is resolved before the pointer is looked at, so a bad scene is the error reported when
// both are wrong. On either failure *n is left as it was.
HostStatus countOf(SceneHandle* scene, int32_t chapter, int32_t* n)
{
    Scene* s = nullptr;
    HostStatus st = resolveScene(scene, &s);
    if (st != 0) return st;
    if (missing(n)) return HostStatus(kBadCount);
    *n = static_cast<int32_t>(liveOf(*s, chapter).size());
    return HostStatus(0);
}

// Creation order: ids are issued in creation order within a chapter. See README: scene lists.
HostStatus listOf(SceneHandle* scene, int32_t chapter, int32_t n, ElementHandle* out)
{
    Scene* s = nullptr;
    HostStatus st = resolveScene(scene, &s);
    if (st != 0) return st;
    std::vector<Element*> list = liveOf(*s, chapter);
    // n may be smaller than the number alive: with five live cameras, 3 fills in the first three
    // and 6 is refused before anything is written.
    if (n < 0 || static_cast<size_t>(n) > list.size()) return HostStatus(kBadCount);
    // The array is not looked at when n is 0, so a scene without such elements can be asked
    // without an array.
    if (n > 0 && missing(out)) return HostStatus(kBadCount);
    for (int32_t i = 0; i < n; ++i) out[i] = handleOf(*s, *list[static_cast<size_t>(i)]);
    return HostStatus(0);
}

// Shared by the plain getters. The callback runs after both the scene and the out pointer have
// passed, so it can read from its Scene without checks of its own. T comes from the out pointer,
// and the value read converts to it.
template <class T, class Read>
HostStatus readScene(SceneHandle* scene, T* out, Read read)
{
    Scene* s = nullptr;
    HostStatus st = resolveScene(scene, &s);
    if (st != 0) return st;
    if (missing(out)) return HostStatus(kBadCount);
    *out = read(*s);
    return HostStatus(0);
}

// The callback cannot refuse: once the scene resolves, the call succeeds. Anything that must be
// rejected has to be tested before this is called, as the prefix setter does with a null prefix.
template <class Write>
HostStatus writeScene(SceneHandle* scene, Write write)
{
    Scene* s = nullptr;
    HostStatus st = resolveScene(scene, &s);
    if (st != 0) return st;
    write(*s);
    return HostStatus(0);
}

}  // namespace

// The division is done in double, and callers narrow to float where their interface asks for it.
// At 25 frames per second frame 100 gives 4.0, and a negative frame gives a negative time.
double frameToSeconds(const Scene& scene, int32_t frame)
{
    return static_cast<double>(frame) / effectiveRate(scene);
}

// See README: time and evaluation.
double evaluationTime(const Scene& scene)
{
    // An evaluation in progress takes precedence over the current frame, so moving the frame
    // meanwhile does not move this time. Once SAA_updatelistClear lowers the flag, the current
    // frame counts again.
    return scene.evaluating ? static_cast<double>(scene.evalTime) : frameToSeconds(scene, scene.play.current);
}

}  // namespace zrsim

using namespace zrsim;

// ---------------------------------------------------------------------------------------------
// Scene lists.

extern "C" HostStatus SAA_sceneGetNbCameras(SceneHandle* scene, int32_t* n)
{
    return hostCall("SAA_sceneGetNbCameras", [&] {
        HostStatus st = countOf(scene, kChapterCamera, n);
        // Runs after a successful count, so n is known to be usable. listOf still checks against
        // the live elements, so a forced count above their number is refused when that many
        // cameras are asked for.
        if (st == 0) applyForcedCount("SAA_sceneGetNbCameras", n);
        return st;
    });
}

extern "C" HostStatus SAA_sceneGetCameras(SceneHandle* scene, int32_t n, ElementHandle* cameras)
{
    return hostCall("SAA_sceneGetCameras", [&] { return listOf(scene, kChapterCamera, n, cameras); });
}

extern "C" HostStatus SAA_sceneGetNbModels(SceneHandle* scene, int32_t* n)
{
    return hostCall("SAA_sceneGetNbModels", [&] { return countOf(scene, kChapterModel, n); });
}

extern "C" HostStatus SAA_sceneGetModels(SceneHandle* scene, int32_t n, ElementHandle* models)
{
    return hostCall("SAA_sceneGetModels", [&] { return listOf(scene, kChapterModel, n, models); });
}

extern "C" HostStatus SAA_sceneGetNbLights(SceneHandle* scene, int32_t* n)
{
    return hostCall("SAA_sceneGetNbLights", [&] { return countOf(scene, kChapterLight, n); });
}

extern "C" HostStatus SAA_sceneGetLights(SceneHandle* scene, int32_t n, ElementHandle* lights)
{
    return hostCall("SAA_sceneGetLights", [&] { return listOf(scene, kChapterLight, n, lights); });
}

// ---------------------------------------------------------------------------------------------
// Play control and time.

extern "C" HostStatus SAA_sceneGetPlayCtrlStartFrame(SceneHandle* scene, int32_t* frame)
{
    return hostCall("SAA_sceneGetPlayCtrlStartFrame", [&] { return readScene(scene, frame, [](Scene& s) { return s.play.start; }); });
}

extern "C" HostStatus SAA_sceneGetPlayCtrlEndFrame(SceneHandle* scene, int32_t* frame)
{
    return hostCall("SAA_sceneGetPlayCtrlEndFrame", [&] { return readScene(scene, frame, [](Scene& s) { return s.play.end; }); });
}

extern "C" HostStatus SAA_sceneGetPlayCtrlCurrentFrame(SceneHandle* scene, int32_t* frame)
{
    return hostCall("SAA_sceneGetPlayCtrlCurrentFrame", [&] { return readScene(scene, frame, [](Scene& s) { return s.play.current; }); });
}

extern "C" HostStatus SAA_sceneGetPlayCtrlFrameRate(SceneHandle* scene, float* rate)
{
    return hostCall("SAA_sceneGetPlayCtrlFrameRate", [&] { return readScene(scene, rate, [](Scene& s) { return s.play.rate; }); });
}

// Any frame, unclamped; moves tau and runs no entry point. See README: time and evaluation.
extern "C" HostStatus SAA_sceneSetPlayCtrlCurrentFrame(SceneHandle* scene, int32_t frame)
{
    return hostCall("SAA_sceneSetPlayCtrlCurrentFrame", [&] {
        return writeScene(scene, [&](Scene& s) {
            s.play.current = frame;
            // While an update list is being evaluated the evaluation time stays at evalTime, so
            // the frame change is stored but not noted as an evaluation. Otherwise, at 25 frames
            // per second, frame 50 is noted as 2.0.
            if (!s.evaluating) noteEvaluation(s, static_cast<float>(frameToSeconds(s, frame)));
        });
    });
}

extern "C" HostStatus SAA_frame2Seconds(SceneHandle* scene, int32_t frame, float* seconds)
{
    return hostCall("SAA_frame2Seconds", [&] {
        return readScene(scene, seconds, [&](Scene& s) { return static_cast<float>(frameToSeconds(s, frame)); });
    });
}

// Nearest frame, halves away from zero. See README: time and evaluation.
extern "C" HostStatus SAA_seconds2Frame(SceneHandle* scene, float seconds, int32_t* frame)
{
    return hostCall("SAA_seconds2Frame", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        if (missing(frame)) return HostStatus(kBadCount);
        // At 25 frames per second, 0.5 seconds is 12.5 frames and gives 13, and -0.5 seconds gives
        // -13.
        double f = std::round(static_cast<double>(seconds) * effectiveRate(*s));
        // Converting a double outside the int32 range, or a NaN, is undefined in C++, so the test
        // has to come before the cast. On refusal *frame is left as it was.
        if (!std::isfinite(f) || f > std::numeric_limits<int32_t>::max() || f < std::numeric_limits<int32_t>::min())
            return HostStatus(kBadCount);
        *frame = static_cast<int32_t>(f);
        return HostStatus(0);
    });
}

// ---------------------------------------------------------------------------------------------
// Update lists. Nothing is evaluated ahead: getters read at tau. See README: time and evaluation.

extern "C" HostStatus SAA_updatelistGet(SceneHandle* scene)
{
    // The empty callback leaves the scene unchanged. The call still goes through writeScene, so a
    // scene that does not resolve is reported as in the other calls.
    return hostCall("SAA_updatelistGet", [&] { return writeScene(scene, [](Scene&) {}); });
}

extern "C" HostStatus SAA_updatelistEvalElement(SceneHandle* scene, const ElementHandle* element, float time)
{
    return hostCall("SAA_updatelistEvalElement", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        // The element has to resolve, in whatever chapter it is, but it is not used after that.
        // The time below is set on the scene as a whole, so evaluationTime returns it for other
        // elements too.
        HostStatus st = resolveIn(scene, element, kAnyChapter, &s, &e);
        if (st != 0) return st;
        s->evaluating = true;
        s->evalTime = time;
        noteEvaluation(*s, time);
        return HostStatus(0);
    });
}

// The whole scene at the time, the running instance's own operator included: the host evaluates
// it as it does at a frame change. See README: time and evaluation.
extern "C" HostStatus SAA_updatelistEvalScene(SceneHandle* scene, float time)
{
    return hostCall("SAA_updatelistEvalScene", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        s->evaluating = true;
        s->evalTime = time;
        noteEvaluation(*s, time);
        // Comes last, so that whatever it runs already finds the new time in the scene and the
        // evaluation noted.
        updateRunningInstance(*s);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_updatelistClear(SceneHandle* scene)
{
    // evalTime keeps its last value, which evaluationTime ignores while the flag is down. Going
    // back to the current frame is not noted as an evaluation.
    return hostCall("SAA_updatelistClear", [&] { return writeScene(scene, [](Scene& s) { s.evaluating = false; }); });
}

// ---------------------------------------------------------------------------------------------
// Render control: recorded settings. See README: render control.

extern "C" HostStatus SAA_sceneGetRenCtrlXRes(SceneHandle* scene, int32_t* xres)
{
    return hostCall("SAA_sceneGetRenCtrlXRes", [&] { return readScene(scene, xres, [](Scene& s) { return s.render.xRes; }); });
}

extern "C" HostStatus SAA_sceneGetRenCtrlYRes(SceneHandle* scene, int32_t* yres)
{
    return hostCall("SAA_sceneGetRenCtrlYRes", [&] { return readScene(scene, yres, [](Scene& s) { return s.render.yRes; }); });
}

extern "C" HostStatus SAA_sceneGetRenCtrlYResAutoFlag(SceneHandle* scene, int16_t* flag)
{
    return hostCall("SAA_sceneGetRenCtrlYResAutoFlag", [&] { return readScene(scene, flag, [](Scene& s) { return s.render.yResAuto; }); });
}

extern "C" HostStatus SAA_sceneGetRenCtrlRlePrefixLength(SceneHandle* scene, int32_t* length)
{
    return hostCall("SAA_sceneGetRenCtrlRlePrefixLength", [&] {
        // The length is that of the stored string and does not count a terminating zero.
        return readScene(scene, length, [](Scene& s) { return static_cast<int32_t>(s.render.rlePrefix.size()); });
    });
}

extern "C" HostStatus SAA_sceneGetRenCtrlRlePrefix(SceneHandle* scene, int32_t size, char* buffer)
{
    return hostCall("SAA_sceneGetRenCtrlRlePrefix", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        return copyString(s->render.rlePrefix, size, buffer);
    });
}

extern "C" HostStatus SAA_sceneSetRenCtrlXRes(SceneHandle* scene, int32_t xres)
{
    // The value is stored unchecked. The Y resolution stays as it is, even with its automatic flag
    // set.
    return hostCall("SAA_sceneSetRenCtrlXRes", [&] { return writeScene(scene, [&](Scene& s) { s.render.xRes = xres; }); });
}

extern "C" HostStatus SAA_sceneSetRenCtrlYRes(SceneHandle* scene, int32_t yres)
{
    return hostCall("SAA_sceneSetRenCtrlYRes", [&] { return writeScene(scene, [&](Scene& s) { s.render.yRes = yres; }); });
}

extern "C" HostStatus SAA_sceneSetRenCtrlYResAutoFlag(SceneHandle* scene, int16_t flag)
{
    return hostCall("SAA_sceneSetRenCtrlYResAutoFlag", [&] { return writeScene(scene, [&](Scene& s) { s.render.yResAuto = flag; }); });
}

extern "C" HostStatus SAA_sceneSetRenCtrlRlePrefix(SceneHandle* scene, const char* prefix)
{
    // A std::string cannot be built from a null pointer, so null is replaced here. The copy is
    // made outside the callback because hostCall takes it as its last argument too.
    std::string p = prefix ? prefix : "";
    return hostCall("SAA_sceneSetRenCtrlRlePrefix", [&] {
        // Tested before the scene is resolved, so a null prefix gives kRefused even when the scene
        // is bad as well.
        if (!prefix) return HostStatus(kRefused);
        return writeScene(scene, [&](Scene& s) { s.render.rlePrefix = p; });
    }, p);
}
