// The picture scan, the file check, the names and numbers of frames, the point along the view and
// the fitting, reached in process over folders the tests script.
#include "picture_plate/plate_hold.h"
#include "plate_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// Entry points reached in process, as the host calls them.
extern "C" HostStatus initPlateHold(CustomContext context);
// With C linkage the linker matches these functions by name alone, so their parameters here must
// be kept equal to those of the definitions by hand.
extern "C" HostStatus cleanupPlateHold(CustomContext context);

namespace {

using zrsim::ScriptedFile;

class PlateSequenceTest : public PlateTest {};

// The order of the paths is kept, because the scan's result can depend on which file is listed
// first.
std::vector<ScriptedFile> filesNamed(const std::vector<std::string>& paths)
{
    std::vector<ScriptedFile> files;
    for (const std::string& p : paths) {
        ScriptedFile f;
        f.path = p;
        files.push_back(f);
    }
    return files;
}

// The caller owns the record and gives it back with plateHoldFree. A null is reported here but
// still returned, since ASSERT needs a function without a return value.
PlateHoldInstance* newRecord()
{
    PlateHoldInstance* record = plateHoldCreate();
    EXPECT_NE(record, nullptr);
    return record;
}

// ---- Scan -----------------------------------------------------------------------------------

struct ScanCase {
    const char* what;
    std::string name;
    std::vector<std::string> files;
    bool found;
    std::string base;
    // 1 when the name given has no number of its own, 0 for a sequence.
    int16_t single;
    // The digit count, less one, belongs to the file with the smallest number; the range covers
    // the files that count.
    int32_t digitCountLessOne, first, last;
    const char* message;   // shown by the scan, or null
};

// The folder part "shots/" takes six characters, so the whole string has the given length. A
// length below 6 would wrap around, as size_t is unsigned.
std::string longBase(size_t length)
{
    return "shots/" + std::string(length - 6, 'b');
}

// The table is built by a function because some rows need strings and file lists made at run time.
std::vector<ScanCase> scanCases()
{
    std::vector<std::string> hundredTwenty;
    for (int n = 1; n <= 120; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "shots/plate.%04d.pic", n);
        hundredTwenty.push_back(name);
    }
    // These lengths lie on both sides of the limit. The longest int32 text, -2147483648, has 11
    // characters, so a base of 1007 can grow to 1007 + 1 + 11 + 4 = 1023 characters and one of
    // 1010 to 1026. The longer base is refused even though its own file, with a single digit, is
    // shorter than that.
    std::string base1010 = longBase(1010);
    std::string base1007 = longBase(1007);
    // Rows that fail expect the values of a new record. The digits follow the smallest number:
    // with 9, 10 and 11 that is 9, one digit, so 0. When 007 and 7 tie, the one listed first
    // decides, giving 2 or 0. The field "abc" counts as number 0 with three characters, so it
    // becomes the smallest and sets both the start and the digits. The extension given is not
    // searched for: a .tif name still finds the .pic files, while .PIC in capitals is passed over.
    return {
        {"a sequence of 120", "shots/plate.0001.pic", hundredTwenty, true, "shots/plate", 0, 3, 1, 120, nullptr},
        {"digits from the smallest", "shots/plate.10.pic", {"shots/plate.10.pic", "shots/plate.11.pic", "shots/plate.9.pic"},
         true, "shots/plate", 0, 0, 9, 11, nullptr},
        {"007 first", "shots/plate.7.pic", {"shots/plate.007.pic", "shots/plate.7.pic"}, true, "shots/plate", 0, 2, 7, 7, nullptr},
        {"7 first", "shots/plate.7.pic", {"shots/plate.7.pic", "shots/plate.007.pic"}, true, "shots/plate", 0, 0, 7, 7, nullptr},
        {"a field without digits is 0", "shots/plate.5.pic", {"shots/plate.5.pic", "shots/plate.abc.pic"}, true,
         "shots/plate", 0, 2, 0, 5, nullptr},
        {"another extension given", "shots/plate.0001.tif", {"shots/plate.0001.pic", "shots/plate.0002.pic"}, true,
         "shots/plate", 0, 3, 1, 2, nullptr},
        {"capital PIC skipped", "shots/plate.0002.pic", {"shots/plate.0001.PIC", "shots/plate.0002.pic"}, true,
         "shots/plate", 0, 3, 2, 2, nullptr},
        {"only capital PIC", "shots/plate.0002.pic", {"shots/plate.0001.PIC"}, false, "", 0, 0, 1, 1, nullptr},
        {"still with a sibling", "shots/still.pic", {"shots/still.1.pic"}, true, "shots/still", 1, 0, 1, 1, nullptr},
        {"still alone", "shots/still.pic", {"shots/still.pic"}, false, "", 0, 0, 1, 1, nullptr},
        {"still whose first entry is skipped", "shots/still.pic", {"shots/still.4.PIC", "shots/still.3.pic"}, true,
         "shots/still", 1, 0, 3, 3, nullptr},
        {"no directory", "plate.0001.pic", {"plate.0001.pic", "shots/plate.0002.pic"}, true, "plate", 0, 3, 1, 1, nullptr},
        {"other folders do not count", "shots/plate.0001.pic", {"other/plate.0001.pic"}, false, "", 0, 0, 1, 1, nullptr},
        {"a folder is listed", "shots/plate.0001.pic", {"shots/plate.0001.pic", "shots/plate.0009.pic"}, true,
         "shots/plate", 0, 3, 1, 9, nullptr},
        {"a number beyond 32 bits is skipped", "shots/plate.3.pic", {"shots/plate.99999999999.pic", "shots/plate.3.pic"},
         true, "shots/plate", 0, 0, 3, 3, nullptr},
        {"INT_MAX is a number", "shots/plate.3.pic", {"shots/plate.2147483647.pic", "shots/plate.3.pic"}, true,
         "shots/plate", 0, 0, 3, 2147483647, nullptr},
        {"empty name", "", {}, false, "", 0, 0, 1, 1, "No picture filename selected"},
        {"no extension", "shots/plate", {"shots/plate.1.pic"}, false, "", 0, 0, 1, 1, "Need a .pic picture file"},
        {"a dot only in the folder", "sh.ots/plate", {"sh.ots/plate.1.pic"}, false, "", 0, 0, 1, 1,
         "Need a .pic picture file"},
        {"a wildcard in the name", "shots/pl*.0001.pic", {"shots/plate.0001.pic"}, false, "", 0, 0, 1, 1, nullptr},
        {"a question mark in the name", "shots/plat?.0001.pic", {"shots/plate.0001.pic"}, false, "", 0, 0, 1, 1, nullptr},
        {"1024 characters", longBase(1014) + ".0001.pic", {}, false, "", 0, 0, 1, 1, nullptr},
        {"a base without room for every number", base1010 + ".1.pic", {base1010 + ".1.pic"}, false, "", 0, 0, 1, 1,
         nullptr},
        {"the longest base with room", base1007 + ".1.pic", {base1007 + ".1.pic"}, true, base1007, 0, 0, 1, 1,
         nullptr},
    };
}

