// Storing the camera into a cut, loading a cut back into the camera, and a cut's path on its proxy.
#include "cuts_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using cutstest::handle;
using zrsim::kChannelFieldOfView;
using zrsim::kChannelRoll;
using zrsim::kChannelVisible;

// Fixture with one fresh cut per test. A test sets channels, curves or relations on the simulated
// camera, storeCameraInCut copies them into the cut's records, and loadCutIntoCamera writes the
// records back. The checks then read the records, the camera and the cut's proxy elements.
class CameraStoreTest : public CutsInstanceTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // tested here before instance is used to make the cut.
        CutsInstanceTest::SetUp();
        if (HasFatalFailure()) return;
        cut = newCutEntry(instance, 1);
        ASSERT_NE(cut, nullptr);
    }
    zrsim::Element& camera() { return *cuts.camera; }
    zrsim::Element* curveOn(zrsim::Element& owner, int32_t channel) { return zrsim::findCurve(scene(), owner, channel); }
    // Looks the element up again on each call, with word 2 of the stored handle as its id among
    // the models, so it finds whatever the cut's proxy handle names at that moment.
    zrsim::Element* proxyPart(int32_t part)
    {
        return zrsim::findElement(scene(), kChapterModel, cut->proxy[part].words[2]);
    }
    // Stores, then strips the camera and loads the cut back.
    void storeAndReload()
    {
        ASSERT_EQ(storeCameraInCut(instance, cut), 0);
        ASSERT_EQ(clearCameraAnimation(instance), 0);
        // With these curves proved gone, one found on a listed channel after the load can only
        // come from the cut. The casts give the braced list a single element type, which the
        // range-for needs to deduce it.
        for (int32_t channel : {int32_t(kChannelVisible), 142, 143, 144, 145, 146, 147, int32_t(kChannelRoll)})
            ASSERT_EQ(curveOn(camera(), channel), nullptr);
        ASSERT_EQ(loadCutIntoCamera(instance, cut), 0);
    }

    CutEntry* cut = nullptr;
};

TEST_F(CameraStoreTest, ACameraWithoutCurvesIsStoredAsItsValues)
{
    zrsim::setStatic(camera(), kChannelFieldOfView, 33.0f);
    zrsim::setStatic(camera(), 143, 2.5f);
    ASSERT_EQ(storeCameraInCut(instance, cut), 0);
    // Records are indexed by channel slot, not by channel number: 0 is visibility, 142 is slot 1,
    // 143 is slot 2, roll is slot 7 and field of view is slot 8. Slot 3 is not set here, so its 10
    // is the camera's own starting value.
    EXPECT_FLOAT_EQ(cut->values[8].constant, 33.0f);
    EXPECT_FLOAT_EQ(cut->values[2].constant, 2.5f);
    EXPECT_FLOAT_EQ(cut->values[3].constant, 10.0f);
    EXPECT_FLOAT_EQ(cut->values[0].constant, 1.0f);
    // A channel without a curve leaves no keys in either record, and its activation constant is 1,
    // which counts as active.
    for (int32_t c = 0; c < 17; ++c) {
        EXPECT_EQ(cut->values[c].keyCount, 0);
        EXPECT_FLOAT_EQ(cut->activations[c].constant, 1.0f);
        EXPECT_EQ(cut->activations[c].keyCount, 0);
    }
    // Moves the camera off the stored value, so that the 33 read after the load must have come
    // from the cut.
    zrsim::setStatic(camera(), kChannelFieldOfView, 60.0f);
    ASSERT_EQ(loadCutIntoCamera(instance, cut), 0);
    EXPECT_FLOAT_EQ(zrsim::staticValue(camera(), kChannelFieldOfView), 33.0f);
    // A record without keys is loaded as a static value and must not create a curve.
    EXPECT_EQ(curveOn(camera(), kChannelFieldOfView), nullptr);
}

// A stored boolean is on above 0.5, an activation is active above 0.0001.
struct ThresholdCase {
    float visible;
    float activation;
    float expectedVisible;
    int16_t expectedActive;
};
// The first row sits exactly on both limits and expects off, so both comparisons are strict; the
// second lies just above them and expects on.
const ThresholdCase kThresholdCases[] = {
    {0.5f, 0.0001f, 0.0f, 0},
    {0.51f, 0.00011f, 1.0f, 1},
    {1.0f, 1.0f, 1.0f, 1},
    {0.0f, 0.0f, 0.0f, 0},
};

