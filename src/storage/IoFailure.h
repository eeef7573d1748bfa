#pragma once
// Raised by every file operation that cannot complete: a short read or
// write, a seek that does not land, a request on a detached file, or a
// declared length that runs past the end of its source. Callers catch it
// around whole operations (opening a book, importing a file).
#include <stdexcept>
#include <string>

class IoFailure : public std::runtime_error {
public:
    explicit IoFailure(const std::string& what = "file input/output failed", int code = 1)
        : std::runtime_error(what), code_(code) {}
    int Code() const { return code_; }

private:
    int code_;
};
