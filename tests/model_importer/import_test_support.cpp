/*
 * Builds a throwaway host installation for a test, points the process environment at it, and
 * undoes both afterwards. SetUp saves the variables before it changes them and makes the folders
 * before it copies programs into them; TearDown depends on those saved values. A test steers the
 * converter through a control file beside the program, runs the effect with apply or runImport,
 * then reads back the argument record and the log that the run left under root_.
 */
#include "import_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace imptest {

namespace {

// SetUp saves and TearDown restores exactly these names, so a variable that a test changes outside
// this list stays changed for later tests in the same process.
constexpr const char* kVariables[] = {"SI_LOCATION", "SI_DBDIR", "TMP", "TEMP", "HOME"};

#if defined(_WIN32)
constexpr const char* kProgramSuffix = ".exe";
#else
constexpr const char* kProgramSuffix = "";
#endif

// Keeps directories apart when one process runs several cases; the process id alone would repeat.
int runNumber = 0;

long processId()
{
#if defined(_WIN32)
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

}  // namespace

void setEnvironment(const char* name, const char* value)
{
#if defined(_WIN32)
    // On Windows an empty value removes the variable, so null and "" have the same effect there;
    // elsewhere "" leaves it set but empty.
    _putenv_s(name, value ? value : "");
#else
    if (value) setenv(name, value, 1);
    else unsetenv(name);
#endif
}

std::string readFile(const std::string& path)
{
    // Binary mode keeps NUL bytes and line ends as written, which argumentsIn depends on. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

bool fileExists(const std::string& path)
{
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link counts as existing. The
    // error code keeps a failed lookup from throwing.
    return fs::exists(fs::symlink_status(path, ec));
}

std::string sceneWithModel(const std::string& name)
{
    return "{\"elements\": {\"model\": [{\"name\": \"" + name + "\"}]}}\n";
}

std::string modelHierarchy(const std::string& root, const std::string& child)
{
    // The child's parent 4 refers to the root's id. Names go in unescaped, so they must hold no
    // quote or backslash.
    return "{\"elements\": {\"model\": [{\"id\": 4, \"name\": \"" + root + "\"},\n"
           "  {\"id\": 7, \"name\": \"" + child + "\", \"parent\": 4, \"statics\": {\"translationX\": 2.5},\n"
           "   \"curves\": {\"rotationZ\": {\"keys\": [{\"time\": 0.5, \"value\": 45.0}]}}}]}}\n";
}

zrsim::EffectDefinition dxfEffect() { return zrtest::loadTestEffect(std::string(ZR_EFFECTS_DIR) + "/DI.json"); }
zrsim::EffectDefinition igesEffect() { return zrtest::loadTestEffect(std::string(ZR_EFFECTS_DIR) + "/II.json"); }

}  // namespace imptest

using namespace imptest;

void ImportTest::SetUp()
{
    HostTest::SetUp();
    for (const char* name : kVariables) {
        const char* value = std::getenv(name);
        // Remembers unset apart from empty, since savedEnvironment_ holds "" for both.
        hadEnvironment_[name] = value != nullptr;
        savedEnvironment_[name] = value ? value : "";
    }
    // ctest runs the cases as processes side by side: each has a directory of its own.
    fs::path base = fs::temp_directory_path() / ("zr_import_" + std::to_string(processId()) + "_" +
                                                 std::to_string(++runNumber));
    // A process id can come round again, so a directory left by an earlier run is cleared first.
    fs::remove_all(base);
    fs::create_directories(base);
    root_ = base.generic_string();
    fs::create_directories(at("3D/bin"));
    fs::create_directories(at("tmp"));
    // The stand-in is built beside the tests, which run in that directory.
    for (const char* program : {"dxf2soft", "iges2soft"})
        fs::copy_file(fs::current_path() / (std::string("zr_standin_converter") + kProgramSuffix),
                      at(std::string("3D/bin/") + program + kProgramSuffix));
    // The values must be saved by now, or TearDown would restore the test's own paths.
    setEnvironment("SI_LOCATION", root_.c_str());
    setEnvironment("SI_DBDIR", at("dbdir").c_str());
    setEnvironment("TMP", at("tmp").c_str());
    setEnvironment("TEMP", nullptr);
    setEnvironment("HOME", nullptr);
    // Names the same directory that addDatabase registers below, so the resource file and the host
    // agree on where "work" is.
    writeDirectoryFile("DATABASE work PATH " + at("db/work") + "\n");
    writeSystemFile("");
    work_ = addDatabase("work", true);
}

void ImportTest::TearDown()
{
    HostTest::TearDown();
    for (const char* name : kVariables)
        setEnvironment(name, hadEnvironment_[name] ? savedEnvironment_[name].c_str() : nullptr);
    // With an error code, a file that cannot be deleted leaves the directory behind instead of
    // throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void ImportTest::writeDirectoryFile(const std::string& text) { writeFile(at("dbdir/DatabaseDir.rsrc"), text); }
void ImportTest::writeSystemFile(const std::string& text) { writeFile(at("3D/rsrc/DatabaseSys.rsrc"), text); }

std::string ImportTest::addDatabase(const std::string& name, bool current)
{
    std::string directory = at("db/" + name);
    fs::create_directories(directory + "/SCENES");
    fs::create_directories(directory + "/MODELS");
    zrsim::registerDatabase(name, directory, current);
    return directory;
}

void ImportTest::control(const std::string& program, const std::string& lines)
{
    writeFile(at("3D/bin/" + program + ".control"), lines);
}

std::vector<std::string> ImportTest::arguments(const std::string& program) { return argumentsIn(at("3D/bin"), program); }

std::vector<std::string> ImportTest::argumentsIn(const std::string& binDirectory, const std::string& program)
{
    std::string text = readFile(binDirectory + "/" + program + ".args");
    std::vector<std::string> out;
    size_t start = 0;
    // Each NUL ends one argument, so "-v", NUL, "3", NUL gives {"-v", "3"}, and two NULs in a row
    // give an empty argument. Text after the last NUL is dropped.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\0') {
            out.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

bool ImportTest::converterRan(const std::string& program) { return fileExists(at("3D/bin/" + program + ".args")); }

std::string ImportTest::logText(const std::string& name) { return readFile(at("tmp/" + name)); }

zrsim::Context& ImportTest::apply(const zrsim::EffectDefinition& effect,
                                  const std::map<std::string, zrsim::Value>& values, HostStatus* status)
{
    zrsim::ApplyOptions options;
    options.values = values;
    return zrsim::apply(effect, options, status);
}

HostStatus ImportTest::runImport(const zrsim::EffectDefinition& effect,
                                 const std::map<std::string, zrsim::Value>& values)
{
    HostStatus st = 0;
    zrsim::Context& context = apply(effect, values, &st);
    // After a failed setup the dialog is not closed here, so init does not run.
    if (st != 0) return st;
    return zrsim::closeDialog(context, true);
}

std::vector<std::string> ImportTest::expectedArguments(const std::vector<std::string>& options,
                                                       const std::string& input, const std::string& output) const
{
    // Options {"-x"} give -v 3 -w 3 -x -R <root>/3D/rsrc -o work, then input and output. Order
    // matters when the lists are compared.
    std::vector<std::string> out = {"-v", "3", "-w", "3"};
    out.insert(out.end(), options.begin(), options.end());
    for (const std::string& a : {std::string("-R"), root_ + "/3D/rsrc", std::string("-o"), std::string("work"), input,
                                 output})
        out.push_back(a);
    return out;
}
