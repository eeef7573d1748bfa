#pragma once
// What kind of source an import hands to ImportText. It presets the import
// preview and chooses the decoder: HTML goes through the tag converter,
// word-processor text is read as UTF-16 little-endian.
enum class SourceKind : int {
    PlainText = 0,
    Html = 1,
    Rtf = 2,
    WordDocument = 3,
    PalmDoc = 4,
};
