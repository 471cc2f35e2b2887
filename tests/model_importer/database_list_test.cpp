// The database list of both import dialogs, read from the host's resource files in this folder,
// and the callback of items 19 and 21, as the user drives the dialog.
#include "import_test_support.h"
#include "model_importer/import_kit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using imptest::dxfEffect;
using zrsim::Value;

std::string resources(const std::string& name) { return std::string(ZR_IMPORT_DATA_DIR) + "/" + name; }

// The tests drive the DXF dialog and compare three places that must agree: the list (item 19), the
// text field (item 21) and the instance record that the import reads when the dialog closes.
class DatabaseListTest : public ImportTest {
protected:
    // Applies the DXF import with the directory file of the named folder (and a system file).
    zrsim::Context& open(const std::string& folder, const std::string& system = "", HostStatus* status = nullptr)
    {
        // Both files must be in place before the apply, because setup reads them there. The system
        // file is written even when its text is empty, since a missing one makes setup show a
        // warning.
        imptest::setEnvironment("SI_DBDIR", resources(folder).c_str());
        writeSystemFile(system);
        HostStatus st = 0;
        zrsim::Context& c = apply(dxfEffect(), {}, &st);
        if (status) *status = st;
        else EXPECT_EQ(st, 0) << zrtest::statusDump();
        return c;
    }
    static std::vector<std::string> entries(zrsim::Context& c) { return zrsim::openDialog(c)->lists[19].entries; }
    static std::string field(zrsim::Context& c) { return zrsim::openDialog(c)->items[21].s; }
    // Turns the list's selection flags into indices: flags {0, 1} give {1}, and no selection gives
    // an empty vector.
    static std::vector<int32_t> selected(zrsim::Context& c)
    {
        std::vector<int32_t> out;
        const zrsim::TextList& list = zrsim::openDialog(c)->lists[19];
        for (size_t i = 0; i < list.selected.size(); ++i)
            if (list.selected[i]) out.push_back(static_cast<int32_t>(i));
        return out;
    }
    static ImportKitInstance& record(zrsim::Context& c) { return *static_cast<ImportKitInstance*>(c.instanceData); }
};

// An empty firstPath means that the first name is listed although no directory was found for it.
struct ListCase {
    const char* folder;
    std::vector<std::string> names;
    const char* firstPath;
};

TEST_F(DatabaseListTest, SetupListsTheNamesAfterDatabaseAndChoosesTheFirst)
{
    // 1023 characters is the longest token accepted, so this name must appear whole in the list.
    const std::string longest(1023, 'x');
    const ListCase cases[] = {
        {"two", {"work", "lib"}, "/disk/work"},
        {"crlf", {"work", "lib"}, "/disk/work"},
        {"separators", {"work", "lib"}, "/disk/work"},
        {"last", {"work"}, "/disk/work"},
        {"duplicates", {"work", "work", "lib"}, "/disk/first"},
        // A token over 1023 characters is no name and no path; one of 1023 is both.
        {"overlong", {"ok", "edge", longest}, ""},
        // A token holding a NUL byte is neither: it would be cut short as text.
        {"nul", {"ok", "c"}, ""},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.folder);
        zrsim::Context& ctx = open(c.folder);
        EXPECT_EQ(entries(ctx), c.names);
        EXPECT_EQ(selected(ctx), std::vector<int32_t>{0});
        EXPECT_EQ(field(ctx), c.names[0]);
        EXPECT_STREQ(record(ctx).databaseName, c.names[0].c_str());
        EXPECT_STREQ(record(ctx).databasePath, c.firstPath);
        zrtest::cleanupAll();
    }
}

// Choosing an entry puts its name in the record and the field, then looks up the path. In the row
// {"duplicates", 2} setup has already stored /disk/first for work; lib finds no path of its own,
// so the name changes and /disk/first stays.
TEST_F(DatabaseListTest, ChoosingAnEntryLooksUpItsDirectory)
{
    struct Choice {
        const char* folder;
        int32_t entry;
        const char* name;
        const char* path;
    };
    const Choice choices[] = {
        {"two", 1, "lib", "/disk/lib"},
        {"crlf", 1, "lib", "/disk/lib"},
        {"separators", 1, "lib", "/disk/lib"},
        {"overlong", 1, "edge", "/disk/edge"},
        {"overlong", 2, nullptr, "/disk/x"},
        {"nul", 1, "c", "/c"},
        // A name without two tokens after it keeps the path it had.
        {"duplicates", 2, "lib", "/disk/first"},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.entry));
        zrsim::Context& ctx = open(c.folder);
        EXPECT_EQ(zrsim::selectEntries(ctx, 19, {c.entry}), 0);
        // A null name marks the 1023-character entry, too long to spell out in the table; the
        // comparison of field and record below still covers it.
        if (c.name) {
            EXPECT_STREQ(record(ctx).databaseName, c.name);
        }
        EXPECT_EQ(field(ctx), record(ctx).databaseName);
        EXPECT_STREQ(record(ctx).databasePath, c.path);
        zrtest::cleanupAll();
    }
}

