// The scan and the file check on real folders, through this build's own file layer (the Windows
// file search on Windows, our POSIX one elsewhere): the rows that do not depend on the order in
// which a folder lists its entries.
#include "picture_plate/plate_hold.h"
#include "picture_plate/file_search.h"
#include "plate_test_support.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PlateFilesTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        root_ = fs::path(temp_.root);
        fs::create_directories(root_ / "shots");
    }
    // The folder with '/' separators, as picture names hold it.
    std::string dir() const
    {
        std::string d = (root_ / "shots").string();
        // The scan test compares this text with the stored base name, so the separators must match
        // on Windows too.
        std::replace(d.begin(), d.end(), '\\', '/');
        return d + "/";
    }
    void touch(const std::string& name) const
    {
        std::FILE* f = std::fopen((root_ / "shots" / name).string().c_str(), "wb");
        // A fatal assertion leaves only this helper; the calling test goes on with the file
        // missing.
        ASSERT_NE(f, nullptr) << name;
        std::fputs("pic", f);
        std::fclose(f);
    }
    void folder(const std::string& name) const { fs::create_directories(root_ / "shots" / name); }

    zrtest::TempDir temp_;
    fs::path root_;
};

// One folder's contents, the picture name given to the scan, and the record expected. The four
// numbers are compared only when found is true.
struct FilesCase {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    const char* given;
    bool found;
    int32_t digitCountLessOne, first, last;
    int16_t single;
};
// The digit count comes from the picture with the smallest number: 9, 10 and 11 give one digit,
// stored as 0. In the row with "abc" that field counts as number 0 and is three characters long,
// hence 2, 0 and 5. A still is found only when a numbered sibling exists, and then singlePicture
// is 1.
const FilesCase kFilesCases[] = {
    {"a sequence", {"plate.0001.pic", "plate.0002.pic", "plate.0120.pic"}, {}, "plate.0001.pic", true, 3, 1, 120, 0},
    {"digits from the smallest", {"plate.9.pic", "plate.10.pic", "plate.11.pic"}, {}, "plate.10.pic", true, 0, 9, 11, 0},
    {"a field without digits", {"plate.abc.pic", "plate.5.pic"}, {}, "plate.5.pic", true, 2, 0, 5, 0},
    {"capital PIC is skipped", {"plate.0001.PIC", "plate.0002.pic"}, {}, "plate.0002.pic", true, 3, 2, 2, 0},
    {"another extension given", {"plate.0004.pic"}, {}, "plate.0004.tif", true, 3, 4, 4, 0},
    {"a folder is listed", {"plate.0001.pic"}, {"plate.0003.pic"}, "plate.0001.pic", true, 3, 1, 3, 0},
    {"dots in the run", {"plate.x.y.0002.pic", "plate.0001.pic"}, {}, "plate.0001.pic", true, 3, 1, 2, 0},
    {"still with a sibling", {"still.pic", "still.1.pic"}, {}, "still.pic", true, 0, 1, 1, 1},
    {"still alone", {"still.pic"}, {}, "still.pic", false, 0, 1, 1, 0},
    {"nothing there", {"other.0001.pic"}, {}, "plate.0001.pic", false, 0, 1, 1, 0},
};

TEST_F(PlateFilesTest, ScanReadsRealFolders)
{
    for (const FilesCase& c : kFilesCases) {
        SCOPED_TRACE(c.what);
        // Starts each row with an empty folder, since files from the row before would change the
        // first and last numbers.
        fs::remove_all(root_ / "shots");
        fs::create_directories(root_ / "shots");
        for (const std::string& f : c.files) touch(f);
        for (const std::string& f : c.folders) folder(f);
        PlateHoldInstance* record = plateHoldCreate();
        ASSERT_NE(record, nullptr);
        std::string name = dir() + c.given;
        EXPECT_EQ(scanPictureSequence(record, name.c_str(), true), c.found);
        if (c.found) {
            // The search for the dot starts after the folder part, so a dot in the temporary path
            // cannot cut the name short. For "<dir>/plate.0001.pic" the base is "<dir>/plate".
            std::string base = name.substr(0, name.find('.', dir().size()));
            EXPECT_EQ(record->baseName, base);
            EXPECT_EQ(record->digitCountLessOne, c.digitCountLessOne);
            EXPECT_EQ(record->firstPicture, c.first);
            EXPECT_EQ(record->lastPicture, c.last);
            EXPECT_EQ(record->singlePicture, c.single);
        }
        plateHoldFree(record);
    }
}