TEST_F(PlateSequenceTest, ScanFindsTheSequenceOrFailsLeavingTheRecord)
{
    for (const ScanCase& c : scanCases()) {
        SCOPED_TRACE(c.what);
        std::vector<ScriptedFile> files = filesNamed(c.files);
        // The row is picked by its label, so the label and this text must change together. Entry 1
        // is picture 9, and the expected end of 9 shows that the scan counts a folder like a file.
        if (std::string(c.what) == "a folder is listed") files[1].directory = true;
        zrsim::scriptFiles(files);
        zrsim::clearStatusLog();
        PlateHoldInstance* record = newRecord();
        // A recognisable base name makes it visible if a failing scan clears or overwrites the
        // field.
        std::strcpy(record->baseName, "before");
        PlateHoldInstance before = *record;
        bool found = scanPictureSequence(record, c.name.c_str(), true);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_EQ(record->baseName, c.base);
            EXPECT_EQ(record->singlePicture, c.single);
            EXPECT_EQ(record->digitCountLessOne, c.digitCountLessOne);
            EXPECT_EQ(record->firstPicture, c.first);
            EXPECT_EQ(record->lastPicture, c.last);
        } else {
            // Comparing the whole record catches a change in a field that the table does not list.
            EXPECT_EQ(std::memcmp(record, &before, sizeof before), 0) << "a failed scan changed the record";
        }
        if (c.message) {
            // The comparison with a list of one text also fails when the message is shown twice or
            // another comes with it.
            EXPECT_EQ(zrtest::statusTexts(), std::vector<std::string>{c.message});
            EXPECT_TRUE(zrtest::statusShown(c.message, kStatusError));
        } else {
            EXPECT_TRUE(zrtest::statusTexts().empty()) << zrtest::statusDump();
        }
        // Checked for rows that fail as well, because an early return must close the search it has
        // opened.
        EXPECT_EQ(zrsim::openFileSearches(), 0);
        plateHoldFree(record);
    }
}

