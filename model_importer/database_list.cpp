// Setup and cleanup of both import effects, the database list that their dialog offers and the
// callback that keeps the chosen name, the list and the database's directory in step.
#include "import_kit.h"

#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#endif

namespace {

// Items 19 and 21 share one callback.
constexpr CallbackBinding kDatabaseBindings[] = {
    {onDatabaseItem, {kDatabaseListItem, kDatabaseNameItem, 0}},
    {nullptr, {0}},
};

constexpr int32_t kFirstEntry = 0;

// The converter is started while the dialog's files are open: it must not inherit them.
void keepFromChildren(FILE* file)
{
#if defined(_WIN32)
    SetHandleInformation((HANDLE)_get_osfhandle(_fileno(file)), HANDLE_FLAG_INHERIT, 0);
#else
    int fd = fileno(file);
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
#endif
}

// "<variable's value><middle>/<name>", opened for reading; null when the variable is unset or the
// path would pass the text limit, as for a file that cannot be opened.
FILE* openResourceFile(const char* variable, const char* middle, const char* name)
{
    const char* base = getenv(variable);
    if (!base) return NULL;
    char path[kImportTextSize];
    int length = snprintf(path, sizeof path, "%s%s/%s", base, middle, name);
    if (length < 0 || length > kImportTextLimit) return NULL;
    FILE* file = fopen(path, "rb");
    if (file) keepFromChildren(file);
    return file;
}

struct ListCursor {
    CustomContext context;
    int32_t index;
};

HostStatus appendDatabaseName(void* cookie, const char* name)
{
    ListCursor* cursor = (ListCursor*)cookie;
    HostStatus st = SAA_textlistCreateItem(cursor->context, kDatabaseListItem, cursor->index, name);
    if (st != 0) return st;
    ++cursor->index;
    return 0;
}

// A list entry or the name field, read in the host's two calls into text (kImportTextSize).
// *fits is false for a text over the limit, which is then not read.
HostStatus readItemText(CustomContext context, int32_t item, int32_t sub, char* text, bool* fits)
{
    int32_t length = 0;
    HostStatus st = SAA_dialogitemGetStringLength(context, item, sub, &length);
    if (st != 0) return st;
    *fits = length >= 0 && length <= kImportTextLimit;
    text[0] = '\0';
    if (!*fits) return 0;
    return SAA_dialogitemGetStringValue(context, item, sub, length + 1, text);
}

// The list entry into the record's name and item 21, then its directory.
HostStatus takeListEntry(CustomContext context, ImportKitInstance* record, int32_t index)
{
    bool fits = false;
    HostStatus st = readItemText(context, kDatabaseListItem, index, record->databaseName, &fits);
    if (st != 0) return st;
    if (!fits) return kImportFailed;
    st = SAA_dialogitemSetStringValue(context, kDatabaseNameItem, 0, record->databaseName);
    if (st != 0) return st;
    return lookupDatabasePath(record);
}

// A typed name that no entry holds: the field is to show the selected database again.
HostStatus refuseDatabaseName(char* name)
{
    HostStatus st = SAA_statusBarSet("Database does not exist", kStatusWarning);
    if (st == 0) name[0] = '\0';
    return st;
}

// The first selected entry of list 19 in *index; *any is false when nothing is selected.
HostStatus selectedEntry(CustomContext context, int32_t* index, bool* any)
{
    int32_t selected = 0;
    HostStatus st = SAA_textlistGetNbSelected(context, kDatabaseListItem, &selected);
    if (st != 0) return st;
    *any = selected > 0;
    if (!*any) return 0;
    return SAA_textlistGetSelected(context, kDatabaseListItem, 1, index);
}

HostStatus onDatabaseChosen(CustomContext context, ImportKitInstance* record)
{
    int32_t index = kFirstEntry;
    bool any = false;
    HostStatus st = selectedEntry(context, &index, &any);
    if (st != 0) return st;
    if (!any) {
        int32_t count = 0;
        st = SAA_textlistGetNb(context, kDatabaseListItem, &count);
        if (st != 0) return st;
        // An empty list has no first entry to select: the name stays as it is.
        if (count == 0) return lookupDatabasePath(record);
        index = kFirstEntry;
        st = SAA_textlistSetSelected(context, kDatabaseListItem, 1, 1, &index);
        if (st != 0) return st;
    }
    return takeListEntry(context, record, index);
}

HostStatus onDatabaseTyped(CustomContext context, ImportKitInstance* record)
{
    char text[kImportTextSize];
    bool fits = false;
    HostStatus st = readItemText(context, kDatabaseNameItem, 0, text, &fits);
    if (st != 0) return st;
    if (!fits) {
        // A name over the limit matches no listed database.
        st = refuseDatabaseName(text);
        if (st != 0) return st;
    } else if (text[0] != '\0' && strcmp(text, record->databaseName) != 0) {
        st = selectDatabaseByName(context, text);
        if (st != 0) return st;
        // The list now shows the typed database: the record follows it, as after a choice in
        // the list, so that init converts into the database the dialog shows.
        if (text[0] != '\0') memcpy(record->databaseName, text, strlen(text) + 1);
    }
    if (fits && text[0] != '\0') return lookupDatabasePath(record);

    int32_t index = kFirstEntry;
    bool any = false;
    st = selectedEntry(context, &index, &any);
    if (st != 0) return st;
    if (any) return takeListEntry(context, record, index);
    record->databaseName[0] = '\0';
    st = SAA_dialogitemSetStringValue(context, kDatabaseNameItem, 0, record->databaseName);
    if (st != 0) return st;
    return lookupDatabasePath(record);
}

}  // namespace

