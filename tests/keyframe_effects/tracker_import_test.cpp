// The tracker import as the host drives it: the user applies it with a tracker file, closes its
// dialog with OK, and finds one animated null per tracker that has samples.
#include "keyframe_test_support.h"
#include "stderr_capture.h"
#include "tests/curve_library/curve_test_helpers.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using zrsim::Element;
using zrsim::Key;

constexpr int16_t kChannelForm = 1;
constexpr int16_t kColonForm = 0;

std::string dataFile(const std::string& name) { return std::string(ZR_TRACKER_DATA_DIR) + "/" + name; }

HostStatus runImport(int16_t action, const std::string& path)
{
    zrsim::ApplyOptions options;
    options.values["ACTION"] = zrsim::Value::ofState(action);
    options.values["FILENAME"] = zrsim::Value::ofString(path);
    HostStatus st = 0;
    zrsim::Context& context = zrsim::apply(kftest::effect("ZR_FlameTrackerImport"), options, &st);
    if (st != 0) return st;
    return zrsim::closeDialog(context, true);
}

std::vector<std::string> nullNames(zrsim::Scene& scene)
{
    std::vector<std::string> names;
    for (Element* e : kftest::liveElements(scene, kChapterModel)) names.push_back(e->name);
    return names;
}

struct Sample {
    int32_t frame;
    float x;
    float y;
};

// The keys of one null: frames from the key times, values as keyed.
std::vector<Sample> samplesOf(zrsim::Scene& scene, const std::string& name)
{
    std::vector<Sample> out;
    Element* null = kftest::findNamed(scene, kChapterModel, name);
    if (!null) return out;
    std::vector<Key> xs = kftest::keysOf(scene, *null, kFcurveTranslationX);
    std::vector<Key> ys = kftest::keysOf(scene, *null, kFcurveTranslationY);
    EXPECT_EQ(xs.size(), ys.size()) << name;
    for (size_t k = 0; k < xs.size() && k < ys.size(); ++k) {
        EXPECT_FLOAT_EQ(xs[k].time, ys[k].time) << name << " key " << k;
        out.push_back({static_cast<int32_t>(std::lround(xs[k].time * scene.play.rate)), xs[k].value, ys[k].value});
    }
    return out;
}

void expectSamples(zrsim::Scene& scene, const std::string& name, const std::vector<Sample>& expected)
{
    SCOPED_TRACE(name);
    std::vector<Sample> got = samplesOf(scene, name);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k) {
        EXPECT_EQ(got[k].frame, expected[k].frame) << "key " << k;
        EXPECT_FLOAT_EQ(got[k].x, expected[k].x) << "key " << k;
        EXPECT_FLOAT_EQ(got[k].y, expected[k].y) << "key " << k;
    }
}

// Tracker 1 of the channel-form files: reference (320, 240), shifts at frames 1 to 3.
const std::vector<Sample> kTracker1 = {{1, 318.5f, 239.5f}, {2, 317.5f, 239.0f}, {3, 324.0f, 238.0f}};
// Tracker 2: reference (100.25, 50), shifts at frames 5 and 7.
const std::vector<Sample> kTracker2 = {{5, 90.25f, 51.0f}, {7, 80.25f, 52.0f}};

struct ChannelCase {
    const char* file;
    std::vector<std::string> nulls;
};

class TrackerImportTest : public HostTest {};

TEST_F(TrackerImportTest, ChannelFormGivesOneNullPerTrackerWithSamples)
{
    const ChannelCase cases[] = {
        {"channels_two.txt", {"ZR_Null0", "ZR_Null1"}},
        {"channels_crlf.txt", {"ZR_Null0", "ZR_Null1"}},
        // A count short of the blocks drops the trackers past it; a count beyond them adds none.
        {"channels_count_short.txt", {"ZR_Null0"}},
        {"channels_count_long.txt", {"ZR_Null0", "ZR_Null1"}},
        // Names keep the tracker index when a tracker before them has no samples.
        {"channels_missing_shift_x.txt", {"ZR_Null0", "ZR_Null2"}},
        {"channels_no_count.txt", {}},
        // Channel words without a slash or too long to hold one, and blocks before the first
        // reference, read as nothing.
        {"channels_odd_words.txt", {"ZR_Null0"}},
    };
    for (const ChannelCase& c : cases) {
        SCOPED_TRACE(c.file);
        zrsim::reset();
        EXPECT_EQ(runImport(kChannelForm, dataFile(c.file)), 0);
        EXPECT_EQ(nullNames(scene()), c.nulls);
        if (!c.nulls.empty()) expectSamples(scene(), c.nulls[0], kTracker1);
        if (c.nulls.size() > 1 && c.nulls[1] == "ZR_Null1") expectSamples(scene(), "ZR_Null1", kTracker2);
    }
}

