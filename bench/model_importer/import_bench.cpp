// The resource-file reader over directory files of 1k and 100k databases (four tokens each),
// beside a bare fscanf("%1023s") pass over the same file: the reader should stay within 1.5 times
// the bare pass, and the cost per token flat from 1k to 100k.
#include "model_importer/import_kit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// One file per size, written once for the whole run.
std::FILE* resourceFile(int64_t databases)
{
    static std::map<int64_t, std::FILE*> files;
    std::FILE*& file = files[databases];
    if (file) return file;
    file = std::tmpfile();
    for (int64_t i = 0; i < databases; ++i)
        std::fprintf(file, "DATABASE project_%lld PATH /disk/projects/project_%lld\n", static_cast<long long>(i),
                     static_cast<long long>(i));
    std::fflush(file);
    return file;
}

HostStatus countName(void* cookie, const char*)
{
    ++*static_cast<int64_t*>(cookie);
    return 0;
}

// The list fill's pass: every token read, every name after "DATABASE" handed on.
void BM_ResourceReader(benchmark::State& state)
{
    std::FILE* file = resourceFile(state.range(0));
    for (auto _ : state) {
        int64_t names = 0;
        forEachDatabaseName(file, countName, &names);
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 4);
}

void BM_FscanfBaseline(benchmark::State& state)
{
    std::FILE* file = resourceFile(state.range(0));
    char token[1024];
    for (auto _ : state) {
        std::rewind(file);
        int64_t names = 0;
        bool named = false;
        while (std::fscanf(file, "%1023s", token) == 1) {
            if (named) ++names;
            named = std::strcmp(token, "DATABASE") == 0;
        }
        benchmark::DoNotOptimize(names);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 4);
}

// A lookup of the last database, the longest walk a dialog choice makes.
void BM_ResourceLookupLast(benchmark::State& state)
{
    std::FILE* file = resourceFile(state.range(0));
    std::string name = "project_" + std::to_string(state.range(0) - 1);
    char path[kImportTextSize];
    for (auto _ : state) {
        benchmark::DoNotOptimize(findDatabasePath(file, name.c_str(), path));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 4);
}

}  // namespace

BENCHMARK(BM_ResourceReader)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FscanfBaseline)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResourceLookupLast)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
