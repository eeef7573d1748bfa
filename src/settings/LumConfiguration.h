#pragma once
// Global.cfg: the options in force at start (DefaultOptions), the window
// placement, the interface language entry, the last book, the profiles, the
// keyboard shortcuts, the author list and the library catalogue, as one
// record tree followed by its 16-byte keyed digest.
//
// The file is read once at start and written once at the end. Writing goes
// to a new file that replaces the old one only when it is complete and on
// disk, so no moment of a save can leave the configuration lost.
#include "platform/DataFolder.h"
#include "settings/LumProfiles.h"
#include "settings/LumShortcutTable.h"
#include "settings/OptionValues.h"
#include "settings/WindowPlacement.h"
#include "storage/AuthorRecord.h"
#include "storage/LumOpt.h"
#include "storage/LumRecordImage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class LumCatalogueWriter;
class LumInterfaceLanguage;
class LumOptions;

namespace ConfigRecord {
inline constexpr uint32_t ImportCodePage = 0x0003;
inline constexpr uint32_t LegacyLastBook = 0x0006;
inline constexpr uint32_t LanguageEntry = 0x0009;
inline constexpr uint32_t PreviewLines = 0x0011;
inline constexpr uint32_t LastBook = 0x0012;
inline constexpr uint32_t WindowMode = 0x0020;
inline constexpr uint32_t WindowLeft = 0x0021;
inline constexpr uint32_t WindowTop = 0x0022;
inline constexpr uint32_t WindowWidth = 0x0023;
inline constexpr uint32_t WindowHeight = 0x0024;
inline constexpr uint32_t Profiles = 0x0900;
inline constexpr uint32_t Authors = 0x0901;
inline constexpr uint32_t Catalogue = 0x0903;
inline constexpr uint32_t Shortcuts = 0x0904;
}  // namespace ConfigRecord

// What a load found.
enum class ConfigurationLoad : uint8_t {
    NoFile,     // no Global.cfg: built-in defaults, preset profiles
    Rejected,   // 16 bytes or less, a digest that matches under neither seed,
                // or a tree that does not parse: nothing read
    Loaded,
    Converted,  // an earlier-format file, converted and read
};

class LumConfiguration {
public:
    static constexpr int32_t kDefaultPreviewLines = 10;
    static constexpr int32_t kMaxPreviewLines = 24;
    static constexpr size_t kDigestSize = 16;
    // Larger files are not read: they cannot be a configuration this
    // program wrote.
    static constexpr int64_t kMaxFileSize = int64_t(1) << 30;

    LumConfiguration(LumOptions& options, LumInterfaceLanguage& language);
    LumConfiguration(const LumConfiguration&) = delete;
    LumConfiguration& operator=(const LumConfiguration&) = delete;

    // ---- What the file holds, as loaded and as the next save writes it ----
    // The options in force at start; loading fills it, saving writes the
    // live options instead.
    OptionValues& Defaults() { return defaults_; }
    // The tree as last loaded or saved, all but the catalogue.
    LumOpt& Tree() { return tree_; }
    // The catalogue (0x0903) as loaded, left in the file image: a large
    // library's catalogue is over a million records, too many to build.
    // The library takes it at start (and empties it); until then, or
    // without a library, a save writes it back as it was read.
    LumRecordImage& Catalogue() { return catalogue_; }
    LumProfiles& Profiles() { return profiles_; }
    LumShortcutTable& Shortcuts() { return shortcuts_; }
    std::vector<AuthorRecord>& Authors() { return authors_; }

    // The book open at shutdown, a file name in the Books folder.
    std::u16string lastBook;
    SavedPlacement placement = SavedPlacement::WithoutConfiguration();
    int32_t previewLines = kDefaultPreviewLines;
    // The import preview's first code page and, at shutdown, the code page
    // last confirmed there. Loading takes the stored value, so a run starts
    // where the previous one ended; without one it is the system's ANSI
    // code page.
    int32_t importCodePage = 0;

    // ---- Loading ----
    // Global.cfg in the data folder unless another path is given.
    ConfigurationLoad Load(const std::u16string& path = ConfigurationPath());
    // The same for a reader that must not write: an earlier-format file is
    // converted in memory only.
    ConfigurationLoad LoadWithoutWriting(const std::u16string& path);
    // The same from a file image. An earlier-format image is converted in
    // `image` (its old last-book name emptied); the caller that read it
    // from a file writes it back.
    ConfigurationLoad LoadImage(std::vector<uint8_t>& image);
    // The same, keeping the image (the catalogue stays in it) instead of
    // copying it.
    ConfigurationLoad LoadImage(std::vector<uint8_t>&& image);

    // ---- Applying ----
    // The defaults into the live options, every field, at the first showing.
    void ApplyDefaults();
    // After a book was opened: its Font Width and Text Formatting records
    // (else the defaults). `readTitle` runs inside the update bracket for
    // the title display. The node may be null.
    void ApplyBookOptions(LumOpt* bookNode, const std::function<void()>& readTitle = {});
    // "Reset All Settings to Defaults".
    void ResetToFactory();

    // ---- Saving ----
    // Until the main window's first showing has run, Save does nothing.
    void SetSavingAllowed(bool allowed) { savingAllowed_ = allowed; }
    bool SavingAllowed() const { return savingAllowed_; }
    void SetCatalogueWriter(LumCatalogueWriter* writer) { catalogueWriter_ = writer; }
    // Rebuilds the tree from the live state and replaces the file. Returns
    // false when saving is not yet allowed; raises IoFailure, leaving the
    // old file as it was, when the file cannot be written.
    bool Save(const std::u16string& path = ConfigurationPath());
    // Rebuilds the tree and returns the file image (tree + digest).
    std::vector<uint8_t> BuildImage();
    // The file image of any tree: its serialised form and the digest of it.
    static std::vector<uint8_t> ImageOf(LumOpt& tree);

private:
    ConfigurationLoad LoadFile(const std::u16string& path, bool writeConversion);
    ConfigurationLoad LoadBytes(std::shared_ptr<const void> owner, std::span<const uint8_t> image,
        std::vector<uint8_t>* converted);
    void ReadImageTree(const std::shared_ptr<const void>& owner, std::span<const uint8_t> image);
    std::vector<uint8_t> SerialiseWithCatalogue();
    void ApplyOptions(LumOpt* bookNode, bool allFields, const std::function<void()>& readTitle);
    void ReadTree(bool& profilesRead);
    void ReadSession();
    void ReadAuthors(LumOpt& record);
    void WriteTree();
    void WriteAuthors(LumOpt& record) const;
    void FinishLoad(bool profilesRead);

    LumOptions& options_;
    LumInterfaceLanguage& language_;
    OptionValues defaults_;
    LumOpt tree_;
    LumRecordImage catalogue_;
    // The size of the last image read or written, what the next one is
    // likely to take.
    size_t imageSize_ = 0;
    LumProfiles profiles_;
    LumShortcutTable shortcuts_;
    std::vector<AuthorRecord> authors_;
    LumCatalogueWriter* catalogueWriter_ = nullptr;
    bool savingAllowed_ = false;
};
