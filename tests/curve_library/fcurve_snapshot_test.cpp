// Snapshots of function curves: capture, restore onto a curve, clear, the text block, and the
// record's life.
#include "curve_library/fcurve_snapshot.h"
#include "curve_test_helpers.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

using curvetest::KeySpec;
using curvetest::keysOf;

// Tests a snapshot record through its whole life on a simulated scene: initialise, capture from a
// curve, restore, clear, print and free. The record names its curve by handle and can link to a
// second record for the activation curve, which restore, clear and the text output follow. A
// record must be initialised before its handle is set. Arrays that capture made are released with
// fcurveSnapshotFree, those filled in by the test helper with releaseFilled. Curves or printed
// text are then compared with the expected keys and bytes.
class FcurveSnapshotTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        sc = zrsim::sceneHandleOf(scene());
    }

    // The handle is set after the initialisation, which would otherwise reset it. The record holds
    // no arrays yet, so returning it by value leaves no two records owning the same memory.
    FcurveSnapshot recordFor(const zrsim::Element& curve)
    {
        FcurveSnapshot record;
        fcurveSnapshotInit(&record);
        record.curve = zrsim::handleOf(scene(), curve);
        return record;
    }

    SceneHandle sc{};
};

// The keys are in time order, so whole lists can be compared with what keysOf returns. Within each
// key the two slopes differ, so swapping them would show.
const std::vector<KeySpec> kThreeKeys = {
    {0.0f, 1.0f, 2, 0.5f, -0.5f, 1, 0},
    {1.0f, 3.0f, 0, 0.0f, 2.0f, 0, 1},
    {2.5f, -1.0f, 1, 1.5f, 0.25f, 1, 2},
};

TEST_F(FcurveSnapshotTest, InitLeavesAnEmptyRecordWithNoCurve)
{
    FcurveSnapshot record;
    // Filled with a nonzero pattern first, so a field that the initialisation forgot could not
    // pass by chance.
    std::memset(&record, 0x5a, sizeof record);
    EXPECT_EQ(fcurveSnapshotInit(&record), 0);
    EXPECT_EQ(record.curve.words[2], -1);
    EXPECT_EQ(record.channel, -1);
    EXPECT_EQ(record.active, 1);
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.activation, nullptr);
    EXPECT_EQ(record.times, nullptr);
    EXPECT_EQ(record.keys, nullptr);
    EXPECT_EQ(record.keyTypes, nullptr);
}

TEST_F(FcurveSnapshotTest, CaptureReadsSettingsEveryKeyAttributeAndTheActivationCurve)
{
    zrsim::Element& curve = curvetest::modelCurve(scene(), kThreeKeys);
    // These four differ from the 1, 0, 0 and active 1 that untouched curves show in the text tests
    // below, so a capture that left a setting unread would fail.
    curve.curve.interpolation = 2;
    curve.curve.preExtrapolation = 2;
    curve.curve.postExtrapolation = 1;
    curve.curve.active = 0;
    zrsim::Element& activation = zrsim::addActivationCurve(scene(), curve);
    curvetest::addKeys(scene(), activation, {{0.0f, 1.0f, 0}, {4.0f, 0.0f, 0}});

    FcurveSnapshot record = recordFor(curve);
    // The channel is the caller's to set: capture keeps it on this record and leaves -1 on the
    // activation record.
    record.channel = kFcurveTranslationX;
    ASSERT_EQ(fcurveSnapshotCapture(&sc, &record), 0);
    EXPECT_EQ(record.channel, kFcurveTranslationX);
    EXPECT_EQ(record.interpolation, 2);
    EXPECT_EQ(record.preExtrapolation, 2);
    EXPECT_EQ(record.postExtrapolation, 1);
    EXPECT_EQ(record.active, 0);
    EXPECT_EQ(keysOf(record), kThreeKeys);
    // An ASSERT, as the lines below read through this pointer.
    ASSERT_NE(record.activation, nullptr);
    EXPECT_EQ(record.activation->channel, -1);
    EXPECT_EQ(record.activation->curve.words[2], zrsim::handleOf(scene(), activation).words[2]);
    EXPECT_EQ(keysOf(*record.activation), keysOf(activation));
    EXPECT_EQ(record.activation->activation, nullptr);
    fcurveSnapshotFree(&record);
}

