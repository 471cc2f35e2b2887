// The host's process-wide state: scenes, the call log, injected faults, allocation counters and
// the status bar. See README: statuses, handles, call log.
#include "host_state.h"

#include <cstdio>
#include <thread>

namespace zrsim {

// Keeps the simulated host in one HostState, built on first use and bound to the thread that
// builds it. A host call passes callBegin, which counts it, checks the thread, applies injected
// faults and logs it; callEnd later writes the status into the same log record. Handles carry ids
// and a check word, and the resolve functions turn them back into objects or give an error status.
// Allocation counting runs beside this with a fault rule of its own. reset swaps in a fresh state
// with a new current scene.
HostState& host()
{
    static HostState state;
    return state;
}

// ---------------------------------------------------------------------------------------------
// Calls.

bool callBegin(const char* name, const std::string& detail, HostStatus* status)
{
    HostState& h = host();
    ++h.callCount;
    // A call from a thread other than the recorded one becomes a violation and goes no further: it
    // gets no log record and no fault rule counts it.
    if (std::this_thread::get_id() != h.thread) {
        h.violations.push_back(std::string(name) + ": called from another thread");
        *status = kWrongThread;
        return false;
    }
    // Rules are tried in the order they were added and the first hit ends the call, so the rules
    // after it do not count that call.
    for (FaultRule& rule : h.faults) {
        if (!rule.name.empty() && rule.name != name) continue;
        ++rule.seen;
        // With nth 3, a plain rule hits only the third matching call, while an `every` rule hits
        // the third and each later one it sees.
        bool hit = rule.every ? rule.seen >= rule.nth : rule.seen == rule.nth;
        if (!hit) continue;
        if (h.logEnabled)
            h.log.push_back({h.callCount, name, currentContextId(), rule.status, true, detail});
        *status = rule.status;
        // Nothing was pushed on openCalls, so callEnd belongs only to a callBegin that returned
        // true. An extra callEnd would close the enclosing call's record.
        return false;
    }
    if (h.logEnabled) {
        h.log.push_back({h.callCount, name, currentContextId(), 0, false, detail});
        h.openCalls.push_back(h.log.size() - 1);
    } else {
        // The placeholder keeps the stack level while logging is off, so nested calls still pop
        // their own entry if logging is switched between begin and end.
        h.openCalls.push_back(SIZE_MAX);
    }
    return true;
}

// Closes the innermost open call, so begins and ends must nest. The saved index finds the right
// record even after nested calls have appended theirs.
void callEnd(HostStatus status)
{
    HostState& h = host();
    if (h.openCalls.empty()) return;
    size_t index = h.openCalls.back();
    h.openCalls.pop_back();
    if (index != SIZE_MAX && index < h.log.size()) h.log[index].status = status;
}

HostStatus notSimulated(const char* name)
{
    HostState& h = host();
    h.violations.push_back(std::string(name) + ": not simulated");
    if (h.logEnabled) h.log.push_back({++h.callCount, name, currentContextId(), kNotSimulated, false, ""});
    std::fprintf(stderr, "simulated host: %s is declared but not simulated\n", name);
    return kNotSimulated;
}

// Gives 0 when no context is running; context numbering starts at 1.
int32_t currentContextId()
{
    Context* c = runningContext();
    return c ? c->id : 0;
}

Context* runningContext()
{
    HostState& h = host();
    if (h.running.empty()) return nullptr;
    return findContext(h.running.back());
}

const std::vector<CallRecord>& callLog() { return host().log; }
void setCallLogEnabled(bool enabled) { host().logEnabled = enabled; }
uint64_t hostCallCount() { return host().callCount; }

// The mark is an earlier hostCallCount value: with mark 5, logged calls numbered 6 and up are
// listed.
std::vector<std::string> callNamesSince(uint64_t mark)
{
    std::vector<std::string> names;
    for (const CallRecord& r : host().log)
        if (r.seq > mark) names.push_back(r.name);
    return names;
}

// Reads the call that began last, not the one that ended last. After an outer call with a nested
// one, this is the nested call's status. An empty log gives 0.
HostStatus lastCallStatus()
{
    const std::vector<CallRecord>& log = host().log;
    return log.empty() ? 0 : log.back().status;
}

size_t countCalls(const std::string& name)
{
    size_t n = 0;
    for (const CallRecord& r : host().log)
        if (r.name == name) ++n;
    return n;
}

// nth counts from 1, starting when the rule is added, because `seen` starts at 0 and is raised
// before it is compared.
void failCall(const std::string& name, uint64_t nth, HostStatus status, bool every)
{
    host().faults.push_back({name, nth, every, status, 0});
}

void forceCount(const std::string& name, int32_t count)
{
    host().forcedCounts[name] = count;
}

// A forced count serves once: it overwrites the caller's count and is erased. Without an entry the
// count stays as it was.
void applyForcedCount(const char* name, int32_t* n)
{
    HostState& h = host();
    auto it = h.forcedCounts.find(name);
    if (it == h.forcedCounts.end()) return;
    *n = it->second;
    h.forcedCounts.erase(it);
}

void clearFaults()
{
    host().faults.clear();
    host().forcedCounts.clear();
    // Zero switches allocation faults off; the allocation totals are kept.
    host().allocFailNth = 0;
}

const std::vector<std::string>& violations() { return host().violations; }

// ---------------------------------------------------------------------------------------------
// Plug-in allocations. The test variants of the plug-ins route malloc, calloc, realloc and free
// through these two calls; the deliverables never reach them.

void failAllocation(uint64_t nth, bool every)
{
    HostState& h = host();
    h.allocFailNth = nth;
    h.allocFailEvery = every;
    // Counting restarts here, so nth is relative to this call and not to allocCount, which runs
    // on.
    h.allocSeen = 0;
}

uint64_t allocationCount() { return host().allocCount; }
int64_t liveBlocks() { return host().liveBlocks; }

// ---------------------------------------------------------------------------------------------
// Status bar and error filter.

const std::vector<StatusMessage>& statusLog() { return host().status; }
const std::vector<int32_t>& errorFilterLog() { return host().errorFilters; }
void clearStatusLog() { host().status.clear(); }

// ---------------------------------------------------------------------------------------------
// Scenes and handles.

static uint32_t checkWord(int32_t a, int32_t b, int32_t c)
{
    // Unsigned arithmetic wraps on overflow, where signed would be undefined. Each position has
    // its own multiplier, so the result depends on where a value stands.
    uint32_t x = static_cast<uint32_t>(a) * 0x9E3779B1u;
    x ^= static_cast<uint32_t>(b) * 0x85EBCA77u;
    x ^= static_cast<uint32_t>(c) * 0xC2B2AE3Du;
    return x ^ 0x5A525343u;
}

constexpr int32_t kSceneMagic = 0x5A525343;

// Creates a scene and makes it current when the recorded one is missing or closed, so callers need
// no null check.
Scene& currentScene()
{
    HostState& h = host();
    Scene* s = findScene(h.currentScene);
    if (s) return *s;
    return newScene(true);
}

Scene& newScene(bool makeCurrent)
{
    HostState& h = host();
    auto scene = std::make_unique<Scene>();
    scene->id = h.nextSceneId++;
    // The scene lives on the heap, so this reference stays valid when the list of scenes grows.
    Scene& ref = *scene;
    h.scenes.push_back(std::move(scene));
    if (makeCurrent) h.currentScene = ref.id;
    return ref;
}

Scene* findScene(int32_t id)
{
    for (auto& s : host().scenes)
        if (s->id == id && s->open) return s.get();
    return nullptr;
}

SceneHandle sceneHandleOf(const Scene& scene)
{
    SceneHandle h{};
    h.words[0] = kSceneMagic;
    h.words[1] = scene.id;
    h.words[2] = static_cast<int32_t>(checkWord(kSceneMagic, scene.id, 0));
    return h;
}

ElementHandle handleOf(const Scene& scene, const Element& element)
{
    ElementHandle h{};
    h.words[0] = scene.id;
    h.words[1] = element.chapter;
    h.words[2] = element.id;
    h.words[3] = static_cast<int32_t>(checkWord(scene.id, element.chapter, element.id));
    h.words[4] = 0;
    return h;
}

// The id -1 is below the first valid id, so resolveElement answers kBadHandle for this handle.
ElementHandle emptyHandle()
{
    ElementHandle h{};
    h.words[2] = -1;
    return h;
}

void setEmpty(ElementHandle* handle)
{
    *handle = emptyHandle();
}

KeyHandle keyHandleOf(const Scene& scene, int32_t kind, int32_t owner, int32_t item, int32_t position)
{
    KeyHandle h{};
    h.words[0] = scene.id;
    h.words[1] = kind;
    h.words[2] = owner;
    h.words[3] = item;
    h.words[4] = position;
    // checkWord takes three values and the handle has five, so two results are combined.
    // keyHandleCheck must keep the same grouping.
    h.words[5] = static_cast<int32_t>(checkWord(scene.id, kind, owner) ^ checkWord(item, position, kind));
    return h;
}

bool keyHandleCheck(const KeyHandle& h)
{
    return h.words[5] == static_cast<int32_t>(checkWord(h.words[0], h.words[1], h.words[2]) ^
                                              checkWord(h.words[3], h.words[4], h.words[1]));
}

HostStatus resolveScene(const SceneHandle* handle, Scene** scene)
{
    if (!handle || handle->words[0] != kSceneMagic) return kBadHandle;
    if (handle->words[2] != static_cast<int32_t>(checkWord(kSceneMagic, handle->words[1], 0))) return kBadHandle;
    Scene* s = findScene(handle->words[1]);
    if (!s) return kBadHandle;
    *scene = s;
    return 0;
}

HostStatus resolveElement(Scene& scene, const ElementHandle* handle, Element** element)
{
    if (!handle) return kBadHandle;
    const int32_t* w = handle->words;
    // An element handle counts only in its own scene; ids repeat between scenes, so the id alone
    // would find the wrong element.
    if (w[0] != scene.id || w[2] < 1) return kBadHandle;
    if (w[3] != static_cast<int32_t>(checkWord(w[0], w[1], w[2]))) return kBadHandle;
    Element* e = findElement(scene, w[1], w[2]);
    if (!e) return kBadHandle;
    *element = e;
    return 0;
}

// On kWrongKind the element has already been written, so callers must go by the status and not by
// the pointer.
HostStatus resolveKind(Scene& scene, const ElementHandle* handle, int32_t chapter, Element** element)
{
    HostStatus st = resolveElement(scene, handle, element);
    if (st != 0) return st;
    return (*element)->chapter == chapter ? 0 : kWrongKind;
}

Element* findElement(Scene& scene, int32_t chapter, int32_t id)
{
    if (chapter < 0 || chapter >= kChapterCount || id < 1) return nullptr;
    auto& table = scene.elements[static_cast<size_t>(chapter)];
    if (static_cast<size_t>(id) > table.size()) return nullptr;
    // Ids count from 1 within a chapter: id 1 is slot 0, and id 3 in a table of two was turned
    // away above.
    Element* e = table[static_cast<size_t>(id) - 1].get();
    return (e && e->alive) ? e : nullptr;
}

static const char* kindName(int32_t chapter, int32_t modelType)
{
    switch (chapter) {
    case kChapterCamera: return "camera";
    case kChapterLight: return "light";
    case kChapterMaterial: return "material";
    case kChapterTexture: return "texture";
    case kChapterExpression: return "expression";
    case kChapterCurve: return "fcurve";
    case kChapterIcon: return "icon";
    default: break;
    }
    switch (modelType) {
    case 0: return "null";
    case 4: return "mesh";
    case 6: case 9: return "spline";
    default: return "model";
    }
}

Element& newElement(Scene& scene, int32_t chapter, const std::string& name)
{
    auto& table = scene.elements[static_cast<size_t>(chapter)];
    auto e = std::make_unique<Element>();
    e->chapter = chapter;
    // The id is tied to the slot, so slots must stay in place: erasing one would shift later
    // elements away from their ids.
    e->id = static_cast<int32_t>(table.size()) + 1;
    e->created = scene.nextCreated++;
    e->name = name.empty() ? std::string(kindName(chapter, 0)) + std::to_string(e->id) : name;
    table.push_back(std::move(e));
    return *table.back();
}

std::string defaultName(const Element& element)
{
    return std::string(kindName(element.chapter, element.modelType)) + std::to_string(element.id);
}

Element& addModel(Scene& scene, const std::string& name, int32_t type, Element* parent)
{
    Element& e = newElement(scene, kChapterModel, name);
    e.modelType = type;
    // newElement named the model before its type was set. For type 4 with id 2, "null2" becomes
    // "mesh2" here.
    if (name.empty()) e.name = defaultName(e);
    if (parent) {
        e.parent = parent->id;
        parent->children.push_back(e.id);
    }
    return e;
}

Element& addCamera(Scene& scene, const std::string& name) { return newElement(scene, kChapterCamera, name); }

Element& addLight(Scene& scene, const std::string& name, int32_t type)
{
    Element& e = newElement(scene, kChapterLight, name);
    e.lightType = type;
    return e;
}

Element& addMaterial(Scene& scene, const std::string& name) { return newElement(scene, kChapterMaterial, name); }

float staticValue(const Element& element, int32_t channel)
{
    auto it = element.statics.find(channel);
    return it != element.statics.end() ? it->second : channelDefault(element, channel);
}

void setStatic(Element& element, int32_t channel, float value) { element.statics[channel] = value; }

// ---------------------------------------------------------------------------------------------
// Databases.

void registerDatabase(const std::string& name, const std::string& directory, bool current)
{
    HostState& h = host();
    int32_t id = static_cast<int32_t>(h.databases.size()) + 1;
    h.databases.push_back({id, name, directory});
    if (current) h.currentDatabase = id;
}

// ---------------------------------------------------------------------------------------------

void reset()
{
    HostState& h = host();
    for (auto& c : h.contexts) c->dialogs.clear();
    // The new state records the calling thread, which from now on is the one allowed to make host
    // calls. Scene numbering starts again at 1.
    h = HostState();
    newScene(true);
}

HostState::HostState() : thread(std::this_thread::get_id()) {}

}  // namespace zrsim

