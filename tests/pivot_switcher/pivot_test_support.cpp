/*
 * Builds the animated scene, applies and rigs the effect, and works out independently where the
 * hierarchy should be. The scene builder's candidates and top model go to the apply helpers, whose
 * context then gives access to the "Parent" curve. From that curve and the candidates' own
 * matrices an expected world matrix is computed, to be compared with the one the host reports. The
 * helpers work on the simulator's current scene, so a scene has to be built before anything is
 * applied to it.
 */
#include "pivot_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pivottest {

namespace {

zrsim::ElementRef refOf(const zrsim::Element& e) { return {e.chapter, e.id}; }

// Puts one key at 0 s and one at 100 / 24 s, which is frame 100 at the scene's rate of 24.
void keyLinear(zrsim::Scene& s, zrsim::Element& e, int32_t channel, float from, float to)
{
    zrsim::Element& curve = zrsim::curveOf(s, e, channel);
    zrsim::addKey(s, curve, 0.0f, from);
    zrsim::addKey(s, curve, 100.0f / 24.0f, to);
}

float secondsOf(int32_t frame) { return static_cast<float>(frame / 24.0); }

// Clamps first and rounds afterwards, so the cast gets a value within the candidates. With count
// 3, 7.2 is cut to 2 and gives 2, while 1.5 becomes 2.0 and gives 2.
int32_t roundedIndex(float v, int32_t count)
{
    // The negated test also catches NaN, for which every comparison is false, and turns it into 0.
    if (!(v >= 0.0f)) v = 0.0f;
    if (v > static_cast<float>(count - 1)) v = static_cast<float>(count - 1);
    return static_cast<int32_t>(v + 0.5f);
}

}  // namespace

zrsim::EffectDefinition effect()
{
    return zrtest::loadTestEffect(std::string(ZR_EFFECTS_DIR) + "/ZR_PivotDrift.json");
}

PivotScene buildPivotScene(int32_t candidateCount)
{
    zrsim::Scene& s = zrsim::currentScene();
    s.play.start = 0;
    s.play.end = 100;
    s.play.current = 0;
    // Must agree with the 24 in secondsOf and keyLinear, or keys would land on other frames than
    // the ones named.
    s.play.rate = 24.0f;
    PivotScene p;
    for (int32_t i = 0; i < candidateCount; ++i) {
        zrsim::Element& c = zrsim::addModel(s, "centre" + std::to_string(i));
        float f = static_cast<float>(i);
        // Motion depends on the index, so that following the wrong centre shows up: candidate 2
        // goes from X 4 to 7 and turns about Z from 10 to 50.
        keyLinear(s, c, kFcurveTranslationX, 2.0f * f, 2.0f * f + 3.0f);
        keyLinear(s, c, kFcurveTranslationY, 0.0f, f - 2.0f);
        keyLinear(s, c, kFcurveRotationY, 0.0f, 15.0f);
        keyLinear(s, c, kFcurveRotationZ, 5.0f * f, 5.0f * f + 40.0f);
        for (int32_t ch : {kFcurveScalingX, kFcurveScalingY, kFcurveScalingZ})
            keyLinear(s, c, ch, 1.0f, 1.0f + 0.1f * (f + 1.0f));
        p.candidates.push_back(&c);
    }
    p.top = &zrsim::addModel(s, "top");
    zrsim::placeModel(*p.top, {1, 1, 1}, {0, 0, 10}, {1, 2, 0.5f});
    p.leaf = &zrsim::addModel(s, "leaf", 0, p.top);
    zrsim::placeModel(*p.leaf, {1, 1, 1}, {0, 20, 0}, {0, 1, 0});
    return p;
}

zrsim::Context& applyPivot(const std::vector<zrsim::Element*>& arguments, zrsim::Element* hierarchy, HostStatus* status)
{
    zrsim::ApplyOptions o;
    o.argumentsGiven = true;
    for (zrsim::Element* a : arguments) o.arguments.push_back(refOf(*a));
    // With a null hierarchy the results keep their default.
    if (hierarchy) o.results = {{refOf(*hierarchy)}};
    return zrsim::apply(effect(), o, status);
}

zrsim::Context& applyPivot(const PivotScene& s, HostStatus* status)
{
    return applyPivot(s.candidates, s.top, status);
}

zrsim::Context& rigPivot(const PivotScene& s, bool plot, bool active, HostStatus* status)
{
    HostStatus st = 0;
    zrsim::Context& c = applyPivot(s, &st);
    EXPECT_EQ(st, 0) << zrtest::statusDump();
    EXPECT_EQ(zrsim::setItem(c, kItemPlot, zrsim::Value::ofState(plot ? 1 : 0)), 0);
    // Active is set only with plot off; when plot is true the argument is ignored.
    if (!plot) {
        EXPECT_EQ(zrsim::setItem(c, kItemActive, zrsim::Value::ofState(active ? 1 : 0)), 0);
    }
    st = zrsim::closeDialog(c, true);
    // A caller that passes status judges the closing result itself, so a failure there is not
    // reported here.
    if (status) {
        *status = st;
    } else {
        EXPECT_EQ(st, 0) << zrtest::statusDump();
    }
    return c;
}

