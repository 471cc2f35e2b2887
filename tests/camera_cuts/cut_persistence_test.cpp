// The cut list kept with the scene: the exact bytes of "CameraData03", the older forms and their
// migration, the reader's refusals, group-null numbers, element lookups and proxies found again.
#include "cuts_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using cutstest::Blob;
using cutstest::handle;

// The camera's values when nothing animates it, in channel order.
const float kCameraDefaults[17] = {1.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 40.0f,
                                   0.1f, 1000.0f, 50.0f, 5.6f, 0.0f, 0.0f, 0.0f, 0.0f};

class CutPersistenceTest : public CutsInstanceTest {
protected:
    std::vector<uint8_t> savedList() { return cutstest::stored(*cuts.camData, "CameraData03"); }
    // Ties a new model to the camera, with the model on the first side, and then sets the active
    // state explicitly so that an inactive relation can be stored too. The handle is returned for
    // callers that add an activation curve to the same pair.
    ElementHandle addRelation(const char* name, int32_t type, int16_t active)
    {
        zrsim::Element& model = zrsim::addModel(scene(), name);
        ElementHandle a = handle(model);
        ElementHandle cam = handle(*cuts.camera);
        EXPECT_EQ(SAA_relationCreate(&instance->scene, 1, &a, 1, &cam, type, 0), 0);
        EXPECT_EQ(SAA_relationSetActive(&instance->scene, 1, &a, 1, &cam, type, &active), 0);
        return a;
    }
};

TEST_F(CutPersistenceTest, AnEmptyListIsTheSixteenByteHeader)
{
    ASSERT_EQ(saveCutList(instance), 0);
    Blob expected;
    // The header is four 32-bit integers: the cut count, the next number, the play mode and the
    // list position of the current cut, where -1 means no cut is current.
    expected.header(0, 1, 0, -1);
    EXPECT_EQ(savedList(), expected.bytes);
    restart();
    ASSERT_EQ(loadCutList(instance), 0);
    EXPECT_EQ(instance->head, nullptr);
    // With no cuts to match, resolving must succeed without asking for CamData's children at all,
    // which the unchanged call count proves.
    size_t before = zrsim::countCalls("SAA_modelGetNbChildren");
    EXPECT_EQ(resolveCutProxies(instance), 0);
    EXPECT_EQ(zrsim::countCalls("SAA_modelGetNbChildren"), before);
}

TEST_F(CutPersistenceTest, OneEmptyCutIsA715ByteRecord)
{
    CutEntry* cut = newCutEntry(instance, 0);
    ASSERT_NE(cut, nullptr);
    cut->number = 4;
    cut->startFrame = 30;
    std::strcpy(cut->name, "Wide");
    instance->nextNumber = 5;
    instance->currentCut = cut;
    ASSERT_EQ(saveCutList(instance), 0);
    Blob expected;
    expected.header(1, 5, 0, 0);
    expected.emptyCut(3, 4, 30, 1, "Wide");
    // The record is 12 bytes for number, start frame and on state, 11 for the name, 12 for three
    // relation counts, and 34 curves without keys at 20 bytes each: 12 + 11 + 12 + 680 = 715. The
    // header's 16 make 731.
    EXPECT_EQ(expected.bytes.size(), 731u);
    EXPECT_EQ(savedList(), expected.bytes);
    // Saving also records that the data now exists on the null.
    EXPECT_EQ(instance->userDataPresent, 1);
}

