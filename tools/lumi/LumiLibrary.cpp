/*
 * Points the browse file at the Books folder, reads Global.cfg, then loads the library with that
 * configuration's catalogue; when Global.cfg is refused, problem_ is set and the catalogue is that
 * of the unloaded configuration.
 */
#include "LumiLibrary.h"

#include "platform/DataFolder.h"
#include "platform/PlatformFile.h"
#include "storage/WidePath.h"

#include <filesystem>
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
    // Not through Load, which would replace an earlier-format file by its
    // conversion.
    std::error_code error;
    const auto size = std::filesystem::file_size(NativePath(path), error);
    // The size is checked first, so an oversized file is refused before it is read; authors are
    // loaded only from an accepted configuration.
    if (error || int64_t(size) > LumConfiguration::kMaxFileSize) {
        problem_ = "Global.cfg cannot be read, or is too large to be a configuration";
        return;
    }
    if (configuration_.LoadWithoutWriting(path) == ConfigurationLoad::Rejected) {
        problem_ = "Global.cfg is damaged";
        return;
    }
    authors_.LoadFrom(configuration_.Authors());
}
