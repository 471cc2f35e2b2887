// The effect driver: loads plug-in libraries, finds their entry points by effect name and runs an
// effect's life as the host does, from apply through dialog actions to cleanup. See README: effect
// life.
#include "driver_calls.h"
#include "host_state.h"
#include "relations.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

namespace zrsim {

namespace {

using EntryPoint = HostStatus (*)(CustomContext);

#if defined(_WIN32)
constexpr const char* kLibraryExtension = ".dll";
#else
constexpr const char* kLibraryExtension = ".so";
#endif

// The directory of the running executable without a trailing slash, or "." when the system gives
// no path or the path holds no separator. loadLibrary puts it in front of a library given by bare
// name.
std::string programDirectory()
{
    char path[4096] = {0};
#if defined(_WIN32)
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path - 1);
    if (n == 0) return ".";
#else
    // readlink writes no terminator and returns only the number of bytes, so one byte of the array
    // is held back: n is at most 4095 and path[n] stays inside it.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
#endif
    std::string p(path);
    // Either kind of slash counts. "/opt/sim/host" gives "/opt/sim"; "/host" gives an empty
    // string, and the slash loadLibrary adds then still names the root directory.
    size_t slash = p.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The length test must come first: the sizes are unsigned, so with a text shorter than the
    // tail the subtraction would wrap and compare would throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Returns null on failure and only then fills error, so the caller must test the pointer and not
// the text.
void* openModule(const std::string& path, std::string* error)
{
#if defined(_WIN32)
    HMODULE m = LoadLibraryA(path.c_str());
    if (!m) *error = "LoadLibrary failed with error " + std::to_string(GetLastError());
    return reinterpret_cast<void*>(m);
#else
    // RTLD_NOW makes an unresolved symbol fail here, at load, instead of in the middle of an
    // effect. RTLD_LOCAL keeps one plug-in's symbols from satisfying references in a plug-in
    // loaded later.
    void* m = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m) *error = dlerror();
    return m;
#endif
}

// Usual state of each entry point. See README: effect life.
int16_t usualState(const std::string& phase)
{
    // runEntry asks for this only when its caller passes a negative state; phases other than
    // update and save run in state 0.
    if (phase == "update") return kContextUpdate;
    if (phase == "save") return kContextSave;
    return 0;
}

// Runs plug-in code for the context: it counts as running meanwhile, with the given state and
// result index; when the outermost plug-in call returns, pending curve callbacks run.
template <class Call>
HostStatus invoke(Context& context, int16_t state, int32_t resultIndex, Call&& call)
{
    HostState& h = host();
    // Plug-in calls nest, for instance when a dialog callback leads to an update of the same
    // instance. The outer call's state and index are put back afterwards, so the code that
    // continues still sees its own.
    int16_t outerState = context.state;
    int32_t outerIndex = context.resultIndex;
    context.state = state;
    context.resultIndex = resultIndex;
    context.stateHistory.push_back(state);
    // The id goes on the stack rather than a pointer, and the pop below must match it: an empty
    // stack is what tells the rest of the driver that no plug-in code is running.
    h.running.push_back(context.id);
    HostStatus status = call();
    h.running.pop_back();
    context.state = outerState;
    context.resultIndex = outerIndex;
    // Only the outermost return gets here with an empty stack. The callbacks this starts go
    // through invoke themselves; the guard in flushCurveCallbacks stops them from starting a
    // second flush.
    if (h.running.empty()) flushCurveCallbacks();
    return status;
}

// Contexts whose update an evaluation of their scene is running, innermost last.
std::vector<int32_t>& evaluationUpdates()
{
    static std::vector<int32_t> running;
    return running;
}

// Null when the context has no library or the library lacks the export; the callers treat both
// alike.
EntryPoint entryOf(const Context& context, const std::string& exportName)
{
    if (!context.library) return nullptr;
    return reinterpret_cast<EntryPoint>(context.library->symbol(exportName));
}

// After cleanup the instance is gone: no dialog, no callback, no update. Its record stays for
// the tests to read.
void markCleanedUp(Context& context)
{
    // Set only once the cleanup entry has returned, because resolveContext rejects the handle of a
    // cleaned-up context and cleanup code still needs its own handle.
    context.cleanedUp = true;
    context.live = false;
    context.dialogs.clear();
    context.curveCallbacks.clear();
    context.instanceData = nullptr;
}

// For phases an effect may leave out. A missing entry counts as success, but a missing cleanup
// must still retire the context, which runEntry would otherwise have done.
HostStatus runIfExported(Context& context, const std::string& phase, int16_t state)
{
    if (!hasEntry(context, phase)) {
        if (phase == "cleanup") markCleanedUp(context);
        return 0;
    }
    return runEntry(context, phase, state, 0);
}

// Init after setup's OK, or straight after apply when there is no setup.
HostStatus execute(Context& context)
{
    HostStatus status = runIfExported(context, "init", 0);
    if (status != 0) {
        // Cleanup runs even though init failed, so that what init or setup had already acquired
        // can be released. Init's status is the one reported, not cleanup's.
        runIfExported(context, "cleanup", 0);
        return status;
    }
    // The update export decides what the effect is: with it the instance stays live as an
    // operator, without it the effect has done its work in init and is cleaned up at once.
    if (hasEntry(context, "update")) {
        context.live = true;
        return 0;
    }
    return runIfExported(context, "cleanup", 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Libraries.

std::vector<std::unique_ptr<Library>>& libraries()
{
    // Each entry is a separate allocation, so the Library pointers held by contexts stay valid
    // when the vector grows.
    static std::vector<std::unique_ptr<Library>> loaded;
    return loaded;
}

// Null for a library without a module and for a name it does not export; a lookup that fails is an
// ordinary answer here, since hasEntry relies on it.
void* Library::symbol(const std::string& exportName) const
{
    if (!module) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), exportName.c_str()));
#else
    return dlsym(module, exportName.c_str());
#endif
}