// Two cuts stored from an animated camera, with keys, a cycling curve and relations of all three
// types, written exactly as laid out by hand.
TEST_F(CutPersistenceTest, TwoAnimatedCutsAreWrittenFieldByField)
{
    zrsim::Element& x = zrsim::curveOf(scene(), *cuts.camera, kFcurveCameraPositionX);
    // Set on the curve itself, this value has to come back as the post-extrapolation field of
    // channel 1 in the expected bytes.
    x.curve.postExtrapolation = 2;
    zrsim::addKey(scene(), x, 0.0f, 1.0f);
    zrsim::addKey(scene(), x, 1.0f, 3.0f);
    addRelation("eye", 1111, 1);
    ElementHandle target = addRelation("target", 1116, 1);
    addRelation("up", 1117, 0);
    ElementHandle cam = handle(*cuts.camera);
    ElementHandle activation = zrsim::emptyHandle();
    // Only the target relation gets an activation curve, so the stored record must hold both a
    // keyed activation and two that are plain constants.
    ASSERT_EQ(SAA_relationFcurveCreateActivation(&instance->scene, 1, &target, 1, &cam, 1116, &activation), 0);
    zrsim::addKey(scene(), *zrsim::findElement(scene(), zrsim::kChapterCurve, activation.words[2]), 0.5f, 1.0f);
    float position[3];
    // The position is read while the curve is still in place. The record keeps a constant beside
    // the keys, and for channels 1 to 3 that is the position evaluated at the current frame, not
    // the camera's default.
    ASSERT_EQ(SAA_cameraGetPosition(&instance->scene, &cam, &position[0], &position[1], &position[2]), 0);
    CutEntry* first = newCutEntry(instance, 1);
    ASSERT_NE(first, nullptr);
    // The camera has to be stored before it is cleared below, since the clearing takes away the
    // keys and relations this cut is meant to hold.
    ASSERT_EQ(storeCameraInCut(instance, first), 0);

    ASSERT_EQ(clearCameraAnimation(instance), 0);
    zrsim::Element& roll = zrsim::curveOf(scene(), *cuts.camera, zrsim::kChannelRoll);
    zrsim::addKey(scene(), roll, 0.5f, 10.0f);
    // The second cut takes its start frame from here, which is the 40 expected in its record.
    scene().play.current = 40;
    CutEntry* second = newCutEntry(instance, 1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(storeCameraInCut(instance, second), 0);
    second->on = 0;
    // The current cut is written as a list position, not as its number: the second cut has number
    // 2 but appears as 1 in the header.
    instance->currentCut = second;
    ASSERT_EQ(saveCutList(instance), 0);

    Blob expected;
    expected.header(2, 3, 0, 1);
    expected.i32(1);
    expected.i32(1);
    expected.i32(1);
    // The name field has a fixed width of 11 bytes, ten characters and the terminating NUL.
    expected.text("Camera   1", 11);
    struct Related { const char* name; float active; bool keyed; };
    // The order follows the relation types 1111, 1116 and 1117. The inactive one is still written,
    // with an activation constant of 0.
    const Related related[3] = {{"eye", 1.0f, false}, {"target", 1.0f, true}, {"up", 0.0f, false}};
    for (const Related& r : related) {
        // Each category starts with its element count. Then come the element's chapter, the
        // lengths of prefix and name, and the revision. Lengths include the NUL, so the empty
        // prefix has length 1 and "eye" has 4. The activation curve stands between these numbers
        // and the two texts.
        expected.i32(1);
        expected.i32(kChapterModel);
        expected.i32(1);
        expected.i32(static_cast<int32_t>(std::strlen(r.name)) + 1);
        expected.i32(1);
        // The third argument is the curve's interpolation: 1 once it has keys, and 0 for an
        // activation that is only a constant.
        if (r.keyed)
            expected.keyCurve(3, r.active, 1, 0, 0, {{0.5f, 1.0f, 0.0f, 0.0f}}, 1, 0, 0);
        else
            expected.keyCurve(3, r.active, 0);
        expected.text("", 1);
        expected.text(r.name, std::strlen(r.name) + 1);
    }
    // Each of the 17 channels is written as a pair, the value curve first and its activation after
    // it. A value without keys has interpolation 2, and each activation here is the constant 1.
    for (int c = 0; c < 17; ++c) {
        if (c == 1)
            expected.keyCurve(3, position[0], 1, 0, 2, {{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 3.0f, 0.0f, 0.0f}}, 1, 0, 0);
        else
            expected.keyCurve(3, c >= 1 && c <= 3 ? position[c - 1] : kCameraDefaults[c], 2);
        expected.keyCurve(3, 1.0f, 0);
    }
    const size_t firstRecord = expected.bytes.size();
    expected.i32(2);
    expected.i32(40);
    expected.i32(0);
    expected.text("Camera   2", 11);
    // Clearing the camera removed its relations as well, so all three counts are zero in the
    // second record.
    for (int category = 0; category < 3; ++category) expected.i32(0);
    for (int c = 0; c < 17; ++c) {
        // Channel 7 is roll, the one channel keyed after the clearing. The others are back at
        // their defaults, position included.
        if (c == 7)
            expected.keyCurve(3, 0.0f, 1, 0, 0, {{0.5f, 10.0f, 0.0f, 0.0f}}, 1, 0, 0);
        else
            expected.keyCurve(3, kCameraDefaults[c], 2);
        expected.keyCurve(3, 1.0f, 0);
    }
    // The second record is an empty one plus a single key. A key costs four floats and three
    // integers, 16 + 12 = 28 bytes.
    EXPECT_EQ(expected.bytes.size(), firstRecord + 715 + 28);
    EXPECT_EQ(savedList(), expected.bytes);
}

// Forms 0 to 2 of one empty cut, in both byte orders: read with the defaults their layout lacks,
// then rewritten as exactly the current form under the new name, the old one gone.
TEST_F(CutPersistenceTest, OlderFormsAreReadAndRewritten)
{
    struct FormCase { int32_t form; size_t size; };
    // Form 1 has 23 channels instead of 17, so 46 curves of 20 bytes: 16 + 35 + 920 = 971. Form 2
    // has the same size, which means that the length alone cannot tell the two apart and the name
    // they are stored under has to.
    const FormCase cases[] = {{0, 419}, {1, 971}, {2, 971}, {3, 731}};
    for (const FormCase& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE("form " + std::to_string(c.form) + (reversed ? " reversed" : ""));
            // Data from the case before must go first, or the loader could find a list under
            // another name than the one planted.
            cuts.camData->userData.clear();
            Blob planted;
            planted.reversed = reversed;
            planted.header(1, 8, 0, 0);
            planted.emptyCut(c.form, 7, 12, 0, "Wide shot");
            ASSERT_EQ(planted.bytes.size(), c.size);
            cutstest::plant(*cuts.camData, kCutListTags[c.form], planted);
            // Restarting drops the list held in memory, so what is checked below can only come
            // from the stored bytes.
            restart();
            ASSERT_EQ(loadCutList(instance), 0);
            ASSERT_EQ(listLength(), 1);
            CutEntry* cut = instance->head;
            EXPECT_EQ(cut->number, 7);
            EXPECT_EQ(cut->startFrame, 12);
            EXPECT_EQ(cut->on, 0);
            EXPECT_STREQ(cut->name, "Wide shot");
            EXPECT_EQ(instance->currentCut, cut);
            EXPECT_EQ(instance->nextNumber, 8);
            // These are the values an unkeyed curve must end up with whichever form it came from:
            // interpolation 2 for a value, and interpolation 0 with constant 1 for an activation.
            EXPECT_EQ(cut->values[5].interpolation, 2);
            EXPECT_EQ(cut->activations[5].interpolation, 0);
            EXPECT_FLOAT_EQ(cut->activations[5].constant, 1.0f);
            // The line is not stored. It has to be built during loading, after the current cut is
            // known, or the "X" would be absent.
            EXPECT_STREQ(cut->line, "X   12 Wide shot  (off)");
            Blob rewritten;
            rewritten.header(1, 8, 0, 0);
            rewritten.emptyCut(3, 7, 12, 0, "Wide shot");
            // A list already in form 3 but in reversed byte order is the one case whose stored
            // bytes are not compared, because only older forms are expected to be rewritten on
            // loading.
            if (c.form < 3 || !reversed) {
                EXPECT_EQ(savedList(), rewritten.bytes);
            }
            for (int32_t f = 0; f < 3; ++f)
                EXPECT_EQ(cutstest::hasUserData(*cuts.camData, kCutListTags[f]), false) << kCutListTags[f];
        }
    }
}

