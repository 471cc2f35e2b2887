// The conversion run as the host drives it, through the real child start and the stand-in
// converter: the arguments it gets, its log, its wait, and what is loaded afterwards.
#include "import_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using imptest::dxfEffect;
using imptest::igesEffect;
using zrsim::Value;
using Values = std::map<std::string, Value>;

// Takes the map by value, so a case's own table stays as it is and can be used again.
Values withInput(Values values, const char* keyword = "DXF_FILE", const char* input = "part.dxf")
{
    values[keyword] = Value::ofString(input);
    return values;
}

std::vector<std::string> liveModelNames(zrsim::Scene& scene)
{
    std::vector<std::string> names;
    // A slot whose alive is false is passed over. The names come in slot order, which the tests
    // with several models rely on.
    for (auto& slot : scene.elements[kChapterModel])
        if (slot->alive) names.push_back(slot->name);
    return names;
}

// options holds only what the values add; the arguments that every run gets are put in by
// expectedArguments().
struct OptionCase {
    const char* name;
    Values values;
    std::vector<std::string> options;
};

class ImportRunTest : public ImportTest {
protected:
    // Each row in convert-only mode, so that the converter runs alone and nothing loads.
    void expectOptions(const zrsim::EffectDefinition& effect, const char* inputKeyword, const char* program,
                       const std::vector<OptionCase>& cases)
    {
        for (const OptionCase& c : cases) {
            SCOPED_TRACE(c.name);
            Values values = withInput(c.values, inputKeyword, "part.x");
            std::vector<std::string> options = c.options;
            // A row without A_op gets it here, with -A in front because that option comes before
            // the others: {-C} becomes {-A, -C}. A row that sets A_op already lists -A itself.
            if (!values.count("A_op")) {
                values["A_op"] = Value::ofState(1);
                options.insert(options.begin(), "-A");
            }
            EXPECT_EQ(runImport(effect, values), 0);
            EXPECT_EQ(arguments(program), expectedArguments(options, "part.x", "part.dsc"));
        }
    }
};

TEST_F(ImportRunTest, DxfDefaultsGiveOnlyTheFixedArguments)
{
    EXPECT_EQ(runImport(dxfEffect(), withInput({})), 5);   // no scene was made: the load's status
    EXPECT_EQ(arguments(), expectedArguments({}, "part.dxf", "part.dsc"));
}

TEST_F(ImportRunTest, IgesDefaultsGiveOnlyTheFixedArguments)
{
    // IGES has its own input keyword and its own converter, iges2soft; wing.igs gives wing.dsc
    // just as part.dxf gives part.dsc.
    EXPECT_EQ(runImport(igesEffect(), withInput({}, "IGES_FILE", "wing.igs")), 5);
    EXPECT_EQ(arguments("iges2soft"), expectedArguments({}, "wing.igs", "wing.dsc"));
}