TEST_F(FcurveSnapshotTest, FreeNullsWhatItReleasesSoASecondFreeIsHarmless)
{
    zrsim::Element& curve = curvetest::modelCurve(scene(), kThreeKeys);
    curvetest::addKeys(scene(), zrsim::addActivationCurve(scene(), curve), {{0.0f, 1.0f}});
    FcurveSnapshot record = recordFor(curve);
    ASSERT_EQ(fcurveSnapshotCapture(&sc, &record), 0);
    EXPECT_EQ(fcurveSnapshotFree(&record), 0);
    EXPECT_EQ(record.times, nullptr);
    EXPECT_EQ(record.values, nullptr);
    EXPECT_EQ(record.interpolations, nullptr);
    EXPECT_EQ(record.outSlopes, nullptr);
    EXPECT_EQ(record.inSlopes, nullptr);
    EXPECT_EQ(record.slopeTypes, nullptr);
    EXPECT_EQ(record.keyTypes, nullptr);
    EXPECT_EQ(record.keys, nullptr);
    EXPECT_EQ(record.activation, nullptr);
    EXPECT_EQ(record.count, 0);
    // With the pointers null and the count 0 the second call finds nothing to release.
    EXPECT_EQ(fcurveSnapshotFree(&record), 0);
    // No block is left, so the activation record and its arrays went together with the outer
    // record.
    EXPECT_EQ(zrsim::liveBlocks(), 0);
}

TEST_F(FcurveSnapshotTest, CurveWithoutKeysGivesAnEmptyRecordEvenWithAnActivationCurve)
{
    zrsim::Element& curve = curvetest::modelCurve(scene(), {});
    zrsim::Element& activation = zrsim::addActivationCurve(scene(), curve);
    curvetest::addKeys(scene(), activation, {{0.0f, 1.0f}});
    FcurveSnapshot record = recordFor(curve);
    record.channel = 4;
    // With no keys on the main curve the capture makes no activation record, though an activation
    // curve with a key exists.
    ASSERT_EQ(fcurveSnapshotCapture(&sc, &record), 0);
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.times, nullptr);
    EXPECT_EQ(record.keys, nullptr);
    EXPECT_EQ(record.activation, nullptr);
    // The fields are channel, interpolation, pre-extrapolation, post-extrapolation, key count,
    // active, and whether an activation block follows. Here the count is 0 and no block follows.
    EXPECT_EQ(curvetest::writtenText(record), "4   1   0   0   0   1   0   \n");

    // Restoring or clearing through such a record touches neither curve.
    record.interpolation = 0;
    uint64_t before = zrsim::hostCallCount();
    EXPECT_EQ(fcurveSnapshotRestore(&sc, &record), 0);
    EXPECT_EQ(zrsim::hostCallCount() - before, 1u);   // the validity question only
    // Still 1 although the record now says 0: for a record without keys the restore ends before it
    // writes any setting.
    EXPECT_EQ(curve.curve.interpolation, 1);
    EXPECT_EQ(fcurveSnapshotClear(&sc, &record), 0);
    // The record has no activation link, so clear has nothing that leads it to this curve and it
    // survives.
    EXPECT_NE(zrsim::findElement(scene(), zrsim::kChapterCurve, activation.id), nullptr);
    EXPECT_EQ(curvetest::keysOf(activation).size(), 1u);
    fcurveSnapshotFree(&record);
}

TEST_F(FcurveSnapshotTest, ActivationCurveWithoutKeysIsStillCapturedAndPrinted)
{
    zrsim::Element& curve = curvetest::modelCurve(scene(), {{1.0f, 2.0f}});
    zrsim::addActivationCurve(scene(), curve);
    FcurveSnapshot record = recordFor(curve);
    record.channel = 139;
    ASSERT_EQ(fcurveSnapshotCapture(&sc, &record), 0);
    // It is the main curve's keys that decide whether an activation record is made. This curve has
    // one key, so the record exists even though its own count is 0.
    ASSERT_NE(record.activation, nullptr);
    EXPECT_EQ(record.activation->count, 0);
    // The final 1 of the first line announces the activation block. That block is a lone header,
    // with channel -1 and count 0, so no key lines follow it.
    EXPECT_EQ(curvetest::writtenText(record),
              "139   1   0   0   1   1   1   \n"
              "1.0000000000   2.0000000000   1   0.0000000000   0.0000000000   0   0   \n"
              "-1   1   0   0   0   1   0   \n");
    fcurveSnapshotFree(&record);
}