TEST_F(CutPersistenceTest, OlderFormsKeysGetTheDefaultTypes)
{
    Blob planted;
    planted.header(1, 2, 0, -1);
    planted.i32(1);
    planted.i32(1);
    planted.i32(1);
    planted.text("Camera   1", 11);
    for (int c = 0; c < 3; ++c) planted.i32(0);
    // This form has 23 channels. All are planted alike, so the channel read back below holds the
    // same keys whichever of the 23 it was taken from.
    for (int p = 0; p < 23; ++p) {
        // The four floats of a key are time, value, in slope and out slope. The trailing 2 is the
        // interpolation of the keys, the only per-key type given here.
        planted.keyCurve(1, 0.0f, 1, 0, 2, {{0.0f, 4.0f, 0.5f, 0.25f}, {2.0f, 6.0f, 0.0f, 0.0f}}, 2);
        planted.keyCurve(1, 1.0f, 0);
    }
    cutstest::plant(*cuts.camData, "CameraData01", planted);
    restart();
    ASSERT_EQ(loadCutList(instance), 0);
    const KeyCurve& fov = instance->head->values[8];
    ASSERT_EQ(fov.keyCount, 2);
    // Key type 0 and slope type 1 do not appear in the planted data; the reader has to fill them
    // in for each key, the last one included.
    EXPECT_EQ(fov.keyTypes[1], 0);
    EXPECT_EQ(fov.slopeTypes[1], 1);
    EXPECT_EQ(fov.keyInterpolations[0], 2);
    EXPECT_FLOAT_EQ(fov.inSlopes[0], 0.5f);
    EXPECT_FLOAT_EQ(fov.outSlopes[0], 0.25f);
    EXPECT_EQ(fov.postExtrapolation, 2);
    EXPECT_EQ(instance->currentCut, nullptr);
}