TEST_F(ImportRunTest, EachDxfOptionAddsItsArguments)
{
    // Values is a map sorted by keyword, so the order expected in the last row cannot come from
    // the values; it is the importer's own option order. The D, d, K and k texts count only with
    // their radio on and a text that is not empty: either one alone adds nothing. p_op prints six
    // decimals, r_op one.
    const std::vector<OptionCase> cases = {
        {"A_op alone", {{"A_op", Value::ofState(1)}}, {"-A"}},
        {"C_op", {{"C_op", Value::ofState(1)}}, {"-C"}},
        {"G_op", {{"G_op", Value::ofState(1)}}, {"-G"}},
        {"s_op is a state", {{"s_op", Value::ofState(1)}}, {"-s"}},
        {"M_op", {{"M_op", Value::ofState(1)}}, {"-M"}},
        {"m_op", {{"m_op", Value::ofInt(100)}}, {"-m", "100"}},
        {"m_op negative", {{"m_op", Value::ofInt(-7)}}, {"-m", "-7"}},
        {"p_op", {{"p_op", Value::ofFloat(0.25f)}}, {"-p", "0.250000"}},
        {"c_op", {{"c_op", Value::ofString("layers")}}, {"-c", "layers"}},
        {"D radio", {{"RADIO_D_op", Value::ofState(1)}, {"D_op", Value::ofString("d1")}}, {"-D", "d1"}},
        {"d radio", {{"RADIO_d_op", Value::ofState(1)}, {"d_op", Value::ofString("d2")}}, {"-d", "d2"}},
        {"K radio", {{"RADIO_K_op", Value::ofState(1)}, {"K_op", Value::ofString("k1")}}, {"-K", "k1"}},
        {"k radio", {{"RADIO_k_op", Value::ofState(1)}, {"k_op", Value::ofString("k2")}}, {"-k", "k2"}},
        {"radio on, text empty", {{"RADIO_D_op", Value::ofState(1)}}, {}},
        {"radio off, text given", {{"D_op", Value::ofString("d1")}}, {}},
        {"every row, in table order",
         {{"C_op", Value::ofState(1)}, {"G_op", Value::ofState(1)}, {"s_op", Value::ofState(1)},
          {"M_op", Value::ofState(1)}, {"m_op", Value::ofInt(1)}, {"p_op", Value::ofFloat(1.5f)},
          {"r_op", Value::ofFloat(3.0f)}, {"c_op", Value::ofString("c")}, {"RADIO_D_op", Value::ofState(1)},
          {"D_op", Value::ofString("D")}, {"RADIO_d_op", Value::ofState(1)}, {"d_op", Value::ofString("d")},
          {"RADIO_K_op", Value::ofState(1)}, {"K_op", Value::ofString("K")}, {"RADIO_k_op", Value::ofState(1)},
          {"k_op", Value::ofString("k")}},
         {"-C", "-G", "-s", "-M", "-m", "1", "-p", "1.500000", "-r", "3.0", "-c", "c", "-D", "D", "-d", "d", "-K",
          "K", "-k", "k"}},
    };
    expectOptions(dxfEffect(), "DXF_FILE", "dxf2soft", cases);
}

TEST_F(ImportRunTest, EachIgesOptionAddsItsArguments)
{
    // s_op is a number here, whereas in the DXF dialog it is a state that adds a bare -s. Its 0 is
    // still passed, as -s 0. e_op is left out at its default of 0.01.
    const std::vector<OptionCase> cases = {
        {"C_op", {{"C_op", Value::ofState(1)}}, {"-C"}},
        {"f_op", {{"f_op", Value::ofState(1)}}, {"-f"}},
        {"F_op", {{"F_op", Value::ofState(1)}}, {"-F"}},
        {"L_op", {{"L_op", Value::ofState(1)}}, {"-L"}},
        {"l_op", {{"l_op", Value::ofState(1)}}, {"-l"}},
        {"M_op", {{"M_op", Value::ofState(1)}}, {"-M"}},
        {"e_op 0.01 is the default", {{"e_op", Value::ofFloat(0.01f)}}, {}},
        {"e_op 0.02", {{"e_op", Value::ofFloat(0.02f)}}, {"-e", "0.020000"}},
        {"m_op", {{"m_op", Value::ofInt(251)}}, {"-m", "251"}},
        {"p_op", {{"p_op", Value::ofFloat(0.25f)}}, {"-p", "0.250000"}},
        {"r_op", {{"r_op", Value::ofFloat(2.5f)}}, {"-r", "2.5"}},
        {"S_op", {{"S_op", Value::ofInt(4)}}, {"-S", "4"}},
        {"s_op is an int", {{"s_op", Value::ofInt(0)}}, {"-s", "0"}},
        {"T_op", {{"T_op", Value::ofInt(5)}}, {"-T", "5"}},
        {"t_op", {{"t_op", Value::ofInt(6)}}, {"-t", "6"}},
        {"every row, in table order",
         {{"C_op", Value::ofState(1)}, {"f_op", Value::ofState(1)}, {"F_op", Value::ofState(1)},
          {"L_op", Value::ofState(1)}, {"l_op", Value::ofState(1)}, {"M_op", Value::ofState(1)},
          {"e_op", Value::ofFloat(1.0f)}, {"m_op", Value::ofInt(2)}, {"p_op", Value::ofFloat(3.0f)},
          {"r_op", Value::ofFloat(2.1f)}, {"S_op", Value::ofInt(5)}, {"s_op", Value::ofInt(6)},
          {"T_op", Value::ofInt(7)}, {"t_op", Value::ofInt(8)}},
         {"-C", "-f", "-F", "-L", "-l", "-M", "-e", "1.000000", "-m", "2", "-p", "3.000000", "-r", "2.1", "-S", "5",
          "-s", "6", "-T", "7", "-t", "8"}},
    };
    expectOptions(igesEffect(), "IGES_FILE", "iges2soft", cases);
}

