// The simulated host's shapes, model topology and effect instances as a plug-in sees them.
#include "host_fixture.h"
#include "saa.h"
#include "sim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using zrsim::Element;

// Fixture for the shape, topology and instance tests. The scene handle sits in a member because
// the SAA calls take its address, and it is filled afresh for each test.
class ShapesTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        sc = zrsim::sceneHandleOf(scene());
    }

    ElementHandle h(const Element& e) { return zrsim::handleOf(scene(), e); }

    // Builds a polygon mesh on one fixed unit square of four vertices, so polygon corners must be
    // indices 0 to 3, and a shape for such a mesh needs four vertices whatever its polygons are.
    Element& mesh(const std::string& name, std::vector<std::vector<int32_t>> polygons)
    {
        Element& m = zrsim::addModel(scene(), name, kModelPolygonMesh);
        zrsim::setVertices(m, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        for (auto& p : polygons) m.polygons.push_back(zrsim::Polygon{p});
        return m;
    }

    // Returns a copy, so the buffer handed to SAA_modelAddShape is separate from the mesh's own
    // vertices.
    std::vector<VertexRecord> verticesOf(const Element& m) { return m.vertices; }

    // Reads a shape's weight curve as (time in seconds, weight) pairs in key order. The shape
    // index is not checked, so the shape must exist; a curve id that finds nothing gives an empty
    // list.
    std::vector<std::pair<float, float>> keys(const Element& model, int32_t shape)
    {
        std::vector<std::pair<float, float>> out;
        Element* curve = zrsim::findElement(scene(), zrsim::kChapterCurve, model.shapes[shape].weightCurve);
        if (!curve) return out;
        for (const zrsim::Key& k : zrsim::keysInOrder(*curve)) out.push_back({k.time, k.value});
        return out;
    }

    SceneHandle sc{};
};

// Adding a shape writes keys on the earlier shape's curve too. The first shape gets weight 1 at 0
// s; the second, at 1 s, gets weight 1 there while shape 0 gets a 0 at the same time, so one shape
// shows alone.
TEST_F(ShapesTest, AddedShapeShowsAloneAtItsTimeAndCloseKeysRefuseIt)
{
    Element& m = mesh("ref", {{0, 1, 2, 3}});
    ElementHandle mh = h(m);
    int32_t n = -1;
    ASSERT_EQ(SAA_modelGetNbShapes(&sc, &mh, &n), 0);
    EXPECT_EQ(n, 0);

    std::vector<VertexRecord> v = verticesOf(m);
    int32_t index = -1;
    ASSERT_EQ(SAA_modelAddShape(&sc, &mh, 0.0f, 4, v.data(), &index), 0);
    EXPECT_EQ(index, 0);
    // 0.00005 s lies half the tolerance away from the key at 0 s. The refusal is status 1, and the
    // count of 2 further down shows that it added no shape.
    EXPECT_EQ(SAA_modelAddShape(&sc, &mh, 0.00005f, 4, v.data(), &index), 1) << "a key within 0.0001 s";
    ASSERT_EQ(SAA_modelAddShape(&sc, &mh, 1.0f, 4, v.data(), &index), 0);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(SAA_modelGetNbShapes(&sc, &mh, &n), 0);
    EXPECT_EQ(n, 2);

    using Keys = std::vector<std::pair<float, float>>;
    EXPECT_EQ(keys(m, 0), (Keys{{0.0f, 1.0f}, {1.0f, 0.0f}}));
    // Shape 1 has no key at 0 s: adding it writes nothing at the times of earlier shapes.
    EXPECT_EQ(keys(m, 1), (Keys{{1.0f, 1.0f}}));
    EXPECT_DOUBLE_EQ(m.vertices[1].x, 1.0) << "weights deform nothing";

    ElementHandle curves[2];
    ASSERT_EQ(SAA_modelFcurveGetShapeWeights(&sc, &mh, 2, curves), 0);
    // Word 2 of an element handle carries the element's id, which is how handles are matched to
    // elements throughout these tests.
    EXPECT_EQ(curves[1].words[2], m.shapes[1].weightCurve);
    // Shape i is tied to channel kChannelShapeWeightBase + i, so the model's channel map and the
    // shape must name the same curve.
    EXPECT_EQ(m.curves.at(zrsim::kChannelShapeWeightBase + 1), m.shapes[1].weightCurve);
}