// Without the flag the scan still learns the base and the digits, here two, so 1, but leaves a
// range chosen by the user alone. The range 4 to 5 differs from the 3 to 8 on disk, so overwriting
// it would show.
TEST_F(PlateSequenceTest, ScanWithoutTheRangeFlagKeepsTheRange)
{
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 3, 8, 2));
    PlateHoldInstance* record = newRecord();
    record->firstPicture = 4;
    record->lastPicture = 5;
    EXPECT_TRUE(scanPictureSequence(record, "shots/plate.05.pic", false));
    EXPECT_EQ(record->firstPicture, 4);
    EXPECT_EQ(record->lastPicture, 5);
    EXPECT_EQ(record->digitCountLessOne, 1);
    plateHoldFree(record);
}

// The second argument of scriptFiles limits the listing. After three entries the scan has seen
// pictures 1 to 3 and succeeds with what it has. With 0 the search yields nothing, so the scan
// fails and no search is counted.
TEST_F(PlateSequenceTest, ABrokenListingClosesItsSearch)
{
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 9, 1), 3);
    PlateHoldInstance* record = newRecord();
    EXPECT_TRUE(scanPictureSequence(record, "shots/plate.1.pic", true));
    EXPECT_EQ(record->lastPicture, 3);
    EXPECT_EQ(zrsim::openFileSearches(), 0);
    zrsim::scriptFiles(platetest::sequenceFiles("shots/plate", 1, 9, 1), 0);
    EXPECT_FALSE(scanPictureSequence(record, "shots/plate.1.pic", true));
    EXPECT_EQ(zrsim::fileSearchesMade(), 0);
    plateHoldFree(record);
}

// ---- Check ----------------------------------------------------------------------------------

struct CheckCase {
    const char* what;
    // The walk starts at first and goes on by step while it is below last.
    int32_t first, last, step;
    bool passes;
};
// Pictures 1 and 3 can be opened, 6 is a folder, 8 is unreadable and the others do not exist. From
// 1 to 5 by 2 the walk tests 1 and 3; by 1 it fails at 2. With first equal to last nothing is
// tested and the check passes, but an inverted range or a step of 0 is refused. In the last row 1
// + INT_MAX does not fit 32 bits; the walk must end there and not wrap to a negative number.
constexpr CheckCase kCheckCases[] = {
    {"1 and 3 tested, 5 not", 1, 5, 2, true},
    {"first = last tests nothing", 7, 7, 1, true},
    {"a missing picture", 1, 5, 1, false},
    {"the folder named like picture 6", 6, 8, 1, false},
    {"the unreadable picture 8", 8, 9, 1, false},
    {"first above last", 3, 1, 1, false},
    {"step 0", 1, 3, 0, false},
    {"a step past INT_MAX ends the walk", 1, INT_MAX, INT_MAX, true},
};

TEST_F(PlateSequenceTest, CheckTestsEveryPictureBeforeTheLast)
{
    std::vector<ScriptedFile> files = filesNamed({"shots/plate.0001.pic", "shots/plate.0003.pic",
                                                  "shots/plate.0006.pic", "shots/plate.0008.pic"});
    // Entries 2 and 3 are the pictures 6 and 8: both are found in the folder, yet neither can be
    // read as a picture.
    files[2].directory = true;
    files[3].readable = false;
    zrsim::scriptFiles(files);
    for (const CheckCase& c : kCheckCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(checkSequenceFiles("shots/plate", 3, c.first, c.last, c.step), c.passes);
    }
    // An empty base is refused even with first equal to last, where no file would be tested.
    EXPECT_FALSE(checkSequenceFiles("", 3, 1, 1, 1));
    // The check opens names it builds itself and never lists the folder, so it leaves the search
    // count at 0.
    EXPECT_EQ(zrsim::fileSearchesMade(), 0);
}

// ---- Names and frames -----------------------------------------------------------------------

