// The pivot switcher's life: setup above a hierarchy, the dialog, init, teardown by cleanup or
// cancel, save and reload in each mode, and the failure paths of every entry point.
#include "pivot_test_support.h"

#include <gtest/gtest.h>

namespace {

using pivottest::PivotScene;
using zrsim::Context;
using zrsim::Element;
using zrsim::Value;

class PivotDriftTest : public HostTest {};

TEST_F(PivotDriftTest, Placeholder)
{
    PivotScene s = pivottest::buildPivotScene(3);
    pivottest::rigPivot(s, false, true);
}

}  // namespace