Library* loadLibrary(const std::string& nameOrPath)
{
    // The key is the text as the caller gave it, not the resolved path, so a bare name and a full
    // path to the same file get separate records.
    for (auto& lib : libraries())
        if (lib->name == nameOrPath) return lib.get();
    bool isPath = nameOrPath.find_first_of("/\\") != std::string::npos;
    // With the program in "/opt/sim", the name "wave" becomes "/opt/sim/wave.so" on Linux. A name
    // containing a slash is used as given, apart from the extension, which is added only when
    // absent.
    std::string path = isPath ? nameOrPath : programDirectory() + "/" + nameOrPath;
    if (!endsWith(path, kLibraryExtension)) path += kLibraryExtension;
    // A library's C runtime starts up as it loads (on Windows it is linked into the library, so
    // its allocations pass the hooks): that is not plug-in code, so it is neither counted nor failed.
    HostState& h = host();
    // The counters are saved here and put back after the load, whether it succeeds or not. If 10
    // blocks are live and the runtime's start-up takes 3, the count returns to 10 and a leak check
    // sees no difference.
    int64_t liveBefore = h.liveBlocks;
    uint64_t countBefore = h.allocCount;
    uint64_t failNth = h.allocFailNth;
    h.allocFailNth = 0;
    std::string error;
    void* module = openModule(path, &error);
    h.liveBlocks = liveBefore;
    h.allocCount = countBefore;
    h.allocFailNth = failNth;
    // A failed load is reported but not remembered, so a later request for the same name tries
    // again.
    if (!module) {
        std::fprintf(stderr, "simulated host: cannot load %s: %s\n", path.c_str(), error.c_str());
        return nullptr;
    }
    auto lib = std::make_unique<Library>();
    lib->name = nameOrPath;
    lib->path = path;
    lib->module = module;
    libraries().push_back(std::move(lib));
    return libraries().back().get();
}

// ---------------------------------------------------------------------------------------------
// Contexts.

CustomContext contextHandle(const Context& context)
{
    // The handle is the id dressed as a pointer and must never be dereferenced; resolveContext
    // turns it back into a context.
    return reinterpret_cast<CustomContext>(static_cast<uintptr_t>(context.id));
}

HostStatus resolveContext(CustomContext handle, Context** context)
{
    uintptr_t id = reinterpret_cast<uintptr_t>(handle);
    // The range is checked before the narrowing cast, so a stray pointer value cannot be cut down
    // to an id that happens to exist. Zero is the null handle.
    if (id == 0 || id > static_cast<uintptr_t>(INT32_MAX)) return kBadHandle;
    Context* c = findContext(static_cast<int32_t>(id));
    if (!c || c->cleanedUp) return kBadHandle;
    *context = c;
    return 0;
}

