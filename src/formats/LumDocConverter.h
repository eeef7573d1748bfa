#pragma once
// Turns a word-processor document (".DOC") into a UTF-16 little-endian
// text file with a byte order mark, for the import dispatcher's document
// branch. The conversion is antiword's: it runs as a child process with an
// argument vector (never a shell), its UTF-8 text is read from its output
// as it comes and written out as UTF-16, one paragraph per line. A child
// that runs past the time limit is killed.
//
// Convert fails when antiword is missing (Unsupported), rejects the
// document (Damaged: damaged, or not a Word document), runs out of time or
// gives more text than a document holds (TooLarge), or the text file
// cannot be written (Io); the text file is then removed. Nothing outlives a
// conversion, so Release has nothing to let go of.
#include "formats/LumImportDispatcher.h"

#include <chrono>
#include <cstddef>
#include <string>

class LumDocConverter : public LumDocumentConverter {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeLimit{60000};
    // More text than any document holds; a converter that goes on past it
    // is stopped.
    static constexpr size_t kMaxOutput = size_t(1) << 30;

    // program: antiword, by name (looked up in PATH) or by path.
    explicit LumDocConverter(std::string program = "antiword", std::chrono::milliseconds timeLimit = kDefaultTimeLimit)
        : program_(std::move(program)), timeLimit_(timeLimit)
    {
    }

    LumStatus Convert(const std::u16string& documentPath, const std::u16string& textPath) override;
    void Release() override {}

private:
    std::string program_;
    std::chrono::milliseconds timeLimit_;
};
