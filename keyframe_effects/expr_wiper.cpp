// Expression wiper: removes every expression of every selected element. The effect keeps no
// instance record.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "saa.h"
#include "curve_library/status_bar.h"
#include "curve_library/array_alloc.h"

namespace {

constexpr HostStatus kAllocationFailed = 95;
constexpr HostStatus kRefusalShown = 124;

struct WipeOutcome {
    HostStatus status;     // the first failure, 0 when every wipe succeeded
    bool anyExpressions;   // some element had expressions, or might have (its count failed)
};

void noteFailure(WipeOutcome* outcome, HostStatus st)
{
    if (st != 0 && outcome->status == 0) outcome->status = st;
}

// Destroys the element's expressions, stopping at the first failure on this element.
HostStatus wipeElement(SceneHandle* scene, const ElementHandle* element, int32_t k)
{
    ElementHandle* expressions = static_cast<ElementHandle*>(calloc(static_cast<size_t>(k), sizeof(ElementHandle)));
    if (!expressions) return kAllocationFailed;
    HostStatus st = SAA_elementGetExpressions(scene, element, 0, 0, k, expressions);
    for (int32_t i = 0; st == 0 && i < k; ++i) st = SAA_elementDestroy(scene, &expressions[i]);
    free(expressions);
    return st;
}

// A failure on one element does not keep the others from being wiped, and is what the effect
// reports: a later element's success must not hide expressions left behind.
WipeOutcome wipeExpressions(SceneHandle* scene, const ElementHandle* selection, int32_t count)
{
    WipeOutcome outcome = {0, false};
    for (int32_t i = 0; i < count; ++i) {
        int32_t k = 0;
        HostStatus st = SAA_elementGetNbExpressions(scene, &selection[i], 0, 0, &k);
        if (st != 0) {
            // Not knowing the count is a failure, not "no expressions".
            noteFailure(&outcome, st);
            outcome.anyExpressions = true;
            continue;
        }
        if (k < 1) continue;
        outcome.anyExpressions = true;
        noteFailure(&outcome, wipeElement(scene, &selection[i], k));
    }
    return outcome;
}

}  // namespace

extern "C" ZR_EXPORT HostStatus initZR_ExprWiper(CustomContext context)
{
    (void)context;
    HostStatus st = SAA_errorSetFilter(5);
    if (st != 0) return st;
    st = showBanner("ZR_ExprWiper", "Motion", "1.00");
    if (st != 0) return st;
    st = SAA_sceneInitInternal("SDKv1.82.1");
    if (st != 0) return st;
    SceneHandle scene;
    st = SAA_sceneGetCurrent(&scene);
    if (st != 0) return st;

    int32_t n = 0;
    st = SAA_selectlistGetNbElements(&scene, &n);
    if (st != 0) return st;
    if (n < 1) {
        st = SAA_statusBarSet("No object selected", kStatusError);
        return st != 0 ? st : kRefusalShown;
    }
    ElementHandle* selection = static_cast<ElementHandle*>(allocArray(n, sizeof(ElementHandle)));
    if (!selection) return kAllocationFailed;
    st = SAA_selectlistGetElements(&scene, n, selection);
    if (st != 0) {
        free(selection);
        return st;
    }
    WipeOutcome outcome = wipeExpressions(&scene, selection, n);
    free(selection);
    if (!outcome.anyExpressions) {
        st = SAA_statusBarSet("No valid expression", kStatusError);
        return st != 0 ? st : kRefusalShown;
    }
    return outcome.status;
}

extern "C" ZR_EXPORT HostStatus cleanupZR_ExprWiper(CustomContext context)
{
    (void)context;
    // Nothing to release; the filter's status is of no consequence here.
    (void)SAA_errorSetFilter(5);
    return 0;
}