// Also finds contexts that are already cleaned up, since their records stay in the list; callers
// that need a running instance check cleanedUp or live themselves.
Context* findContext(int32_t id)
{
    for (auto& c : host().contexts)
        if (c->id == id) return c.get();
    return nullptr;
}

// A snapshot in creation order, so plug-in code run while walking it may add contexts without
// disturbing the walk. Contexts in setup are included: not cleaned up is weaker than the live
// flag, which only operators have.
std::vector<Context*> liveContexts()
{
    std::vector<Context*> out;
    for (auto& c : host().contexts)
        if (!c->cleanedUp) out.push_back(c.get());
    return out;
}

// The pointer leads into the dialogs vector and is void once a dialog is opened or closed, so
// fetch it again after running plug-in code.
Dialog* innermostDialog(Context& context)
{
    return context.dialogs.empty() ? nullptr : &context.dialogs.back();
}

Dialog* openDialog(Context& context) { return innermostDialog(context); }

bool hasEntry(const Context& context, const std::string& phase)
{
    // Export names are the phase followed directly by the effect name: phase "init" of effect
    // "Wave" is looked up as "initWave".
    return entryOf(context, phase + context.definition.effect) != nullptr;
}

HostStatus runEntry(Context& context, const std::string& phase, int32_t state, int32_t resultIndex)
{
    if (context.cleanedUp) return kRefused;
    EntryPoint entry = entryOf(context, phase + context.definition.effect);
    if (!entry) return kNotFound;
    // A negative state asks for the phase's usual one, so "update" with -1 runs in kContextUpdate,
    // while an explicit 0 stays 0.
    int16_t s = state < 0 ? usualState(phase) : static_cast<int16_t>(state);
    CustomContext handle = contextHandle(context);
    HostStatus status = invoke(context, s, resultIndex, [&] { return entry(handle); });
    // The context is retired whatever cleanup returned, so cleanup runs at most once through this
    // path.
    if (phase == "cleanup") markCleanedUp(context);
    return status;
}

void updateRunningInstance(const Scene& scene)
{
    Context* c = runningContext();
    if (!c || c->cleanedUp || c->sceneId != scene.id || !hasEntry(*c, "update")) return;
    std::vector<int32_t>& updating = evaluationUpdates();
    // An update can itself cause evaluations that lead back here. The id on the list stops that
    // recursion after one level, while an update started by goToFrame is not listed and may still
    // be updated once from within.
    if (std::find(updating.begin(), updating.end(), c->id) != updating.end()) return;
    updating.push_back(c->id);
    runEntry(*c, "update", kContextUpdate, 0);
    updating.pop_back();
}

// ---------------------------------------------------------------------------------------------
// The effect's life.

Context& newContext(Scene& scene, const EffectDefinition& definition)
{
    HostState& h = host();
    // Contexts are held by pointer, so the returned reference stays valid when later effects make
    // the list grow.
    h.contexts.push_back(std::make_unique<Context>());
    Context& context = *h.contexts.back();
    context.id = h.nextContextId++;
    context.sceneId = scene.id;
    context.definition = definition;
    return context;
}

// The context of an applied effect before any of its entry points runs.
Context& preparedContext(const EffectDefinition& definition, const ApplyOptions& options)
{
    Scene& scene = currentScene();
    Context& context = newContext(scene, definition);
    // A separate flag tells an argument list deliberately left empty from one not given; only the
    // latter takes the current selection, as it stands at this moment.
    context.arguments = options.argumentsGiven ? options.arguments : scene.selection;
    context.results = options.results;
    // The definition's defaults go in first and the caller's values overwrite them by keyword: a
    // default of 5 with an option of 8 gives 8, and keywords without an option keep their default.
    for (const CustomValueDefinition& v : definition.values) context.values[v.keyword] = v.value;
    for (const auto& v : options.values) context.values[v.first] = v.second;
    Element& icon = newElement(scene, kChapterIcon,
                               definition.presentedName.empty() ? definition.effect : definition.presentedName);
    context.icon = icon.id;
    return context;
}