// "r_op" is passed only for the values the converter knows, printed with one decimal from the float.
TEST_F(ImportRunTest, RoughnessIsPassedOnlyForItsListedValues)
{
    // The choice is made on the exact float and not on the printed text: the next float above 2.1f
    // would also print as 2.1, yet it is not passed. 2.65f is about 2.6500001 and so prints as
    // 2.7, where the double 2.65 lies just under and would give 2.6. The value 2.7 itself is not
    // listed.
    const std::vector<OptionCase> cases = {
        {"2.1", {{"r_op", Value::ofFloat(2.1f)}}, {"-r", "2.1"}},
        {"2.5", {{"r_op", Value::ofFloat(2.5f)}}, {"-r", "2.5"}},
        {"2.6", {{"r_op", Value::ofFloat(2.6f)}}, {"-r", "2.6"}},
        {"2.62", {{"r_op", Value::ofFloat(2.62f)}}, {"-r", "2.6"}},
        {"2.65", {{"r_op", Value::ofFloat(2.65f)}}, {"-r", "2.7"}},
        {"3.0", {{"r_op", Value::ofFloat(3.0f)}}, {"-r", "3.0"}},
        {"2.7 is not listed", {{"r_op", Value::ofFloat(2.7f)}}, {}},
        {"3.5, the default", {{"r_op", Value::ofFloat(3.5f)}}, {}},
        {"next float above 2.1", {{"r_op", Value::ofFloat(std::nextafter(2.1f, 3.0f))}}, {}},
    };
    expectOptions(dxfEffect(), "DXF_FILE", "dxf2soft", cases);
}

// Each text reaches the converter as one argument, exactly, as its C runtime splits it back.
TEST_F(ImportRunTest, TextsReachTheConverterWhole)
{
    const char* texts[] = {
        "two words",
        "tab\there",
        "line\nbreak",
        "vertical\vtab",
        "say \"hi\"",
        "\"",
        "trailing\\",
        "trailing two\\\\",
        "back\\\\\"quote",
        "dir\\sub dir\\",
        "C:\\cad files\\",
        "-starts with a dash",
        "plain\\backslash",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        runImport(dxfEffect(), withInput({{"A_op", Value::ofState(1)}, {"c_op", Value::ofString(text)}}));
        EXPECT_EQ(arguments(), expectedArguments({"-A", "-c", text}, "part.dxf", "part.dsc"));
    }
}

TEST_F(ImportRunTest, InputNamesReachTheConverterUnchanged)
{
    // -M is also an option; as an input name it must still arrive unchanged, second from the end,
    // just before the output name.
    const char* inputs[] = {"-M", "my part.dxf", "\"quoted\".dxf", "dir\\"};
    for (const char* input : inputs) {
        SCOPED_TRACE(input);
        runImport(dxfEffect(), withInput({{"A_op", Value::ofState(1)}}, "DXF_FILE", input));
        std::vector<std::string> got = arguments();
        // Ends the test if the run left too few arguments, since the unsigned index below would
        // wrap round.
        ASSERT_GE(got.size(), 2u);
        EXPECT_EQ(got[got.size() - 2], input);
    }
}

// output is the SOFT_FILE text; when it is empty, the name is taken from input.
struct OutputCase {
    const char* output;
    const char* input;
    const char* name;
};