TEST_F(DatabaseListTest, SystemFileNamesComeAfterTheDirectoryFiles)
{
    // The system file repeats lib and adds sys, so the list is work and lib from the directory
    // file, then lib and sys from the system file: entry 2 is the second lib, entry 3 is sys.
    zrsim::Context& ctx = open("two", imptest::readFile(resources("lib_only/DatabaseDir.rsrc")) + "DATABASE sys PATH /s\n");
    EXPECT_EQ(entries(ctx), (std::vector<std::string>{"work", "lib", "lib", "sys"}));
    EXPECT_EQ(zrsim::selectEntries(ctx, 19, {3}), 0);
    EXPECT_STREQ(record(ctx).databasePath, "/s");
    // A name in both files takes its directory from the directory file.
    EXPECT_EQ(zrsim::selectEntries(ctx, 19, {2}), 0);
    EXPECT_STREQ(record(ctx).databasePath, "/disk/lib");
}

TEST_F(DatabaseListTest, MissingSystemFileWarnsAndKeepsTheDirectoryFilesNames)
{
    imptest::setEnvironment("SI_DBDIR", resources("two").c_str());
    // open() cannot be used here, as it would write the system file again.
    std::filesystem::remove(at("3D/rsrc/DatabaseSys.rsrc"));
    HostStatus st = 1;
    zrsim::Context& ctx = apply(dxfEffect(), {}, &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(zrtest::statusShown("Can't open DatabaseSys.rsrc", 2));
    EXPECT_EQ(entries(ctx), (std::vector<std::string>{"work", "lib"}));
    zrtest::cleanupAll();

    // No installation at all: the system file cannot be opened either.
    imptest::setEnvironment("SI_LOCATION", nullptr);
    // Without this the warning of the first apply would satisfy the check on the second.
    zrsim::clearStatusLog();
    zrsim::Context& again = apply(dxfEffect(), {}, &st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(zrtest::statusShown("Can't open DatabaseSys.rsrc", 2));
    EXPECT_EQ(entries(again), (std::vector<std::string>{"work", "lib"}));
}

TEST_F(DatabaseListTest, DirectoryFileThatCannotBeOpenedFailsSetup)
{
    // This value has 1011 characters and "/DatabaseDir.rsrc" adds 17, which makes 1028, over the
    // limit of 1023.
    const std::string tooLong = "/" + std::string(1010, 'd');
    const char* values[] = {nullptr, "/no/such/dir", tooLong.c_str()};
    for (const char* value : values) {
        SCOPED_TRACE(value ? value : "unset");
        // Every value starts from a reset host, so that a message left by the row before cannot
        // pass for this one's.
        zrsim::reset();
        imptest::setEnvironment("SI_DBDIR", value);
        HostStatus st = 0;
        zrsim::apply(dxfEffect(), {}, &st);
        EXPECT_EQ(st, 95);
        EXPECT_TRUE(zrtest::statusShown("Can't open DatabaseDir.rsrc", 3)) << zrtest::statusDump();
    }
}

TEST_F(DatabaseListTest, EmptyListLetsTheImportUseTheCurrentDatabase)
{
    zrsim::Context& ctx = open("empty");
    EXPECT_TRUE(entries(ctx).empty());
    EXPECT_EQ(field(ctx), "");
    EXPECT_STREQ(record(ctx).databaseName, "");
    // With nothing selected, an emptied field leaves the name empty.
    EXPECT_EQ(zrsim::setItem(ctx, 21, Value::ofString("")), 0);
    EXPECT_STREQ(record(ctx).databaseName, "");
    zrsim::openDialog(ctx);
    ctx.values["DXF_FILE"] = Value::ofString("part.dxf");
    // A_op makes this a convert-only run, so closing the dialog starts the converter and loads no
    // scene. The arguments hold no -o, and the host is asked once for its current database.
    ctx.values["A_op"] = Value::ofState(1);
    EXPECT_EQ(zrsim::closeDialog(ctx, true), 0);
    EXPECT_EQ(arguments(), (std::vector<std::string>{"-v", "3", "-w", "3", "-A", "-R", root_ + "/3D/rsrc",
                                                     "part.dxf", "part.dsc"}));
    EXPECT_EQ(zrsim::countCalls("SAA_databaseGetCurrent"), 1u);
}

// Typing a listed name has the same effect as choosing it in the list: selection, field and record
// all move from work to lib.
TEST_F(DatabaseListTest, TypedNameThatIsListedBecomesTheChosenDatabase)
{
    zrsim::Context& ctx = open("two");
    EXPECT_EQ(zrsim::setItem(ctx, 21, Value::ofString("lib")), 0);
    EXPECT_EQ(selected(ctx), std::vector<int32_t>{1});
    EXPECT_EQ(field(ctx), "lib");
    EXPECT_STREQ(record(ctx).databaseName, "lib");
    EXPECT_STREQ(record(ctx).databasePath, "/disk/lib");
    ctx.values["DXF_FILE"] = Value::ofString("part.dxf");
    ctx.values["A_op"] = Value::ofState(1);
    // The import loads the chosen database when the dialog closes, so the host must know lib by
    // then.
    zrsim::registerDatabase("lib", at("db/lib"), false);
    EXPECT_EQ(zrsim::closeDialog(ctx, true), 0);
    std::vector<std::string> got = arguments();
    ASSERT_GE(got.size(), 4u);
    // The arguments end in -o, lib, part.dxf, part.dsc, so the pair sits four and three places
    // from the end.
    EXPECT_EQ(got[got.size() - 4], "-o");
    EXPECT_EQ(got[got.size() - 3], "lib");
}

TEST_F(DatabaseListTest, TypedNameThatIsNotListedShowsTheChosenOneAgain)
{
    // One character over the limit, so it is refused like an unlisted name and not cut to 1023.
    const std::string tooLong(1024, 'w');
    for (const std::string& typed : {std::string("nowhere"), tooLong}) {
        SCOPED_TRACE(typed.size());
        zrsim::Context& ctx = open("two");
        // Entry 1 is not setup's choice, so lib coming back proves that the last choice is
        // restored and not the first entry.
        EXPECT_EQ(zrsim::selectEntries(ctx, 19, {1}), 0);
        zrsim::clearStatusLog();
        EXPECT_EQ(zrsim::setItem(ctx, 21, Value::ofString(typed)), 0);
        EXPECT_TRUE(zrtest::statusShown("Database does not exist", 2));
        EXPECT_EQ(field(ctx), "lib");
        EXPECT_EQ(selected(ctx), std::vector<int32_t>{1});
        EXPECT_STREQ(record(ctx).databaseName, "lib");
        EXPECT_STREQ(record(ctx).databasePath, "/disk/lib");
        zrtest::cleanupAll();
    }
}

TEST_F(DatabaseListTest, TypingTheChosenNameChangesNothing)
{
    zrsim::Context& ctx = open("two");
    // Setup has already chosen work, so typing it again must write neither list nor field.
    // Counting from this mark leaves out the calls setup made itself.
    uint64_t mark = zrsim::hostCallCount();
    EXPECT_EQ(zrsim::setItem(ctx, 21, Value::ofString("work")), 0);
    for (const std::string& call : zrsim::callNamesSince(mark)) {
        EXPECT_NE(call, "SAA_textlistSetSelected");
        EXPECT_NE(call, "SAA_dialogitemSetStringValue");
    }
    EXPECT_STREQ(record(ctx).databasePath, "/disk/work");
}

// Emptying the field does not clear the choice while an entry is selected; only with nothing
// selected does the name stay empty.
TEST_F(DatabaseListTest, EmptiedFieldShowsTheSelectedDatabase)
{
    zrsim::Context& ctx = open("two");
    EXPECT_EQ(zrsim::selectEntries(ctx, 19, {1}), 0);
    EXPECT_EQ(zrsim::setItem(ctx, 21, Value::ofString("")), 0);
    EXPECT_EQ(field(ctx), "lib");
    EXPECT_STREQ(record(ctx).databaseName, "lib");
}

TEST_F(DatabaseListTest, CleanupWithoutARecordSucceeds)
{
    zrsim::Context& ctx = open("two");
    void* kept = ctx.instanceData;
    ctx.instanceData = nullptr;
    EXPECT_EQ(zrsim::runEntry(ctx, "cleanup"), 0);
    // The record goes back and the flag is cleared, so that a later cleanup still runs and finds
    // it.
    ctx.instanceData = kept;
    ctx.cleanedUp = false;
}

}  // namespace