TEST_F(CameraStoreTest, StoredFlagsLoadByTheirThresholds)
{
    for (const ThresholdCase& c : kThresholdCases) {
        SCOPED_TRACE(std::to_string(c.visible) + " / " + std::to_string(c.activation));
        // Drops what the previous row's store left in the cut.
        freeCutAnimation(instance, cut);
        cut->values[0].constant = c.visible;
        ASSERT_EQ(loadCutIntoCamera(instance, cut), 0);
        EXPECT_FLOAT_EQ(zrsim::staticValue(camera(), kChannelVisible), c.expectedVisible);

        // The activation result is read from a curve's active field, so roll needs at least one
        // key for the load to create a curve.
        zrsim::Element& roll = zrsim::curveOf(scene(), camera(), kChannelRoll);
        zrsim::addKey(scene(), roll, 0.5f, 3.0f);
        ASSERT_EQ(storeCameraInCut(instance, cut), 0);
        // Set after the store, because storing fills the activation records from the camera and
        // would replace the row's value.
        cut->activations[7].constant = c.activation;
        ASSERT_EQ(loadCutIntoCamera(instance, cut), 0);
        zrsim::Element* loaded = curveOn(camera(), kChannelRoll);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->curve.active, c.expectedActive);
        // Removes the loaded roll curve so that the next row starts from a camera without one.
        ASSERT_EQ(clearCameraAnimation(instance), 0);
    }
}

TEST_F(CameraStoreTest, APositionCurveOnXAloneComesBackAlone)
{
    zrsim::Element& x = zrsim::curveOf(scene(), camera(), 142);
    zrsim::addKey(scene(), x, 0.0f, 1.0f);
    zrsim::addKey(scene(), x, 1.0f, 5.0f);
    zrsim::setStatic(camera(), 143, 2.0f);
    zrsim::setStatic(camera(), 144, 7.0f);
    // At time 1.0 the x curve stands on its second key, which is why x is expected at 5.0 after
    // the load and not at the 1.0 of its first key.
    instance->currentTime = 1.0f;
    storeAndReload();
    // Position x, y and z are stored separately: the two x keys go to slot 1, and y in slot 2
    // stays a plain value.
    EXPECT_EQ(cut->values[1].keyCount, 2);
    EXPECT_EQ(cut->values[2].keyCount, 0);
    ASSERT_NE(curveOn(camera(), 142), nullptr);
    EXPECT_EQ(curveOn(camera(), 143), nullptr);
    EXPECT_EQ(curveOn(camera(), 144), nullptr);
    EXPECT_FLOAT_EQ(zrsim::staticValue(camera(), 142), 5.0f);
    EXPECT_FLOAT_EQ(zrsim::staticValue(camera(), 143), 2.0f);
    EXPECT_FLOAT_EQ(zrsim::staticValue(camera(), 144), 7.0f);
    // Its proxy shows the x keys and keeps its own y and z.
    zrsim::Element* icon = proxyPart(kProxyIcon);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(curveOn(*icon, kFcurveTranslationX), nullptr);
    EXPECT_EQ(curveOn(*icon, kFcurveTranslationY), nullptr);
}

TEST_F(CameraStoreTest, CurvesComeBackKeyForKey)
{
    zrsim::Element& fov = zrsim::curveOf(scene(), camera(), kChannelFieldOfView);
    // The curve and its first key get distinct settings, such as slopes 1.5 and 2.5, so that a
    // field that is lost or swapped on the way shows up.
    fov.curve.interpolation = 2;
    fov.curve.postExtrapolation = 2;
    zrsim::Key& k0 = zrsim::addKey(scene(), fov, 0.0f, 30.0f);
    k0.inSlope = 1.5f;
    k0.outSlope = 2.5f;
    k0.slopeType = 1;
    k0.keyType = 3;
    k0.interpolation = 2;
    zrsim::addKey(scene(), fov, 0.04f, 45.0f);
    // The active flag and the activation curve are stored side by side; this curve has both, and
    // each must come back.
    fov.curve.active = 0;
    zrsim::Element& activation = zrsim::addActivationCurve(scene(), fov);
    zrsim::addKey(scene(), activation, 0.5f, 1.0f);
    storeAndReload();
    zrsim::Element* loaded = curveOn(camera(), kChannelFieldOfView);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->curve.interpolation, 2);
    EXPECT_EQ(loaded->curve.postExtrapolation, 2);
    EXPECT_EQ(loaded->curve.active, 0);
    std::vector<zrsim::Key> keys = zrsim::keysInOrder(*loaded);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_FLOAT_EQ(keys[0].value, 30.0f);
    EXPECT_FLOAT_EQ(keys[0].inSlope, 1.5f);
    EXPECT_FLOAT_EQ(keys[0].outSlope, 2.5f);
    EXPECT_EQ(keys[0].keyType, 3);
    EXPECT_EQ(keys[0].slopeType, 1);
    EXPECT_EQ(keys[0].interpolation, 2);
    EXPECT_FLOAT_EQ(keys[1].time, 0.04f);
    // The activation is held as a curve id in which 0 means none, so it is checked before the
    // lookup among the curves.
    ASSERT_NE(loaded->curve.activation, 0);
    zrsim::Element* loadedActivation = zrsim::findElement(scene(), zrsim::kChapterCurve, loaded->curve.activation);
    ASSERT_NE(loadedActivation, nullptr);
    EXPECT_EQ(zrsim::keysInOrder(*loadedActivation).size(), 1u);
}