TEST_F(TrackerImportTest, NullsHaveXAndYTranslationCurvesOnly)
{
    ASSERT_EQ(runImport(kChannelForm, dataFile("channels_two.txt")), 0);
    Element* null = kftest::findNamed(scene(), kChapterModel, "ZR_Null0");
    ASSERT_NE(null, nullptr);
    EXPECT_EQ(null->modelType, 0);
    EXPECT_NE(zrsim::findCurve(scene(), *null, kFcurveTranslationX), nullptr);
    EXPECT_NE(zrsim::findCurve(scene(), *null, kFcurveTranslationY), nullptr);
    EXPECT_EQ(zrsim::findCurve(scene(), *null, kFcurveTranslationZ), nullptr);
    for (const Key& k : kftest::keysOf(scene(), *null, kFcurveTranslationX)) EXPECT_EQ(k.interpolation, 1);
}

TEST_F(TrackerImportTest, ChannelFormEdgesOfTheFile)
{
    struct EdgeCase {
        const char* file;
        std::vector<Sample> samples;
    };
    const EdgeCase cases[] = {
        // No shift/y block: y keys are the reference less nothing, never stray memory.
        {"channels_no_shift_y.txt", {{1, 318.5f, 240.0f}, {2, 317.5f, 240.0f}}},
        // The last y sample sits on a last line without a line feed.
        {"channels_no_final_lf.txt", kTracker1},
        // A group cut short by the end of the file makes no key.
        {"channels_cut_short.txt", {{1, 318.5f, 240.0f}, {2, 317.5f, 240.0f}}},
        // A reference block stopped by "End" before its second Value, or of Size 0, sets nothing:
        // the reference is then 0.
        {"channels_reference_unset.txt", {{4, -1.5f, -2.5f}}},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.file);
        zrsim::reset();
        EXPECT_EQ(runImport(kChannelForm, dataFile(c.file)), 0);
        expectSamples(scene(), "ZR_Null0", c.samples);
    }
}

TEST_F(TrackerImportTest, HugeNumbersNeverCrashTheReader)
{
    ASSERT_EQ(runImport(kChannelForm, dataFile("channels_huge_numbers.txt")), 0);
    Element* null = kftest::findNamed(scene(), kChapterModel, "ZR_Null0");
    ASSERT_NE(null, nullptr);
    std::vector<Key> xs = kftest::keysOf(scene(), *null, kFcurveTranslationX);
    ASSERT_EQ(xs.size(), 2u);
    // A frame beyond the integers reads as no frame; a sample beyond float as infinite.
    EXPECT_FLOAT_EQ(xs[0].time, 0.0f);
    EXPECT_TRUE(std::isinf(xs[0].value) && xs[0].value < 0) << xs[0].value;
    EXPECT_FLOAT_EQ(xs[1].value, 1e30f);
}

TEST_F(TrackerImportTest, CountsBeyondAnyExportAreRefusedWithoutNulls)
{
    for (const char* file : {"channels_huge_count.txt", "channels_huge_size.txt"}) {
        SCOPED_TRACE(file);
        zrsim::reset();
        EXPECT_EQ(runImport(kChannelForm, dataFile(file)), 95);
        EXPECT_TRUE(nullNames(scene()).empty());
    }
}

TEST_F(TrackerImportTest, ColonFormReadsOneSamplePerLine)
{
    const std::vector<Sample> basic = {{1, -3.5f, -2.25f}, {2, -4.0f, -2.5f}, {12, -3.5f, -2.25f}, {13, 1.5f, -0.75f}};
    struct ColonCase {
        const char* file;
        std::vector<Sample> samples;
    };
    const ColonCase cases[] = {
        {"colon_basic.txt", basic},
        {"colon_crlf.txt", basic},
        {"colon_no_final_lf.txt", basic},
        // Blanks alone between x and y: the first character of y is taken as the separator.
        {"colon_blank_separator.txt", {{4, -1.5f, -0.25f}}},
        // Lines without a sample are passed over; an over-long line keeps its start; a sample
        // beyond float reads as infinite.
        {"colon_broken_lines.txt", {{10, -5.0f, -6.0f}, {11, -INFINITY, -2.0f}, {12, -1.0f, -2.0f}, {14, -3.0f, -4.0f}}},
    };
    for (const ColonCase& c : cases) {
        SCOPED_TRACE(c.file);
        zrsim::reset();
        EXPECT_EQ(runImport(kColonForm, dataFile(c.file)), 0);
        EXPECT_EQ(nullNames(scene()), std::vector<std::string>{"ZR_Null0"});
        expectSamples(scene(), "ZR_Null0", c.samples);
    }
}

TEST_F(TrackerImportTest, ColonFormGrowsPastItsFirstHundredSamples)
{
    zrtest::TempDir dir;
    std::string path = dir.path("colon_250.txt");
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (int i = 1; i <= 250; ++i) std::fprintf(f, "%d: %d, %d\n", i, i, 2 * i);
    std::fclose(f);

    ASSERT_EQ(runImport(kColonForm, path), 0);
    std::vector<Sample> got = samplesOf(scene(), "ZR_Null0");
    ASSERT_EQ(got.size(), 250u);
    for (int i = 1; i <= 250; ++i) {
        EXPECT_EQ(got[i - 1].frame, i);
        EXPECT_FLOAT_EQ(got[i - 1].x, static_cast<float>(-i));
        EXPECT_FLOAT_EQ(got[i - 1].y, static_cast<float>(-2 * i));
    }
}

