#pragma once
// Raised by ZipUnpacker::ReadZip when the file cannot be read as a ZIP
// archive at all (not a ZIP, or damaged before its first member). The
// import run does not catch it: such an archive ends the run, with the
// failure reported.
#include <stdexcept>
#include <string>

class ZipFailure : public std::runtime_error {
public:
    explicit ZipFailure(const std::string& what) : std::runtime_error(what) {}
};
