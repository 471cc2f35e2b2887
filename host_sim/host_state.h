// The simulated host's process-wide state, shared by its source files. Not for plug-ins.
#ifndef ZR_HOST_SIM_HOST_STATE_H
#define ZR_HOST_SIM_HOST_STATE_H

#include "sim_call.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace zrsim {

struct FaultRule {
    std::string name;     // empty: any call
    uint64_t nth;
    bool every;
    HostStatus status;
    uint64_t seen;
};

struct Database {
    int32_t id;
    std::string name;
    std::string directory;
};

struct Library {
    std::string name;     // as asked for
    std::string path;     // as loaded
    void* module = nullptr;
    void* symbol(const std::string& name) const;
};

struct HostState {
    HostState();

    std::thread::id thread;
    std::vector<std::unique_ptr<Scene>> scenes;
    int32_t nextSceneId = 1;
    int32_t currentScene = 0;

    // Call log and faults.
    uint64_t callCount = 0;
    bool logEnabled = true;
    std::vector<CallRecord> log;
    std::vector<size_t> openCalls;
    std::vector<FaultRule> faults;
    std::map<std::string, int32_t> forcedCounts;   // call name -> count its next success gives
    std::vector<std::string> violations;

    // Plug-in allocations.
    uint64_t allocCount = 0;
    uint64_t allocSeen = 0;
    uint64_t allocFailNth = 0;
    bool allocFailEvery = false;
    int64_t liveBlocks = 0;

    // Status bar, error filter, interface revisions.
    std::vector<StatusMessage> status;
    std::vector<int32_t> errorFilters;
    std::vector<std::string> revisions;
    bool echoStatus = false;     // zrhost prints each message as it is shown

    // Databases.
    std::vector<Database> databases;
    int32_t currentDatabase = 0;
    std::vector<int32_t> databaseFlags;

    // Contexts and libraries. Libraries stay loaded for the life of the process, as the host's do.
    std::vector<std::unique_ptr<Context>> contexts;
    int32_t nextContextId = 1;
    std::vector<int32_t> running;          // contexts whose entry point or callback is running
    std::vector<std::pair<std::string, std::function<void(Context&)>>> popupActions;
};

HostState& host();
Scene& newScene(bool makeCurrent);
int32_t currentContextId();
std::string defaultName(const Element& element);
std::vector<std::unique_ptr<Library>>& libraries();

}  // namespace zrsim

#endif  // ZR_HOST_SIM_HOST_STATE_H
