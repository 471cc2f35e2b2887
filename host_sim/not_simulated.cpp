// Stubs for the SAA_ calls that the simulated host does not implement yet: each returns
// notSimulated (status 9999, which fails the test with the call's name). Every call the plug-ins
// make is simulated today, so none is left; a call added to saa.h gets its stub here, sorted by
// family in the order of saa.h, until it is implemented.
#include "sim_call.h"
