// Shape animation of models: shapes, their weight curves and the model's shape settings.
// See README: shapes.
#include "content_calls.h"

#include <cmath>

namespace zrsim {

namespace {

// A key this close to the time of a new shape keeps the shape from being added there.
constexpr double kShapeKeyClearance = 0.0001;

// Every shape has a weight curve: the one the scene names, else its shapeWeight<k> channel,
// made when missing.
Element& weightCurveOf(Scene& scene, Element& model, size_t k)
{
    // Indexed without a range test: k must be below shapes.size(), so a shape has to be in the
    // vector before its curve is asked for.
    Shape& shape = model.shapes[k];
    // Zero means no curve was named yet. A non-zero id whose curve is gone makes findElement
    // return null, and control falls through to the channel curve, whose id then replaces the
    // stale one.
    if (shape.weightCurve != 0)
        if (Element* curve = findElement(scene, kChapterCurve, shape.weightCurve)) return *curve;
    Element& curve = curveOf(scene, model, kChannelShapeWeightBase + static_cast<int32_t>(k));
    shape.weightCurve = curve.id;
    return curve;
}

// Looks through the keys of every weight curve, and through weightCurveOf makes curves that are
// missing, so even a refused shape can leave new, empty curves behind. With a key at 10, a time of
// 10.00005 counts as near and 10.001 does not. From 1024 up, neighbouring floats lie more than
// 0.0001 apart, so only an equal time matches.
bool keyNear(Scene& scene, Element& model, float t)
{
    for (size_t k = 0; k < model.shapes.size(); ++k)
        for (const Key& key : keysInOrder(weightCurveOf(scene, model, k)))
            if (std::fabs(static_cast<double>(key.time) - t) < kShapeKeyClearance) return true;
    return false;
}

HostStatus resolveModel(SceneHandle* sceneHandle, const ElementHandle* model, Scene** scene, Element** element)
{
    return resolveIn(sceneHandle, model, kChapterModel, scene, element);
}

}  // namespace

}  // namespace zrsim

using namespace zrsim;

extern "C" HostStatus SAA_modelGetNbShapes(SceneHandle* scene, const ElementHandle* model, int32_t* n)
{
    return hostCall("SAA_modelGetNbShapes", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveModel(scene, model, &s, &e);
        if (st != 0) return st;
        if (missing(n)) return HostStatus(kBadCount);
        *n = static_cast<int32_t>(e->shapes.size());
        return HostStatus(0);
    });
}

// See README: shapes (refusals, the keys a new shape gets).
extern "C" HostStatus SAA_modelAddShape(SceneHandle* scene, const ElementHandle* model, float time, int32_t n,
                                        const VertexRecord* vertices, int32_t* shape)
{
    return hostCall("SAA_modelAddShape", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveModel(scene, model, &s, &e);
        if (st != 0) return st;
        if (missing(vertices, shape)) return HostStatus(kBadCount);
        // A shape replaces no topology: it brings one record for each vertex of the model, so a
        // model without vertices can't get one.
        if (n < 1 || static_cast<size_t>(n) != e->vertices.size()) return HostStatus(kBadCount);
        // NaN has to be stopped before keyNear, where its comparison is false for any key and
        // would let it pass; as a key time it would also break the ordering of KeyOrder.
        if (std::isnan(time)) return HostStatus(kBadCount);
        if (keyNear(*s, *e, time)) return HostStatus(kRefused);
        // Earlier shapes are keyed to 0 where the new one gets 1. Adding a third shape at time 10
        // puts (10, 0) on the curves of shapes 0 and 1, and (10, 1) on that of shape 2, by default
        // channel 5002.
        for (size_t k = 0; k < e->shapes.size(); ++k) addKey(*s, weightCurveOf(*s, *e, k), time, 0.0f);
        Shape added;
        added.vertices.assign(vertices, vertices + n);
        e->shapes.push_back(added);
        size_t k = e->shapes.size() - 1;
        addKey(*s, weightCurveOf(*s, *e, k), time, 1.0f);
        *shape = static_cast<int32_t>(k);
        return HostStatus(0);
    }, std::to_string(time));
}

extern "C" HostStatus SAA_modelFcurveGetShapeWeights(SceneHandle* scene, const ElementHandle* model, int32_t n, ElementHandle* curves)
{
    return hostCall("SAA_modelFcurveGetShapeWeights", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveModel(scene, model, &s, &e);
        if (st != 0) return st;
        // Asking for fewer curves than there are shapes is allowed and gives the first n; n = 0
        // succeeds even with a null array.
        if (n < 0 || static_cast<size_t>(n) > e->shapes.size() || (n > 0 && !curves)) return HostStatus(kBadCount);
        for (int32_t k = 0; k < n; ++k) curves[k] = handleOf(*s, weightCurveOf(*s, *e, static_cast<size_t>(k)));
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_modelSetShapeAnimMode(SceneHandle* scene, const ElementHandle* model, int32_t mode)
{
    return hostCall("SAA_modelSetShapeAnimMode", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveModel(scene, model, &s, &e);
        if (st != 0) return st;
        // One mode serves the whole model; shapes and weight curves stay untouched.
        e->shapeAnimMode = mode;
        return HostStatus(0);
    }, std::to_string(mode));
}

extern "C" HostStatus SAA_modelSetShapeInterpolation(SceneHandle* scene, const ElementHandle* model, int32_t mode)
{
    return hostCall("SAA_modelSetShapeInterpolation", [&] {
        Scene* s = nullptr;
        Element* e = nullptr;
        HostStatus st = resolveModel(scene, model, &s, &e);
        if (st != 0) return st;
        e->shapeInterpolation = mode;
        return HostStatus(0);
    }, std::to_string(mode));
}