// The host may open a new activation curve with a key of its own; a stored first key within
// 0.0001 s of it is dropped, whatever its value, and the host's stays.
TEST_F(CameraStoreTest, AStoredFirstActivationKeyBesideTheHostsIsDropped)
{
    // Makes the simulated host put a key of value 1 at time 0 into every new activation curve.
    scene().hasInitialActivationKey = true;
    scene().initialActivationTime = 0.0f;
    scene().initialActivationValue = 1.0f;
    struct DropCase { float storedFirst; size_t expectedKeys; float firstValue; };
    // A stored key at 0.00005 is within the limit and dropped, leaving the host's key and the one
    // at 1.0. At 0.0002 it is kept, which makes three. The first value is 1 both times, while the
    // stored values are all 0, so it shows that the host's key survived.
    const DropCase cases[] = {{0.00005f, 2u, 1.0f}, {0.0002f, 3u, 1.0f}};
    for (const DropCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedFirst));
        // The stored curve points into these local arrays, which belong to the loop body and live
        // only for one case.
        float times[2] = {c.storedFirst, 1.0f};
        float values[2] = {0.0f, 0.0f};
        KeyCurve stored = {};
        stored.keyCount = 2;
        stored.times = times;
        stored.values = values;
        stored.constant = 1.0f;
        KeyCurve value = {};
        ElementHandle cam = handle(camera());
        ElementHandle curve = zrsim::emptyHandle();
        // The value record has no keys, so the roll curve is created by hand to give the
        // activation something to attach to.
        ASSERT_EQ(SAA_cameraFcurveCreateRoll(&instance->scene, &cam, &curve), 0);
        ASSERT_EQ(applyKeyCurveWithActivation(&instance->scene, &curve, &value, &stored, 0), 0);
        zrsim::Element* loaded = curveOn(camera(), kChannelRoll);
        ASSERT_NE(loaded, nullptr);
        zrsim::Element* act = zrsim::findElement(scene(), zrsim::kChapterCurve, loaded->curve.activation);
        ASSERT_NE(act, nullptr);
        std::vector<zrsim::Key> keys = zrsim::keysInOrder(*act);
        ASSERT_EQ(keys.size(), c.expectedKeys);
        EXPECT_FLOAT_EQ(keys[0].value, c.firstValue);
        ASSERT_EQ(clearCameraAnimation(instance), 0);
    }
}

