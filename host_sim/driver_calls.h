// What the context, dialog and driver sources of the simulated host share. Not for plug-ins.
#ifndef ZR_HOST_SIM_DRIVER_CALLS_H
#define ZR_HOST_SIM_DRIVER_CALLS_H

#include "sim_call.h"

#include <string>

namespace zrsim {

// The handle a plug-in sees for a context, and for its custom-value list: both are the id.
CustomContext contextHandle(const Context& context);

// The innermost open dialog of the context, null when none is open.
Dialog* innermostDialog(Context& context);

// The custom value that an item of the given dialog shares its storage with, null when the item is
// a plain slot. See README: custom contexts and custom values.
Value* boundValue(Context& context, const Dialog* dialog, int32_t item);

// Writes an item of the dialog, or with none open a bound item's custom value; no callback fires.
HostStatus writeItem(Context& context, Dialog* dialog, int32_t item, const Value& value);

// Runs a dialog callback as the host does: the context counts as running meanwhile.
HostStatus runDialogCallback(Context& context, int32_t item);

// Opens the named popup over the context's dialogs, runs its setup export and the queued actions,
// closes it. kRefused for a popup the effect definition does not name.
HostStatus runPopup(Context& context, const std::string& name);

// The value of a custom value as a plug-in reads it: a numeric value driven by its operator curve
// reads the curve at the evaluation time.
Value readCustomValue(Context& context, const std::string& keyword, const Value& stored);

// The operator-curve channel of a custom value of the context, 0 when the keyword names none.
int32_t customValueChannel(const Context& context, const std::string& keyword);

// Runs the update of the instance whose code is running, once, as an evaluation of its scene does,
// also from within its own update: not from within an update that an evaluation started (one
// level deep, so it always ends), not for another scene's instance, not for an effect without
// update. Its status stays with the host.
void updateRunningInstance(const Scene& scene);

// Scene save and reload. A new context record in the scene, with no icon and nothing run: a
// reload fills in what was saved (arguments, results, values, icon, auto-update flag).
Context& newContext(Scene& scene, const EffectDefinition& definition);
// Loads the context's library and runs init in state 1; an operator is then live again. A
// failing init is followed by cleanup, as at apply.
HostStatus initLoaded(Context& context);
// Runs save (state 7) on every live operator of the scene that exports it, in creation order.
HostStatus saveOperators(const Scene& scene);

}  // namespace zrsim

#endif  // ZR_HOST_SIM_DRIVER_CALLS_H
