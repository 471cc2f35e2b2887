// Every entry point and dialog callback of the shape mixer with each of its host calls and each of
// its allocations failed in turn: the failure reaches the host as the library's convention says,
// shown on the status bar, and nothing leaks.
#include "mixer_host_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using mixtest::addMesh;
using zrsim::Context;
using zrsim::Element;
using zrsim::Value;

using MixerSweepTest = HostTest;

// Calls whose status the library does not look at, by design.
const char* const kUntested[] = {
    "SAA_statusBarSet", "SAA_elementIsEqual", "SAA_dialogPopup", "SAA_cusOperatorGetNbInstances",
    "SAA_cusOperatorGetInstances", "SAA_modelAddShape",
    // A failed size query counts as no stored settings to remove.
    "SAA_elementGetUserDataSize",
};

// Failures that give 95 without a message: the instance cannot be made or found.
const char* const kWithout[] = {
    "SAA_sceneInitInternal", "SAA_sceneGetCurrent", "SAA_customContextSetInstanceData",
    "SAA_customContextGetInstanceData",
};

bool listed(const char* const* names, size_t n, const std::string& call)
{
    for (size_t i = 0; i < n; ++i)
        if (call == names[i]) return true;
    return false;
}

const char* const kNoSettings = "Error loading old scene";

// The first error the status bar showed during the run; empty for none.
std::string firstError()
{
    for (const zrsim::StatusMessage& m : zrsim::statusLog())
        if (m.level == 3) return m.text;
    return std::string();
}

// The convention: "Bad Result" at level 3 first and 124; 95 without a message where the instance
// is missing; a popup's own failures are shown, but the popup returns 0 whatever its setup
// returned.
void expectConvention(const zrtest::SweepRun& run, bool popup, bool loadsSettings)
{
    if (listed(kUntested, sizeof kUntested / sizeof *kUntested, run.call)) return;
    if (listed(kWithout, sizeof kWithout / sizeof *kWithout, run.call)) {
        if (popup && run.status == 0) return;   // the popup's setup found no instance
        EXPECT_EQ(run.status, 95) << run.call << " #" << run.occurrence;
        EXPECT_EQ(firstError(), "") << run.call << "\n" << zrtest::statusDump();
        return;
    }
    // The key fetch of a key search is not tested: a failed one finds no key, and the dialog
    // goes on with a temporary key.
    if (run.call == "SAA_fcurveGetKeys" && run.status == 0) return;
    // Stored settings that cannot be fetched from the icon are looked for on the reference, in
    // the older form; finding none there either is the loader's own refusal.
    if (loadsSettings && run.call.rfind("SAA_elementGetUserData", 0) == 0 && firstError() == kNoSettings) {
        EXPECT_EQ(run.status, 124) << run.call;
        EXPECT_TRUE(zrtest::statusShown("Bad Result", 3)) << zrtest::statusDump();
        return;
    }
    EXPECT_EQ(firstError(), "Bad Result") << run.call << " #" << run.occurrence << "\n" << zrtest::statusDump();
    if (popup && run.status == 0) return;
    EXPECT_EQ(run.status, 124) << run.call << " #" << run.occurrence;
}

// A failed allocation shows "Cannot alloc memory" first and gives 124, or gives 95 without a
// message. The few allocations that give 95 without a message inside a larger step (the camera
// list of a framing, the buffers of a settings save, a typed name) reach the host through their
// caller's "Bad Result" and 124; only scenarios that run one of them may show that first.
void expectAllocation(const zrtest::SweepRun& run, bool popup, bool silentInside, bool loadsSettings)
{
    const std::string first = firstError();
    // A blob that cannot be fetched is no blob: the loader refuses as when none is stored.
    if (loadsSettings && first == kNoSettings) {
        EXPECT_EQ(run.status, 124) << "k=" << run.k;
        return;
    }
    if (run.status == 95) {
        EXPECT_EQ(first, "") << "k=" << run.k << "\n" << zrtest::statusDump();
        return;
    }
    if (popup && run.status == 0) return;
    // A key search that cannot allocate shows it and finds no key; a commit does not use what
    // the search found.
    if (run.status == 0 && first == "Cannot alloc memory") return;
    EXPECT_EQ(run.status, 124) << "k=" << run.k;
    if (silentInside && first == "Bad Result" && !zrtest::statusShown("Cannot alloc memory")) return;
    EXPECT_EQ(first, "Cannot alloc memory") << "k=" << run.k << "\n" << zrtest::statusDump();
}

struct Scenario {
    const char* name;
    std::function<void(Context*&)> arrange;   // on a fresh host
    std::function<HostStatus(Context*)> act;
    bool popup;
    bool silentInside = false;   // runs an allocation that gives 95 to its caller without a message
    HostStatus unfailed = 0;     // what the run returns with nothing failed
    bool releases = false;       // the run is the cleanup: a failed record fetch loses the record
    bool loadsSettings = false;  // the run reads the stored settings
};