struct NameCase {
    // The digit count sets a minimum width.
    int32_t digitCountLessOne, number;
    const char* name;
};
// A value of 3 pads 7 to 0007, but 12345 keeps its five digits. With -1 there is no padding at
// all. INT_MIN is already wider than four characters, so it gets no zeros either.
constexpr NameCase kNameCases[] = {
    {3, 7, "shots/plate.0007.pic"},           {3, 12345, "shots/plate.12345.pic"},
    {0, 10, "shots/plate.10.pic"},            {-1, 4, "shots/plate.4.pic"},
    {3, INT_MAX, "shots/plate.2147483647.pic"}, {3, INT_MIN, "shots/plate.-2147483648.pic"},
};

TEST_F(PlateSequenceTest, PictureNamesFillTheDigits)
{
    // No size is passed in the calls, so the buffer must have the full kPlateNameSize.
    char name[kPlateNameSize];
    for (const NameCase& c : kNameCases) {
        EXPECT_TRUE(sequencePictureName("shots/plate", c.digitCountLessOne, c.number, name));
        EXPECT_STREQ(name, c.name);
    }
    // Zeros that do not fit are refused, never cut.
    EXPECT_FALSE(sequencePictureName("shots/plate", INT_MAX, 1, name));
    // The buffer still held a name from the loop, so the empty string shows that a refusal clears
    // it.
    EXPECT_STREQ(name, "");
    // 1011 digits with the base, the dot and the extension make 1027 characters, too many for a
    // name.
    EXPECT_FALSE(sequencePictureName("shots/plate", 1010, 1, name));
}

struct FrameNumberCase {
    int32_t first, last, step, startFrame;
    bool loop;
    int32_t frame, picture;
};
// These rows reach the limits of int32. From 0 to INT_MAX the range counts 2^31 pictures, one more
// than an int32 holds. In the row with the noted product the remainder is 2^31 + 1, and INT_MIN
// plus that is 1. The product itself is just under 2^63, so 64 bits are enough. When the frames
// run backwards without a loop, the result is held at the first picture.
constexpr FrameNumberCase kFrameNumberCases[] = {
    {1, 10, 2, 1, false, 1, 1},   {1, 10, 2, 1, false, 5, 9},   {1, 10, 2, 1, true, 6, 1},
    {1, 10, 2, 1, false, 6, 10},  {1, 10, 2, 1, true, 0, 9},    {1, 10, 2, 1, false, 0, 1},
    {0, INT_MAX, 1, 0, true, INT_MAX, INT_MAX},                 {0, INT_MAX, 1, 0, false, INT_MIN, 0},
    {INT_MIN, INT_MAX, INT_MAX, INT_MIN, true, INT_MAX, 1},   // (2^32 - 1) * (2^31 - 1) mod 2^32
    {INT_MIN, INT_MAX, INT_MAX, INT_MAX, false, INT_MIN, INT_MIN},
    {5, 2, 1, 1, true, 9, 5},   // a range below one picture shows the first
};

TEST_F(PlateSequenceTest, FramesPickTheirPictureWithoutOverflow)
{
    PlateHoldInstance* record = newRecord();
    for (const FrameNumberCase& c : kFrameNumberCases) {
        record->firstPicture = c.first;
        record->lastPicture = c.last;
        record->step = c.step;
        record->startFrame = c.startFrame;
        record->loop = c.loop;
        EXPECT_EQ(framePictureNumber(record, c.frame), c.picture)
            << c.first << ".." << c.last << " step " << c.step << " start " << c.startFrame << " frame " << c.frame;
    }
    plateHoldFree(record);
}

// ---- Point along the view -------------------------------------------------------------------

struct ViewCase {
    const char* what;
    PlateVector position, interest;
    float nearPlane, farPlane, distance;
    int32_t depthMode;
    PlateVector point;
    // A tenth of the depth at which the point stands, for example 0.02 for a depth of 0.2.
    float tenth;
};
// Here the depth choice is passed directly, with no dialog between. The near row ignores the
// distance of 4, and its depth of 0.2 comes from the near plane alone; the near-to-far row uses
// both planes, and its tenth is 90.001.
const ViewCase kViewCases[] = {
    {"distance", {0, 0, 10}, {0, 0, 0}, 0.1f, 1000.0f, 4.0f, kDepthDistance, {0, 0, 6}, 0.4f},
    {"near", {0, 0, 10}, {0, 0, 0}, 0.1f, 1000.0f, 4.0f, kDepthNearPlane, {0, 0, 9.8f}, 0.02f},
    {"near to far", {0, 0, 10}, {0, 0, 0}, 0.1f, 1000.0f, 4.0f, kDepthNearFar, {0, 0, -890.01f}, 90.001f},
    {"oblique", {1, 2, 3}, {4, 6, 3}, 0.1f, 1000.0f, 10.0f, kDepthDistance, {7, 10, 3}, 1.0f},
    {"interest 0.0005 away", {0, 0, 10}, {0, 0, 9.9995f}, 0.1f, 1000.0f, 4.0f, kDepthDistance, {0, 0, 6}, 0.4f},
};

