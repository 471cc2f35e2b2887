// What every SAA_ call of the simulated host does around its own work: the thread check, the
// call log, injected failures, and turning handles back into the elements they name.
#ifndef ZR_HOST_SIM_SIM_CALL_H
#define ZR_HOST_SIM_SIM_CALL_H

#include "sim.h"

#include <string>

namespace zrsim {

enum : HostStatus {
    kRefused = 1,
    kBadHandle = 2,
    kWrongKind = 3,
    kBadCount = 4,
    kNotFound = 5,
    kWrongThread = 9998,
    kNotSimulated = 9999
};

// Starts a call: false when it must not run (wrong thread, injected failure), with the status
// to return in *status. Every started call is ended with callEnd.
bool callBegin(const char* name, const std::string& detail, HostStatus* status);
void callEnd(HostStatus status);

// Count calls end with this on success: it replaces *n by a count a test forced (see forceCount).
void applyForcedCount(const char* name, int32_t* n);

// Runs one host call: body is a callable returning HostStatus.
template <class Body>
HostStatus hostCall(const char* name, Body&& body, const std::string& detail = std::string())
{
    HostStatus status = 0;
    if (!callBegin(name, detail, &status)) return status;
    status = body();
    callEnd(status);
    return status;
}

// Handle resolution: kBadHandle for empty, forged, stale or other-scene handles.
HostStatus resolveScene(const SceneHandle* handle, Scene** scene);
HostStatus resolveElement(Scene& scene, const ElementHandle* handle, Element** element);
// As resolveElement, then kWrongKind unless the element has that chapter.
HostStatus resolveKind(Scene& scene, const ElementHandle* handle, int32_t chapter, Element** element);
HostStatus resolveContext(CustomContext handle, Context** context);

KeyHandle keyHandleOf(const Scene& scene, int32_t kind, int32_t owner, int32_t item, int32_t position);
bool keyHandleCheck(const KeyHandle& handle);

// The context whose entry point or callback is running (null outside plug-in code).
Context* runningContext();

// Time at which getters evaluate: the update-list time while one is open, else the current frame.
double evaluationTime(const Scene& scene);
double frameToSeconds(const Scene& scene, int32_t frame);

// Copies a string into a caller buffer of the given size: kBadCount when size < 1.
HostStatus copyString(const std::string& text, int32_t size, char* buffer);

// Writes an empty handle (third word -1).
void setEmpty(ElementHandle* handle);

// Element removal with everything that hangs on it (curves, user data, relations, selection).
void destroyElement(Scene& scene, Element& element);

// Curve removal with its activation curve and keys. It detaches the curve from what it hangs on
// (its owner's channel map, the curve or relation it switches), so a caller walking an owner's
// channel map walks a copy.
void destroyCurve(Scene& scene, Element& curve);

// A new, unattached activation curve: empty, or holding the scene's initial activation key when
// that option is set. The caller links it to its curve or relation.
Element& newActivationCurve(Scene& scene);

// Called when an outermost plug-in call returns to the driver: runs pending curve callbacks.
// Gives the first non-zero status a callback returned.
HostStatus flushCurveCallbacks();

}  // namespace zrsim

#endif  // ZR_HOST_SIM_SIM_CALL_H
