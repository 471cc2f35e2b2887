// What the model importer's tests share: a host installation in a directory of its own (the
// stand-in converters at "<root>/3D/bin", the resource files, a database "work", a log directory),
// the environment that names it, and the import run as the host drives it.
#ifndef ZR_TESTS_MODEL_IMPORTER_IMPORT_TEST_SUPPORT_H
#define ZR_TESTS_MODEL_IMPORTER_IMPORT_TEST_SUPPORT_H

#include "host_fixture.h"
#include "sim.h"

#include <map>
#include <string>
#include <vector>

namespace imptest {

// Sets or (value null) unsets an environment variable for the test process and its children.
void setEnvironment(const char* name, const char* value);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool fileExists(const std::string& path);

// A scene file with one model, and a model file of a hierarchy of two, as the converter makes them.
std::string sceneWithModel(const std::string& name);
std::string modelHierarchy(const std::string& root, const std::string& child);

zrsim::EffectDefinition dxfEffect();
zrsim::EffectDefinition igesEffect();

}  // namespace imptest

class ImportTest : public HostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // "<root>/<relative>" with '/' between.
    std::string at(const std::string& relative) const { return root_ + "/" + relative; }

    // The directory resource file ("<root>/dbdir/DatabaseDir.rsrc") and the system one.
    void writeDirectoryFile(const std::string& text);
    void writeSystemFile(const std::string& text);
    // Registers a database with the host, its directory made under the root.
    std::string addDatabase(const std::string& name, bool current = false);

    // What the stand-in converter does after it records its arguments.
    void control(const std::string& program, const std::string& lines);
    // The arguments the converter got, the program itself left out; empty when it never ran.
    std::vector<std::string> arguments(const std::string& program = "dxf2soft");
    // The same for a converter installed in another directory.
    static std::vector<std::string> argumentsIn(const std::string& binDirectory, const std::string& program);
    bool converterRan(const std::string& program = "dxf2soft");
    std::string logText(const std::string& name = "DXFconv.log");

    // Applies the effect (setup fills the dialog) and keeps the context open.
    zrsim::Context& apply(const zrsim::EffectDefinition& effect, const std::map<std::string, zrsim::Value>& values,
                          HostStatus* status);
    // Applies and closes the dialog with OK: init runs, then cleanup. The first non-zero status.
    HostStatus runImport(const zrsim::EffectDefinition& effect, const std::map<std::string, zrsim::Value>& values);

    // The fixed arguments of a run with database "work" around the options and names.
    std::vector<std::string> expectedArguments(const std::vector<std::string>& options, const std::string& input,
                                               const std::string& output) const;

    std::string root_;
    std::string work_;       // the database "work"'s directory

private:
    std::map<std::string, std::string> savedEnvironment_;
    std::map<std::string, bool> hadEnvironment_;
};

#endif  // ZR_TESTS_MODEL_IMPORTER_IMPORT_TEST_SUPPORT_H
