/*
 * Creates a randomly named folder for one test, under VAREK_TEST_TMP or the system temporary
 * folder. Everything in it is removed when the object goes.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace varek::test {

TempDir::TempDir() {
    const char* base = std::getenv("VAREK_TEST_TMP");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = root / ("varek-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        std::filesystem::create_directories(root, ec);
        // create_directory returns false when the name already exists, so a clash moves on to a
        // fresh random name; after 100 failed tries the constructor throws.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder under " + root.string());
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

}  // namespace varek::test
