// Failure sweeps: run an entry sequence once to count its host calls and plug-in allocations, then
// once more for each of them, on a fresh host each time, failing exactly that one, and check what
// the sequence returns, that it leaks nothing and that the host saw no violation.
//
//   Context* ctx = nullptr;
//   zrtest::sweepHostCalls(
//       [&] { buildScene(); ctx = &zrsim::apply(def, {}, nullptr); },     // fresh host each time
//       [&] { return zrsim::closeDialog(*ctx, true); },                   // what is swept
//       zrtest::expectInjected({zrtest::ignoredCall("SAA_statusBarSet"),
//                               zrtest::failsWith("SAA_cusvalGetStringLength", 1)}));
//   zrtest::sweepAllocations(setup, run);                                 // expects 95
//
// Only calls and allocations made by run are swept; setup's are not. Anything setup makes that run
// needs is captured by reference, since every run starts from zrsim::reset().
#ifndef ZR_TESTS_SUPPORT_SWEEP_H
#define ZR_TESTS_SUPPORT_SWEEP_H

#include "sim.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zrtest {

// A status the host never returns itself, so that a run returning it has passed the injected
// failure on unchanged.
constexpr HostStatus kInjectedStatus = 41;

// One failing run.
struct SweepRun {
    uint64_t k = 0;            // the failed call or allocation, 1-based, counted from the start of run
    std::string call;          // the failed host call; empty in an allocation sweep
    std::string detail;        // its logged detail (keyword, tag, text)
    size_t occurrence = 0;     // the how-manieth call of that name it was within the run
    HostStatus status = 0;     // what run returned
};

// A declared exception to "the injected status comes back unchanged": the failed call's status is
// ignored (any outcome is accepted, still with no leak), or the run returns another status.
struct SweepRule {
    std::string call;
    std::string detail;        // empty: any; otherwise the logged detail must contain it
    bool ignored = false;
    HostStatus expected = 0;
};
SweepRule ignoredCall(const std::string& call, const std::string& detail = std::string());
SweepRule failsWith(const std::string& call, HostStatus expected, const std::string& detail = std::string());

using SweepSetup = std::function<void()>;
using SweepBody = std::function<HostStatus()>;
using SweepExpect = std::function<void(const SweepRun&)>;
// Calls left out of a host-call sweep, by name and occurrence within the run: those whose
// failure loses a record by design (a failed record fetch in a cleanup the host runs at once).
using SweepSkip = std::function<bool(const std::string& call, size_t occurrence)>;

// The host-call sweep's check: the run returns the injected status, unless a rule names the call.
SweepExpect expectInjected(std::vector<SweepRule> rules = {}, HostStatus injected = kInjectedStatus);
// Every failing run returns this status (95, 70, 124 for allocation sweeps).
SweepExpect expectStatus(HostStatus expected);

struct SweepCounts {
    uint64_t calls = 0;
    uint64_t allocations = 0;
    HostStatus status = 0;     // what the unfailed run returned
    std::vector<std::string> callNames;  // the unfailed run's host calls, in order
};

// One unfailed run, counted; also checked for leaks and violations.
SweepCounts sweepBaseline(const SweepSetup& setup, const SweepBody& run);

// Fails each host call of run in turn with `injected`. Returns the unfailed run's counts.
SweepCounts sweepHostCalls(const SweepSetup& setup, const SweepBody& run,
                           const SweepExpect& expect = expectInjected(), HostStatus injected = kInjectedStatus,
                           const SweepSkip& skip = SweepSkip());

// Fails each plug-in allocation of run in turn (test variants only).
SweepCounts sweepAllocations(const SweepSetup& setup, const SweepBody& run,
                             const SweepExpect& expect = expectStatus(95));

}  // namespace zrtest

#endif  // ZR_TESTS_SUPPORT_SWEEP_H
