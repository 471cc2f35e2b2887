// What the tests of the material keyer, depth-of-field rig, expression wiper, camera interest,
// multi-key effect and curve cycler share: their effect definitions, scene building shortcuts,
// and a host-call sweep that can leave out the calls whose failure no plug-in can survive.
#ifndef ZR_TESTS_KEYFRAME_EFFECTS_KEYFRAME_TEST_SUPPORT_H
#define ZR_TESTS_KEYFRAME_EFFECTS_KEYFRAME_TEST_SUPPORT_H

#include "host_fixture.h"
#include "sim.h"
#include "sweep.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kftest {

// The effect as its file in tests/effects defines it, in the test variant of the library.
zrsim::EffectDefinition effect(const std::string& name);

void select(zrsim::Scene& scene, const zrsim::Element& element);
// A relation pair (a, b, type) as a scene file would hold it.
void relate(zrsim::Scene& scene, const zrsim::Element& a, const zrsim::Element& b, int32_t type);
// An expression driving element.parameter, as a scene file would hold it.
zrsim::Element& addExpression(zrsim::Scene& scene, const zrsim::Element& driven, const std::string& parameter,
                              const std::string& text = "0");
std::vector<zrsim::Element*> expressionsOf(zrsim::Scene& scene, const zrsim::Element& driven);
std::vector<zrsim::Element*> liveElements(zrsim::Scene& scene, int32_t chapter);
zrsim::Element* findNamed(zrsim::Scene& scene, int32_t chapter, const std::string& name);

// Applies an effect that has no setup: the host runs init, then cleanup. Returns the driver's status.
HostStatus runEffect(const zrsim::EffectDefinition& definition, const std::map<std::string, zrsim::Value>& values = {});

// Keys of a channel's curve in key order; empty when the element has no curve there.
std::vector<zrsim::Key> keysOf(zrsim::Scene& scene, const zrsim::Element& element, int32_t channel);

// The host-call sweep of zrtest, but over the calls of the unfailed run by name and occurrence,
// leaving out those `skip` names: a record the host does not hand back to cleanup cannot be
// released by anyone, so cleanup's fetch of it is not swept where cleanup runs inside `run`.
using SkipCall = std::function<bool(const std::string& call, size_t occurrence)>;
zrtest::SweepCounts sweepHostCallsExcept(const zrtest::SweepSetup& setup, const zrtest::SweepBody& run,
                                         const SkipCall& skip, const zrtest::SweepExpect& expect);

}  // namespace kftest

#endif  // ZR_TESTS_KEYFRAME_EFFECTS_KEYFRAME_TEST_SUPPORT_H