// An invalid curve handle: every operation returns 0 and changes nothing.
TEST_F(FcurveSnapshotTest, InvalidCurveHandleDoesNothing)
{
    zrsim::Element& model = zrsim::addModel(scene(), "m");
    zrsim::Element& curve = zrsim::curveOf(scene(), model, kFcurveTranslationY);
    // The handle is taken before the curve is destroyed, which gives one that used to be valid.
    // The loop below tries it beside a handle that never named a curve.
    ElementHandle gone = zrsim::handleOf(scene(), curve);
    ASSERT_EQ(SAA_fcurveDestroy(&sc, &gone), 0);
    zrsim::Element& other = curvetest::modelCurve(scene(), {{0.0f, 1.0f}});

    const ElementHandle kHandles[] = {zrsim::emptyHandle(), gone};
    for (const ElementHandle& handle : kHandles) {
        SCOPED_TRACE(handle.words[2]);
        FcurveSnapshot record;
        fcurveSnapshotInit(&record);
        record.curve = handle;
        EXPECT_EQ(fcurveSnapshotCapture(&sc, &record), 0);
        EXPECT_EQ(record.count, 0);
        EXPECT_EQ(record.activation, nullptr);

        // Capture left the record empty, so a key is put in by hand; otherwise restore would have
        // nothing to write even on a valid curve.
        curvetest::fillRecord(&record, {{0.0f, 5.0f}});
        FcurveSnapshot activation;
        fcurveSnapshotInit(&activation);
        activation.curve = zrsim::handleOf(scene(), other);
        curvetest::fillRecord(&activation, {{3.0f, 3.0f}});
        // The linked record names a live curve. If restore went on past the invalid handle, that
        // curve would gain a key at 3.0, and if clear did, it would be destroyed.
        record.activation = &activation;
        EXPECT_EQ(fcurveSnapshotRestore(&sc, &record), 0);
        EXPECT_EQ(fcurveSnapshotClear(&sc, &record), 0);
        EXPECT_EQ(curvetest::keysOf(other).size(), 1u);   // the activation record went unused
        curvetest::releaseFilled(&record);

        EXPECT_EQ(fcurveKeyAdd(&sc, &handle, 1.0f, 1.0f), 0);
        EXPECT_EQ(fcurveKeysDeleteNear(&sc, &handle, 1.0f, 1.0f), 0);
        EXPECT_EQ(fcurveKeyFindNear(&sc, &handle, 1.0f, 1.0f, 1), 0);
    }
}

TEST_F(FcurveSnapshotTest, RestoringOntoItsOwnCurveReplacesEveryKeyOnce)
{
    zrsim::Element& curve = curvetest::modelCurve(scene(), kThreeKeys);
    // The restored keys have the same attributes as the old ones, so only their ids can show that
    // each was destroyed and created again.
    std::vector<int32_t> oldIds = curvetest::keyIdsOf(curve);
    FcurveSnapshot record = recordFor(curve);
    ASSERT_EQ(fcurveSnapshotCapture(&sc, &record), 0);
    ASSERT_EQ(fcurveSnapshotRestore(&sc, &record), 0);
    // Three keys and not six: the old key at each time is removed before the new one is created.
    EXPECT_EQ(curvetest::keysOf(curve), kThreeKeys);
    for (int32_t id : curvetest::keyIdsOf(curve))
        EXPECT_EQ(std::count(oldIds.begin(), oldIds.end(), id), 0) << "key " << id << " was not re-created";
    fcurveSnapshotFree(&record);
}

TEST_F(FcurveSnapshotTest, RestoreWritesSettingsKeysAndTheActivationRecordOntoOtherCurves)
{
    zrsim::Element& source = curvetest::modelCurve(scene(), kThreeKeys);
    source.curve.interpolation = 0;
    source.curve.preExtrapolation = 2;
    source.curve.postExtrapolation = 2;
    source.curve.active = 0;
    curvetest::addKeys(scene(), zrsim::addActivationCurve(scene(), source), {{0.5f, 1.0f, 0}});
    FcurveSnapshot record = recordFor(source);
    ASSERT_EQ(fcurveSnapshotCapture(&sc, &record), 0);

    zrsim::Element& target = curvetest::modelCurve(scene(), {{9.0f, 9.0f}});
    zrsim::Element& targetActivation = zrsim::addActivationCurve(scene(), target);
    // Restore writes to the curves that the records name, so pointing the handles elsewhere copies
    // the curve. The activation record has its own handle, and without the next line its key would
    // go back to the source's activation curve.
    record.curve = zrsim::handleOf(scene(), target);
    record.activation->curve = zrsim::handleOf(scene(), targetActivation);
    ASSERT_EQ(fcurveSnapshotRestore(&sc, &record), 0);

    std::vector<KeySpec> restored = curvetest::keysOf(target);
    // Restore does not empty the target first. Its own key at 9.0 is near none of the restored
    // times 0.0, 1.0 and 2.5, so it stays as the fourth.
    ASSERT_EQ(restored.size(), 4u);
    EXPECT_EQ(restored[0], kThreeKeys[0]);
    EXPECT_EQ(restored[1], kThreeKeys[1]);
    EXPECT_EQ(restored[2], kThreeKeys[2]);
    EXPECT_EQ(restored[3].time, 9.0f);
    EXPECT_EQ(target.curve.interpolation, 0);
    EXPECT_EQ(target.curve.preExtrapolation, 2);
    EXPECT_EQ(target.curve.postExtrapolation, 2);
    EXPECT_EQ(target.curve.active, 0);
    EXPECT_EQ(curvetest::keysOf(targetActivation), (std::vector<KeySpec>{{0.5f, 1.0f, 0}}));
    fcurveSnapshotFree(&record);
}