TEST_F(CameraStoreTest, RelationsComeBackWithTheirFlagsAndActivationKeys)
{
    zrsim::Element& target = zrsim::addModel(scene(), "target");
    zrsim::Element& eye = zrsim::addModel(scene(), "eye");
    ElementHandle cam = handle(camera());
    ElementHandle targetHandle = handle(target);
    ElementHandle eyeHandle = handle(eye);
    SceneHandle s = instance->scene;
    // The two relations cover different states: the target's is active and gets a keyed activation
    // curve, the eye's is switched off and has no curve.
    ASSERT_EQ(SAA_relationCreate(&s, 1, &targetHandle, 1, &cam, 1116, 0), 0);
    ASSERT_EQ(SAA_relationCreate(&s, 1, &eyeHandle, 1, &cam, 1111, 0), 0);
    int16_t off = 0;
    ASSERT_EQ(SAA_relationSetActive(&s, 1, &eyeHandle, 1, &cam, 1111, &off), 0);
    ElementHandle curve = zrsim::emptyHandle();
    ASSERT_EQ(SAA_relationFcurveCreateActivation(&s, 1, &targetHandle, 1, &cam, 1116, &curve), 0);
    zrsim::Element* activation = zrsim::findElement(scene(), zrsim::kChapterCurve, curve.words[2]);
    ASSERT_NE(activation, nullptr);
    zrsim::addKey(scene(), *activation, 0.5f, 1.0f);
    zrsim::addKey(scene(), *activation, 1.0f, 0.0f);
    storeAndReload();
    // Slot 1 holds the target's relation, recognisable by its two activation keys.
    EXPECT_EQ(cut->relations[1].count, 1);
    EXPECT_EQ(cut->relations[1].activations[0].keyCount, 2);
    // Counts matches, so a relation that is missing, or one that was restored twice, both miss the
    // expected 2.
    int found = 0;
    for (const zrsim::Relation& r : scene().relations) {
        if (r.bId != camera().id) continue;
        if (r.type == 1116 && r.aId == target.id) {
            ++found;
            EXPECT_EQ(r.active, 1);
            zrsim::Element* a = zrsim::findElement(scene(), zrsim::kChapterCurve, r.activation);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(zrsim::keysInOrder(*a).size(), 2u);
        }
        if (r.type == 1111 && r.aId == eye.id) {
            ++found;
            EXPECT_EQ(r.active, 0);
        }
    }
    EXPECT_EQ(found, 2);
    // On the proxy: relations of type 111 on the icon and on the interest null, no curves.
    zrsim::Element* icon = proxyPart(kProxyIcon);
    zrsim::Element* interest = proxyPart(kProxyInterest);
    // The camera's 1111 relation to the eye appears on the icon and its 1116 relation to the
    // target on the interest null, both as type 111.
    int proxied = 0;
    for (const zrsim::Relation& r : scene().relations)
        if (r.type == 111 && ((r.bId == icon->id && r.aId == eye.id) || (r.bId == interest->id && r.aId == target.id)))
            ++proxied;
    EXPECT_EQ(proxied, 2);
    EXPECT_EQ(curveOn(*icon, kFcurveTranslationX), nullptr);
}

TEST_F(CameraStoreTest, StoringTwiceGivesTheSameRecords)
{
    zrsim::Element& x = zrsim::curveOf(scene(), camera(), 142);
    zrsim::addKey(scene(), x, 0.0f, 1.0f);
    ASSERT_EQ(storeCameraInCut(instance, cut), 0);
    ASSERT_EQ(storeCameraInCut(instance, cut), 0);
    // The second store must replace the first one's keys; appending them would give 2.
    EXPECT_EQ(cut->values[1].keyCount, 1);
    EXPECT_FLOAT_EQ(cut->values[1].values[0], 1.0f);
}

// A store that fails while a curve's keys are read keeps no key count without its arrays.
TEST_F(CameraStoreTest, AFailedStoreLeavesRecordsThatSave)
{
    zrsim::Element& x = zrsim::curveOf(scene(), camera(), 142);
    zrsim::addKey(scene(), x, 0.0f, 1.0f);
    // The failures hit different stages of reading one curve: fetching its keys, reading a key's
    // time and reading its interpolation. The injected status 7 must come back unchanged from the
    // store.
    const char* steps[] = {"SAA_fcurveGetKeys", "SAA_fcurveKeyGetTime", "SAA_fcurveKeyGetInterpolation"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        zrsim::failCall(step, 1, 7);
        EXPECT_EQ(storeCameraInCut(instance, cut), 7);
        // Faults are cleared first, so that the save below depends only on the state of the
        // records.
        zrsim::clearFaults();
        EXPECT_EQ(cut->values[1].keyCount, 0);
        EXPECT_EQ(cut->values[1].times, nullptr);
        EXPECT_EQ(saveCutList(instance), 0);
    }
}

TEST_F(CameraStoreTest, ACutWithoutKeysPlacesItsProxyAtTheStoredValues)
{
    // Channel 142 is the camera's position x and places the icon; 145 is the interest's x and
    // places the interest null.
    zrsim::setStatic(camera(), 142, 4.0f);
    zrsim::setStatic(camera(), 145, -2.0f);
    ASSERT_EQ(storeCameraInCut(instance, cut), 0);
    float x = 0, y = 0, z = 0;
    ElementHandle icon = cut->proxy[kProxyIcon];
    ElementHandle interest = cut->proxy[kProxyInterest];
    ASSERT_EQ(SAA_modelGetTranslation(&instance->scene, &icon, 1, &x, &y, &z), 0);
    EXPECT_NEAR(x, 4.0f, 1e-4);
    ASSERT_EQ(SAA_modelGetTranslation(&instance->scene, &interest, 1, &x, &y, &z), 0);
    EXPECT_NEAR(x, -2.0f, 1e-4);
    // Clearing must also succeed on a proxy that was only placed and was given no curves or
    // relations.
    EXPECT_EQ(clearProxyAnimation(instance, cut->proxy, 111), 0);
}

}  // namespace
