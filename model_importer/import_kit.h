// The model importer's record, its two effects as one design, and the steps they share: the
// database list read from the host's resource files, the converter's arguments, its run as a
// child process and the loading of what it made.
#ifndef ZR_MODEL_IMPORTER_IMPORT_KIT_H
#define ZR_MODEL_IMPORTER_IMPORT_KIT_H

#include <stdint.h>
#include <stdio.h>

#include "saa.h"

#ifndef ZR_EXPORT
#define ZR_EXPORT
#endif

// Every name, path and option text holds at most 1023 characters and a terminator.
constexpr int32_t kImportTextSize = 1024;
constexpr int32_t kImportTextLimit = kImportTextSize - 1;

constexpr HostStatus kImportFailed = 95;

// Dialog items: the list of databases and the field with the chosen name.
constexpr int32_t kDatabaseListItem = 19;
constexpr int32_t kDatabaseNameItem = 21;

struct ImportKitInstance {
    int16_t modelsOnly;
    int16_t convertOnly;
    char databaseName[kImportTextSize];
    char databasePath[kImportTextSize];
    FILE* directoryFile;     // "DatabaseDir.rsrc", or null
    FILE* systemFile;        // "DatabaseSys.rsrc", or null
};

// ---- Converter arguments ------------------------------------------------------------------

// More than the longest list: four fixed, 23 from the IGES options, -R, -o, the two names, the
// program and the terminating null.
constexpr int32_t kMaxArguments = 48;

// The converter's argument vector; every entry is the list's own copy. An entry over the text
// limit is kept whole and marks the list, so that init can refuse it before anything runs.
struct ArgumentList {
    char* items[kMaxArguments];
    int32_t count;
    bool tooLong;
    bool failed;             // an allocation failed or the list is full
};

void argumentsStart(ArgumentList* list);
void argumentsAdd(ArgumentList* list, const char* text);
void argumentsAddJoined(ArgumentList* list, const char* first, const char* second);
// Replaces the first entry, held empty until the program's path is known.
void argumentsSetProgram(ArgumentList* list, const char* program);
void argumentsRelease(ArgumentList* list);

typedef HostStatus (*OptionBuilder)(ImportKitInstance* record, CustomValueList values, ArgumentList* list);
HostStatus buildDxfOptions(ImportKitInstance* record, CustomValueList values, ArgumentList* list);
HostStatus buildIgesOptions(ImportKitInstance* record, CustomValueList values, ArgumentList* list);

// A string custom value read in the host's two calls into a block of its own length (never cut);
// the caller frees *text.
HostStatus readCustomString(CustomValueList values, const char* keyword, char** text);

// The number as printf's "%.*f" gives it in the C locale, whatever the process locale.
void formatFixed(char* buffer, size_t size, double value, int decimals);

// ---- Resource files -----------------------------------------------------------------------

// Reads the blank-separated tokens of a resource file through a buffer of its own.
struct TokenReader {
    FILE* file;
    int32_t position;
    int32_t end;
    char buffer[4096];
};

enum TokenKind : int32_t {
    kTokenEnd = 0,
    kTokenText = 1,
    kTokenUnusable = 2       // over the limit or holding a NUL byte: read whole, no name and no path
};

// Rewinds the file and starts reading at its beginning.
void tokenReaderStart(TokenReader* reader, FILE* file);
// The next token into token (kImportTextSize); an unusable one leaves token empty.
int32_t readResourceToken(TokenReader* reader, char* token);

typedef HostStatus (*DatabaseNameSink)(void* cookie, const char* name);
// Hands every name that follows a "DATABASE" token to the sink, in file order; stops at the first
// non-zero status and returns it.
HostStatus forEachDatabaseName(FILE* file, DatabaseNameSink sink, void* cookie);
// Whether a token equal to the name occurs in the file; when it does and is followed by two
// usable tokens, the second is written to path (kImportTextSize), else path is left as it was.
bool findDatabasePath(FILE* file, const char* name, char* path);

// ---- Database list and dialog -------------------------------------------------------------

HostStatus importSetup(CustomContext context);
HostStatus importCleanup(CustomContext context);
HostStatus onDatabaseItem(CustomContext context, int32_t item, void* record);
HostStatus fillDatabaseList(CustomContext context, ImportKitInstance* record);
HostStatus selectDatabaseByName(CustomContext context, char* name);
HostStatus lookupDatabasePath(ImportKitInstance* record);

// ---- Conversion run and import ------------------------------------------------------------

// The names that tell the two effects apart.
struct ImportEffect {
    const char* inputKeyword;
    const char* missingInputMessage;
    const char* program;
    const char* logName;
    OptionBuilder buildOptions;
};

extern const ImportEffect kDxfImport;
extern const ImportEffect kIgesImport;

HostStatus importInit(CustomContext context, const ImportEffect* effect);
HostStatus importDefaultModel(ImportKitInstance* record, SceneHandle* scene, DatabaseHandle database,
                              const char* outputName);

// The converter's output name for the given output and input names (kImportTextSize): the last
// path part, cut at its first '.', with ".dsc". False when it would not fit the text limit.
bool converterOutputName(const char* output, const char* input, char* name);

// ---- Child process ------------------------------------------------------------------------

enum ConverterRun : int32_t {
    kConverterRan = 0,         // started and waited for; its exit status is not looked at
    kConverterNotStarted = 1,  // missing or not startable: the log says why
    kConverterNoLog = 2,       // the log could not be created: nothing started
    kConverterNoMemory = 3     // the command line could not be allocated: nothing started
};

// Starts the program with the null-terminated argument vector (arguments[0] the program itself),
// its standard error the log file created anew, and waits for it to end.
int32_t runConverter(const char* program, char* const* arguments, const char* logPath);

// One argument as the Windows C runtime splits a command line back into it; returns the length
// of the quoted form, which is written to out when out is not null (no terminator).
size_t quoteWindowsArgument(const char* argument, char* out);

#endif  // ZR_MODEL_IMPORTER_IMPORT_KIT_H
