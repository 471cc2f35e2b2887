// Databases: registered by the test as (name, directory), one of them current. See README:
// databases.
#include "content_calls.h"
#include "host_state.h"

using namespace zrsim;

namespace {

const Database* findDatabase(DatabaseHandle id)
{
    for (const Database& d : host().databases)
        if (d.id == id) return &d;
    return nullptr;
}

}  // namespace

// The flag is kept for the tests to read and changes nothing.
extern "C" HostStatus SAA_databaseGetCurrent(DatabaseHandle* database, int32_t flag)
{
    return hostCall("SAA_databaseGetCurrent", [&] {
        if (missing(database)) return HostStatus(kBadCount);
        HostState& h = host();
        h.databaseFlags.push_back(flag);
        if (!findDatabase(h.currentDatabase)) return HostStatus(kNotFound);
        *database = h.currentDatabase;
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_databaseGetPathLength(DatabaseHandle database, int32_t* length)
{
    return hostCall("SAA_databaseGetPathLength", [&] {
        const Database* d = findDatabase(database);
        if (!d) return HostStatus(kBadHandle);
        if (missing(length)) return HostStatus(kBadCount);
        *length = static_cast<int32_t>(d->directory.size());
        return HostStatus(0);
    });
}

extern "C" HostStatus SAA_databaseGetPath(DatabaseHandle database, int32_t size, char* buffer)
{
    return hostCall("SAA_databaseGetPath", [&] {
        const Database* d = findDatabase(database);
        if (!d) return HostStatus(kBadHandle);
        return copyString(d->directory, size, buffer);
    });
}

// Finds a registered database by name; the current one stays current.
extern "C" HostStatus SAA_databaseLoad(const char* name, DatabaseHandle* database)
{
    std::string wanted = name ? name : "";
    return hostCall("SAA_databaseLoad", [&] {
        if (missing(database)) return HostStatus(kBadCount);
        for (const Database& d : host().databases)
            if (name && d.name == wanted) {
                *database = d.id;
                return HostStatus(0);
            }
        return HostStatus(kNotFound);
    }, wanted);
}