// The rewrite of an older form comes first: when it fails, the old form is still there.
TEST_F(CutPersistenceTest, AFailedMigrationKeepsTheOldForm)
{
    Blob planted;
    planted.header(1, 2, 0, 0);
    planted.emptyCut(2, 1, 1, 1, "Camera   1");
    cutstest::plant(*cuts.camData, "CameraData02", planted);
    restart();
    // The fault is set after the planting and the restart, so it strikes the first write that
    // loading makes, the one that stores the new form.
    zrsim::failCall("SAA_modelSetUserData", 1, 7);
    // The failure is reported rather than swallowed, although the list itself could be read.
    EXPECT_EQ(loadCutList(instance), 7);
    EXPECT_TRUE(cutstest::hasUserData(*cuts.camData, "CameraData02"));
    EXPECT_FALSE(cutstest::hasUserData(*cuts.camData, "CameraData03"));
}

// After a destroy that worked and a set that failed, the blob is gone: the next save writes it
// again instead of failing to destroy what is not there.
TEST_F(CutPersistenceTest, ASaveAfterAFailedWriteWorks)
{
    ASSERT_NE(newCutEntry(instance, 1), nullptr);
    ASSERT_EQ(saveCutList(instance), 0);
    // The list has been saved once, so this second save first destroys the stored data and then
    // fails to set it, which leaves nothing under the name.
    zrsim::failCall("SAA_modelSetUserData", 1, 7);
    EXPECT_EQ(saveCutList(instance), 7);
    EXPECT_FALSE(cutstest::hasUserData(*cuts.camData, "CameraData03"));
    // This save must notice that there is nothing to destroy. If it relied on the first successful
    // save instead, it would fail here and the list could not be stored again.
    EXPECT_EQ(saveCutList(instance), 0);
    restart();
    ASSERT_EQ(loadCutList(instance), 0);
    EXPECT_EQ(listLength(), 1);
}

TEST_F(CutPersistenceTest, PlayModeComesBackWithTheSortedCuts)
{
    Blob planted;
    // The third header field turns play mode on. The start frames 50, 10 and 20 are out of order
    // on purpose, and the cut at 20 is off.
    planted.header(3, 4, 1, -1);
    planted.emptyCut(3, 1, 50, 1, "a");
    planted.emptyCut(3, 2, 10, 1, "b");
    planted.emptyCut(3, 3, 20, 0, "c");
    cutstest::plant(*cuts.camData, "CameraData03", planted);
    restart();
    ASSERT_EQ(loadCutList(instance), 0);
    EXPECT_EQ(instance->playMode, 1);
    ASSERT_NE(instance->sortedCuts, nullptr);
    // Only cuts that are on are included, in order of start frame: b at 10, then a at 50. A null
    // pointer ends the array, so a reader needs no separate count.
    EXPECT_STREQ(instance->sortedCuts[0]->name, "b");
    EXPECT_STREQ(instance->sortedCuts[1]->name, "a");
    EXPECT_EQ(instance->sortedCuts[2], nullptr);

    Blob off;
    // The stored play mode is on, but the only cut is off. With nothing to play, the mode has to
    // fall back to 0 and no array is kept.
    off.header(1, 2, 1, -1);
    off.emptyCut(3, 1, 50, 0, "a");
    cutstest::plant(*cuts.camData, "CameraData03", off);
    restart();
    ASSERT_EQ(loadCutList(instance), 0);
    EXPECT_EQ(instance->playMode, 0);
    EXPECT_EQ(instance->sortedCuts, nullptr);
}

TEST_F(CutPersistenceTest, StoredNamesAndNumbersAreMadeSafe)
{
    Blob planted;
    // The next number 5000 lies beyond 999, so it wraps to 1 and then passes the two numbers in
    // use, giving 3.
    planted.header(2, 5000, 0, -1);
    planted.emptyCut(3, 1, 1, 1, "");
    planted.emptyCut(3, 2, 1, 1, "");
    // A name field of 11 characters and no NUL.
    std::memcpy(&planted.bytes[16 + 12], "ABCDEFGHIJK", 11);
    cutstest::plant(*cuts.camData, "CameraData03", planted);
    restart();
    ASSERT_EQ(loadCutList(instance), 0);
    // The reader ends the name itself: the eleventh character, "K", gives way to the NUL. Without
    // that, any string function would run on past the field.
    EXPECT_STREQ(instance->head->name, "ABCDEFGHIJ");
    EXPECT_EQ(instance->nextNumber, 3);
}