HostStatus fillDatabaseList(CustomContext context, ImportKitInstance* record)
{
    HostStatus st = SAA_textlistClear(context, kDatabaseListItem);
    if (st != 0) return st;
    st = SAA_textlistSetSelectionMode(context, kDatabaseListItem, 0);
    if (st != 0) return st;

    record->directoryFile = openResourceFile("SI_DBDIR", "", "DatabaseDir.rsrc");
    if (!record->directoryFile) {
        SAA_statusBarSet("Can't open DatabaseDir.rsrc", kStatusError);
        return kImportFailed;
    }
    ListCursor cursor = {context, 0};
    st = forEachDatabaseName(record->directoryFile, appendDatabaseName, &cursor);
    if (st != 0) return st;

    record->systemFile = openResourceFile("SI_LOCATION", "/3D/rsrc", "DatabaseSys.rsrc");
    if (!record->systemFile) return SAA_statusBarSet("Can't open DatabaseSys.rsrc", kStatusWarning);
    return forEachDatabaseName(record->systemFile, appendDatabaseName, &cursor);
}

HostStatus selectDatabaseByName(CustomContext context, char* name)
{
    int32_t count = 0;
    HostStatus st = SAA_textlistGetNb(context, kDatabaseListItem, &count);
    if (st != 0) return st;
    char entry[kImportTextSize];
    for (int32_t i = 0; i < count; ++i) {
        bool fits = false;
        st = readItemText(context, kDatabaseListItem, i, entry, &fits);
        if (st != 0) return st;
        if (fits && strcmp(entry, name) == 0) return SAA_textlistSetSelected(context, kDatabaseListItem, 1, 1, &i);
    }
    return refuseDatabaseName(name);
}

HostStatus lookupDatabasePath(ImportKitInstance* record)
{
    FILE* files[] = {record->directoryFile, record->systemFile};
    for (FILE* file : files)
        if (file && findDatabasePath(file, record->databaseName, record->databasePath)) break;
    return 0;
}

HostStatus onDatabaseItem(CustomContext context, int32_t item, void* data)
{
    ImportKitInstance* record = (ImportKitInstance*)data;
    if (item == kDatabaseListItem) return onDatabaseChosen(context, record);
    if (item == kDatabaseNameItem) return onDatabaseTyped(context, record);
    return lookupDatabasePath(record);
}

HostStatus importSetup(CustomContext context)
{
    HostStatus st = SAA_sceneInitInternal("SDKv1.80.4");
    if (st != 0) return st;
    ImportKitInstance* record = (ImportKitInstance*)calloc(1, sizeof(ImportKitInstance));
    if (!record) return kImportFailed;
    st = SAA_customContextSetInstanceData(context, record);
    if (st != 0) {
        // Not attached, so no cleanup will ever find it.
        free(record);
        return st;
    }
    st = fillDatabaseList(context, record);
    if (st != 0) return st;
    st = onDatabaseItem(context, kDatabaseListItem, record);
    if (st != 0) return st;
    // Only the last binding's status counts: the dialog works with any item bound.
    for (const CallbackBinding* row = kDatabaseBindings; row->callback; ++row)
        for (const int32_t* item = row->items; *item != 0; ++item)
            st = SAA_dialogitemAddCallback(context, *item, row->callback, record);
    return st;
}

HostStatus importCleanup(CustomContext context)
{
    void* data = NULL;
    HostStatus st = SAA_customContextGetInstanceData(context, &data);
    if (st != 0) return st;
    ImportKitInstance* record = (ImportKitInstance*)data;
    if (!record) return 0;
    if (record->directoryFile) fclose(record->directoryFile);
    if (record->systemFile) fclose(record->systemFile);
    free(record);
    return 0;
}
