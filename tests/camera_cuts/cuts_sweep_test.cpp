// Both failure sweeps over every camera-cut operation and the cleanup entry point: each host call
// and each allocation failed in turn gives the operation's status, leaks nothing, keeps the cut
// count equal to the list, and leaves a list that the next save writes and a reload reads.
#include "cuts_test_support.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using cutstest::handle;

int32_t listLength(const ShotSpliceInstance* instance)
{
    int32_t n = 0;
    for (const CutEntry* cut = instance->head; cut; cut = cut->next) ++n;
    return n;
}

// The world every sweep starts from: an animated camera with relations of all three kinds and
// activation curves, two stored cuts with proxies, the list saved once.
struct SweepWorld {
    cutstest::CutsScene cuts;
    ShotSpliceInstance* instance = nullptr;
};

void animateCamera(SweepWorld& w, float offset)
{
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::Element& x = zrsim::curveOf(scene, *w.cuts.camera, kFcurveCameraPositionX);
    x.curve.postExtrapolation = 2;
    zrsim::addKey(scene, x, 0.0f, offset);
    zrsim::addKey(scene, x, 0.5f, offset + 2.0f);
    zrsim::Element& activation = zrsim::addActivationCurve(scene, x);
    zrsim::addKey(scene, activation, 0.25f, 1.0f);
    zrsim::Element& roll = zrsim::curveOf(scene, *w.cuts.camera, zrsim::kChannelRoll);
    zrsim::addKey(scene, roll, 0.1f, offset);
}

void relateCamera(SweepWorld& w, const char* name, int32_t type, bool withCurve)
{
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::Element& model = zrsim::addModel(scene, name);
    model.prefix = "rig";
    ElementHandle a = handle(model);
    ElementHandle cam = handle(*w.cuts.camera);
    SceneHandle s = zrsim::sceneHandleOf(scene);
    EXPECT_EQ(SAA_relationCreate(&s, 1, &a, 1, &cam, type, 0), 0);
    if (!withCurve) return;
    ElementHandle curve = zrsim::emptyHandle();
    EXPECT_EQ(SAA_relationFcurveCreateActivation(&s, 1, &a, 1, &cam, type, &curve), 0);
    zrsim::addKey(scene, *zrsim::findElement(scene, zrsim::kChapterCurve, curve.words[2]), 0.3f, 1.0f);
}

SweepWorld buildWorld(bool withInstance = true)
{
    SweepWorld w;
    w.cuts = cutstest::buildCutsScene();
    zrsim::currentScene().play.end = 30;
    animateCamera(w, 1.0f);
    relateCamera(w, "eye", 1111, true);
    relateCamera(w, "target", 1116, false);
    relateCamera(w, "up", 1117, true);
    if (!withInstance) return w;
    w.instance = cutstest::newTestInstance(w.cuts);
    CutEntry* a = newCutEntry(w.instance, 1);
    EXPECT_EQ(storeCameraInCut(w.instance, a), 0);
    zrsim::currentScene().play.current = 12;
    CutEntry* b = newCutEntry(w.instance, 1);
    EXPECT_EQ(storeCameraInCut(w.instance, b), 0);
    b->activations[1].constant = 0.0f;
    b->values[8].constant = 20.0f;
    w.instance->currentCut = b;
    EXPECT_EQ(saveCutList(w.instance), 0);
    return w;
}

// What every failing run must leave: a list as long as its count, which saves and reloads.
void checkListAfterFailure(SweepWorld& w, HostStatus st)
{
    EXPECT_EQ(w.instance->cutCount, listLength(w.instance));
    if (st == 0) return;
    EXPECT_EQ(saveCutList(w.instance), 0);
    ShotSpliceInstance* reloaded = allocInstance(w.cuts.context, 0, 1);
    ASSERT_NE(reloaded, nullptr);
    reloaded->camData = w.instance->camData;
    EXPECT_EQ(loadCutList(reloaded), 0);
    EXPECT_EQ(reloaded->cutCount, w.instance->cutCount);
    freeInstance(reloaded);
}

struct Operation {
    const char* name;
    std::function<HostStatus(SweepWorld&)> run;
    std::vector<zrtest::SweepRule> rules;   // calls whose failure the operation passes over
    std::function<void(SweepWorld&)> prepare = nullptr;   // after the world, before the sweep
};

// A fresh instance on the saved scene, as init makes one for a loaded scene.
void restartInstance(SweepWorld& w)
{
    freeInstance(w.instance);
    w.instance = cutstest::newTestInstance(w.cuts, 1);
}

// The first-key test before activation keys are written reports nothing.
const std::vector<zrtest::SweepRule> kFirstKeyTest = {
    zrtest::ignoredCall("SAA_elementIsValid"), zrtest::ignoredCall("SAA_fcurveGetNbKeys"),
    zrtest::ignoredCall("SAA_fcurveGetKeys"), zrtest::ignoredCall("SAA_fcurveKeyGetTime")};