// out/scene.final.dsc loses its directory, leaving scene.final.dsc, is cut at the first dot to
// scene and gets .dsc. The directory must go first, or the dot in /deep/dir.v2/part would cut
// there. The part before the dot may be empty: .hidden gives .dsc, and so does dir/, whose empty
// last part does not fall back to the input.
TEST_F(ImportRunTest, OutputNameIsTheLastPartCutAtItsFirstDot)
{
    const OutputCase cases[] = {
        {"out/scene.final.dsc", "part.dxf", "scene.dsc"},
        {"", "part.dxf", "part.dsc"},
        {"", "scene.a.dxf", "scene.dsc"},
        {"", "C:/cad/part.dxf", "part.dsc"},
        {"", "/deep/dir.v2/part", "part.dsc"},
        {"", ".hidden", ".dsc"},
        {"plain", "part.dxf", "plain.dsc"},
        {"dir/", "part.dxf", ".dsc"},
#if defined(_WIN32)
        // Windows names end a directory at '\' and after a drive too.
        {"", "C:\\cad\\part.dxf", "part.dsc"},
        {"", "D:part.dxf", "part.dsc"},
        {"out\\x.y.dsc", "part.dxf", "x.dsc"},
#else
        // Elsewhere '\' is a character of the name.
        {"", "C:\\cad\\part.dxf", "C:\\cad\\part.dsc"},
        {"out\\x.y.dsc", "part.dxf", "out\\x.dsc"},
#endif
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " | " + c.input);
        runImport(dxfEffect(),
                  withInput({{"A_op", Value::ofState(1)}, {"SOFT_FILE", Value::ofString(c.output)}}, "DXF_FILE",
                            c.input));
        std::vector<std::string> got = arguments();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), c.name);
    }
}

TEST_F(ImportRunTest, ConverterErrorOutputGoesToTheLogCreatedAnew)
{
    // The old log is longer than the new text, so whatever was not emptied would show after it.
    imptest::writeFile(at("tmp/DXFconv.log"), std::string(5000, 'x') + "\nold run\n");
    EXPECT_EQ(runImport(dxfEffect(), withInput({{"A_op", Value::ofState(1)}})), 0);
    EXPECT_EQ(logText(), "stand-in converter: error output\n");
}

// For the three variables, null means unset and an empty string means set to nothing; the importer
// passes over both.
struct LogPlaceCase {
    const char* name;
    const char* tmp;      // relative to the root; null: unset
    const char* temp;
    const char* home;
    const char* expected; // relative to the root
};

TEST_F(ImportRunTest, LogGoesToTheFirstSetOfTmpTempAndHome)
{
    const LogPlaceCase cases[] = {
        {"TMP first", "a", "b", "c", "a/DXFconv.log"},
        {"TMP unset", nullptr, "b", "c", "b/DXFconv.log"},
        {"TMP empty counts as unset", "", "b", "c", "b/DXFconv.log"},
        {"only HOME", nullptr, "", "c", "c/DXFconv.log"},
    };
    for (const LogPlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* d : {"a", "b", "c"}) std::filesystem::create_directories(at(d));
        // Null removes the variable, "" sets it empty, and a name becomes a path under the root,
        // so "a" is the root's folder a.
        auto set = [&](const char* variable, const char* value) {
            std::string full = value && value[0] ? at(value) : std::string(value ? value : "");
            imptest::setEnvironment(variable, value ? full.c_str() : nullptr);
        };
        set("TMP", c.tmp);
        set("TEMP", c.temp);
        set("HOME", c.home);
        EXPECT_EQ(runImport(dxfEffect(), withInput({{"A_op", Value::ofState(1)}})), 0);
        EXPECT_EQ(imptest::readFile(at(c.expected)), "stand-in converter: error output\n");
        // Two rows expect b/DXFconv.log; without the removal the second could pass on the log of
        // the first.
        std::filesystem::remove(at(c.expected));
    }
}

TEST_F(ImportRunTest, LogWithoutAnyDirectoryVariableIsInTheCurrentDirectory)
{
    for (const char* v : {"TMP", "TEMP", "HOME"}) imptest::setEnvironment(v, nullptr);
    // The current directory belongs to the whole process, so it is changed just for the run and
    // put back before the checks.
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(at("tmp"));
    HostStatus st = runImport(dxfEffect(), withInput({{"A_op", Value::ofState(1)}}));
    std::filesystem::current_path(before);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(logText(), "stand-in converter: error output\n");
}

TEST_F(ImportRunTest, LogThatCannotBeCreatedStopsTheImport)
{
    // The missing directory is not made for the log. The failure stops the run before the
    // converter starts and before the loading message shows.
    imptest::setEnvironment("TMP", at("no such dir").c_str());
    EXPECT_EQ(runImport(dxfEffect(), withInput({})), 95);
    EXPECT_TRUE(zrtest::statusShown("Can't create log file " + at("no such dir/DXFconv.log"), 3)) << zrtest::statusDump();
    EXPECT_FALSE(converterRan());
    EXPECT_FALSE(zrtest::statusShown("Importing scene..."));
}

