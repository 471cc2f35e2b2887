// The scripted file listing. See README: scripted files.
#include "file_search/scripted_files.h"

#include <utility>

namespace {

// Holds one process-wide listing, which scriptFiles replaces as a whole and the C calls read back
// by index. The search layer reports openings and closings as a delta, so the open count rises and
// falls, while the made count only rises until the next script. An index outside the listing gets
// a neutral answer and not an error.
struct ScriptedListing {
    std::vector<zrsim::ScriptedFile> files;
    int32_t searchLimit = -1;
    int32_t open = 0;
    int32_t made = 0;
};

ScriptedListing& listing()
{
    static ScriptedListing state;
    return state;
}

}  // namespace

namespace zrsim {

void scriptFiles(std::vector<ScriptedFile> files, int32_t searchLimit)
{
    ScriptedListing& l = listing();
    l.files = std::move(files);
    l.searchLimit = searchLimit;
    l.open = 0;
    l.made = 0;
}

int32_t openFileSearches()
{
    return listing().open;
}

int32_t fileSearchesMade()
{
    return listing().made;
}

}  // namespace zrsim

extern "C" ZRSIM_API int32_t zrsimScriptedFileCount(void)
{
    return static_cast<int32_t>(listing().files.size());
}

extern "C" ZRSIM_API const char* zrsimScriptedFilePath(int32_t index)
{
    const auto& files = listing().files;
    if (index < 0 || static_cast<size_t>(index) >= files.size()) return "";
    // The pointer belongs to the stored string, so it lasts only until scriptFiles replaces the
    // listing.
    return files[static_cast<size_t>(index)].path.c_str();
}

extern "C" ZRSIM_API int32_t zrsimScriptedFileFlags(int32_t index)
{
    const auto& files = listing().files;
    if (index < 0 || static_cast<size_t>(index) >= files.size()) return 0;
    const zrsim::ScriptedFile& f = files[static_cast<size_t>(index)];
    return (f.directory ? kZrsimScriptedDirectory : 0) | (f.readable ? 0 : kZrsimScriptedUnreadable);
}

extern "C" ZRSIM_API int32_t zrsimScriptedSearchLimit(void)
{
    return listing().searchLimit;
}

extern "C" ZRSIM_API void zrsimScriptedSearchCount(int32_t delta)
{
    ScriptedListing& l = listing();
    l.open += delta;
    // Closings are left out: +1, +1, -1 leaves one search open and two made.
    if (delta > 0) l.made += delta;
}