// The host calls whose failure the operations read as "nothing there" or store a placeholder for.
const std::vector<zrtest::SweepRule> kIdentityQueries = {
    zrtest::ignoredCall("SAA_elementGetPrefixLength"), zrtest::ignoredCall("SAA_elementGetNameLength"),
    zrtest::ignoredCall("SAA_elementGetRevision"),     zrtest::ignoredCall("SAA_elementGetName"),
    zrtest::ignoredCall("SAA_elementGetPrefix"),       zrtest::ignoredCall("SAA_elementGetChapter"),
};

std::vector<zrtest::SweepRule> with(std::vector<zrtest::SweepRule> rules, const std::vector<zrtest::SweepRule>& more)
{
    rules.insert(rules.end(), more.begin(), more.end());
    return rules;
}

const std::vector<Operation>& operations()
{
    static const std::vector<Operation> ops = {
        {"newCutEntry",
         [](SweepWorld& w) { return newCutEntry(w.instance, 1) ? 0 : 95; },
         {zrtest::ignoredCall("SAA_sceneGetPlayCtrlCurrentFrame"), zrtest::ignoredCall("SAA_elementSetName"),
          zrtest::failsWith("SAA_splineCreate", 95), zrtest::failsWith("SAA_nullCreate", 95),
          zrtest::failsWith("SAA_modelSetUserData", 95), zrtest::failsWith("SAA_elementSetWireType", 95),
          zrtest::failsWith("SAA_modelSetParent", 95), zrtest::failsWith("SAA_relationCreate", 95),
          zrtest::failsWith("SAA_cameraGetMatrix", 95), zrtest::failsWith("SAA_matrixCreateYRotation", 95),
          zrtest::failsWith("SAA_matrixMultiply", 95), zrtest::failsWith("SAA_modelSetMatrix", 95),
          zrtest::failsWith("SAA_cameraGetInterest", 95), zrtest::failsWith("SAA_modelSetTranslation", 95)}},
        {"storeCameraInCut",
         [](SweepWorld& w) { return storeCameraInCut(w.instance, w.instance->head); },
         with(kFirstKeyTest, {zrtest::ignoredCall("SAA_relationFcurveGetActivation"),
                              zrtest::ignoredCall("SAA_fcurveGetActivation")})},
        {"loadCutIntoCamera",
         [](SweepWorld& w) { return loadCutIntoCamera(w.instance, w.instance->head); },
         kFirstKeyTest},
        {"clearProxyAnimation",
         [](SweepWorld& w) { return clearProxyAnimation(w.instance, w.instance->tail->proxy, 111); },
         {zrtest::ignoredCall("SAA_elementIsValid")}},
        {"saveCutList", [](SweepWorld& w) { return saveCutList(w.instance); }, kIdentityQueries},
        {"loadCutList", [](SweepWorld& w) { return loadCutList(w.instance); },
         with(kIdentityQueries, {zrtest::ignoredCall("SAA_sceneGetPlayCtrlCurrentFrame"),
                                 zrtest::ignoredCall("SAA_elementGetUserDataSize"),
                                 zrtest::ignoredCall("SAA_elementGetUserData")}),
         restartInstance},
        {"loadCutList (older form)", [](SweepWorld& w) { return loadCutList(w.instance); },
         with(kIdentityQueries, {zrtest::ignoredCall("SAA_sceneGetPlayCtrlCurrentFrame"),
                                 zrtest::ignoredCall("SAA_elementGetUserDataSize"),
                                 zrtest::ignoredCall("SAA_elementGetUserData")}),
         [](SweepWorld& w) {
             w.cuts.camData->userData.clear();
             cutstest::Blob older;
             older.header(2, 3, 1, 1);
             older.emptyCut(2, 1, 1, 1, "Camera   1");
             older.emptyCut(2, 2, 12, 1, "Camera   2");
             cutstest::plant(*w.cuts.camData, "CameraData02", older);
             restartInstance(w);
         }},
        {"resolveCutProxies",
         [](SweepWorld& w) {
             for (CutEntry* cut = w.instance->head; cut; cut = cut->next)
                 for (int32_t p = 0; p < kProxyParts; ++p) cut->proxy[p].words[2] = -1;
             return resolveCutProxies(w.instance);
         },
         {zrtest::ignoredCall("SAA_modelGetType"), zrtest::ignoredCall("SAA_elementGetUserDataSize"),
          zrtest::ignoredCall("SAA_elementGetUserData")},
         [](SweepWorld& w) {
             restartInstance(w);
             EXPECT_EQ(loadCutList(w.instance), 0);
         }},
        {"buildPlayAnimation",
         [](SweepWorld& w) { return buildPlayAnimation(w.instance); },
         with(kIdentityQueries,
              {zrtest::ignoredCall("SAA_modelFcurveCreateNodeMatte"), zrtest::ignoredCall("SAA_fcurveEval"),
               zrtest::ignoredCall("SAA_fcurveDestroy"), zrtest::ignoredCall("SAA_fcurveSetInterpolation"),
               zrtest::ignoredCall("SAA_fcurveSetPreExtrapolation"),
               zrtest::ignoredCall("SAA_fcurveSetPostExtrapolation"), zrtest::ignoredCall("SAA_fcurveKeyCreate"),
               zrtest::ignoredCall("SAA_fcurveKeySetTime"), zrtest::ignoredCall("SAA_fcurveKeySetValue"),
               zrtest::ignoredCall("SAA_fcurveKeySetType"), zrtest::ignoredCall("SAA_fcurveKeySetSlopeType"),
               zrtest::ignoredCall("SAA_fcurveKeySetSlope"), zrtest::ignoredCall("SAA_fcurveKeySetInterpolation")})},
        {"settleCameraValues", [](SweepWorld& w) { return settleCameraValues(w.instance, w.instance->head); }, {}},
        {"removeCutEntry", [](SweepWorld& w) { return removeCutEntry(w.instance, w.instance->head, 1); }, {}},
        {"showCutSelection",
         [](SweepWorld& w) { return showCutSelection(w.instance, 1, w.instance->head, w.instance->tail); }, {}},
    };
    return ops;
}

