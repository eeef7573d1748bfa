/*
 * Implements the shared test helpers. TempDir makes a unique folder with mkdtemp and removes it
 * with all its contents on destruction. The path functions locate test data, fixtures and a folder
 * for fast writes. ReadAllBytes and WriteAllBytes move whole files and throw std::runtime_error
 * when a file cannot be opened or written.
 */
#include "support/TestSupport.h"

#include "platform/Utf.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& base)
{
    // mkdtemp replaces the six X characters in place with a unique suffix, so the string's own
    // buffer holds the created path afterwards.
    std::string pattern = (base / "lumtest-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The error_code form keeps remove_all from throwing inside a destructor; a folder that cannot
    // be removed is left behind silently.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::u16string TempDir::Wide() const
{
    return FromUtf8(path_.string());
}

std::u16string TempDir::File(const std::string& name) const
{
    return FromUtf8((path_ / name).string());
}

std::filesystem::path TestDataDir()
{
    return LUM_TEST_DATA_DIR;
}

std::filesystem::path FixturesDir()
{
    const char* env = std::getenv("LUM_FIXTURES");
    // An LUM_FIXTURES that is set but empty falls back to the built-in LUM_FIXTURES_DIR, as an
    // unset one does.
    std::filesystem::path dir = env != nullptr && *env != '\0' ? std::filesystem::path(env) : std::filesystem::path(LUM_FIXTURES_DIR);
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec) ? dir : std::filesystem::path();
}

std::vector<uint8_t> ReadAllBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAllBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

std::filesystem::path MemoryFolderBase()
{
    const std::filesystem::path shm("/dev/shm");
    std::error_code ec;
    // /dev/shm is used only when it is a directory and this process may write to it.
    if (std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0)
        return shm;
    return std::filesystem::temp_directory_path();
}
