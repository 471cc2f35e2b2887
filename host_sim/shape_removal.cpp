// A shape deleted from a model outside any effect, as a user of the host would delete it: what the
// shape mixer must find again when its dialog reopens. See README: shapes.
#include "sim_call.h"

namespace zrsim {

bool removeShape(Scene& scene, Element& model, int32_t k)
{
    if (model.chapter != kChapterModel || k < 0 || static_cast<size_t>(k) >= model.shapes.size()) return false;
    int32_t gone = model.shapes[static_cast<size_t>(k)].weightCurve;
    auto own = model.curves.find(kChannelShapeWeightBase + k);
    if (gone == 0 && own != model.curves.end()) gone = own->second;
    if (Element* curve = findElement(scene, kChapterCurve, gone)) destroyCurve(scene, *curve);
    model.shapes.erase(model.shapes.begin() + k);
    // The later shapes move down one place with their curves; each curve keeps its id, so the
    // handles a plug-in holds still name it, now on the channel of its new position.
    for (size_t i = static_cast<size_t>(k); i < model.shapes.size(); ++i) {
        int32_t from = kChannelShapeWeightBase + static_cast<int32_t>(i) + 1;
        int32_t to = kChannelShapeWeightBase + static_cast<int32_t>(i);
        auto it = model.curves.find(from);
        if (it != model.curves.end()) {
            int32_t id = it->second;
            model.curves.erase(it);
            model.curves[to] = id;
            if (Element* curve = findElement(scene, kChapterCurve, id)) curve->curve.channel = to;
        }
    }
    return true;
}

}  // namespace zrsim
