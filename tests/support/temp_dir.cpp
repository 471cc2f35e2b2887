/*
 * Makes a uniquely named directory on construction and deletes it with its contents on
 * destruction.
 */
#include "temp_dir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace zrtest {

TempDir::TempDir()
{
    // Separates directories made within one clock tick of the same process.
    static std::atomic<int> serial{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("zr_test_" + std::to_string(stamp) + "_" + std::to_string(serial++));
    std::filesystem::create_directories(dir);
    root = dir.generic_string();
}

TempDir::~TempDir()
{
    // Without this argument a failed removal would throw from the destructor and terminate the
    // program.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::string TempDir::path(const std::string& name) const
{
    return root + "/" + name;
}

}  // namespace zrtest
