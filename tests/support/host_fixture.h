// The fixture every test of a plug-in or of the simulated host starts from: a fresh host before
// each test, and after it no violation (a call the host does not simulate, a call from another
// thread) and no plug-in block still allocated once every instance is cleaned up.
#ifndef ZR_TESTS_SUPPORT_HOST_FIXTURE_H
#define ZR_TESTS_SUPPORT_HOST_FIXTURE_H

#include "sim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zrtest {

// "<library>_t": the plug-in built with the allocation hooks, which the tests load.
std::string testVariant(const std::string& library);
zrsim::Library* loadTestVariant(const std::string& library);

// An effect definition in code, for the test variant of the library.
zrsim::EffectDefinition makeEffect(const std::string& library, const std::string& effect,
                                   std::vector<zrsim::CustomValueDefinition> values = {});

// An effect definition from its JSON file, switched to the test variant; fails the test when the
// file does not read.
zrsim::EffectDefinition loadTestEffect(const std::string& path);

// Status-bar messages as shown since the last reset.
const zrsim::StatusMessage* findStatus(const std::string& text);           // null when not shown
bool statusShown(const std::string& text, int32_t level = 0);              // level 0: any
std::vector<std::string> statusTexts();
std::string statusDump();                                                  // one line each, for messages

// Runs cleanup on every instance still live (faults cleared first), as closing the scene would.
void cleanupAll();

// The violations joined one a line, for failure messages.
std::string violationsText();

}  // namespace zrtest

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    zrsim::Scene& scene() { return zrsim::currentScene(); }
};

#endif  // ZR_TESTS_SUPPORT_HOST_FIXTURE_H
