#include "LumiLibrary.h"

#include "platform/DataFolder.h"
#include "platform/PlatformFile.h"
#include "storage/WidePath.h"

#include <filesystem>
#include <fstream>
#include <vector>

LumiLibrary::LumiLibrary(LumProgressSink* progress) : library_(BooksFolder())
{
    library_.SetProgress(progress);
    ReadConfiguration();
    library_.LoadLibrary(configuration_.Catalogue());
}

void LumiLibrary::ReadConfiguration()
{
    const std::u16string path = ConfigurationPath();
    if (!WideFileExists(path))
        return;
    // The file is read here rather than through Load, which would replace an
    // earlier-format file by its conversion.
    std::error_code error;
    const auto size = std::filesystem::file_size(NativePath(path), error);
    if (error || int64_t(size) > LumConfiguration::kMaxFileSize) {
        problem_ = "Global.cfg cannot be read, or is too large to be a configuration";
        return;
    }
    std::vector<uint8_t> image(size);
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(image.data()), std::streamsize(size))) {
        problem_ = "Global.cfg cannot be read";
        return;
    }
    if (configuration_.LoadImage(std::move(image)) == ConfigurationLoad::Rejected) {
        problem_ = "Global.cfg is damaged";
        return;
    }
    authors_.LoadFrom(configuration_.Authors());
}
