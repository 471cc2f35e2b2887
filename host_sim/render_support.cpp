// Calls the orthographic render needs besides rendering itself. See README: render.
#include "host_state.h"

using namespace zrsim;

// The redraw is not simulated; the call log is its record.
extern "C" HostStatus SAA_sceneRefresh(CustomContext context)
{
    return hostCall("SAA_sceneRefresh", [&] {
        Context* c = nullptr;
        return resolveContext(context, &c);
    });
}