TEST_F(FcurveSnapshotTest, ClearDestroysEveryKeyAndTheRecordsActivationCurve)
{
    struct Case {
        const char* name;
        bool withActivationRecord;
    };
    const Case kCases[] = {{"keys only", false}, {"keys and activation curve", true}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        zrsim::Element& curve = curvetest::modelCurve(scene(), kThreeKeys);
        zrsim::Element& activation = zrsim::addActivationCurve(scene(), curve);
        curvetest::addKeys(scene(), activation, {{0.0f, 1.0f}});
        // This record is never captured and its count is 0. Clear must still remove all three
        // keys, so it has to go by the curve and not by the record.
        FcurveSnapshot record = recordFor(curve);
        FcurveSnapshot activationRecord;
        fcurveSnapshotInit(&activationRecord);
        activationRecord.curve = zrsim::handleOf(scene(), activation);
        // Both cases give the curve an activation curve; only this link decides whether clear
        // destroys it.
        if (c.withActivationRecord) record.activation = &activationRecord;

        EXPECT_EQ(fcurveSnapshotClear(&sc, &record), 0);
        EXPECT_TRUE(curvetest::keysOf(curve).empty());
        bool activationAlive = zrsim::findElement(scene(), zrsim::kChapterCurve, activation.id) != nullptr;
        EXPECT_EQ(activationAlive, !c.withActivationRecord);
    }
}

// The record of the text block below, filled by hand as a reader would.
class SnapshotTextTest : public FcurveSnapshotTest {
protected:
    // Neither record is given a curve handle, so the text has to come from the fields alone. The
    // base set-up runs first, as in the other fixtures.
    void SetUp() override
    {
        FcurveSnapshotTest::SetUp();
        fcurveSnapshotInit(&record);
        fcurveSnapshotInit(&activation);
        record.channel = 139;
        record.interpolation = 1;
        record.preExtrapolation = 0;
        record.postExtrapolation = 2;
        record.active = 1;
        // One third has no exact float, so its ten printed decimals, 0.3333333433, show the
        // rounding to single precision.
        curvetest::fillRecord(&record, {{0.5f, -1.25f, 2, 0.1f, -3.0f, 1, 0}, {1.0f / 3.0f, 1234.5f, 0, 0.0f, 0.0f, 0, 3}});
        activation.interpolation = 0;
        activation.active = 0;
        curvetest::fillRecord(&activation, {{-2.0f, 0.0001f, 0, 0.0f, 0.0f, 0, 0}});
        record.activation = &activation;
    }

    void TearDown() override
    {
        // The activation record is a member and not an allocated block, so the helper that filled
        // the arrays releases them, not fcurveSnapshotFree. This comes before the base tear-down
        // because the fixture checks that no block is left.
        curvetest::releaseFilled(&record);
        FcurveSnapshotTest::TearDown();
    }

    FcurveSnapshot record;
    FcurveSnapshot activation;
};

// Floats print from their single-precision values (0.1f is 0.1000000015), ten decimals, every
// field followed by three blanks.
const char kExpectedBlock[] =
    "139   1   0   2   2   1   1   \n"
    "0.5000000000   -1.2500000000   2   0.1000000015   -3.0000000000   1   0   \n"
    "0.3333333433   1234.5000000000   0   0.0000000000   0.0000000000   0   3   \n"
    "-1   0   0   0   1   0   0   \n"
    "-2.0000000000   0.0001000000   0   0.0000000000   0.0000000000   0   0   \n";

// In the first line the fifth field, 2, is the key count, so two key lines follow. The last field,
// 1, announces the activation block, whose own count of 1 gives one key line and whose last field,
// 0, ends the text.
TEST_F(SnapshotTextTest, WritesTheBlockByteForByte)
{
    EXPECT_EQ(curvetest::writtenText(record), kExpectedBlock);
}

TEST_F(SnapshotTextTest, WritesTheSameBytesUnderACommaDecimalLocale)
{
    curvetest::CommaLocale comma;
    // Without such a locale the comparison would only repeat the test above, so it is skipped.
    // With one, plain C formatting would print 0.5 with a comma, and the bytes would differ.
    if (!comma.active) GTEST_SKIP() << "no comma-decimal locale installed";
    EXPECT_EQ(curvetest::writtenText(record), kExpectedBlock);
}

}  // namespace