Context& openContext(const EffectDefinition& definition, const ApplyOptions& options)
{
    // Gives a context with an open setup dialog but loads no library and runs no entry point,
    // unlike apply.
    Context& context = preparedContext(definition, options);
    context.dialogs.push_back(Dialog{"setup", {}, {}, {}, {}, {}});
    return context;
}

CustomContext handleOfContext(const Context& context)
{
    return contextHandle(context);
}

Context& apply(const EffectDefinition& definition, const ApplyOptions& options, HostStatus* status)
{
    Context& context = preparedContext(definition, options);

    HostStatus result = 0;
    context.library = loadLibrary(definition.library);
    if (!context.library) {
        // The context is returned even when the library cannot be loaded, already marked as
        // cleaned up, so the caller always has a record to inspect.
        markCleanedUp(context);
        result = kNotFound;
    } else if (hasEntry(context, "setup")) {
        // The dialog is opened before setup runs, because setup fills it in. After an OK it stays
        // open and init waits for closeDialog; after a failure cleanup's markCleanedUp removes it.
        context.dialogs.push_back(Dialog{"setup", {}, {}, {}, {}, {}});
        result = runEntry(context, "setup", 0, 0);
        if (result != 0) runIfExported(context, "cleanup", 0);
    } else {
        result = execute(context);
    }
    if (status) *status = result;
    return context;
}

HostStatus initLoaded(Context& context)
{
    context.library = loadLibrary(context.definition.library);
    if (!context.library) {
        markCleanedUp(context);
        return kNotFound;
    }
    // A reload skips setup: the saved values already hold the dialog's outcome, and init learns
    // from its state that it runs on a loaded scene.
    HostStatus status = runIfExported(context, "init", kContextLoadedScene);
    if (status != 0) {
        runIfExported(context, "cleanup", 0);
        return status;
    }
    if (hasEntry(context, "update")) context.live = true;
    else runIfExported(context, "cleanup", 0);
    return 0;
}

HostStatus saveOperators(const Scene& scene)
{
    HostStatus first = 0;
    for (Context* c : liveContexts()) {
        // Tested at each operator's turn, since an earlier save may have changed another instance.
        // A failing save does not stop the rest; the first failure is what the caller gets.
        if (!c->live || c->sceneId != scene.id || !hasEntry(*c, "save")) continue;
        HostStatus st = runEntry(*c, "save", kContextSave, 0);
        if (first == 0) first = st;
    }
    return first;
}

HostStatus closeDialog(Context& context, bool ok)
{
    if (context.dialogs.empty()) return kRefused;
    // The name is copied before the pop destroys the dialog. Popping first also means that init or
    // cleanup runs without this dialog open.
    std::string kind = context.dialogs.back().name;
    context.dialogs.pop_back();
    if (kind != "setup") return 0;      // an edit dialog closes and the operator stays as it is
    if (!ok) return runIfExported(context, "cleanup", 0);
    return execute(context);
}

HostStatus edit(Context& context)
{
    if (context.cleanedUp) return kRefused;
    if (!hasEntry(context, "edit")) return kNotFound;
    context.dialogs.push_back(Dialog{"edit", {}, {}, {}, {}, {}});
    size_t depth = context.dialogs.size();
    HostStatus status = runEntry(context, "edit", 0, 0);
    // A failed edit takes its dialog away again, but only if the depth is still what it was; if
    // plug-in code closed the dialog itself, a further pop would hit the one beneath.
    if (status != 0 && context.dialogs.size() == depth) context.dialogs.pop_back();
    return status;
}

HostStatus removeInstance(Context& context)
{
    if (context.cleanedUp) return kRefused;
    context.dialogs.clear();
    return runIfExported(context, "cleanup", 0);
}

HostStatus goToFrame(int32_t frame)
{
    Scene& scene = currentScene();
    // The current frame is set before any update runs, so operators that read the play control see
    // the new frame.
    scene.play.current = frame;
    noteEvaluation(scene, static_cast<float>(frameToSeconds(scene, frame)));
    // Ids are gathered first because an update may create or remove instances. Those created
    // meanwhile wait for the next frame change, and those gone or no longer live are skipped
    // below.
    std::vector<int32_t> operators;
    for (Context* c : liveContexts())
        if (c->live && c->sceneId == scene.id) operators.push_back(c->id);
    HostStatus first = 0;
    for (int32_t id : operators) {
        Context* c = findContext(id);
        if (!c || !c->live) continue;
        HostStatus st = runEntry(*c, "update", kContextUpdate, 0);
        if (first == 0) first = st;
    }
    return first;
}

