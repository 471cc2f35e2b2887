// The file layer of the test variant: the listing a test scripted in the simulated host, served
// in the order given and matched with the same matcher as our own layer.
#include "picture_plate/file_search.h"

#include <stdio.h>
#include <string.h>

#include "file_search/scripted_files.h"

// No allocation: the allocation sweeps must see only the plug-in's own blocks.
struct FileSearch {
    bool used;
    char directory[kFileEntryNameSize];
    char pattern[kFileEntryNameSize];
    int32_t next;     // the next entry of the listing to look at
    int32_t listed;   // entries given so far, against the scripted limit
};

namespace {

constexpr int32_t kSearchSlots = 8;
FileSearch searches[kSearchSlots];

// The directory part of a path, with its final '/', and the name after it.
void splitPath(const char* path, char* directory, const char** name)
{
    const char* slash = strrchr(path, '/');
    size_t length = slash ? (size_t)(slash - path) + 1 : 0;
    if (length >= (size_t)kFileEntryNameSize) length = 0;
    memcpy(directory, path, length);
    directory[length] = '\0';
    *name = path + length;
}

bool listNext(FileSearch* search, char* name)
{
    int32_t limit = zrsimScriptedSearchLimit();
    if (limit >= 0 && search->listed >= limit) return false;
    int32_t count = zrsimScriptedFileCount();
    while (search->next < count) {
        const char* path = zrsimScriptedFilePath(search->next++);
        char directory[kFileEntryNameSize];
        const char* entry = NULL;
        splitPath(path, directory, &entry);
        if (strcmp(directory, search->directory) != 0) continue;
        if (strlen(entry) >= (size_t)kFileEntryNameSize) continue;
        if (!fileNameMatches(search->pattern, entry)) continue;
        snprintf(name, (size_t)kFileEntryNameSize, "%s", entry);
        ++search->listed;
        return true;
    }
    return false;
}

}  // namespace

FileSearch* fileSearchFirst(const char* pattern, char* name)
{
    FileSearch* search = NULL;
    for (FileSearch& slot : searches)
        if (!slot.used) {
            search = &slot;
            break;
        }
    if (!search || strlen(pattern) >= (size_t)kFileEntryNameSize) return NULL;
    const char* filePattern = NULL;
    splitPath(pattern, search->directory, &filePattern);
    snprintf(search->pattern, sizeof search->pattern, "%s", filePattern);
    search->next = 0;
    search->listed = 0;
    if (!listNext(search, name)) return NULL;
    search->used = true;
    zrsimScriptedSearchCount(1);
    return search;
}

bool fileSearchNext(FileSearch* search, char* name)
{
    return listNext(search, name);
}

void fileSearchClose(FileSearch* search)
{
    search->used = false;
    zrsimScriptedSearchCount(-1);
}

bool fileIsReadable(const char* path)
{
    int32_t count = zrsimScriptedFileCount();
    for (int32_t i = 0; i < count; ++i) {
        if (strcmp(zrsimScriptedFilePath(i), path) != 0) continue;
        return zrsimScriptedFileFlags(i) == 0;
    }
    return false;
}
