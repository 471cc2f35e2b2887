// Kept apart from the fixture so that a test program that never reads an effect file links
// without the scene-file half of the host.
#include "host_fixture.h"

namespace zrtest {

zrsim::EffectDefinition loadTestEffect(const std::string& path)
{
    zrsim::EffectDefinition d;
    std::string error;
    EXPECT_TRUE(zrsim::loadEffectDefinition(path, &d, &error)) << path << ": " << error;
    d.library = testVariant(d.library);
    return d;
}

}  // namespace zrtest
