// What the pivot switcher's tests share: a scene of moving candidate centres above which a
// two-level hierarchy is rigged, the effect applied and driven as the host does, and the world
// matrices the rig must give.
#ifndef ZR_TESTS_PIVOT_SWITCHER_PIVOT_TEST_SUPPORT_H
#define ZR_TESTS_PIVOT_SWITCHER_PIVOT_TEST_SUPPORT_H

#include "host_fixture.h"
#include "sim.h"
#include "sweep.h"
#include "transform_math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pivottest {

enum : int32_t {
    kItemApply = 1,
    kItemCancel = 2,
    kItemList = 12,
    kItemIndex = 13,
    kItemPlot = 18,
    kItemActive = 19
};

zrsim::EffectDefinition effect();

struct PivotScene {
    std::vector<zrsim::Element*> candidates;
    zrsim::Element* top = nullptr;     // the hierarchy the effect's result names, not keyed
    zrsim::Element* leaf = nullptr;    // the hierarchy's child
};

// Play range 0 to 100 at 24 frames a second, current frame 0. Each candidate moves, turns and
// scales uniformly, each along its own keys, so that a switch at any frame shows.
PivotScene buildPivotScene(int32_t candidateCount = 5);

// Applies the effect to the candidates (in that order) with the hierarchy as result; the setup
// dialog stays open.
zrsim::Context& applyPivot(const PivotScene& s, HostStatus* status = nullptr);
zrsim::Context& applyPivot(const std::vector<zrsim::Element*>& arguments, zrsim::Element* hierarchy,
                           HostStatus* status = nullptr);
// Applies, sets Plot and Active in the dialog as given, and closes it with OK.
zrsim::Context& rigPivot(const PivotScene& s, bool plot, bool active, HostStatus* status = nullptr);

// The root the setup made, null when none lives.
zrsim::Element* findRoot(zrsim::Scene& scene);

// Replaces the keys of "Parent" as a user does in the curve editor, (frame, value) pairs at the
// scene's rate, then the callback runs. Returns its status.
HostStatus keyParent(zrsim::Context& context, const std::vector<std::pair<int32_t, float>>& keys);
zrsim::Element* parentCurve(zrsim::Context& context);
std::vector<zrsim::Key> parentKeys(zrsim::Context& context);

// A model's world matrix at a frame, read through the host as a plug-in would.
zrsim::Mat4 worldAt(const zrsim::Element& model, int32_t frame);

// The child's world matrix at the frame that the rig must give: rigid with the candidate that
// the rounded "Parent" names, from where the previous centre left it at each switch, starting
// from `start` at the start frame.
zrsim::Mat4 expectedWorld(zrsim::Context& context, const PivotScene& s, const zrsim::Mat4& start, int32_t frame);

// Largest difference between two matrices' entries.
double matrixDistance(const zrsim::Mat4& a, const zrsim::Mat4& b);

// Which candidates' position ties to the root are on, in candidate order.
std::vector<int16_t> positionTiesOn(zrsim::Scene& scene, const PivotScene& s, const zrsim::Element& root);

}  // namespace pivottest

#endif  // ZR_TESTS_PIVOT_SWITCHER_PIVOT_TEST_SUPPORT_H
