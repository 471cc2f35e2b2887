// Init of both import effects: the converter's arguments, its run, and the loading of what it
// made, the whole scene or the converted file's default model.
#include "import_kit.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

namespace {

// Frees the argument list and the two names on every way out of init.
struct InitScratch {
    ArgumentList arguments;
    char* input;
    char* output;
    InitScratch() : input(NULL), output(NULL) { argumentsStart(&arguments); }
    ~InitScratch()
    {
        argumentsRelease(&arguments);
        free(input);
        free(output);
    }
    InitScratch(const InitScratch&) = delete;
    InitScratch& operator=(const InitScratch&) = delete;
};

// The end of a directory part. The Windows build also takes '\' and a drive's ':', which its
// file names use; elsewhere '\' is an ordinary character of a name.
bool endsDirectory(char c)
{
#if defined(_WIN32)
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

const char* lastPart(const char* name)
{
    const char* part = name;
    for (const char* c = name; *c; ++c)
        if (endsDirectory(*c)) part = c + 1;
    return part;
}

// An empty value reads as unset: it would put the log at the root.
const char* logDirectory()
{
    const char* names[] = {"TMP", "TEMP", "HOME"};
    for (const char* name : names) {
        const char* value = getenv(name);
        if (value && value[0] != '\0') return value;
    }
    return NULL;
}

// Init's refusals come after the database is chosen and before anything runs or loads; one whose
// message cannot be shown gives the status bar's status instead.
HostStatus refuse(const char* text)
{
    HostStatus st = SAA_statusBarSet(text, kStatusError);
    return st != 0 ? st : kImportFailed;
}

HostStatus refuseTooLong() { return refuse("Name or path longer than 1023 characters"); }

bool fits(int length) { return length >= 0 && length <= kImportTextLimit; }

// The converter and its log, each a path within the text limit.
HostStatus converterPaths(const ImportEffect* effect, const char* location, char* program, char* logPath)
{
    if (!fits(snprintf(program, kImportTextSize, "%s/3D/bin/%s", location, effect->program)))
        return refuseTooLong();
    const char* directory = logDirectory();
    int length = directory ? snprintf(logPath, kImportTextSize, "%s/%s", directory, effect->logName)
                           : snprintf(logPath, kImportTextSize, "%s", effect->logName);
    if (!fits(length)) return refuseTooLong();
    return 0;
}

HostStatus importScene(DatabaseHandle database, const char* outputName)
{
    HostStatus st = SAA_statusBarSet("Importing scene...", kStatusInformation);
    if (st != 0) return st;
    SceneHandle scene;
    st = SAA_sceneCreate(&scene);
    if (st != 0) return st;
    st = SAA_sceneLoad(database, outputName, &scene);
    if (st != 0) return st;
    return SAA_sceneSetCurrent(&scene);
}

HostStatus importModels(ImportKitInstance* record, DatabaseHandle database, const char* outputName)
{
    HostStatus st = SAA_statusBarSet("Importing models...", kStatusInformation);
    if (st != 0) return st;
    SceneHandle scene;
    st = SAA_sceneGetCurrent(&scene);
    if (st != 0) return st;
    return importDefaultModel(record, &scene, database, outputName);
}

// The directory of the database init used: the record's path when a database was chosen, else
// the host's own path of the current database.
HostStatus databaseDirectory(ImportKitInstance* record, DatabaseHandle database, char* directory)
{
    if (record->databaseName[0] != '\0') {
        memcpy(directory, record->databasePath, strlen(record->databasePath) + 1);
        return 0;
    }
    int32_t length = 0;
    HostStatus st = SAA_databaseGetPathLength(database, &length);
    if (st != 0) return st;
    if (!fits(length)) return refuseTooLong();
    return SAA_databaseGetPath(database, length + 1, directory);
}

}  // namespace

bool converterOutputName(const char* output, const char* input, char* name)
{
    const char* part = lastPart(output[0] != '\0' ? output : input);
    size_t stem = strcspn(part, ".");
    if (stem + 4 > (size_t)kImportTextLimit) return false;
    memcpy(name, part, stem);
    memcpy(name + stem, ".dsc", 5);
    return true;
}

HostStatus importDefaultModel(ImportKitInstance* record, SceneHandle* scene, DatabaseHandle database,
                              const char* outputName)
{
    char directory[kImportTextSize];
    HostStatus st = databaseDirectory(record, database, directory);
    if (st != 0) return st;
    size_t length = strlen(outputName);
    size_t stem = length >= 4 ? length - 4 : 0;
    char file[kImportTextSize];
    char path[kImportTextSize];
    if (!fits(snprintf(file, sizeof file, "%.*s-default.1-0.hrc", (int)stem, outputName)) ||
        !fits(snprintf(path, sizeof path, "%s/MODELS/%s", directory, file)))
        return refuseTooLong();
    // No default model is no failure: the converter makes one only for some files.
    struct stat status;
    if (stat(path, &status) != 0) return 0;
    ElementHandle element;
    return SAA_elementLoad(database, scene, file, &element);
}

HostStatus importInit(CustomContext context, const ImportEffect* effect)
{
    void* data = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &data);
    if (st != 0) return st;
    ImportKitInstance* record = (ImportKitInstance*)data;
    if (!record) return kImportFailed;
    CustomValueList values = NULL;
    st = SAA_customContextGetCustomValueList(context, &values);
    if (st != 0) return st;

