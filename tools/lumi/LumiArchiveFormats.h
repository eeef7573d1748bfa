#pragma once
// The parts of `lumi archive` for ZIP and RAR: a RAR reader whose
// questions are answered without asking (errors on stderr, a next volume
// only where the set expects it), and listing and extracting a ZIP archive
// through the ZIP unpacker the import uses.
#include "formats/LumArchiveReader.h"

#include <memory>
#include <string>
#include <vector>

std::unique_ptr<LumArchiveReader> MakeLumiRarReader();

bool IsZipArchivePath(const std::string& path);
// args as `lumi archive` got them: list ARCHIVE | extract ARCHIVE --to DIR
// [--password P].
int RunZipArchive(const std::vector<std::string>& args);