#if !defined(_WIN32)
TEST_F(ImportRunTest, LinkPlantedAtTheLogIsRefusedNotFollowed)
{
    // Following the link would empty victim and write the converter's output into it; instead the
    // import ends with 95 and the file keeps its text.
    imptest::writeFile(at("victim"), "keep me");
    std::filesystem::create_symlink(at("victim"), at("tmp/DXFconv.log"));
    EXPECT_EQ(runImport(dxfEffect(), withInput({})), 95);
    EXPECT_TRUE(zrtest::statusShown("Can't create log file " + at("tmp/DXFconv.log"), 3)) << zrtest::statusDump();
    EXPECT_EQ(imptest::readFile(at("victim")), "keep me");
    EXPECT_FALSE(converterRan());
}
#endif

// The program's own path is one argument too: a blank in the installation's directory neither
// splits it nor lets another program be found in its place.
TEST_F(ImportRunTest, InstallationWithABlankInItsPathStartsItsConverter)
{
    const std::string location = at("host install");
    std::filesystem::create_directories(location);
    std::filesystem::copy(at("3D"), location + "/3D", std::filesystem::copy_options::recursive);
    // With the first bin gone, only the converter under "host install" can run, so arguments found
    // there prove that the path with the blank was used.
    std::filesystem::remove_all(at("3D/bin"));
    imptest::setEnvironment("SI_LOCATION", location.c_str());
    EXPECT_EQ(runImport(dxfEffect(), withInput({{"A_op", Value::ofState(1)}})), 0) << zrtest::statusDump();
    // The directory is named here because the run took place in the copy; the list is written out
    // in full because -R points into that copy too.
    std::vector<std::string> got = argumentsIn(location + "/3D/bin", "dxf2soft");
    const std::vector<std::string> expected = {"-v", "3", "-w", "3", "-A", "-R", location + "/3D/rsrc", "-o", "work",
                                               "part.dxf", "part.dsc"};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(logText(), "stand-in converter: error output\n");
}

TEST_F(ImportRunTest, ConverterInheritsNeitherResourceFile)
{
    // Gives setup text to read in both resource files, so that a handle left open on either could
    // reach the child.
    writeSystemFile("DATABASE lib PATH /disk/lib\n");
    EXPECT_EQ(runImport(dxfEffect(), withInput({{"A_op", Value::ofState(1)}})), 0);
    // dxf2soft.fds holds what the converter found open. The log's name must be absent as well,
    // although the error output goes there.
    std::string open = imptest::readFile(at("3D/bin/dxf2soft.fds"));
    EXPECT_EQ(open.find(".rsrc"), std::string::npos) << open;
    EXPECT_EQ(open.find("DXFconv.log"), std::string::npos) << open;
}

TEST_F(ImportRunTest, InitWaitsForTheConverter)
{
    imptest::writeFile(at("scene.json"), imptest::sceneWithModel("late"));
    control("dxf2soft", "sleep 400\ncopy " + at("scene.json") + "\t" + work_ + "/SCENES/part.dsc\n");
    EXPECT_EQ(runImport(dxfEffect(), withInput({})), 0) << zrtest::statusDump();
    EXPECT_EQ(liveModelNames(scene()), std::vector<std::string>{"late"});
}

TEST_F(ImportRunTest, SceneImportMakesTheConvertedSceneCurrent)
{
    // The model mine marks the user's scene, and the id is kept because scene() gives another
    // scene after the load.
    zrsim::Scene& before = scene();
    zrsim::addModel(before, "mine");
    int32_t beforeId = before.id;
    imptest::writeFile(at("scene.json"), imptest::sceneWithModel("converted"));
    // The exit status of a run is not looked at.
    control("dxf2soft", "copy " + at("scene.json") + "\t" + work_ + "/SCENES/part.dsc\nexit 3\n");
    EXPECT_EQ(runImport(dxfEffect(), withInput({})), 0);
    // One message and no other: the converter's exit status 3 leaves no trace in the status log.
    EXPECT_EQ(zrtest::statusTexts(), std::vector<std::string>{"Importing scene..."});
    EXPECT_NE(scene().id, beforeId);
    EXPECT_EQ(liveModelNames(scene()), std::vector<std::string>{"converted"});
    zrsim::Scene* old = zrsim::findScene(beforeId);
    ASSERT_NE(old, nullptr) << "the user's scene stays open";
    EXPECT_EQ(liveModelNames(*old), std::vector<std::string>{"mine"});
}

