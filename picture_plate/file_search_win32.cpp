// The file layer on Windows: the system's file search and the C runtime's file tests.
#include "picture_plate/file_search.h"

#include <io.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>

namespace {

// The mode number _access takes to ask for read permission alone.
constexpr int kReadAccess = 4;

HANDLE handleOf(FileSearch* search)
{
    // The system's handle itself travels as the FileSearch pointer, so nothing is allocated and
    // the pointer must never be dereferenced.
    return (HANDLE)search;
}

void copyName(const WIN32_FIND_DATAA& data, char* name)
{
    snprintf(name, (size_t)kFileEntryNameSize, "%s", data.cFileName);
}

}  // namespace

FileSearch* fileSearchFirst(const char* pattern, char* name)
{
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern, &data);
    // Failure comes back as INVALID_HANDLE_VALUE, which is not null, so it is turned into the null
    // that callers test for.
    if (search == INVALID_HANDLE_VALUE) return nullptr;
    copyName(data, name);
    return (FileSearch*)search;
}

bool fileSearchNext(FileSearch* search, char* name)
{
    WIN32_FIND_DATAA data;
    if (!FindNextFileA(handleOf(search), &data)) return false;
    copyName(data, name);
    return true;
}

void fileSearchClose(FileSearch* search)
{
    FindClose(handleOf(search));
}

bool fileIsReadable(const char* path)
{
    struct _stat status;
    if (_stat(path, &status) != 0) return false;
    // Directories are ruled out first, because _access can succeed on them.
    if (status.st_mode & _S_IFDIR) return false;
    return _access(path, kReadAccess) == 0;
}
