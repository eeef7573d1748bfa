#pragma once
// Reader of LIT e-books. A LIT file is a storage: a directory of named
// streams, each living in a section that is stored plainly (section 0) or
// through transforms (LZX compression). The package document and the HTML
// items are kept in the LIT binary tag encoding; the reader rebuilds them
// as an OPF file and as HTML files in a folder of the caller's choosing.
//
// Nothing read from the file is trusted: every offset and length is checked
// against the file or the data it points into before it is used. What
// breaks the format fails as Damaged, a transform other than LZX (the
// encryption of protected books) as Encrypted, a file that cannot be read
// or written as Io.
#include "formats/LumLZX.h"
#include "platform/LumResult.h"
#include "storage/LumFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct LumLitPiece {
    uint64_t offset = 0;
    uint64_t size = 0;
};

struct LumLitEntry {
    std::u16string name;
    uint64_t section = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
};

struct LumLitManifest {
    int group = 0;
    std::u16string id;
    std::u16string fileName;  // bare name, unsafe characters replaced
    std::u16string mediaType;
};

class LumLit {
public:
    static constexpr int kManifestGroups = 4;
    // The file must name at least this many pieces: a leading record, the
    // directory, the second chunk listing and two 16-byte pieces.
    static constexpr uint32_t kMinPieces = 5;

    LumLit() = default;
    LumLit(const LumLit&) = delete;
    LumLit& operator=(const LumLit&) = delete;

    // Closes the previous book, then reads headers, directory, section names
    // and manifest; fails when any of them is damaged or missing.
    [[nodiscard]] LumStatus Open(const std::u16string& path);
    void Close();

    // The first directory entry with this name, compared without regard to
    // case; nullptr when there is none.
    [[nodiscard]] const LumLitEntry* FindEntry(std::u16string_view name) const;
    // The bytes of an entry, through its section's transforms.
    [[nodiscard]] LumResult<std::vector<uint8_t>> ReadEntry(const LumLitEntry& entry);
    // Whether the item's content stream exists.
    [[nodiscard]] bool HasContent(const LumLitManifest& item) const;

    // Writes the package document as folder/<book name>.opf and gives its
    // path; fails when "/meta" is missing, decoding fails or the file
    // cannot be written.
    [[nodiscard]] LumResult<std::u16string> ExtractPackage(const std::u16string& folder);
    // Writes one manifest item as folder/<its file name>: the items of
    // groups 0 and 1 decoded as HTML, the others as stored. Gives the path,
    // or fails as ExtractPackage does.
    [[nodiscard]] LumResult<std::u16string> ExtractItem(const std::u16string& folder, const LumLitManifest& item);

    [[nodiscard]] const std::vector<LumLitManifest>& Manifest(int group) const { return manifest_.at(size_t(group)); }
    [[nodiscard]] const std::vector<LumLitEntry>& Directory() const { return directory_; }
    [[nodiscard]] const std::vector<std::u16string>& SectionNames() const { return sectionNames_; }
    [[nodiscard]] const std::vector<LumLitPiece>& Pieces() const { return pieces_; }

private:
    // The bytes at position, when all of them lie inside the file.
    [[nodiscard]] bool ReadBytes(uint64_t position, uint64_t length, std::vector<uint8_t>& bytes);
    [[nodiscard]] LumStatus ReadHeaders();
    [[nodiscard]] LumStatus ReadSecondaryHeader(uint64_t start);
    [[nodiscard]] LumStatus ReadDirectory();
    [[nodiscard]] LumStatus ReadListingChunk(const std::vector<uint8_t>& chunk);
    [[nodiscard]] LumStatus ReadSectionNames();
    [[nodiscard]] LumStatus ReadManifest();
    [[nodiscard]] LumResult<std::vector<uint8_t>> ReadStoredEntry(std::u16string_view name);
    [[nodiscard]] LumStatus DecodeSection(uint64_t section);
    [[nodiscard]] LumResult<std::string> DecodeTags(const LumLitEntry& entry, bool html);
    [[nodiscard]] LumResult<std::u16string> WriteOutput(const std::u16string& folder, const std::u16string& name,
        std::string_view header, const uint8_t* bytes, size_t length);

    std::u16string path_;
    LumFile file_;
    std::array<uint8_t, 16> guid_{};
    uint64_t headersEnd_ = 0;
    uint64_t contentOffset_ = 0;
    std::array<uint32_t, 4> chunkValues_{};
    std::vector<LumLitPiece> pieces_;
    std::vector<LumLitEntry> directory_;
    std::vector<std::u16string> sectionNames_;
    std::array<std::vector<LumLitManifest>, kManifestGroups> manifest_;

    LumLZX lzx_;
    // The most recently transformed section: every item of a book usually
    // lives in the same compressed section, which is decoded only once.
    int64_t decodedSection_ = -1;
    std::vector<uint8_t> decodedData_;
};