Context* setupMixer()
{
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::addCamera(scene, "cam1");
    Element& ref = addMesh(scene, "Ref");
    Element& box = addMesh(scene, "Box", 1.0);
    Element& ball = addMesh(scene, "Ball", 2.0);
    addMesh(scene, "Cone", 3.0);
    mixtest::select(scene, {&ref, &box, &ball});
    HostStatus status = -1;
    Context* ctx = mixtest::applyMixer(&status);
    EXPECT_EQ(status, 0) << zrtest::statusDump();
    return ctx;
}

Context* editMixer()
{
    Context* ctx = setupMixer();
    EXPECT_EQ(zrsim::pressItem(*ctx, 1), 0);
    EXPECT_EQ(zrsim::closeDialog(*ctx, true), 0);
    EXPECT_EQ(zrsim::edit(*ctx), 0);
    EXPECT_EQ(zrsim::setItem(*ctx, 233, Value::ofState(1)), 0);
    return ctx;
}

// What the result line of a loaded context holds.
enum class Loaded { reference, nothing, shapelessModel };

// A second context over the reference, with the first one's stored settings on its icon, as a
// loaded scene gives it to init.
Context* loadedContext(Loaded result = Loaded::reference)
{
    Context* first = setupMixer();
    EXPECT_EQ(zrsim::pressItem(*first, 1), 0);
    EXPECT_EQ(zrsim::closeDialog(*first, true), 0);
    EXPECT_EQ(zrsim::runEntry(*first, "save", 7), 0);
    zrsim::Scene& scene = zrsim::currentScene();
    Element* icon = zrsim::findElement(scene, zrsim::kChapterIcon, first->icon);
    zrsim::ApplyOptions options;
    if (result == Loaded::reference) options.results = first->results;
    if (result == Loaded::shapelessModel) {
        // Cone never became a shape: a reference with fewer than two shapes.
        for (auto& e : scene.elements[kChapterModel])
            if (e && e->alive && e->name == "Cone") options.results = {{{e->chapter, e->id}}};
    }
    Context& loaded = zrsim::openContext(mixtest::effect(), options);
    loaded.dialogs.clear();
    loaded.library = zrtest::loadTestVariant("ZR_BlendDeck_v3");
    Element* own = zrsim::findElement(scene, zrsim::kChapterIcon, loaded.icon);
    if (icon && own) own->userData = icon->userData;
    return &loaded;
}

HostStatus press(Context* ctx, int32_t item) { return zrsim::pressItem(*ctx, item); }
HostStatus set(Context* ctx, int32_t item, float v) { return zrsim::setItem(*ctx, item, Value::ofFloat(v)); }

// Runs the shape list editor with the actions; the first failing action's status is the run's.
HostStatus editorWith(Context* ctx, std::function<HostStatus(Context&)> actions)
{
    static HostStatus inner;
    inner = 0;
    zrsim::queuePopup(mixtest::kListEditor, [actions](Context& c) { inner = actions(c); });
    HostStatus st = zrsim::pressItem(*ctx, 435);
    return st != 0 ? st : inner;
}