extern "C" ZRSIM_API int zrsimAllocHook(int kind, size_t size)
{
    (void)kind;
    (void)size;
    zrsim::HostState& h = zrsim::host();
    ++h.allocCount;
    // With no allocation fault set, the call counts in allocCount only.
    if (h.allocFailNth == 0) return 0;
    ++h.allocSeen;
    bool fail = h.allocFailEvery ? h.allocSeen >= h.allocFailNth : h.allocSeen == h.allocFailNth;
    return fail ? 1 : 0;
}

extern "C" ZRSIM_API void zrsimAllocCount(int delta)
{
    zrsim::host().liveBlocks += delta;
}

// ---------------------------------------------------------------------------------------------
// Status bar, error filter, interface revision.

using namespace zrsim;

extern "C" HostStatus SAA_statusBarSet(const char* text, int32_t level)
{
    // A null text is replaced first, since building a std::string from a null pointer is
    // undefined.
    std::string t = text ? text : "";
    return hostCall("SAA_statusBarSet", [&] {
        host().status.push_back({t, level});
        if (host().echoStatus) std::printf("[status %d] %s\n", level, t.c_str());
        return HostStatus(0);
    }, t);
}

extern "C" HostStatus SAA_errorSetFilter(int32_t filter)
{
    return hostCall("SAA_errorSetFilter", [&] {
        host().errorFilters.push_back(filter);
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_sceneInitInternal(const char* revision)
{
    std::string r = revision ? revision : "";
    return hostCall("SAA_sceneInitInternal", [&] {
        // Any other revision is refused and leaves no entry in `revisions`.
        if (r != "SDKv1.80.4" && r != "SDKv1.82.0" && r != "SDKv1.82.1") return HostStatus(kRefused);
        host().revisions.push_back(r);
        return HostStatus(0);
    }, r);
}

extern "C" HostStatus SAA_sceneGetCurrent(SceneHandle* scene)
{
    return hostCall("SAA_sceneGetCurrent", [&] {
        if (!scene) return HostStatus(kBadHandle);
        *scene = sceneHandleOf(currentScene());
        return HostStatus(0);
    });
}