class CutsSweepTest : public HostTest {};

// One operation's sweep: the world built afresh, the operation run, the list checked, all freed.
struct SweptOperation {
    const Operation& op;
    SweepWorld world;

    void setup()
    {
        world = buildWorld();
        if (op.prepare) op.prepare(world);
    }
    HostStatus run()
    {
        HostStatus st = op.run(world);
        checkListAfterFailure(world, st);
        freeInstance(world.instance);
        return st;
    }
};

TEST_F(CutsSweepTest, EveryOperationPassesHostFailuresOnWithoutLeaks)
{
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        SweptOperation swept{op, {}};
        zrtest::SweepCounts counts = zrtest::sweepHostCalls([&] { swept.setup(); }, [&] { return swept.run(); },
                                                            zrtest::expectInjected(op.rules));
        EXPECT_GT(counts.calls, 0u);
        EXPECT_EQ(counts.status, 0);
    }
}

TEST_F(CutsSweepTest, EveryOperationReportsAFailedAllocationAs95)
{
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        SweptOperation swept{op, {}};
        // The identity test reads a failed name buffer as another element (a looser lookup then
        // finds it, or the category goes with its message); a group null whose number cannot be
        // read is no proxy; the relation splice skips a category it has no memory for.
        const std::string name = op.name;
        const bool mayCarryOn = name == "loadCutList" || name == "resolveCutProxies" || name == "buildPlayAnimation";
        zrtest::sweepAllocations([&] { swept.setup(); }, [&] { return swept.run(); },
                                 [&](const zrtest::SweepRun& r) {
                                     if (r.status == 0 && mayCarryOn) return;
                                     EXPECT_EQ(r.status, 95);
                                 });
    }
}

TEST_F(CutsSweepTest, TheInstanceAllocatorYieldsNoneOnAnyFailure)
{
    SweepWorld w;
    auto run = [&] {
        ShotSpliceInstance* instance = allocInstance(w.cuts.context, 0, 0);
        HostStatus st = instance ? 0 : 95;
        freeInstance(instance);
        return st;
    };
    zrtest::sweepHostCalls([&] { w = buildWorld(false); }, run, zrtest::expectStatus(95));
    zrtest::sweepAllocations([&] { w = buildWorld(false); }, run);
}

// The exported cleanup, run on a context whose slot holds the instance.
TEST_F(CutsSweepTest, CleanupFreesEverythingOrReportsTheFetch)
{
    SweepWorld w;
    zrsim::Context* context = nullptr;
    void* probeRecord = nullptr;
    auto setup = [&] {
        w = buildWorld();
        context = zrsim::findContext(static_cast<int32_t>(reinterpret_cast<uintptr_t>(w.cuts.context)));
        probeRecord = context->instanceData;
        context->instanceData = w.instance;
    };
    auto run = [&] {
        HostStatus st = cleanupShotSplice(w.cuts.context);
        if (st != 0) freeInstance(w.instance);
        context->instanceData = probeRecord;
        return st;
    };
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(setup, run);
    EXPECT_EQ(counts.calls, 2u);   // the fetch, and the detach before the record is freed
    EXPECT_EQ(counts.status, 0);
    zrtest::sweepAllocations(setup, run);
}

}  // namespace