TEST_F(ImportRunTest, ConvertOnlyRunsTheConverterAndLoadsNothing)
{
    // A scene that could be loaded is already in place, so a load started by mistake would change
    // the scene id or the models. The second row shows that A_op wins over M_op: no models are
    // loaded and no message appears.
    imptest::writeFile(work_ + "/SCENES/part.dsc", imptest::sceneWithModel("converted"));
    int32_t beforeId = scene().id;
    for (const Values& values : {Values{{"A_op", Value::ofState(1)}},
                                 Values{{"A_op", Value::ofState(1)}, {"M_op", Value::ofState(1)}}}) {
        EXPECT_EQ(runImport(dxfEffect(), withInput(values)), 0);
        EXPECT_TRUE(converterRan());
        EXPECT_EQ(scene().id, beforeId);
        EXPECT_TRUE(liveModelNames(scene()).empty());
        EXPECT_TRUE(zrtest::statusTexts().empty()) << zrtest::statusDump();
    }
}

TEST_F(ImportRunTest, ModelsOnlyLoadsTheDefaultModelIntoTheCurrentScene)
{
    zrsim::addModel(scene(), "mine");
    imptest::writeFile(at("model.json"), imptest::modelHierarchy("partRoot", "partChild"));
    // Models-only mode looks in MODELS for the stem of the output name followed by
    // -default.1-0.hrc, so part.dxf leads to part-default.1-0.hrc.
    control("dxf2soft", "copy " + at("model.json") + "\t" + work_ + "/MODELS/part-default.1-0.hrc\n");
    EXPECT_EQ(runImport(dxfEffect(), withInput({{"M_op", Value::ofState(1)}})), 0) << zrtest::statusDump();
    EXPECT_TRUE(zrtest::statusShown("Importing models...", 1));
    // mine stays, and stays first: the load adds to the current scene and brings the child in with
    // its root.
    EXPECT_EQ(liveModelNames(scene()), (std::vector<std::string>{"mine", "partRoot", "partChild"}));
}

TEST_F(ImportRunTest, ModelsOnlyWithoutADefaultModelLoadsNothing)
{
    // A missing model is a normal outcome and gives 0, unlike the scene import, where a missing
    // scene gives 5. SAA_elementLoad is not called at all, so the absence is noticed before any
    // load is tried.
    EXPECT_EQ(runImport(dxfEffect(), withInput({{"M_op", Value::ofState(1)}})), 0);
    EXPECT_EQ(zrtest::statusTexts(), std::vector<std::string>{"Importing models..."});
    EXPECT_TRUE(liveModelNames(scene()).empty());
    EXPECT_EQ(zrsim::countCalls("SAA_elementLoad"), 0u);
}

TEST_F(ImportRunTest, ModelsOnlyWithoutADatabaseNameLooksInTheCurrentDatabase)
{
    writeDirectoryFile("");   // nothing listed: init uses the current database
    imptest::writeFile(at("model.json"), imptest::modelHierarchy("partRoot", "partChild"));
    control("dxf2soft", "copy " + at("model.json") + "\t" + work_ + "/MODELS/part-default.1-0.hrc\n");
    EXPECT_EQ(runImport(dxfEffect(), withInput({{"M_op", Value::ofState(1)}})), 0) << zrtest::statusDump();
    std::vector<std::string> got = arguments();
    // With no name in the record the converter gets no -o, and the importer must then look in the
    // current database, under work_, to find the model.
    EXPECT_EQ(std::count(got.begin(), got.end(), "-o"), 0);
    EXPECT_EQ(liveModelNames(scene()), (std::vector<std::string>{"partRoot", "partChild"}));
}