// The reader reads nothing beyond the blob: a count or length that the bytes left cannot hold is
// refused before anything is allocated for it.
TEST_F(CutPersistenceTest, BlobsShorterThanTheirCountsAreRefused)
{
    // A valid list of one cut, from which several cases below are made by changing or removing a
    // few bytes, so that each differs in one respect only.
    Blob whole;
    whole.header(1, 2, 0, 0);
    whole.emptyCut(3, 1, 1, 1, "a");
    struct RefusedCase { const char* what; std::vector<uint8_t> bytes; };
    std::vector<RefusedCase> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"half a header", std::vector<uint8_t>(whole.bytes.begin(), whole.bytes.begin() + 8)});
    // Only the final byte is dropped, so everything up to the last curve is still valid and the
    // check has to hold to the very end.
    cases.push_back({"cut cut short", std::vector<uint8_t>(whole.bytes.begin(), whole.bytes.end() - 1)});
    Blob huge;
    huge.header(0x7fffffff, 2, 0, 0);
    cases.push_back({"huge cut count", huge.bytes});
    Blob keys = whole;
    // The first curve follows the header (16), the cut's numbers and name (23) and three relation
    // counts (12), at offset 51. A curve begins with its key count, which is what gets
    // overwritten.
    const size_t firstCurve = 16 + 23 + 12;
    // At 16 bytes of floats a key, this many keys would take 2 to the power of 32 bytes, which
    // wraps to 0 in 32-bit arithmetic. The count therefore has to be checked without such a
    // product.
    const int32_t manyKeys = 0x10000000;
    std::memcpy(&keys.bytes[firstCurve], &manyKeys, 4);
    cases.push_back({"huge key count", keys.bytes});
    Blob elements = whole;
    const int32_t manyElements = 1000;
    // Offset 39 is the first relation count, directly after the cut's name.
    std::memcpy(&elements.bytes[16 + 23], &manyElements, 4);
    cases.push_back({"huge element count", elements.bytes});
    Blob negative;
    negative.header(1, 2, 0, 0);
    negative.i32(1);
    negative.i32(1);
    negative.i32(1);
    negative.text("a", 11);
    negative.i32(1);
    negative.i32(8);
    // A length below zero would pass a test that only compares it with the bytes left, so it needs
    // a lower bound too.
    negative.i32(-5);
    negative.i32(4);
    negative.i32(1);
    negative.keyCurve(3, 1.0f, 0);
    // These 3200 zero bytes are far more than the rest of a record needs. The refusal can then
    // come only from the negative length and not from a blob that ends too soon.
    for (int i = 0; i < 800; ++i) negative.i32(0);
    cases.push_back({"negative prefix length", negative.bytes});
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        zrsim::UserData data;
        data.bytes = c.bytes;
        cuts.camData->userData["CameraData03"] = data;
        restart();
        EXPECT_EQ(loadCutList(instance), 95);
        // A refusal may come when some cuts are already read. The count must still equal the
        // number of entries linked, or later code would walk a list of the wrong length.
        EXPECT_EQ(instance->cutCount, listLength());
    }
}

// One stored identity to look up: what the record says about the element, and whether loading
// should find it in the scene.
struct LookupCase {
    const char* what;
    const char* storedPrefix;
    const char* storedName;
    int32_t storedRevision;
    int32_t chapter;
    bool found;
};
// The scene's model is "target" with prefix "rig". A different revision or prefix is tolerated as
// long as the name matches, but a different name is not. The chapter matters as well: the light is
// found as a light and not as a model, and a camera is not accepted.
const LookupCase kLookupCases[] = {
    {"same identity", "rig", "target", 1, kChapterModel, true},
    {"new revision", "rig", "target", 3, kChapterModel, true},
    {"other prefix, name alone", "old", "target", 1, kChapterModel, true},
    {"renamed", "rig", "aim", 1, kChapterModel, false},
    {"a camera", "", "cam1", 1, kChapterCamera, false},
    {"a light", "", "key", 1, kChapterLight, true},
    {"a light as a model", "", "key", 1, kChapterModel, false},
};