TEST_F(PlateFilesTest, NamesMatchInEitherCase)
{
    touch("Plate.0001.pic");
    touch("PLATE.0002.pic");
    PlateHoldInstance* record = plateHoldCreate();
    std::string shots = dir();
    // Drops the six characters of "shots/" and puts the folder back in capitals, so both the
    // folder and the file name differ in case from what is on disk.
    std::string upper = shots.substr(0, shots.size() - 6) + "SHOTS/plate.0001.pic";
    EXPECT_TRUE(scanPictureSequence(record, upper.c_str(), true));
    EXPECT_EQ(record->firstPicture, 1);
    EXPECT_EQ(record->lastPicture, 2);
    // Uses the base name the scan stored, so that name must lead to the files even though the
    // given one was in another case. Picture 3 does not exist, yet the check passes because the
    // last number is not itself checked.
    EXPECT_TRUE(checkSequenceFiles(record->baseName, 3, 1, 3, 1));
    plateHoldFree(record);
}

TEST_F(PlateFilesTest, TheCheckWantsReadableFilesNotFolders)
{
    touch("plate.0001.pic");
    touch("plate.0002.pic");
    folder("plate.0003.pic");
    std::string base = dir() + "plate";
    // The range stops before its last number: 1 to 3 looks at pictures 1 and 2, both files. Going
    // to 4 brings in picture 3, which is a folder, so the check fails.
    EXPECT_TRUE(checkSequenceFiles(base.c_str(), 3, 1, 3, 1));
    EXPECT_FALSE(checkSequenceFiles(base.c_str(), 3, 1, 4, 1));
    EXPECT_FALSE(checkSequenceFiles(base.c_str(), 3, 4, 6, 1));
    // First and last are equal, so no picture is looked at and the check passes although picture 9
    // does not exist.
    EXPECT_TRUE(checkSequenceFiles(base.c_str(), 3, 9, 9, 1));
}

TEST_F(PlateFilesTest, ASearchListsEachMatchOnceAndClosesCleanly)
{
    // The search takes "PIC" as a match for "pic", unlike the scan, which skips such a file.
    std::set<std::string> made = {"plate.0001.pic", "plate.0002.pic", "plate.x.pic", "plate.0003.PIC"};
    for (const std::string& f : made) touch(f);
    // Neither of these may be listed: "plate.pic" lacks the second dot the pattern needs, and the
    // other has a different base.
    touch("plate.pic");
    touch("other.0001.pic");
    std::string pattern = dir() + "plate.*.pic";
    char name[kFileEntryNameSize];
    FileSearch* search = fileSearchFirst(pattern.c_str(), name);
    ASSERT_NE(search, nullptr);
    // A multiset keeps repeats, so a file listed twice fails the comparison below, where a set
    // would hide it.
    std::multiset<std::string> listed;
    // The first call has already filled name, so it is recorded before the search moves on.
    do {
        listed.insert(name);
    } while (fileSearchNext(search, name));
    fileSearchClose(search);
    EXPECT_EQ(listed, (std::multiset<std::string>(made.begin(), made.end())));
    std::string none = dir() + "nothing.*.pic";
    // No match and a missing folder both give null, which leaves no search to close.
    EXPECT_EQ(fileSearchFirst(none.c_str(), name), nullptr);
    std::string missing = dir() + "gone/plate.*.pic";
    EXPECT_EQ(fileSearchFirst(missing.c_str(), name), nullptr);
}

}  // namespace