TEST_F(ImportRunTest, MissingConverterIsLoggedAndTheLoadStillRuns)
{
    std::filesystem::remove_all(at("3D/bin"));
    // The run cannot replace this scene, so the load picks up what is there and still gives 0; the
    // failed start shows in the log and not in the status bar.
    imptest::writeFile(work_ + "/SCENES/part.dsc", imptest::sceneWithModel("from an earlier run"));
    EXPECT_EQ(runImport(dxfEffect(), withInput({})), 0);
    EXPECT_EQ(zrtest::statusTexts(), std::vector<std::string>{"Importing scene..."});
    EXPECT_EQ(liveModelNames(scene()), std::vector<std::string>{"from an earlier run"});
    std::string log = logText();
    // The check stops at the colon, so the reason that follows may differ between systems.
    EXPECT_NE(log.find("Cannot start " + root_ + "/3D/bin/dxf2soft: "), std::string::npos) << log;

    // Convert only gives 0; a scene that is not there gives the load's status.
    std::filesystem::remove(work_ + "/SCENES/part.dsc");
    EXPECT_EQ(runImport(dxfEffect(), withInput({{"A_op", Value::ofState(1)}})), 0);
    EXPECT_EQ(runImport(dxfEffect(), withInput({})), 5);
    EXPECT_EQ(runImport(dxfEffect(), withInput({{"M_op", Value::ofState(1)}})), 0);
}

TEST_F(ImportRunTest, EmptyInputShowsItsMessageAndRunsNothing)
{
    // An empty input is reported to the user, yet the status is 0 and not a failure. The check
    // comes before the database is loaded, so SAA_databaseLoad is not called.
    EXPECT_EQ(runImport(dxfEffect(), {}), 0);
    EXPECT_TRUE(zrtest::statusShown("No DXF input file given", 3));
    EXPECT_EQ(runImport(igesEffect(), {}), 0);
    EXPECT_TRUE(zrtest::statusShown("No IGES input file given", 3));
    EXPECT_FALSE(converterRan());
    EXPECT_FALSE(converterRan("iges2soft"));
    EXPECT_EQ(zrsim::countCalls("SAA_databaseLoad"), 0u);
}

TEST_F(ImportRunTest, NoHostInstallationStopsBeforeTheRun)
{
    imptest::setEnvironment("SI_LOCATION", nullptr);
    EXPECT_EQ(runImport(dxfEffect(), withInput({})), 95);
    EXPECT_TRUE(zrtest::statusShown("SI_LOCATION is not set", 3)) << zrtest::statusDump();
    EXPECT_FALSE(converterRan());
    // The database was chosen first: its failure comes before the refusal.
    zrsim::failCall("SAA_databaseLoad", 1, 41);
    EXPECT_EQ(runImport(dxfEffect(), withInput({})), 41);
    // A refusal that cannot be shown gives the status bar's status.
    zrsim::clearFaults();
    // The 2 counts setup's warning, so another message shown before the refusal would have to
    // raise it.
    zrsim::failCall("SAA_statusBarSet", 2, 41);   // the first is setup's warning of no system file
    EXPECT_EQ(runImport(dxfEffect(), withInput({})), 41);
    EXPECT_FALSE(converterRan());
}

TEST_F(ImportRunTest, TextsOverTheLimitAreRefusedNeverCut)
{
    // 1023 characters fit and 1024 do not. The output name is measured with its ending: 1020 plus
    // the 4 of .dsc makes 1024, so it is refused although the text given is shorter.
    const std::string longText(1024, 'a');
    const std::string longestText(1023, 'a');
    const Values cases[] = {
        withInput({}, "DXF_FILE", longText.c_str()),
        withInput({{"c_op", Value::ofString(longText)}}),
        withInput({{"RADIO_K_op", Value::ofState(1)}, {"K_op", Value::ofString(longText)}}),
        withInput({{"SOFT_FILE", Value::ofString(std::string(1020, 'b'))}}),   // with ".dsc" it is 1024
    };
    for (const Values& values : cases) {
        // Each row expects the same message, so the one from the row before must go first.
        zrsim::clearStatusLog();
        EXPECT_EQ(runImport(dxfEffect(), values), 95);
        EXPECT_TRUE(zrtest::statusShown("Name or path longer than 1023 characters", 3)) << zrtest::statusDump();
        EXPECT_FALSE(converterRan());
    }
    // The other side of the limit: a text of exactly 1023 characters is accepted and arrives whole
    // as one argument.
    EXPECT_EQ(runImport(dxfEffect(), withInput({{"A_op", Value::ofState(1)}, {"c_op", Value::ofString(longestText)}})), 0);
    EXPECT_EQ(arguments(), expectedArguments({"-A", "-c", longestText}, "part.dxf", "part.dsc"));
}

}  // namespace