TEST_F(CutPersistenceTest, StoredRelationElementsAreFoundByIdentity)
{
    zrsim::Element& target = zrsim::addModel(scene(), "target");
    target.prefix = "rig";
    zrsim::addLight(scene(), "key");
    for (const LookupCase& c : kLookupCases) {
        SCOPED_TRACE(c.what);
        Blob planted;
        planted.header(1, 2, 0, 0);
        planted.i32(1);
        planted.i32(1);
        planted.i32(1);
        planted.text("a", 11);
        // The first category is empty and the second holds the one element, which is why the
        // result is read from relations[1].
        planted.i32(0);
        planted.i32(1);
        planted.i32(c.chapter);
        planted.i32(static_cast<int32_t>(std::strlen(c.storedPrefix)) + 1);
        planted.i32(static_cast<int32_t>(std::strlen(c.storedName)) + 1);
        planted.i32(c.storedRevision);
        planted.keyCurve(3, 1.0f, 0);
        // The texts come after the activation curve, although their lengths stand before it. Each
        // is written with its NUL, in agreement with the length plus one above.
        planted.text(c.storedPrefix, std::strlen(c.storedPrefix) + 1);
        planted.text(c.storedName, std::strlen(c.storedName) + 1);
        planted.i32(0);
        for (int p = 0; p < 17; ++p) {
            planted.keyCurve(3, 0.0f, 2);
            planted.keyCurve(3, 1.0f, 0);
        }
        cutstest::plant(*cuts.camData, "CameraData03", planted);
        restart();
        // The messages of the previous case would otherwise still be there and could satisfy or
        // spoil the check at the end.
        zrsim::clearStatusLog();
        ASSERT_EQ(loadCutList(instance), 0);
        // An element that cannot be found is dropped from the cut, and the load still succeeds.
        // One message naming its prefix and name tells the user what was lost.
        EXPECT_EQ(instance->head->relations[1].count, c.found ? 1 : 0);
        const std::string message = std::string("Can't retrieve element ") + c.storedPrefix + " " + c.storedName;
        EXPECT_EQ(zrtest::statusShown(message, 2), !c.found) << zrtest::statusDump();
    }
}

// The name index answers as a scan over every candidate would, duplicates and all.
TEST_F(CutPersistenceTest, TheNameIndexFindsWhatTheScanFinds)
{
    // The three arrays are read together by index. There are three models named "a": x revision 1,
    // y revision 1 and x revision 2. A query can thus match in full, in part or by name alone, and
    // several candidates may compete.
    const char* names[] = {"a", "b", "a", "ab", "b", "", "a"};
    const char* prefixes[] = {"x", "y", "y", "x", "x", "x", "x"};
    const int32_t revisions[] = {1, 2, 1, 1, 3, 1, 2};
    for (int i = 0; i < 7; ++i) {
        zrsim::Element& m = zrsim::addModel(scene(), std::string("m") + std::to_string(i));
        m.name = names[i];
        m.prefix = prefixes[i];
        m.revision = revisions[i];
    }
    SceneLists lists;
    ASSERT_EQ(fetchSceneLists(&instance->scene, &lists), 0);
    // Two separate sets of lists are fetched so that the index is built on one only; the scan
    // works on lists that have none.
    SceneLists indexed;
    ASSERT_EQ(fetchSceneLists(&instance->scene, &indexed), 0);
    ASSERT_EQ(prepareElementIndex(&instance->scene, &indexed, kChapterModel), 0);
    ASSERT_NE(indexed.modelIndex, nullptr);
    // "c" is in no model planted here, so misses are compared too, and "CamData" is a model the
    // fixture made rather than this test.
    const char* queryNames[] = {"a", "b", "ab", "", "c", "CamData"};
    const char* queryPrefixes[] = {"x", "y", ""};
    for (const char* name : queryNames) {
        for (const char* prefix : queryPrefixes) {
            for (int32_t revision : {1, 2, 3}) {
                for (int32_t flags : {7, 3, 2}) {
                    SCOPED_TRACE(std::string(name) + "/" + prefix + "/" + std::to_string(revision) + "/" +
                                 std::to_string(flags));
                    // The lengths passed in count the NUL, as they do in the stored record, so the
                    // empty prefix has length 1.
                    const int32_t p = static_cast<int32_t>(std::strlen(prefix)) + 1;
                    const int32_t n = static_cast<int32_t>(std::strlen(name)) + 1;
                    // Both handles start out empty, so a lookup that finds nothing and leaves its
                    // handle alone still compares equal.
                    ElementHandle byScan = zrsim::emptyHandle();
                    ElementHandle byIndex = zrsim::emptyHandle();
                    HostStatus scanned = findSceneElementByScan(&instance->scene, &byScan, kChapterModel, p, prefix, n,
                                                                name, revision, &lists, flags);
                    HostStatus looked = findSceneElement(&instance->scene, &byIndex, kChapterModel, p, prefix, n, name,
                                                         revision, &indexed, flags);
                    EXPECT_EQ(scanned, looked);
                    // Equal statuses are not enough: among duplicates the index has to pick the
                    // very element that the scan picks.
                    EXPECT_EQ(byScan.words[2], byIndex.words[2]);
                }
            }
        }
    }
    releaseSceneLists(&lists);
    releaseSceneLists(&indexed);
}