    InitScratch scratch;
    st = readCustomString(values, effect->inputKeyword, &scratch.input);
    if (st != 0) return st;
    st = readCustomString(values, "SOFT_FILE", &scratch.output);
    if (st != 0) return st;

    ArgumentList* arguments = &scratch.arguments;
    const char* location = getenv("SI_LOCATION");
    // The program's path is the first entry; it is filled in once it is known to fit.
    argumentsAdd(arguments, "");
    argumentsAdd(arguments, "-v");
    argumentsAdd(arguments, "3");
    argumentsAdd(arguments, "-w");
    argumentsAdd(arguments, "3");
    st = effect->buildOptions(record, values, arguments);
    if (st != 0) return st;
    if (location) {
        argumentsAdd(arguments, "-R");
        argumentsAddJoined(arguments, location, "/3D/rsrc");
    }

    if (scratch.input[0] == '\0') return SAA_statusBarSet(effect->missingInputMessage, kStatusError);

    char outputName[kImportTextSize];
    bool outputFits = converterOutputName(scratch.output, scratch.input, outputName);

    DatabaseHandle database = 0;
    if (record->databaseName[0] == '\0') {
        st = SAA_databaseGetCurrent(&database, 0);
    } else {
        argumentsAdd(arguments, "-o");
        argumentsAdd(arguments, record->databaseName);
        st = SAA_databaseLoad(record->databaseName, &database);
    }
    if (st != 0) return st;

    if (!location) return refuse("SI_LOCATION is not set");
    argumentsAdd(arguments, scratch.input);
    if (outputFits) argumentsAdd(arguments, outputName);
    if (arguments->failed) return kImportFailed;
    if (!outputFits || arguments->tooLong) return refuseTooLong();
    char program[kImportTextSize];
    char logPath[kImportTextSize];
    st = converterPaths(effect, location, program, logPath);
    if (st != 0) return st;
    argumentsSetProgram(arguments, program);
    if (arguments->failed) return kImportFailed;

    int32_t run = runConverter(program, arguments->items, logPath);
    if (run == kConverterNoMemory) return kImportFailed;
    if (run == kConverterNoLog) {
        char text[kImportTextSize + 32];
        snprintf(text, sizeof text, "Can't create log file %s", logPath);
        return refuse(text);
    }
    if (record->convertOnly) return 0;
    if (record->modelsOnly) return importModels(record, database, outputName);
    return importScene(database, outputName);
}
