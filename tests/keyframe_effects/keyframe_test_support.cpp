/*
 * Builds scenes for the keyframe effect tests, runs effects on them and reads the results back.
 * The builders write straight into the simulated scene, without host calls that a test might count
 * or fail. Lookups walk the live elements of a chapter and return pointers that the scene owns. A
 * run applies an effect and hands back its status.
 */
#include "keyframe_test_support.h"

#include <gtest/gtest.h>

namespace kftest {

zrsim::EffectDefinition effect(const std::string& name)
{
    return zrtest::loadTestEffect(std::string(ZR_EFFECTS_DIR) + "/" + name + ".json");
}

void select(zrsim::Scene& scene, const zrsim::Element& element)
{
    // Appends without looking for duplicates; the order of the calls is the selection order.
    scene.selection.push_back({element.chapter, element.id});
}

void relate(zrsim::Scene& scene, const zrsim::Element& a, const zrsim::Element& b, int32_t type)
{
    zrsim::Relation r;
    r.id = scene.nextRelationId++;
    r.aChapter = a.chapter;
    r.aId = a.id;
    r.bChapter = b.chapter;
    r.bId = b.id;
    r.type = type;
    scene.relations.push_back(r);
}

zrsim::Element& addExpression(zrsim::Scene& scene, const zrsim::Element& driven, const std::string& parameter,
                              const std::string& text)
{
    // Copied first, so nothing is read through driven after the scene has grown.
    const int32_t chapter = driven.chapter;
    const int32_t id = driven.id;
    zrsim::Element& x = zrsim::newElement(scene, zrsim::kChapterExpression, "");
    x.drivenChapter = chapter;
    x.drivenId = id;
    x.parameter = parameter;
    x.text = text;
    return x;
}

std::vector<zrsim::Element*> liveElements(zrsim::Scene& scene, int32_t chapter)
{
    std::vector<zrsim::Element*> out;
    // The chapter is used as an index unchecked, so it must be a valid one. Empty slots and
    // destroyed elements are skipped.
    for (auto& slot : scene.elements[static_cast<size_t>(chapter)])
        if (slot && slot->alive) out.push_back(slot.get());
    return out;
}

std::vector<zrsim::Element*> expressionsOf(zrsim::Scene& scene, const zrsim::Element& driven)
{
    std::vector<zrsim::Element*> out;
    for (zrsim::Element* x : liveElements(scene, zrsim::kChapterExpression))
        if (x->drivenChapter == driven.chapter && x->drivenId == driven.id) out.push_back(x);
    return out;
}

zrsim::Element* findNamed(zrsim::Scene& scene, int32_t chapter, const std::string& name)
{
    for (zrsim::Element* e : liveElements(scene, chapter))
        if (e->name == name) return e;
    return nullptr;
}

HostStatus runEffect(const zrsim::EffectDefinition& definition, const std::map<std::string, zrsim::Value>& values)
{
    zrsim::ApplyOptions options;
    options.values = values;
    HostStatus st = 0;
    zrsim::apply(definition, options, &st);
    return st;
}

std::vector<zrsim::Key> keysOf(zrsim::Scene& scene, const zrsim::Element& element, int32_t channel)
{
    zrsim::Element* curve = zrsim::findCurve(scene, element, channel);
    // A missing curve and a curve without keys look alike here.
    return curve ? zrsim::keysInOrder(*curve) : std::vector<zrsim::Key>();
}

zrtest::SweepCounts sweepHostCallsExcept(const zrtest::SweepSetup& setup, const zrtest::SweepBody& run,
                                         const SkipCall& skip, const zrtest::SweepExpect& expect)
{
    // The skip function moves behind the expectation and the injected status.
    return zrtest::sweepHostCalls(setup, run, expect, zrtest::kInjectedStatus, skip);
}

}  // namespace kftest
