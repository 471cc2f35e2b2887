// What the shape mixer's effect tests share: the effect definition, scenes of meshes that can
// serve as shapes of one another, and readings of the mixer dialog and the weight curves.
#ifndef ZR_TESTS_SHAPE_MIXER_MIXER_HOST_SUPPORT_H
#define ZR_TESTS_SHAPE_MIXER_MIXER_HOST_SUPPORT_H

#include "host_fixture.h"
#include "sim.h"
#include "sweep.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mixtest {

constexpr const char* kListEditor = "ZR_BlendDeck Shape List Editor";

zrsim::EffectDefinition effect();

// A polygon mesh of four vertices in two triangles, offset by `lift` in y, of the wire colour.
zrsim::Element& addMesh(zrsim::Scene& scene, const std::string& name, double lift = 0.0, int32_t colour = 0);
void select(zrsim::Scene& scene, const std::vector<const zrsim::Element*>& elements);
// Gives the model n shapes through the host as a user would have, before the effect.
void giveShapes(zrsim::Scene& scene, zrsim::Element& model, int32_t n);

// Applies the mixer to the selection: setup runs and its dialog stays open.
zrsim::Context* applyMixer(HostStatus* status);

// Items of the mixer dialog by row.
int32_t weightItem(int32_t row, int32_t which = 0);   // which: 0, 1, 2
int32_t nameItem(int32_t row);
int32_t setKeyItem(int32_t row);
int32_t intensityItem(int32_t slot, int32_t which = 0);
int32_t setKeysItem(int32_t slot);
int32_t expressionNameItem(int32_t slot);
int32_t createItem(int32_t slot);
int32_t deleteItem(int32_t slot);
int32_t radioItem(int32_t row);

// The innermost dialog's item flags and values as the user would see them.
bool itemEnabled(zrsim::Context& context, int32_t item);
bool itemVisible(zrsim::Context& context, int32_t item);
float itemFloat(zrsim::Context& context, int32_t item);
std::string itemText(zrsim::Context& context, int32_t item);
std::vector<std::string> listEntries(zrsim::Context& context, int32_t item);

// The model's shape weight curves and their keys.
zrsim::Element& weightCurve(zrsim::Scene& scene, zrsim::Element& model, int32_t shape);
std::vector<zrsim::Key> weightKeys(zrsim::Scene& scene, zrsim::Element& model, int32_t shape);
float weightAt(zrsim::Scene& scene, zrsim::Element& model, int32_t shape, double time);

}  // namespace mixtest

#endif  // ZR_TESTS_SHAPE_MIXER_MIXER_HOST_SUPPORT_H
