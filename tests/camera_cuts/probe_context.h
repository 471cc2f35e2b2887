// A live context for the camera cuts' operations called in process, shared by their tests, fuzz
// target and benchmark: the host tests' probe effect leaves its setup dialog open, so the context
// has an icon and stays live, which is all the instance allocator asks of one.
#ifndef ZR_TESTS_CAMERA_CUTS_PROBE_CONTEXT_H
#define ZR_TESTS_CAMERA_CUTS_PROBE_CONTEXT_H

#include "sim.h"

#include <cstdint>

namespace cutstest {

inline CustomContext openProbeContext(HostStatus* status)
{
    zrsim::EffectDefinition definition;
    definition.library = "zr_probe_t";
    definition.effect = "Probe";
    definition.presentedName = "Probe";
    definition.values = {zrsim::customValue("COUNT", zrsim::Value::ofInt(0), 3)};
    zrsim::Context& context = zrsim::apply(definition, {}, status);
    return reinterpret_cast<CustomContext>(static_cast<uintptr_t>(context.id));
}

}  // namespace cutstest

#endif  // ZR_TESTS_CAMERA_CUTS_PROBE_CONTEXT_H
