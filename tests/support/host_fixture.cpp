/*
 * Surrounds each test with a fresh simulated host and gives tests short ways to load plug-ins,
 * build effect definitions and read the status log. The helpers share the host state behind
 * zrsim's free functions, so they need no host argument. SetUp resets that state, and TearDown
 * cleans up the instances before it checks for violations and leaked blocks.
 */
#include "host_fixture.h"

namespace zrtest {

namespace {

bool endsWith(const std::string& text, const std::string& tail)
{
    // The size test comes first because a longer tail would wrap the unsigned subtraction and make
    // compare throw.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::string testVariant(const std::string& library)
{
    // Applying this twice is harmless: "foo" becomes "foo_t", and "foo_t" stays as it is.
    return endsWith(library, "_t") ? library : library + "_t";
}

zrsim::Library* loadTestVariant(const std::string& library)
{
    zrsim::Library* lib = zrsim::loadLibrary(testVariant(library));
    // A failed load marks the test failed but does not stop it, so the caller still receives null.
    EXPECT_NE(lib, nullptr) << "cannot load " << testVariant(library);
    return lib;
}

zrsim::EffectDefinition makeEffect(const std::string& library, const std::string& effect,
                                   std::vector<zrsim::CustomValueDefinition> values)
{
    zrsim::EffectDefinition d;
    d.library = testVariant(library);
    d.effect = effect;
    d.presentedName = effect;
    d.values = std::move(values);
    return d;
}

const zrsim::StatusMessage* findStatus(const std::string& text)
{
    for (const zrsim::StatusMessage& m : zrsim::statusLog())
        if (m.text == text) return &m;
    return nullptr;
}

bool statusShown(const std::string& text, int32_t level)
{
    // A text logged at another level does not end the search, since a later entry may match both.
    for (const zrsim::StatusMessage& m : zrsim::statusLog())
        if (m.text == text && (level == 0 || m.level == level)) return true;
    return false;
}

std::vector<std::string> statusTexts()
{
    std::vector<std::string> out;
    for (const zrsim::StatusMessage& m : zrsim::statusLog()) out.push_back(m.text);
    return out;
}

std::string statusDump()
{
    std::string out;
    for (const zrsim::StatusMessage& m : zrsim::statusLog())
        out += "[" + std::to_string(m.level) + "] " + m.text + "\n";
    return out;
}

void cleanupAll()
{
    // An armed failure left by the test could otherwise hit the cleanup calls below.
    zrsim::clearFaults();
    for (zrsim::Context* c : zrsim::liveContexts()) zrsim::removeInstance(*c);
}

std::string violationsText()
{
    std::string out;
    for (const std::string& v : zrsim::violations()) out += v + "\n";
    return out;
}

}  // namespace zrtest

void HostTest::SetUp()
{
    zrsim::reset();   // a fresh host does not echo the status bar
}

void HostTest::TearDown()
{
    // Blocks held by live instances would count as leaks if this ran after the checks.
    zrtest::cleanupAll();
    EXPECT_TRUE(zrsim::violations().empty()) << zrtest::violationsText();
    EXPECT_EQ(zrsim::liveBlocks(), 0) << "plug-in blocks still allocated after every instance was cleaned up";
}