// Prepares a loaded list whose cuts are not yet matched to their proxies. The group nulls carry no
// number at this point; each test writes one with number() and then calls resolveCutProxies.
class ProxyResolveTest : public CutPersistenceTest {
protected:
    // Two stored cuts, numbers 1 and 2, and a proxy for each under CamData.
    void SetUp() override
    {
        CutPersistenceTest::SetUp();
        Blob planted;
        planted.header(2, 3, 0, -1);
        planted.emptyCut(3, 1, 1, 1, "a");
        planted.emptyCut(3, 2, 9, 1, "b");
        cutstest::plant(*cuts.camData, "CameraData03", planted);
        for (int32_t number : {1, 2}) {
            // Both groups hang directly under CamData, and each gets a curve and a null as
            // children, the same arrangement that a new cut's proxy has.
            zrsim::Element& group = zrsim::addModel(scene(), "group" + std::to_string(number), kModelNull, cuts.camData);
            icons.push_back(&zrsim::addModel(scene(), "icon", kModelCurve, &group));
            zrsim::addModel(scene(), "interest", kModelNull, &group);
            groups.push_back(&group);
        }
        restart();
        ASSERT_EQ(loadCutList(instance), 0);
    }
    // Writes a cut number on a group null. Earlier data is cleared first, so that only the given
    // name exists. A size above 4 pads the value with zero bytes, which makes a number of the
    // wrong length.
    void number(zrsim::Element& group, const char* tag, int32_t n, bool reversed = false, size_t size = 4)
    {
        Blob b;
        b.reversed = reversed;
        b.i32(n);
        b.bytes.resize(size);
        group.userData.clear();
        cutstest::plant(group, tag, b);
    }
    std::vector<zrsim::Element*> groups;
    std::vector<zrsim::Element*> icons;
};

TEST_F(ProxyResolveTest, GroupNumbersAreReadUnderEveryNameAndMigrated)
{
    for (int32_t form = 0; form < 4; ++form) {
        SCOPED_TRACE(kCutListTags[form]);
        // In form 1 the first group's number is in reversed byte order while the second's is not,
        // so the order has to be worked out for each null by itself.
        number(*groups[0], kCutListTags[form], 1, form == 1);
        number(*groups[1], kCutListTags[form], 2);
        ASSERT_EQ(resolveCutProxies(instance), 0);
        EXPECT_EQ(instance->head->proxy[kProxyGroup].words[2], groups[0]->id);
        EXPECT_EQ(instance->head->proxy[kProxyIcon].words[2], icons[0]->id);
        EXPECT_EQ(instance->tail->proxy[kProxyGroup].words[2], groups[1]->id);
        // Whatever the name and order it was read in, the number ends up under the current name as
        // four bytes in the machine's own order.
        const int32_t one = 1;
        EXPECT_EQ(cutstest::stored(*groups[0], "CameraData03"),
                  std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(&one), reinterpret_cast<const uint8_t*>(&one) + 4));
        // For the last form the old and the new name are the same, so its data has to remain.
        if (form < 3) {
            EXPECT_FALSE(cutstest::hasUserData(*groups[0], kCutListTags[form]));
        }
    }
}

TEST_F(ProxyResolveTest, ANumberThatIsNotFourBytesIsSkipped)
{
    // The value is right but a fifth byte follows it, and the length alone rules it out.
    number(*groups[0], "CameraData03", 1, false, 5);
    number(*groups[1], "CameraData03", 2);
    ASSERT_EQ(resolveCutProxies(instance), 0);
    // An id of -1 marks a proxy that was not found. One bad null does not stop the other from
    // being matched.
    EXPECT_EQ(instance->head->proxy[kProxyGroup].words[2], -1);
    EXPECT_EQ(instance->tail->proxy[kProxyGroup].words[2], groups[1]->id);
}