// ---------------------------------------------------------------------------------------------
// Dialog callbacks, user actions and popups.

HostStatus runDialogCallback(Context& context, int32_t item)
{
    Dialog* dialog = innermostDialog(context);
    if (!dialog) return 0;
    auto it = dialog->callbacks.find(item);
    if (it == dialog->callbacks.end()) return 0;
    // Callback and record are copied out because the callback may close the dialog they are stored
    // in.
    DialogCallback callback = it->second.first;
    void* record = it->second.second;
    CustomContext handle = contextHandle(context);
    return invoke(context, 0, 0, [&] { return callback(handle, item, record); });
}

// A user cannot reach an item that is greyed out, disabled or hidden, so a test that acts on one
// is wrong about what the user could do. See README: dialogs (unreachable items).
static bool userCanReach(Dialog* dialog, int32_t item, const char* action)
{
    auto it = dialog->flags.find(item);
    if (it == dialog->flags.end()) return true;
    const ItemFlags& f = it->second;
    // Only the first reason that applies is named, greyed out before disabled before hidden. An
    // item with no flags recorded was found reachable above.
    const char* why = f.sensitivity == 1 ? "greyed out" : f.enabled == 0 ? "disabled" : f.visible == 0 ? "hidden" : nullptr;
    if (!why) return true;
    host().violations.push_back(std::string(action) + " on dialog item " + std::to_string(item) + ", which is " + why +
                                ": no user can reach it");
    return false;
}

HostStatus setItem(Context& context, int32_t item, const Value& value)
{
    Dialog* dialog = innermostDialog(context);
    if (!dialog) return kRefused;
    if (!userCanReach(dialog, item, "set")) return kRefused;
    // The value is stored before the callback runs, so the callback reads the new one; if it
    // cannot be stored, no callback runs.
    HostStatus st = writeItem(context, dialog, item, value);
    if (st != 0) return st;
    return runDialogCallback(context, item);
}

HostStatus pressItem(Context& context, int32_t item)
{
    Dialog* dialog = innermostDialog(context);
    if (!dialog) return kRefused;
    if (!userCanReach(dialog, item, "press")) return kRefused;
    return runDialogCallback(context, item);
}

HostStatus selectEntries(Context& context, int32_t item, const std::vector<int32_t>& positions)
{
    Dialog* dialog = innermostDialog(context);
    if (!dialog) return kRefused;
    if (!userCanReach(dialog, item, "select")) return kRefused;
    TextList& list = dialog->lists[item];
    // All positions are checked before the selection changes, so one bad position leaves the old
    // selection intact. With 3 entries, 0 to 2 are accepted.
    for (int32_t p : positions)
        if (p < 0 || static_cast<size_t>(p) >= list.entries.size()) return kBadCount;
    list.selected.assign(list.entries.size(), false);
    for (int32_t p : positions) {
        // In a single-choice list each position replaces the one before, so the last one given
        // stays: positions 0 and 2 leave only entry 2 selected.
        if (list.mode == kListSelectOne) list.selected.assign(list.entries.size(), false);
        list.selected[static_cast<size_t>(p)] = true;
    }
    return runDialogCallback(context, item);
}

HostStatus choosePulldown(Context& context, int32_t item, int32_t entry)
{
    Dialog* dialog = innermostDialog(context);
    if (!dialog) return kRefused;
    if (!userCanReach(dialog, item, "pulldown choice")) return kRefused;
    dialog->pulldowns[item] = entry;
    return runDialogCallback(context, item);
}

void queuePopup(const std::string& name, std::function<void(Context&)> actions)
{
    host().popupActions.emplace_back(name, std::move(actions));
}

