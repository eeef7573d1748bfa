#pragma once
// Raised when stored bytes break their own format: a record tree whose
// header is damaged, whose records run past the end of their data or nest
// without end. The disk did its work; the bytes are wrong.
//
// It is an IoFailure, so every place that gives up on a file it cannot
// read gives up on a damaged one in the same way and with the same
// message; a caller that answers damage differently from a failing disk
// catches ParseFailure first.
#include "storage/IoFailure.h"

#include <string>

class ParseFailure : public IoFailure {
public:
    explicit ParseFailure(const std::string& what) : IoFailure(what) {}
};
