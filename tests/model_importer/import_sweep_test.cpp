// Both failure sweeps over the import's entry points as the host runs them: setup, the two dialog
// items, init in each of its branches, and cleanup. A failed host call's status comes back
// unchanged (only the last of setup's bindings counts); a failed allocation gives 95; nothing leaks.
#include "import_test_support.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using imptest::dxfEffect;
using zrsim::Value;
using Values = std::map<std::string, Value>;

class ImportSweepTest : public ImportTest {
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        writeDirectoryFile("DATABASE work PATH " + work_ + "\nDATABASE lib PATH " + work_ + "\n");
        imptest::writeFile(work_ + "/SCENES/part.dsc", imptest::sceneWithModel("converted"));
        imptest::writeFile(work_ + "/MODELS/part-default.1-0.hrc", imptest::modelHierarchy("partRoot", "partChild"));
    }

    // A fresh host with the database registered and the effect applied, its dialog open.
    zrtest::SweepSetup applied(const Values& values)
    {
        return [this, values] {
            zrsim::registerDatabase("work", work_, true);
            zrsim::registerDatabase("lib", work_, false);
            HostStatus st = 0;
            context_ = &apply(dxfEffect(), values, &st);
            ASSERT_EQ(st, 0);
        };
    }

    zrsim::Context* context_ = nullptr;
};

// The first binding's failure is not looked at; cleanup's own record fetch is not swept where the
// host runs cleanup inside the run, since a record it cannot fetch is lost by design.
zrtest::SweepExpect setupExpect()
{
    return [](const zrtest::SweepRun& run) {
        if (run.call == "SAA_dialogitemAddCallback" && run.occurrence == 1) {
            EXPECT_EQ(run.status, 0);
            return;
        }
        EXPECT_EQ(run.status, zrtest::kInjectedStatus) << run.call;
    };
}

bool cleanupFetch(const std::string& call, size_t occurrence)
{
    return call == "SAA_customContextGetInstanceData" && occurrence == 2;
}

TEST_F(ImportSweepTest, Setup)
{
    auto setup = [this] { zrsim::registerDatabase("work", work_, true); };
    auto run = [] {
        HostStatus st = 0;
        zrsim::apply(dxfEffect(), {}, &st);
        return st;
    };
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(setup, run, setupExpect());
    EXPECT_GT(counts.calls, 10u);
    EXPECT_GT(zrtest::sweepAllocations(setup, run).allocations, 0u);

    // Without the system file setup goes on after its warning, whose own status is then returned.
    std::filesystem::remove(at("3D/rsrc/DatabaseSys.rsrc"));
    counts = zrtest::sweepHostCalls(setup, run, setupExpect());
    bool warned = false;
    for (const std::string& call : counts.callNames) warned = warned || call == "SAA_statusBarSet";
    EXPECT_TRUE(warned);
    zrtest::sweepAllocations(setup, run);
}

TEST_F(ImportSweepTest, DialogItems)
{
    auto choose = [this] { return zrsim::selectEntries(*context_, 19, {1}); };
    auto type = [this] { return zrsim::setItem(*context_, 21, Value::ofString("lib")); };
    auto typeUnknown = [this] { return zrsim::setItem(*context_, 21, Value::ofString("nowhere")); };
    for (const zrtest::SweepBody& run : {zrtest::SweepBody(choose), zrtest::SweepBody(type), zrtest::SweepBody(typeUnknown)}) {
        zrtest::SweepCounts counts = zrtest::sweepHostCalls(applied({}), run);
        EXPECT_GT(counts.calls, 0u);
        zrtest::sweepAllocations(applied({}), run);
    }
}

TEST_F(ImportSweepTest, InitInEachBranch)
{
    const Values input = {{"DXF_FILE", Value::ofString("part.dxf")}};
    Values convertOnly = input;
    convertOnly["A_op"] = Value::ofState(1);
    Values modelsOnly = input;
    modelsOnly["M_op"] = Value::ofState(1);
    Values withOptions = input;
    withOptions["c_op"] = Value::ofString("layers");
    withOptions["RADIO_D_op"] = Value::ofState(1);
    withOptions["D_op"] = Value::ofString("d");
    withOptions["p_op"] = Value::ofFloat(0.5f);
    for (const Values& values : {input, convertOnly, modelsOnly, withOptions}) {
        auto run = [this] { return zrsim::closeDialog(*context_, true); };
        zrtest::SweepCounts counts = zrtest::sweepHostCalls(applied(values), run, zrtest::expectInjected(),
                                                            zrtest::kInjectedStatus, cleanupFetch);
        EXPECT_EQ(counts.status, 0);
        zrtest::sweepAllocations(applied(values), run);
    }
}

TEST_F(ImportSweepTest, ModelsOnlyInitWithoutADatabaseName)
{
    writeDirectoryFile("");
    Values values = {{"DXF_FILE", Value::ofString("part.dxf")}, {"M_op", Value::ofState(1)}};
    auto run = [this] { return zrsim::closeDialog(*context_, true); };
    zrtest::SweepCounts counts = zrtest::sweepHostCalls(applied(values), run, zrtest::expectInjected(),
                                                        zrtest::kInjectedStatus, cleanupFetch);
    EXPECT_EQ(counts.status, 0);
    bool pathAsked = false;
    for (const std::string& call : counts.callNames) pathAsked = pathAsked || call == "SAA_databaseGetPath";
    EXPECT_TRUE(pathAsked);
    zrtest::sweepAllocations(applied(values), run);
}

TEST_F(ImportSweepTest, Cleanup)
{
    auto run = [this] { return zrsim::closeDialog(*context_, false); };
    zrtest::sweepHostCalls(applied({}), run, zrtest::expectInjected(), zrtest::kInjectedStatus, [](const std::string& call, size_t) {
        return call == "SAA_customContextGetInstanceData";
    });
    zrtest::sweepAllocations(applied({}), run);
}

}  // namespace
