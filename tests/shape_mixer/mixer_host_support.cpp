/*
 * Builds the scenes, runs the mixer and reads back what it did, so that the tests need not know
 * item numbers or curve ids. A test adds meshes, selects them with the reference first and calls
 * applyMixer, which leaves the dialog open. The item functions then turn a row or slot into an
 * item number, and the readers look that number up in the open dialog through dialogOf. Weights
 * are read from the scene's curves instead, through weightCurve, so dialog and curve can be
 * checked against each other.
 */
#include "mixer_host_support.h"

#include <gtest/gtest.h>

namespace mixtest {

zrsim::EffectDefinition effect()
{
    return zrtest::loadTestEffect(std::string(ZR_EFFECTS_DIR) + "/Bdk.json");
}

zrsim::Element& addMesh(zrsim::Scene& scene, const std::string& name, double lift, int32_t colour)
{
    zrsim::Element& mesh = zrsim::addModel(scene, name, kModelPolygonMesh);
    zrsim::setVertices(mesh, {{0.0, lift, 0.0}, {1.0, lift, 0.0}, {1.0, lift + 1.0, 0.0}, {0.0, lift + 1.0, 0.0}});
    mesh.polygons = {zrsim::Polygon{{0, 1, 2}}, zrsim::Polygon{{0, 2, 3}}};
    mesh.wireColor = colour;
    return mesh;
}

void select(zrsim::Scene& scene, const std::vector<const zrsim::Element*>& elements)
{
    scene.selection.clear();
    for (const zrsim::Element* e : elements) scene.selection.push_back({e->chapter, e->id});
}

// An ASSERT that fails here ends only this function: the calling test goes on with fewer shapes.
// Every shape gets the same vertices, copied from the model before the first add.
void giveShapes(zrsim::Scene& scene, zrsim::Element& model, int32_t n)
{
    SceneHandle sh = zrsim::sceneHandleOf(scene);
    ElementHandle mh = zrsim::handleOf(scene, model);
    std::vector<VertexRecord> vertices = model.vertices;
    for (int32_t k = 0; k < n; ++k) {
        int32_t index = 0;
        // One time per shape, as the host refuses a second shape where a weight key lies.
        ASSERT_EQ(SAA_modelAddShape(&sh, &mh, 10.0f * static_cast<float>(k + 1), static_cast<int32_t>(vertices.size()),
                                    vertices.data(), &index), 0);
    }
}

zrsim::Context* applyMixer(HostStatus* status)
{
    return &zrsim::apply(effect(), zrsim::ApplyOptions(), status);
}

// Five items to a row: three weights, the name and the set-key item. The rows lie in two blocks,
// so row 14 starts at 12 + 70 = 82, while row 15 starts at 236.
int32_t weightItem(int32_t row, int32_t which) { return (row < 15 ? 12 + 5 * row : 236 + 5 * (row - 15)) + which; }
int32_t nameItem(int32_t row) { return weightItem(row) + 3; }
int32_t setKeyItem(int32_t row) { return weightItem(row) + 4; }
// Seven items to a slot, again in two blocks: slot 14 starts at 99 + 98 = 197, slot 15 at 326.
static int32_t expressionBase(int32_t k) { return k < 15 ? 99 + 7 * k : 326 + 7 * (k - 15); }
int32_t intensityItem(int32_t slot, int32_t which) { return expressionBase(slot) + which; }
int32_t setKeysItem(int32_t slot) { return expressionBase(slot) + 4; }
int32_t expressionNameItem(int32_t slot) { return expressionBase(slot) + 3; }
int32_t createItem(int32_t slot) { return expressionBase(slot) + 5; }
int32_t deleteItem(int32_t slot) { return expressionBase(slot) + 6; }
int32_t radioItem(int32_t row) { return row < 15 ? 213 + row : 311 + (row - 15); }

// Without an open dialog the test is marked as failed but goes on with an empty stand-by dialog,
// for which the readers below report enabled, visible, 0.0 or empty text.
static zrsim::Dialog& dialogOf(zrsim::Context& context)
{
    zrsim::Dialog* d = zrsim::openDialog(context);
    EXPECT_NE(d, nullptr);
    static zrsim::Dialog none;
    return d ? *d : none;
}

// An item with no recorded flags counts as enabled; otherwise both its enabled flag and a
// sensitivity of 0 are required.
bool itemEnabled(zrsim::Context& context, int32_t item)
{
    zrsim::Dialog& d = dialogOf(context);
    auto it = d.flags.find(item);
    return it == d.flags.end() || (it->second.enabled != 0 && it->second.sensitivity == 0);
}

bool itemVisible(zrsim::Context& context, int32_t item)
{
    zrsim::Dialog& d = dialogOf(context);
    auto it = d.flags.find(item);
    return it == d.flags.end() || it->second.visible != 0;
}

// A missing item reads as 0.0, just like one that holds zero.
float itemFloat(zrsim::Context& context, int32_t item)
{
    zrsim::Dialog& d = dialogOf(context);
    auto it = d.items.find(item);
    if (it == d.items.end()) return 0.0f;
    const zrsim::Value& v = it->second;
    return v.kind == zrsim::Value::kFloat ? v.f : v.kind == zrsim::Value::kInt ? static_cast<float>(v.i) : v.state;
}

std::string itemText(zrsim::Context& context, int32_t item)
{
    zrsim::Dialog& d = dialogOf(context);
    auto it = d.items.find(item);
    return it == d.items.end() ? std::string() : it->second.s;
}

std::vector<std::string> listEntries(zrsim::Context& context, int32_t item)
{
    zrsim::Dialog& d = dialogOf(context);
    auto it = d.lists.find(item);
    return it == d.lists.end() ? std::vector<std::string>() : it->second.entries;
}

// Prefers the curve recorded in the shape itself and falls back on the model's channel for that
// shape number when the shape or its curve is not found.
zrsim::Element& weightCurve(zrsim::Scene& scene, zrsim::Element& model, int32_t shape)
{
    if (shape >= 0 && static_cast<size_t>(shape) < model.shapes.size())
        if (zrsim::Element* c = zrsim::findElement(scene, zrsim::kChapterCurve, model.shapes[static_cast<size_t>(shape)].weightCurve))
            return *c;
    return zrsim::curveOf(scene, model, zrsim::kChannelShapeWeightBase + shape);
}

std::vector<zrsim::Key> weightKeys(zrsim::Scene& scene, zrsim::Element& model, int32_t shape)
{
    return zrsim::keysInOrder(weightCurve(scene, model, shape));
}

float weightAt(zrsim::Scene& scene, zrsim::Element& model, int32_t shape, double time)
{
    return static_cast<float>(zrsim::evalCurve(scene, weightCurve(scene, model, shape), time));
}

}  // namespace mixtest