struct Refusal {
    const char* what;
    int32_t count;
    int32_t curves;
    HostStatus expected;
};

// Covers the refusal statuses: 4 for a bad count, 3 for an element that is no model, 2 for an
// empty handle.
TEST_F(ShapesTest, ShapeCallsRefuseBadCountsAndOtherElements)
{
    Element& m = mesh("ref", {{0, 1, 2}});
    ElementHandle mh = h(m);
    std::vector<VertexRecord> v = verticesOf(m);
    int32_t index = 0;
    // Three is the polygon's corner count, but the mesh has four vertices and those are what a
    // shape must match.
    EXPECT_EQ(SAA_modelAddShape(&sc, &mh, 0.0f, 3, v.data(), &index), 4) << "not the vertex count";
    EXPECT_EQ(SAA_modelAddShape(&sc, &mh, 0.0f, 0, v.data(), &index), 4);
    ASSERT_EQ(SAA_modelAddShape(&sc, &mh, 0.0f, 4, v.data(), &index), 0);

    ElementHandle curves[2];
    // One shape exists here, so 2 asks for too many and -1 is no count; asking for 0 is accepted.
    for (int32_t n : {-1, 2}) EXPECT_EQ(SAA_modelFcurveGetShapeWeights(&sc, &mh, n, curves), 4) << n;
    EXPECT_EQ(SAA_modelFcurveGetShapeWeights(&sc, &mh, 0, curves), 0);

    ElementHandle cam = h(zrsim::addCamera(scene(), "cam"));
    int32_t n = 0;
    EXPECT_EQ(SAA_modelGetNbShapes(&sc, &cam, &n), 3);
    ElementHandle empty = zrsim::emptyHandle();
    EXPECT_EQ(SAA_modelGetNbShapes(&sc, &empty, &n), 2);

    ASSERT_EQ(SAA_modelSetShapeAnimMode(&sc, &mh, 1), 0);
    ASSERT_EQ(SAA_modelSetShapeInterpolation(&sc, &mh, 2), 0);
    EXPECT_EQ(m.shapeAnimMode, 1);
    EXPECT_EQ(m.shapeInterpolation, 2);
}

// Shapes are put straight into the model, past SAA_modelAddShape, so their weight curves are
// whatever the data names: one real curve id and one 0.
TEST_F(ShapesTest, ShapesOfASceneFileKeepTheirNamedWeightCurves)
{
    Element& m = mesh("ref", {});
    Element& curve = zrsim::curveOf(scene(), m, zrsim::kChannelShapeWeightBase + 0);
    zrsim::addKey(scene(), curve, 0.5f, 0.25f);
    m.shapes.push_back(zrsim::Shape{m.vertices, curve.id});
    m.shapes.push_back(zrsim::Shape{m.vertices, 0});   // none named: its channel's curve is made
    ElementHandle mh = h(m);
    ElementHandle curves[2];
    ASSERT_EQ(SAA_modelFcurveGetShapeWeights(&sc, &mh, 2, curves), 0);
    EXPECT_EQ(curves[0].words[2], curve.id);
    // Asking for the curves has a side effect: the curve made for shape 1 is written back into the
    // shape, so its id is no longer 0.
    EXPECT_NE(m.shapes[1].weightCurve, 0);
    EXPECT_EQ(curves[1].words[2], m.shapes[1].weightCurve);
}

// ---------------------------------------------------------------------------------------------
// Topology.

