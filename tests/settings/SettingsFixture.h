// A private folder for settings files, and whole-file helpers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Owns a temporary folder for one test; copying is deleted so only one object ever removes it.
class FixtureFolder {
  public:
    FixtureFolder();
    ~FixtureFolder();
    FixtureFolder(const FixtureFolder&) = delete;
    FixtureFolder& operator=(const FixtureFolder&) = delete;

    const std::string& Path() const { return path_; }
    // Joins with '/' and does no normalisation; the file need not exist.
    std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }
    std::vector<std::string> Entries() const; // sorted names

  private:
    std::string path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);