zrsim::Element* findRoot(zrsim::Scene& scene)
{
    for (auto& e : scene.elements[kChapterModel])
        if (e && e->alive && e->name == "ZR_PivotDrift_Root") return e.get();
    return nullptr;
}

// Times are given in frames and stored in seconds, frame 12 as 0.5. All keys go in within a single
// curve edit.
HostStatus keyParent(zrsim::Context& context, const std::vector<std::pair<int32_t, float>>& keys)
{
    return zrsim::editCustomValueCurve(context, "Parent", [&](zrsim::Scene& s, zrsim::Element& curve) {
        for (const auto& k : keys) zrsim::addKey(s, curve, secondsOf(k.first), k.second);
    });
}

// Null if the scene, the icon or the curve cannot be found.
zrsim::Element* parentCurve(zrsim::Context& context)
{
    zrsim::Scene* s = zrsim::findScene(context.sceneId);
    zrsim::Element* icon = s ? zrsim::findElement(*s, zrsim::kChapterIcon, context.icon) : nullptr;
    return icon ? zrsim::findCurve(*s, *icon, zrsim::kChannelCustomValueBase) : nullptr;
}

std::vector<zrsim::Key> parentKeys(zrsim::Context& context)
{
    zrsim::Element* curve = parentCurve(context);
    return curve ? zrsim::keysInOrder(*curve) : std::vector<zrsim::Key>{};
}

// Read at the frame without an update list, so that the reading is no evaluation the rig could
// take for its own.
zrsim::Mat4 worldAt(const zrsim::Element& model, int32_t frame)
{
    zrsim::Scene& s = zrsim::currentScene();
    int32_t current = s.play.current;
    s.play.current = frame;
    SceneHandle sh = zrsim::sceneHandleOf(s);
    ElementHandle h = zrsim::handleOf(s, model);
    Matrix4f m;
    EXPECT_EQ(SAA_modelGetMatrix(&sh, &h, kSpaceGlobal, m), 0);
    // EXPECT lets the function run on after a failure, so the frame is put back in that case too.
    s.play.current = current;
    return zrsim::fromMatrix4f(m);
}

// Replays the switches from the start frame. If the index is 0 up to frame 9, 1 from 10 and 3 from
// 20, then for frame 25 centre 0 carries the start matrix to 10, centre 1 carries it to 20 and
// centre 3 to 25.
zrsim::Mat4 expectedWorld(zrsim::Context& context, const PivotScene& s, const zrsim::Mat4& start, int32_t frame)
{
    zrsim::Scene& scene = zrsim::currentScene();
    zrsim::Element* curve = parentCurve(context);
    int32_t count = static_cast<int32_t>(s.candidates.size());
    auto indexAt = [&](int32_t g) {
        float v = curve ? static_cast<float>(zrsim::evalCurve(scene, *curve, secondsOf(g))) : 0.0f;
        return roundedIndex(v, count);
    };
    auto rigid = [&](const zrsim::Mat4& held, int32_t k, int32_t from, int32_t to) {
        zrsim::Mat4 inverse;
        EXPECT_TRUE(zrsim::invert(worldAt(*s.candidates[static_cast<size_t>(k)], from), &inverse));
        // With from equal to to, the last two factors cancel and held comes back, which is why a
        // switch causes no jump.
        return zrsim::multiply(zrsim::multiply(held, inverse), worldAt(*s.candidates[static_cast<size_t>(k)], to));
    };
    int32_t k = indexAt(scene.play.start);
    int32_t since = scene.play.start;
    zrsim::Mat4 held = start;
    for (int32_t g = scene.play.start + 1; g <= frame; ++g) {
        int32_t next = indexAt(g);
        if (next == k) continue;
        // The old centre still carries the matrix up to the switch frame itself; k and since may
        // change only after this.
        held = rigid(held, k, since, g);
        k = next;
        since = g;
    }
    return rigid(held, k, since, frame);
}

double matrixDistance(const zrsim::Mat4& a, const zrsim::Mat4& b)
{
    double d = 0.0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) d = std::max(d, std::fabs(a.m[r][c] - b.m[r][c]));
    return d;
}

// One entry per candidate, in candidate order, so a position in the result is also a "Parent"
// index. -1 means that no such tie to the root exists, as opposed to one that is switched off.
std::vector<int16_t> positionTiesOn(zrsim::Scene& scene, const PivotScene& s, const zrsim::Element& root)
{
    std::vector<int16_t> on;
    for (const zrsim::Element* c : s.candidates) {
        int16_t flag = -1;
        for (const zrsim::Relation& r : scene.relations)
            if (r.type == kRelationPosition && r.aId == c->id && r.aChapter == c->chapter && r.bId == root.id)
                flag = r.active;
        on.push_back(flag);
    }
    return on;
}

}  // namespace pivottest