TEST_F(ShapesTest, PolygonsAndHolesAreCountedThroughTheirHandles)
{
    Element& m = mesh("tri_quad", {{0, 1, 2}, {0, 1, 2, 3}});
    ElementHandle mh = h(m);
    int32_t n = 0;
    ASSERT_EQ(SAA_meshGetNbPolygons(&sc, &mh, &n), 0);
    ASSERT_EQ(n, 2);
    KeyHandle polygons[3];
    // Three polygons from position 0 would run past the mesh's two, even though the buffer has
    // room for three.
    EXPECT_EQ(SAA_meshGetPolygons(&sc, &mh, 2, 0, 3, polygons), 4) << "past the end";
    ASSERT_EQ(SAA_meshGetPolygons(&sc, &mh, 2, 0, 2, polygons), 0);
    int32_t counts[2] = {0, 0};
    ASSERT_EQ(SAA_polygonGetNbCtrlVertices(&sc, &mh, 2, polygons, counts), 0);
    EXPECT_EQ(counts[0], 3);
    EXPECT_EQ(counts[1], 4);

    // This mesh also has two polygons, so the foreign handles are refused for their owner and not
    // for a position out of range.
    Element& other = mesh("other", {{0, 1, 2}, {0, 1, 2}});
    ElementHandle oh = h(other);
    int32_t untouched[2] = {-1, -1};
    EXPECT_EQ(SAA_polygonGetNbCtrlVertices(&sc, &oh, 2, polygons, untouched), 2) << "another model's polygons";
    // A refused call leaves the output as it was, so the -1 put there beforehand must survive.
    EXPECT_EQ(untouched[0], -1);

    Element& face = zrsim::addModel(scene(), "face", kModelFace);
    // A hole is given by its vertex count alone: one of 5 vertices and one of 3.
    face.holes = {5, 3};
    ElementHandle fh = h(face);
    ASSERT_EQ(SAA_faceGetNbHoles(&sc, &fh, &n), 0);
    ASSERT_EQ(n, 2);
    KeyHandle holes[2];
    ASSERT_EQ(SAA_faceGetHoles(&sc, &fh, 2, 0, 2, holes), 0);
    ASSERT_EQ(SAA_holeGetNbVertices(&sc, &fh, 2, holes, counts), 0);
    EXPECT_EQ(counts[0], 5);
    EXPECT_EQ(counts[1], 3);
    EXPECT_EQ(SAA_holeGetNbVertices(&sc, &fh, 2, polygons, counts), 2) << "polygon handles are no holes";
}

// The status expected from each family of topology calls for one model type: 0 where the call
// answers, 3 where the model is of the wrong kind.
struct KindCase {
    int32_t type;
    HostStatus polygons, holes, patch, nurbs;
};

// No row has more than one 0: a null and a curve answer none of these calls, the other four types
// exactly one.
constexpr KindCase kKindCases[] = {
    {kModelNull, 3, 3, 3, 3},
    {kModelPatch, 3, 3, 0, 3},
    {kModelFace, 3, 0, 3, 3},
    {kModelPolygonMesh, 0, 3, 3, 3},
    {kModelCurve, 3, 3, 3, 3},
    {kModelNurbsSurface, 3, 3, 3, 0},
};