// Proxies the user deleted leave their cuts in the list, unresolved, and the load goes on.
TEST_F(ProxyResolveTest, DeletedProxiesLeaveTheirCutsUnresolved)
{
    number(*groups[0], "CameraData03", 1);
    number(*groups[1], "CameraData03", 2);
    // The handle is made while the element still exists, since the branch is destroyed through it.
    ElementHandle second = handle(*groups[1]);
    ASSERT_EQ(SAA_modelDestroyBranch(&instance->scene, &second), 0);
    ASSERT_EQ(resolveCutProxies(instance), 0);
    // Losing one proxy must not disturb the other: the first cut is matched and only the second
    // stays at -1.
    EXPECT_NE(instance->head->proxy[kProxyIcon].words[2], -1);
    EXPECT_EQ(instance->tail->proxy[kProxyIcon].words[2], -1);
    ElementHandle first = handle(*groups[0]);
    ASSERT_EQ(SAA_modelDestroyBranch(&instance->scene, &first), 0);
    // With both groups gone, a new load starts with no matches from before, so every proxy handle
    // below is unresolved.
    restart();
    ASSERT_EQ(loadCutList(instance), 0);
    EXPECT_EQ(resolveCutProxies(instance), 0);
    EXPECT_EQ(listLength(), 2);
    // The operations that reach proxies pass over the missing ones.
    EXPECT_EQ(clearProxyAnimation(instance, instance->head->proxy, 111), 0);
    EXPECT_EQ(mirrorCutOnProxy(instance, instance->head, 111), 0);
    EXPECT_EQ(setCutProxyWireType(&instance->scene, instance->head->proxy, 0), 0);
    // Removal with the proxy asked for also succeeds when there is no proxy to destroy.
    EXPECT_EQ(removeCutEntry(instance, instance->head, 1), 0);
}

// Store, save, reload the scene, load, resolve, save: the same bytes, and the camera rebuilt.
TEST_F(CutPersistenceTest, AListSurvivesASceneReload)
{
    zrsim::Element& fov = zrsim::curveOf(scene(), *cuts.camera, zrsim::kChannelFieldOfView);
    zrsim::addKey(scene(), fov, 0.0f, 30.0f);
    zrsim::addKey(scene(), fov, 1.0f, 60.0f);
    addRelation("target", 1116, 1);
    CutEntry* a = newCutEntry(instance, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(storeCameraInCut(instance, a), 0);
    // Without this the second cut would be stored with the first one's keys and relation, and the
    // two records would not differ.
    ASSERT_EQ(clearCameraAnimation(instance), 0);
    scene().play.current = 20;
    CutEntry* b = newCutEntry(instance, 1);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(storeCameraInCut(instance, b), 0);
    instance->currentCut = a;
    ASSERT_EQ(saveCutList(instance), 0);
    // The bytes are kept here for comparison, since the scene that holds them is about to be
    // replaced.
    const std::vector<uint8_t> before = savedList();

    // The instance has to go before the scene it refers to is replaced. Its pointer is set to null
    // so that a failed assertion before the new instance is made leaves no pointer to freed memory
    // behind.
    freeInstance(instance);
    instance = nullptr;
    const std::string path = ::testing::TempDir() + "cuts_reload.json";
    std::string error;
    ASSERT_TRUE(zrsim::saveSceneFile(path, &error)) << error;
    ASSERT_TRUE(zrsim::loadSceneFile(path, &error)) << error;
    // Element pointers from before the reload no longer apply. CamData is searched for by name,
    // and the camera is looked up by its id below.
    cuts.camData = nullptr;
    for (auto& m : scene().elements[kChapterModel])
        if (m && m->alive && m->name == "CamData") cuts.camData = m.get();
    ASSERT_NE(cuts.camData, nullptr);
    cuts.camera = zrsim::findElement(scene(), kChapterCamera, 1);
    cuts.context = cutstest::openContext();
    // The new instance starts without cuts, and loading has to come before resolving, because
    // resolving matches group nulls to cuts already in the list.
    instance = cutstest::newTestInstance(cuts, 1);
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(loadCutList(instance), 0);
    ASSERT_EQ(resolveCutProxies(instance), 0);
    ASSERT_EQ(listLength(), 2);
    EXPECT_NE(instance->tail->proxy[kProxyIcon].words[2], -1);
    // The relation's target was found again in the reloaded scene. Had it been dropped, the bytes
    // saved next would be shorter than before.
    EXPECT_EQ(instance->head->relations[1].count, 1);
    ASSERT_EQ(saveCutList(instance), 0);
    EXPECT_EQ(savedList(), before);

    // The last part goes the other way, from the cut back to the camera, which was cleared before
    // the scene was saved. The field of view curve therefore has to be rebuilt from the stored
    // keys.
    ASSERT_EQ(loadCutIntoCamera(instance, instance->head), 0);
    zrsim::Element* loaded = zrsim::findCurve(scene(), *cuts.camera, zrsim::kChannelFieldOfView);
    ASSERT_NE(loaded, nullptr);
    std::vector<zrsim::Key> keys = zrsim::keysInOrder(*loaded);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_FLOAT_EQ(keys[1].value, 60.0f);
}

}  // namespace
