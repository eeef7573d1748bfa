#pragma once
// Raised by the archive front-end when a reader reports damage it cannot
// step over: a member header of an unknown version in the middle of an HA
// archive, or a file named like a ZIP archive that is none. The import run
// catches it and ends; everything else a reader meets ends only the
// listing or the member at hand.
#include <stdexcept>
#include <string>

class LumArchiveFailure : public std::runtime_error {
public:
    explicit LumArchiveFailure(const std::string& what) : std::runtime_error(what) {}
};