TEST_F(ShapesTest, TopologyCallsAnswerOnlyForTheirModelKind)
{
    for (const KindCase& c : kKindCases) {
        Element& m = zrsim::addModel(scene(), "m" + std::to_string(c.type), c.type);
        // Every type gets these sizes, so a refusal comes from the model's kind and not from a
        // missing size. 4 and 7 differ so that swapped directions would show.
        m.patchU = 4;
        m.patchV = 7;
        ElementHandle mh = h(m);
        int32_t n = 0, u = 0, v = 0;
        EXPECT_EQ(SAA_meshGetNbPolygons(&sc, &mh, &n), c.polygons) << c.type;
        EXPECT_EQ(SAA_faceGetNbHoles(&sc, &mh, &n), c.holes) << c.type;
        EXPECT_EQ(SAA_patchGetNbVertices(&sc, &mh, &u, &v), c.patch) << c.type;
        EXPECT_EQ(SAA_nurbsSurfaceGetNbVertices(&sc, &mh, &u, &v), c.nurbs) << c.type;
        // One of the two calls filled u and v and the other was refused, so the values also show
        // that the refused call left them alone.
        if (c.patch == 0 || c.nurbs == 0) {
            EXPECT_EQ(u, 4);
            EXPECT_EQ(v, 7);
        }
    }
    // A light is no model at all and gets the same status 3 as a model of the wrong kind.
    ElementHandle light = h(zrsim::addLight(scene(), "light"));
    int32_t n = 0;
    EXPECT_EQ(SAA_meshGetNbPolygons(&sc, &light, &n), 3);
}

// ---------------------------------------------------------------------------------------------
// Instances of an effect.

TEST_F(ShapesTest, InstancesAreTheLiveContextsResultsInCreationOrderEachOnce)
{
    Element& a = zrsim::addModel(scene(), "a");
    Element& b = zrsim::addModel(scene(), "b");
    Element& c = zrsim::addModel(scene(), "c");
    zrsim::EffectDefinition def = zrtest::makeEffect("zr_probe", "Probe", {{"MODE", zrsim::Value::ofString("plain"), 0}});
    def.module = "Motion";
    def.presentedName = "Mixer";
    // Copied after the module is set, so the two definitions differ in their presented name alone.
    zrsim::EffectDefinition otherName = def;
    otherName.presentedName = "Other";

    // Applies an effect with its results given directly, as one list, and returns the context so
    // that the test can remove it later.
    auto applyWith = [&](const zrsim::EffectDefinition& d, std::vector<zrsim::ElementRef> results) -> zrsim::Context& {
        zrsim::ApplyOptions options;
        options.argumentsGiven = true;
        options.results = {results};
        return zrsim::apply(d, options, nullptr);
    };
    // b is listed before a, the reverse of the order in which the models were made, so the
    // expected order can only come from the context's results.
    zrsim::Context& first = applyWith(def, {{kChapterModel, b.id}, {kChapterModel, a.id}});
    applyWith(otherName, {{kChapterModel, c.id}});
    // a is a result for the second time. The two Mixer contexts list b, a, a, c, which counts as
    // the three instances b, a, c.
    applyWith(def, {{kChapterModel, a.id}, {kChapterModel, c.id}});

    int32_t n = 0;
    ASSERT_EQ(SAA_cusOperatorGetNbInstances(&sc, "Motion", "Mixer", &n), 0);
    ASSERT_EQ(n, 3);
    ElementHandle got[3];
    EXPECT_EQ(SAA_cusOperatorGetInstances(&sc, "Motion", "Mixer", 4, got), 4);
    ASSERT_EQ(SAA_cusOperatorGetInstances(&sc, "Motion", "Mixer", 3, got), 0);
    EXPECT_EQ(got[0].words[2], b.id);
    EXPECT_EQ(got[1].words[2], a.id);
    EXPECT_EQ(got[2].words[2], c.id);
    ASSERT_EQ(SAA_cusOperatorGetNbInstances(&sc, "Model", "Mixer", &n), 0);
    EXPECT_EQ(n, 0) << "another module";

    // b goes with its context, while a stays because the remaining Mixer context still lists it; a
    // and c make 2.
    zrsim::removeInstance(first);
    ASSERT_EQ(SAA_cusOperatorGetNbInstances(&sc, "Motion", "Mixer", &n), 0);
    EXPECT_EQ(n, 2) << "a cleaned-up context is no instance";
    // Two contexts are still live here, the second Mixer and the one named Other.
    zrtest::cleanupAll();
}

}  // namespace
