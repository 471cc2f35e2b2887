// Scenes as whole: making one, loading a database's scene file into it, making it current, and
// loading a database's model file into a scene. See README: scenes.
#include "content_calls.h"
#include "host_state.h"
#include "scene_files.h"

#include <map>

namespace zrsim {

namespace {

const Database* databaseOf(DatabaseHandle id)
{
    for (const Database& d : host().databases)
        if (d.id == id) return &d;
    return nullptr;
}

// A file of the database's folder, or false for an unknown database.
bool databaseFile(DatabaseHandle database, const char* folder, const std::string& name, std::string* path)
{
    const Database* d = databaseOf(database);
    if (!d) return false;
    *path = d->directory + "/" + folder + "/" + name;
    return true;
}

bool readContent(const std::string& path, Scene* content)
{
    bool hostWide = false;
    std::string error;
    return readSceneContent(path, content, &hostWide, &error) && !hostWide;
}

// A model file holds one hierarchy and nothing else: its models (with the curves inside them)
// and exactly one of them without a parent.
const Element* hierarchyRoot(Scene& content)
{
    for (int32_t chapter = 0; chapter < kChapterCount; ++chapter) {
        if (chapter == kChapterModel || chapter == kChapterCurve) continue;
        for (auto& slot : content.elements[static_cast<size_t>(chapter)])
            if (slot->alive) return nullptr;
    }
    if (!content.relations.empty() || !content.selection.empty()) return nullptr;
    const Element* root = nullptr;
    for (auto& slot : content.elements[kChapterModel]) {
        if (!slot->alive || slot->parent != 0) continue;
        if (root) return nullptr;
        root = slot.get();
    }
    return root;
}

// Copies the read content into the scene under ids of the scene's own; a model keeps its place in
// the hierarchy and its curves, keys and activation curves.
struct Graft {
    Scene& from;
    Scene& to;
    std::map<int32_t, int32_t> models;
    std::map<int32_t, int32_t> curves;

    int32_t curve(int32_t id, int32_t ownerChapter, int32_t ownerId)
    {
        if (id == 0) return 0;
        auto known = curves.find(id);
        if (known != curves.end()) return known->second;
        const Element* source = findElement(from, kChapterCurve, id);
        if (!source) return 0;
        Element& copy = newElement(to, kChapterCurve, "");
        int32_t newId = copy.id;
        copy = *source;
        copy.id = newId;
        copy.created = to.nextCreated++;
        copy.name = defaultName(copy);
        curves[id] = newId;
        Curve& c = copy.curve;
        c.ownerChapter = ownerChapter;
        c.ownerId = ownerId;
        c.keys.clear();
        c.order.clear();
        for (const auto& entry : source->curve.order) {
            Key k = source->curve.keys.at(entry.second);
            k.id = to.nextKeyId++;
            k.seq = to.nextKeySeq++;
            c.keys.emplace(k.id, k);
            c.order.emplace(std::make_pair(k.time, k.seq), k.id);
            to.keyCurve[k.id] = newId;
        }
        int32_t activation = curve(source->curve.activation, 0, 0);
        Element* self = findElement(to, kChapterCurve, newId);
        self->curve.activation = activation;
        self->curve.activationOf = 0;
        if (activation != 0) findElement(to, kChapterCurve, activation)->curve.activationOf = newId;
        return newId;
    }

    void run()
    {
        for (auto& slot : from.elements[kChapterModel]) {
            if (!slot->alive) continue;
            Element& copy = newElement(to, kChapterModel, "");
            int32_t newId = copy.id;
            uint64_t created = copy.created;
            copy = *slot;
            copy.id = newId;
            copy.created = created;
            models[slot->id] = newId;
        }
        for (const auto& pair : models) {
            Element& e = *findElement(to, kChapterModel, pair.second);
            e.parent = e.parent ? models[e.parent] : 0;
            for (int32_t& child : e.children) child = models[child];
            std::map<int32_t, int32_t> channels;
            for (const auto& ch : e.curves) channels[ch.first] = curve(ch.second, kChapterModel, e.id);
            findElement(to, kChapterModel, pair.second)->curves = channels;
            Element& again = *findElement(to, kChapterModel, pair.second);
            for (Shape& s : again.shapes) s.weightCurve = curve(s.weightCurve, 0, 0);
        }
    }
};

}  // namespace

}  // namespace zrsim

using namespace zrsim;

// A new scene is empty and stays in the background until made current. See README: scenes.
extern "C" HostStatus SAA_sceneCreate(SceneHandle* scene)
{
    return hostCall("SAA_sceneCreate", [&] {
        if (!scene) return HostStatus(kBadHandle);
        *scene = sceneHandleOf(newScene(false));
        return HostStatus(0);
    });
}

// The content replaces the scene's under a new id, as a reload does, and the caller's record is
// rewritten to it; a refused file leaves the scene as it was. See README: scenes.
extern "C" HostStatus SAA_sceneLoad(DatabaseHandle database, const char* name, SceneHandle* scene)
{
    std::string n = name ? name : "";
    return hostCall("SAA_sceneLoad", [&] {
        Scene* target = nullptr;
        HostStatus st = resolveScene(scene, &target);
        if (st != 0) return st;
        std::string path;
        if (!databaseFile(database, "SCENES", n, &path)) return HostStatus(kBadHandle);
        Scene content;
        if (!name || !readContent(path, &content)) return HostStatus(kNotFound);
        HostState& h = host();
        bool current = h.currentScene == target->id;
        closeSceneOperators(*target);
        *target = std::move(content);
        target->id = h.nextSceneId++;
        target->open = true;
        if (current) h.currentScene = target->id;
        *scene = sceneHandleOf(*target);
        return HostStatus(0);
    }, n);
}

// The scene made current before stays open and its handles stay valid. See README: scenes.
extern "C" HostStatus SAA_sceneSetCurrent(SceneHandle* scene)
{
    return hostCall("SAA_sceneSetCurrent", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        host().currentScene = s->id;
        return HostStatus(0);
    });
}

// See README: scenes.
extern "C" HostStatus SAA_elementLoad(DatabaseHandle database, SceneHandle* scene, const char* file, ElementHandle* root)
{
    std::string f = file ? file : "";
    return hostCall("SAA_elementLoad", [&] {
        Scene* target = nullptr;
        HostStatus st = resolveScene(scene, &target);
        if (st != 0) return st;
        if (missing(root)) return HostStatus(kBadCount);
        std::string path;
        if (!databaseFile(database, "MODELS", f, &path)) return HostStatus(kBadHandle);
        Scene content;
        if (!file || !readContent(path, &content)) return HostStatus(kNotFound);
        const Element* top = hierarchyRoot(content);
        if (!top) return HostStatus(kNotFound);
        Graft graft{content, *target, {}, {}};
        graft.run();
        *root = handleOf(*target, *findElement(*target, kChapterModel, graft.models[top->id]));
        return HostStatus(0);
    }, f);
}
