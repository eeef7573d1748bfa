#pragma once
// The companion's one-line explanations of why a book did not open.
#include "books/LumBookFile.h"

#include <string>

inline std::string LumiOpenFailureText(LumBookOpenResult result)
{
    switch (result) {
    case LumBookOpenResult::NotBook:
        return "not a book file, or it cannot be read";
    case LumBookOpenResult::Corrupted:
        return "the book is damaged (its digest does not match)";
    case LumBookOpenResult::Opened:
        break;
    }
    return "opened";
}
