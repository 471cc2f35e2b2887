/*
 * Drives a run closure once unfailed to learn how many host calls and allocations it makes, then
 * repeats it with one numbered failure at a time. Each repeat resets the host, runs setup, arms
 * the failure, runs the body, hands the outcome to the expect callback and finally checks for
 * leaks and violations. The counts from the baseline bound the loops, so run must behave the same
 * way each time it starts from the same setup.
 */
#include "sweep.h"

#include "host_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace zrtest {

namespace {

// Cleans up what the run left live and checks that nothing leaked and nothing was violated.
void checkAfterRun(const std::string& what)
{
    cleanupAll();
    EXPECT_EQ(zrsim::liveBlocks(), 0) << what << ": plug-in blocks still allocated after cleanup";
    EXPECT_TRUE(zrsim::violations().empty()) << what << ":\n" << violationsText();
}

// The injected call of the run that started after host call number `before`.
void describeInjected(uint64_t before, SweepRun* r)
{
    std::map<std::string, size_t> seen;
    for (const zrsim::CallRecord& c : zrsim::callLog()) {
        // Setup's calls are in the log too; skipping them makes occurrence count within run only.
        // If no record is injected, r->call stays empty, which sweepHostCalls reports as a
        // failure.
        if (c.seq <= before) continue;
        size_t n = ++seen[c.name];
        if (!c.injected) continue;
        r->call = c.name;
        r->detail = c.detail;
        r->occurrence = n;
        return;
    }
}

std::string label(const char* sweep, const SweepRun& r)
{
    // A host-call label reads like: host-call sweep k=3 (name #2 "detail"). An allocation run has
    // no call name, so its label ends after k.
    std::string s = std::string(sweep) + " k=" + std::to_string(r.k);
    if (!r.call.empty()) s += " (" + r.call + " #" + std::to_string(r.occurrence) + (r.detail.empty() ? "" : " \"" + r.detail + "\"") + ")";
    return s;
}

}  // namespace

SweepRule ignoredCall(const std::string& call, const std::string& detail)
{
    SweepRule r;
    r.call = call;
    r.detail = detail;
    r.ignored = true;
    return r;
}

SweepRule failsWith(const std::string& call, HostStatus expected, const std::string& detail)
{
    SweepRule r;
    r.call = call;
    r.detail = detail;
    r.expected = expected;
    return r;
}

SweepExpect expectInjected(std::vector<SweepRule> rules, HostStatus injected)
{
    return [rules, injected](const SweepRun& run) {
        // The first matching rule decides, so a rule with a detail must stand before a general one
        // for the same call.
        for (const SweepRule& rule : rules) {
            if (rule.call != run.call) continue;
            if (!rule.detail.empty() && run.detail.find(rule.detail) == std::string::npos) continue;
            if (!rule.ignored) {
                EXPECT_EQ(run.status, rule.expected) << "declared status after a failed " << run.call;
            }
            return;
        }
        EXPECT_EQ(run.status, injected) << "the failed " << run.call << "'s status must come back unchanged";
    };
}

SweepExpect expectStatus(HostStatus expected)
{
    return [expected](const SweepRun& run) { EXPECT_EQ(run.status, expected); };
}

SweepCounts sweepBaseline(const SweepSetup& setup, const SweepBody& run)
{
    zrsim::reset();
    setup();
    // Read after setup, so the differences below cover run alone.
    uint64_t calls = zrsim::hostCallCount();
    uint64_t allocations = zrsim::allocationCount();
    SweepCounts counts;
    counts.status = run();
    // The counts are taken before checkAfterRun, whose cleanup could add calls of its own.
    counts.calls = zrsim::hostCallCount() - calls;
    counts.allocations = zrsim::allocationCount() - allocations;
    counts.callNames = zrsim::callNamesSince(calls);
    checkAfterRun("unfailed run");
    return counts;
}

SweepCounts sweepHostCalls(const SweepSetup& setup, const SweepBody& run, const SweepExpect& expect,
                           HostStatus injected, const SweepSkip& skip)
{
    SweepCounts counts = sweepBaseline(setup, run);
    std::map<std::string, size_t> seen;
    for (uint64_t k = 1; k <= counts.calls; ++k) {
        if (k <= counts.callNames.size()) {
            const std::string& name = counts.callNames[k - 1];
            // Counted before the skip test, so skipped calls still advance the occurrence number.
            size_t occurrence = ++seen[name];
            if (skip && skip(name, occurrence)) continue;
        }
        zrsim::reset();
        setup();
        uint64_t before = zrsim::hostCallCount();
        // Armed after setup, so k = 1 is the first call of run.
        zrsim::failCall("", k, injected);
        SweepRun r;
        r.k = k;
        r.status = run();
        // Must precede expect, whose rules match on the call name and detail filled in here.
        describeInjected(before, &r);
        std::string what = label("host-call sweep", r);
        SCOPED_TRACE(what);
        if (r.call.empty()) {
            ADD_FAILURE() << "the run made fewer host calls than the unfailed one (" << counts.calls << ")";
        } else {
            expect(r);
        }
        checkAfterRun(what);
    }
    // Leaves no armed failure or log entries from the last run to the code after the sweep.
    zrsim::reset();
    return counts;
}

SweepCounts sweepAllocations(const SweepSetup& setup, const SweepBody& run, const SweepExpect& expect)
{
    SweepCounts counts = sweepBaseline(setup, run);
    // With no allocations in the baseline the loop is empty and expect is never called.
    for (uint64_t k = 1; k <= counts.allocations; ++k) {
        zrsim::reset();
        setup();
        zrsim::failAllocation(k);
        SweepRun r;
        r.k = k;
        r.status = run();
        std::string what = label("allocation sweep", r);
        SCOPED_TRACE(what);
        expect(r);
        checkAfterRun(what);
    }
    zrsim::reset();
    return counts;
}

}  // namespace zrtest
