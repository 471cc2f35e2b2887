// The instances of an effect as the host lists them: the result elements of its live contexts.
// See README: custom contexts (operator instances).
#include "content_calls.h"
#include "host_state.h"

#include <cstring>

namespace zrsim {

namespace {

// Every live context of the scene with that module and presented name, the running one included,
// in creation order; each live result element once.
std::vector<ElementHandle> instanceElements(Scene& scene, const char* module, const char* name)
{
    std::vector<ElementHandle> out;
    std::vector<ElementRef> seen;
    for (Context* c : liveContexts()) {
        if (c->sceneId != scene.id || c->definition.module != module || c->definition.presentedName != name) continue;
        for (const auto& line : c->results)
            for (const ElementRef& r : line) {
                Element* e = findElement(scene, r.chapter, r.id);
                if (!e) continue;
                bool again = false;
                for (const ElementRef& s : seen) again = again || s == r;
                if (again) continue;
                seen.push_back(r);
                out.push_back(handleOf(scene, *e));
            }
    }
    return out;
}

}  // namespace

}  // namespace zrsim

using namespace zrsim;

extern "C" HostStatus SAA_cusOperatorGetNbInstances(SceneHandle* scene, const char* module, const char* name, int32_t* n)
{
    return hostCall("SAA_cusOperatorGetNbInstances", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        if (missing(module, name, n)) return HostStatus(kBadCount);
        *n = static_cast<int32_t>(instanceElements(*s, module, name).size());
        return HostStatus(0);
    }, std::string(module ? module : "") + " " + (name ? name : ""));
}

extern "C" HostStatus SAA_cusOperatorGetInstances(SceneHandle* scene, const char* module, const char* name, int32_t n,
                                                  ElementHandle* instances)
{
    return hostCall("SAA_cusOperatorGetInstances", [&] {
        Scene* s = nullptr;
        HostStatus st = resolveScene(scene, &s);
        if (st != 0) return st;
        if (missing(module, name)) return HostStatus(kBadCount);
        std::vector<ElementHandle> found = instanceElements(*s, module, name);
        if (n < 0 || static_cast<size_t>(n) > found.size() || (n > 0 && !instances)) return HostStatus(kBadCount);
        for (int32_t i = 0; i < n; ++i) instances[i] = found[static_cast<size_t>(i)];
        return HostStatus(0);
    }, std::string(module ? module : "") + " " + (name ? name : ""));
}