std::vector<Scenario> scenarios()
{
    auto selection = [](Context*&) {
        zrsim::Scene& scene = zrsim::currentScene();
        zrsim::addCamera(scene, "cam1");
        Element& ref = addMesh(scene, "Ref");
        Element& box = addMesh(scene, "Box", 1.0);
        mixtest::select(scene, {&ref, &box});
    };
    auto setup = [](Context*& c) { c = setupMixer(); };
    auto edit = [](Context*& c) { c = editMixer(); };
    auto closed = [](Context*& c) {
        c = setupMixer();
        EXPECT_EQ(zrsim::pressItem(*c, 1), 0);
        EXPECT_EQ(zrsim::closeDialog(*c, true), 0);
    };
    auto withExpression = [](Context*& c) {
        c = editMixer();
        EXPECT_EQ(set(c, mixtest::weightItem(0), 0.5f), 0);
        EXPECT_EQ(press(c, mixtest::createItem(0)), 0);
    };
    return {
        {"setup", selection, [](Context*) { HostStatus s = 0; mixtest::applyMixer(&s); return s; }, false, true},
        {"init after setup", [](Context*& c) { c = setupMixer(); EXPECT_EQ(zrsim::pressItem(*c, 1), 0); },
         [](Context* c) { return zrsim::closeDialog(*c, true); }, false},
        {"init of a loaded scene", [](Context*& c) { c = loadedContext(); },
         [](Context* c) { return zrsim::runEntry(*c, "init", 1); }, false, false, 0, false, true},
        {"init of a loaded scene without a result", [](Context*& c) { c = loadedContext(Loaded::nothing); },
         [](Context* c) { return zrsim::runEntry(*c, "init", 1); }, false},
        {"init of a loaded reference with too few shapes", [](Context*& c) { c = loadedContext(Loaded::shapelessModel); },
         [](Context* c) { return zrsim::runEntry(*c, "init", 1); }, false, false, 95},
        {"edit", closed, [](Context* c) { return zrsim::edit(*c); }, false, true},
        {"save", closed, [](Context* c) { return zrsim::runEntry(*c, "save", 7); }, false, true},
        {"cleanup", closed, [](Context* c) { return zrsim::runEntry(*c, "cleanup"); }, false, false, 0, true},
        {"update with normals", [](Context*& c) { c = editMixer(); EXPECT_EQ(zrsim::setItem(*c, 231, Value::ofState(1)), 0); },
         [](Context* c) { return zrsim::runEntry(*c, "update"); }, false},
        {"weight slider", setup, [](Context* c) { return set(c, mixtest::weightItem(0), 0.5f); }, false},
        {"expression create", edit, [](Context* c) { return press(c, mixtest::createItem(0)); }, false},
        {"intensity slider", withExpression, [](Context* c) { return set(c, mixtest::intensityItem(0), 2.0f); }, false},
        {"expression set keys", withExpression, [](Context* c) { return press(c, mixtest::setKeysItem(0)); }, false},
        {"expression delete", withExpression, [](Context* c) { return press(c, mixtest::deleteItem(0)); }, false},
        {"reset all", edit, [](Context* c) { return press(c, 93); }, false},
        {"commit all", edit, [](Context* c) { return press(c, 94); }, false},
        {"set key", edit, [](Context* c) { return press(c, mixtest::setKeyItem(1)); }, false},
        {"radio", edit, [](Context* c) { return zrsim::setItem(*c, mixtest::radioItem(1), Value::ofState(1)); }, false},
        {"normals toggle", edit, [](Context* c) { return zrsim::setItem(*c, 231, Value::ofState(1)); }, false},
        {"page toggle", edit, [](Context* c) { return zrsim::setItem(*c, 233, Value::ofState(0)); }, false},
        {"frame field", edit, [](Context* c) { return zrsim::setItem(*c, 7, Value::ofInt(12)); }, false},
        {"previous key", edit, [](Context* c) { return press(c, 96); }, false},
        {"next key", edit, [](Context* c) { return press(c, 97); }, false},
        {"delete key", edit, [](Context* c) { return press(c, 98); }, false},
        {"ok", withExpression, [](Context* c) { return press(c, 1); }, false, true},
        {"edit cancel", edit, [](Context* c) { return press(c, 2); }, false},
        {"setup cancel", setup, [](Context* c) { return press(c, 2); }, false},
        {"shape list editor", edit,
         [](Context* c) {
             // Only what the user can reach once a failure has left the popup half prepared.
             return editorWith(c, [](Context& p) {
                 if (mixtest::listEntries(p, 12).size() < 3) return HostStatus(0);
                 HostStatus st = zrsim::selectEntries(p, 12, {2});
                 if (st != 0 || !mixtest::itemEnabled(p, 19)) return st;
                 st = zrsim::pressItem(p, 19);
                 if (st == 0) st = zrsim::choosePulldown(p, 16, 1);
                 if (st != 0 || mixtest::listEntries(p, 14).empty()) return st;
                 return zrsim::selectEntries(p, 14, {0});
             });
         },
         true, true},
    };
}

// Only the run's own messages count: what the arrangement showed is cleared first.
HostStatus actAlone(const Scenario& s, Context* ctx)
{
    zrsim::clearStatusLog();
    return s.act(ctx);
}

TEST_F(MixerSweepTest, EveryFailedHostCallFollowsTheConvention)
{
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        Context* ctx = nullptr;
        // A cleanup that cannot fetch its record cannot free it either: 95, as for any missing one.
        zrtest::SweepSkip skip = [&s](const std::string& call, size_t) {
            return s.releases && call == "SAA_customContextGetInstanceData";
        };
        zrtest::SweepCounts counts = zrtest::sweepHostCalls(
            [&] { s.arrange(ctx); }, [&] { return actAlone(s, ctx); },
            [&](const zrtest::SweepRun& r) { expectConvention(r, s.popup, s.loadsSettings); }, zrtest::kInjectedStatus, skip);
        EXPECT_EQ(counts.status, s.unfailed) << s.name;
        EXPECT_GT(counts.calls, 0u) << s.name;
    }
}

TEST_F(MixerSweepTest, EveryFailedAllocationFollowsTheConvention)
{
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        Context* ctx = nullptr;
        zrtest::sweepAllocations([&] { s.arrange(ctx); }, [&] { return actAlone(s, ctx); },
                                 [&](const zrtest::SweepRun& r) { expectAllocation(r, s.popup, s.silentInside, s.loadsSettings); });
    }
}

}  // namespace
