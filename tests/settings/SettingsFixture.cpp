/*
 * Implements the fixture folder and the raw-byte file helpers. The folder is a fresh directory
 * made under the gtest temporary directory and removed with everything in it on destruction. The
 * helpers read and write whole files as raw bytes.
 */
#include "tests/settings/SettingsFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>

FixtureFolder::FixtureFolder() {
    // mkdtemp replaces the six X in place, so afterwards the pattern string holds the created
    // path.
    std::string pattern = testing::TempDir() + "settingsXXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a fixture folder");
    }
    path_ = pattern;
}

FixtureFolder::~FixtureFolder() {
    std::error_code ignored;
    // Tests may leave the folder read-only, so owner rights are restored first to let remove_all
    // delete its entries. Errors are ignored so the destructor never throws.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> FixtureFolder::Entries() const {
    std::vector<std::string> names;
    // Directory order is unspecified, so the names are sorted for comparison with fixed lists.
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path) {
    // Binary mode keeps CR bytes, and a file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    // Creates or truncates the file; failures are not reported.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