TEST_F(TrackerImportTest, NumbersReadTheSameUnderACommaLocale)
{
    curvetest::CommaLocale comma;
    if (!comma.active) GTEST_SKIP() << "no locale with a decimal comma on this machine";
    ASSERT_EQ(runImport(kChannelForm, dataFile("channels_two.txt")), 0);
    expectSamples(scene(), "ZR_Null0", kTracker1);
    expectSamples(scene(), "ZR_Null1", kTracker2);
    zrsim::reset();
    ASSERT_EQ(runImport(kColonForm, dataFile("colon_basic.txt")), 0);
    expectSamples(scene(), "ZR_Null0", {{1, -3.5f, -2.25f}, {2, -4.0f, -2.5f}, {12, -3.5f, -2.25f}, {13, 1.5f, -0.75f}});
}

TEST_F(TrackerImportTest, AFileThatCannotBeOpenedIsReportedOnStandardError)
{
    const std::string path = dataFile("no_such_tracker.txt");
    for (int16_t action : {kChannelForm, kColonForm}) {
        zrsim::reset();
        zrtest::StderrCapture capture;
        EXPECT_EQ(runImport(action, path), 95);
        EXPECT_EQ(capture.text(), "Cannot open " + path + " file\n");
        EXPECT_TRUE(nullNames(scene()).empty());
        EXPECT_FALSE(zrtest::statusShown("Cannot open " + path + " file"));
    }
}

TEST_F(TrackerImportTest, AnEmptyFileNameReadsNothing)
{
    zrtest::StderrCapture capture;
    EXPECT_EQ(runImport(kChannelForm, ""), 95);
    EXPECT_EQ(capture.text(), "");
    EXPECT_TRUE(nullNames(scene()).empty());
}

TEST_F(TrackerImportTest, BannerIsShownAtInit)
{
    ASSERT_EQ(runImport(kColonForm, dataFile("colon_basic.txt")), 0);
    EXPECT_TRUE(zrtest::statusShown("Name: ZR_FlameTrackerImport, Module: Motion, Version: 1.00", 1))
        << zrtest::statusDump();
}

// Host failures while reading the custom values end the import; those while making nulls and
// keys are not reported.
TEST_F(TrackerImportTest, HostCallFailureSweep)
{
    for (int16_t action : {kChannelForm, kColonForm}) {
        const std::string path = dataFile(action == kChannelForm ? "channels_two.txt" : "colon_basic.txt");
        SCOPED_TRACE(path);
        zrsim::Context* context = nullptr;
        auto setup = [&] {
            zrsim::ApplyOptions options;
            options.values["ACTION"] = zrsim::Value::ofState(action);
            options.values["FILENAME"] = zrsim::Value::ofString(path);
            context = &zrsim::apply(kftest::effect("ZR_FlameTrackerImport"), options, nullptr);
        };
        auto run = [&] { return zrsim::closeDialog(*context, true); };
        // Cleanup's fetch of the record: a record the host does not hand back cannot be freed.
        auto skip = [](const std::string& call, size_t) { return call == "SAA_customContextGetInstanceData"; };
        auto expect = [](const zrtest::SweepRun& r) {
            if (r.call == "SAA_customContextSetInstanceData") {
                EXPECT_EQ(r.status, zrtest::kInjectedStatus);
            } else if (r.call == "SAA_customContextGetCustomValueList" || r.call == "SAA_cusvalGetStringLength" ||
                       r.call == "SAA_cusvalGetStringValue") {
                EXPECT_EQ(r.status, 95);
            } else {
                EXPECT_EQ(r.status, 0);
            }
        };
        zrtest::StderrCapture quiet;
        kftest::sweepHostCallsExcept(setup, run, skip, expect);
    }
}

TEST_F(TrackerImportTest, AllocationFailureSweep)
{
    for (int16_t action : {kChannelForm, kColonForm}) {
        const std::string path = dataFile(action == kChannelForm ? "channels_two.txt" : "colon_basic.txt");
        SCOPED_TRACE(path);
        zrsim::Context* context = nullptr;
        auto setup = [&] {
            zrsim::ApplyOptions options;
            options.values["ACTION"] = zrsim::Value::ofState(action);
            options.values["FILENAME"] = zrsim::Value::ofString(path);
            context = &zrsim::apply(kftest::effect("ZR_FlameTrackerImport"), options, nullptr);
        };
        auto run = [&] { return zrsim::closeDialog(*context, true); };
        zrtest::SweepCounts counts = zrtest::sweepAllocations(setup, run, zrtest::expectStatus(95));
        EXPECT_GT(counts.allocations, 3u);
    }
}

}  // namespace