TEST_F(PlateSequenceTest, PointAlongViewStandsAtTheDepth)
{
    for (const ViewCase& c : kViewCases) {
        SCOPED_TRACE(c.what);
        PlateVector q = {0, 0, 0};
        float tenth = 0.0f;
        ASSERT_TRUE(pointAlongView(c.position, c.interest, c.interest, c.nearPlane, c.farPlane, c.distance,
                                   c.depthMode, &q, &tenth));
        const float got[3] = {q.x, q.y, q.z};
        const float want[3] = {c.point.x, c.point.y, c.point.z};
        // The allowed error scales with the expected value, because at -890.01 a float cannot be
        // held to 1e-5.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-5 * std::max(1.0f, std::fabs(want[i])));
        EXPECT_NEAR(tenth, c.tenth, 1e-5 * std::max(1.0f, c.tenth));
    }
}

// Both outputs start with values no calculation here would give, so the checks show that a refused
// call leaves them unwritten. The caller can then keep the old placement.
TEST_F(PlateSequenceTest, ACameraOnItsInterestHasNoPoint)
{
    PlateVector q = {7, 7, 7};
    float tenth = 3.0f;
    EXPECT_FALSE(pointAlongView({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 0.1f, 1000.0f, 4.0f, kDepthDistance, &q, &tenth));
    EXPECT_EQ(q.x, 7.0f);
    EXPECT_EQ(tenth, 3.0f);
}

// ---- Fitting --------------------------------------------------------------------------------

struct FitRecord {
    // To be freed by the test with plateHoldFree; the texture pointer next to it belongs to the
    // scene.
    PlateHoldInstance* record;
    zrsim::Element* texture;
};

// Sets up just what the fitting reads, without dialog or context. The upper crop corner of the new
// texture stands for the picture's size, since the fitting takes the extent from there.
FitRecord fitRecord(zrsim::Scene& scene, int32_t width, int32_t height, float aspect, int32_t fitMode)
{
    zrsim::Element& camera = platetest::addCamera(scene, {0, 0, 10}, {0, 0, 0}, 45.0f, aspect);
    zrsim::Element& texture = zrsim::newElement(scene, zrsim::kChapterTexture, "");
    texture.cropMaxX = width;
    texture.cropMaxY = height;
    PlateHoldInstance* record = plateHoldCreate();
    record->scene = zrsim::sceneHandleOf(scene);
    record->camera = zrsim::handleOf(scene, camera);
    record->texture = zrsim::handleOf(scene, texture);
    record->fitMode = fitMode;
    return {record, &texture};
}

struct UnfitCase {
    const char* what;
    int32_t width, height;
    float aspect;
    int32_t fitMode;
};
// The first two rows already have the wanted aspect and the third asks for no fit. Aspects that
// are zero, negative, infinite or NaN give no usable size. In the last two rows the wanted size,
// INT_MAX / 0.001 rows or INT_MAX * 1000 columns, cannot be converted to int32, so the test for it
// has to come before the conversion.
const UnfitCase kUnfitCases[] = {
    {"X, 4/3", 640, 480, 4.0f / 3.0f, kFitAlongX},
    {"Y, 4/3", 640, 480, 4.0f / 3.0f, kFitAlongY},
    {"no fitting", 640, 480, 2.0f, kFitNone},
    {"aspect 0", 640, 480, 0.0f, kFitAlongX},
    {"negative aspect", 640, 480, -1.0f, kFitAlongY},
    {"infinite aspect", 640, 480, INFINITY, kFitAlongY},
    {"NaN aspect", 640, 480, NAN, kFitAlongX},
    {"a quotient beyond int32", INT_MAX, 480, 1e-3f, kFitAlongX},
    {"a product beyond int32", 640, INT_MAX, 1e3f, kFitAlongY},
};

TEST_F(PlateSequenceTest, FittingSetsNothingWithoutAFiniteFit)
{
    for (const UnfitCase& c : kUnfitCases) {
        SCOPED_TRACE(c.what);
        zrsim::reset();
        FitRecord f = fitRecord(scene(), c.width, c.height, c.aspect, c.fitMode);
        // Taken after the set-up, so the list below holds the calls of the fitting alone.
        uint64_t mark = zrsim::hostCallCount();
        EXPECT_EQ(fitPictureToCamera(f.record), 0);
        // Two reads and nothing else: the decision not to fit is made before the first write, so a
        // picture is never left half fitted.
        EXPECT_EQ(zrsim::callNamesSince(mark),
                  (std::vector<std::string>{"SAA_texture2DGetCropMax", "SAA_cameraGetAspectRatio"}));
        plateHoldFree(f.record);
    }
}

// Aspect 2 wants 640 / 2 = 320 of the 481 rows. The surplus of 161 halves to 80 at the low end,
// and 80 + 320 = 400 leaves 81 rows at the high end. Rounding must not change the 320 rows kept.
TEST_F(PlateSequenceTest, FittingAlongXCutsTheOddRowFromTheTop)
{
    FitRecord f = fitRecord(scene(), 640, 481, 2.0f, kFitAlongX);
    EXPECT_EQ(fitPictureToCamera(f.record), 0);
    EXPECT_EQ(f.texture->cropMinY, 80);
    EXPECT_EQ(f.texture->cropMaxY, 400);
    EXPECT_EQ(f.texture->cropMaxX, 640);
    plateHoldFree(f.record);
}


// ---- Init for a loaded scene ----------------------------------------------------------------

// A context as a scene load leaves it: the camera argument, the grid and texture results and
// the stored values; init then runs with the loaded-scene state.
struct LoadedPlate {
    // Both members name the same context: the pointer lets the test look inside it, the handle is
    // what the entry points take.
    zrsim::Context* context;
    CustomContext handle;
};

LoadedPlate loadedPlate(zrsim::Scene& scene, const std::string& pictureName)
{
    zrsim::Element& camera = platetest::addCamera(scene, {0, 0, 10}, {0, 0, 0});
    zrsim::Element& grid = zrsim::addModel(scene, "PlateHoldPanel");
    zrsim::Element& texture = zrsim::newElement(scene, zrsim::kChapterTexture, "");
    zrsim::ApplyOptions options;
    options.arguments = {{camera.chapter, camera.id}};
    options.argumentsGiven = true;
    // The order matters: the grid is result 0 and the texture result 1, and the test below
    // compares the record with them in that order.
    options.results = {{{grid.chapter, grid.id}}, {{texture.chapter, texture.id}}};
    options.values["PICTURE_NAME"] = zrsim::Value::ofString(pictureName);
    options.values["START_PIC"] = zrsim::Value::ofInt(2);
    options.values["END_PIC"] = zrsim::Value::ofInt(9);
    zrsim::Context& context = zrsim::openContext(platetest::plateEffect(), options);
    // Set before init runs, because init picks the path for a loaded scene by this state.
    context.state = kContextLoadedScene;
    return {&context, zrsim::handleOfContext(context)};
}

// A scene load whose pictures are gone: the driver drops the plate and keeps the status to
// itself, so init is called here to see it.
TEST_F(PlateSequenceTest, LoadedInitRefusesAPictureThatIsGone)
{
    // The folder is not empty but holds another sequence, so the refusal must come from the name
    // not matching.
    zrsim::scriptFiles(platetest::sequenceFiles("shots/other", 1, 10, 4));
    LoadedPlate loaded = loadedPlate(scene(), "shots/plate.0003.pic");
    EXPECT_EQ(initPlateHold(loaded.handle), 95);
    EXPECT_TRUE(zrtest::statusShown("Invalid filename!", kStatusError));
    EXPECT_EQ(zrsim::openFileSearches(), 0);
    // The record stays attached for cleanup, as after any init that fails half-way.
    const PlateHoldInstance* record = static_cast<const PlateHoldInstance*>(loaded.context->instanceData);
    ASSERT_NE(record, nullptr);
    // The ids show that init took up the saved elements before it refused the picture, so cleanup
    // meets a record that is partly filled.
    EXPECT_EQ(record->plate.words[2], loaded.context->results[0][0].id);
    EXPECT_EQ(record->texture.words[2], loaded.context->results[1][0].id);
    // The test calls init itself, so it also has to call cleanup, which must accept such a record.
    EXPECT_EQ(cleanupPlateHold(loaded.handle), 0);
}

}  // namespace
