#pragma once
// The library as the companion sees it: the entries of the data folder's
// Books folder, loaded as the desktop program loads them (the catalogue of
// Global.cfg for unchanged books, a scan for the others), the remembered
// authors and the author detection.
//
// The companion reads Global.cfg but never writes it: the desktop program
// may be running and would overwrite it at its end anyway. What detection
// finds is written into the book files, as the library window does.
#include "books/LumAuthor.h"
#include "books/LumAuthorDetection.h"
#include "books/LumBrowseFile.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"

#include <string>

class LumProgressSink;

class LumiLibrary {
public:
    explicit LumiLibrary(LumProgressSink* progress);
    LumiLibrary(const LumiLibrary&) = delete;
    LumiLibrary& operator=(const LumiLibrary&) = delete;

    LumBrowseFile& Library() { return library_; }
    LumAuthor& Authors() { return authors_; }
    LumAuthorDetection& Detection() { return detection_; }
    // Empty, or why Global.cfg could not be used (the library is then
    // scanned in full and no author is remembered).
    const std::string& ConfigurationProblem() const { return problem_; }

private:
    void ReadConfiguration();

    LumOptions options_;
    LumInterfaceLanguage language_;
    LumConfiguration configuration_{options_, language_};
    LumBrowseFile library_;
    LumAuthor authors_;
    LumAuthorDetection detection_{library_, authors_};
    std::string problem_;
};
