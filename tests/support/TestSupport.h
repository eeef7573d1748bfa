#pragma once
// Helpers shared by the tests: temporary folders and fixture lookup.
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed on
// destruction.
class TempDir {
public:
    TempDir();
    // A folder under `base` instead of the system's temporary folder.
    explicit TempDir(const std::filesystem::path& base);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::u16string Wide() const;
    // Path of a file inside the folder, as UTF-16.
    std::u16string File(const std::string& name) const;

private:
    std::filesystem::path path_;
};

// A folder in memory (/dev/shm) where the system has one, else the
// system's temporary folder: for tests that write files at a high rate.
std::filesystem::path MemoryFolderBase();

// tests/data in the source tree.
std::filesystem::path TestDataDir();
// The shared fixture folder, or an empty path when it does not exist
// (tests then GTEST_SKIP with a clear message).
std::filesystem::path FixturesDir();

std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path);
void WriteAllBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