HostStatus runPopup(Context& context, const std::string& name)
{
    // Unlike the phases, a popup's map entry holds the complete export name, so nothing is
    // appended to it.
    auto it = context.definition.popups.find(name);
    if (it == context.definition.popups.end()) return kRefused;
    EntryPoint setup = entryOf(context, it->second);
    if (!setup) return kRefused;
    size_t depth = context.dialogs.size();
    context.dialogs.push_back(Dialog{name, {}, {}, {}, {}, {}});
    CustomContext handle = contextHandle(context);
    invoke(context, 0, 0, [&] { return setup(handle); });   // see README: dialogs (popups)
    auto& queue = host().popupActions;
    for (auto q = queue.begin(); q != queue.end(); ++q) {
        if (q->first != name) continue;
        // The actions are moved out and their entry erased before they run, because they may queue
        // further popups, which would disturb the queue. One queued entry is used per opening, the
        // oldest of that name.
        std::function<void(Context&)> actions = std::move(q->second);
        queue.erase(q);
        if (actions) actions(context);
        break;
    }
    // Closes the popup and whatever was opened above it and left open. If the actions already
    // closed it, the depth is right and nothing is removed.
    if (context.dialogs.size() > depth) context.dialogs.resize(depth);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Curve callbacks. See README: custom contexts and custom values (curve callbacks).

HostStatus flushCurveCallbacks()
{
    constexpr int kMaxRounds = 16;
    static bool flushing = false;
    // Every callback runs through invoke, whose return would start another flush; changes made
    // meanwhile are picked up by the next round of the loop already running.
    if (flushing) return 0;
    flushing = true;
    HostStatus first = 0;
    // Holds ids and a copy of the callback, not pointers, because an earlier callback of the same
    // round may destroy the curve or clean up the context.
    struct Pending {
        int32_t context;
        Context::CurveCallback callback;
        int32_t curve;
    };
    for (int round = 0;; ++round) {
        std::vector<Pending> pending;
        for (Context* c : liveContexts()) {
            Scene* scene = findScene(c->sceneId);
            Element* icon = scene ? findElement(*scene, kChapterIcon, c->icon) : nullptr;
            if (!icon) continue;
            for (const Context::CurveCallback& cb : c->curveCallbacks) {
                int32_t channel = customValueChannel(*c, cb.keyword);
                Element* curve = channel ? findCurve(*scene, *icon, channel) : nullptr;
                if (curve && curve->curve.changed) pending.push_back({c->id, cb, curve->id});
            }
        }
        if (pending.empty()) break;
        // Rounds 0 to 15 run callbacks; if round 16 still finds changed curves, callbacks keep
        // triggering each other and the loop is cut off with a violation.
        if (round == kMaxRounds) {
            host().violations.push_back("curve callbacks: curves still changing after 16 rounds");
            break;
        }
        for (const Pending& p : pending) {
            Context* c = findContext(p.context);
            Scene* scene = c && !c->cleanedUp ? findScene(c->sceneId) : nullptr;
            Element* curve = scene ? findElement(*scene, kChapterCurve, p.curve) : nullptr;
            if (!curve) continue;
            // Cleared before the call, since clearing it afterwards would wipe out a change the
            // callback itself makes to the curve.
            curve->curve.changed = false;
            ElementHandle handle = handleOf(*scene, *curve);
            CustomContext ctx = contextHandle(*c);
            HostStatus st = invoke(*c, 0, 0, [&] { return p.callback.callback(ctx, &handle, p.callback.record); });
            if (first == 0) first = st;
        }
    }
    flushing = false;
    return first;
}

// See README: custom contexts and custom values (curve callbacks).
HostStatus editCustomValueCurve(Context& context, const std::string& keyword,
                                const std::function<void(Scene&, Element& curve)>& edit)
{
    if (context.cleanedUp) return kRefused;
    Scene* scene = findScene(context.sceneId);
    Element* icon = scene ? findElement(*scene, kChapterIcon, context.icon) : nullptr;
    int32_t channel = customValueChannel(context, keyword);
    auto value = context.values.find(keyword);
    // String values are refused because a curve can only drive a number. All checks come before
    // curveOf, so a refused edit creates no curve.
    if (!icon || channel == 0 || value == context.values.end() || value->second.kind == Value::kString)
        return kRefused;
    Element& curve = curveOf(*scene, *icon, channel);
    if (edit) edit(*scene, curve);
    curve.curve.changed = true;
    // While plug-in code is running the change is only marked; the outermost invoke flushes it on
    // return.
    if (!host().running.empty()) return 0;
    return flushCurveCallbacks();
}

}  // namespace zrsim
