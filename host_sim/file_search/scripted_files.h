// A scripted file listing for the test variants of plug-ins that search folders: a test names
// the files and folders it wants, the plug-in's scripted file layer lists them back in that order
// and reports every search it opens and closes. Not for plug-ins' deliverables.
#ifndef ZR_HOST_SIM_FILE_SEARCH_SCRIPTED_FILES_H
#define ZR_HOST_SIM_FILE_SEARCH_SCRIPTED_FILES_H

#include "sim.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zrsim {

struct ScriptedFile {
    std::string path;          // '/' separated, e.g. "shots/plate.0001.pic"
    bool directory = false;
    bool readable = true;
};

// Replaces the whole listing and clears the search counts. A search lists at most
// `searchLimit` entries and then fails as a broken listing would (-1: no limit; 0: every
// search finds nothing).
ZRSIM_API void scriptFiles(std::vector<ScriptedFile> files, int32_t searchLimit = -1);
ZRSIM_API int32_t openFileSearches();      // opened and not yet closed
ZRSIM_API int32_t fileSearchesMade();      // opened since the listing was scripted

}  // namespace zrsim

enum : int32_t { kZrsimScriptedDirectory = 1, kZrsimScriptedUnreadable = 2 };

// The scripted file layer's side: the entries in order, their flags, the limit, and a search's
// opening (+1) and closing (-1).
extern "C" ZRSIM_API int32_t zrsimScriptedFileCount(void);
extern "C" ZRSIM_API const char* zrsimScriptedFilePath(int32_t index);
extern "C" ZRSIM_API int32_t zrsimScriptedFileFlags(int32_t index);
extern "C" ZRSIM_API int32_t zrsimScriptedSearchLimit(void);
extern "C" ZRSIM_API void zrsimScriptedSearchCount(int32_t delta);

#endif  // ZR_HOST_SIM_FILE_SEARCH_SCRIPTED_FILES_H
