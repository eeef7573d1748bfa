#pragma once
// The library's part of saving the configuration: it writes record 0x0903
// (the catalogue of the library entries) into the image about to be
// written, and is told when the file is on disk so it can close its
// progress window.
#include <cstdint>

class LumOpt;
class LumRecordWriter;

class LumCatalogueWriter {
public:
    virtual ~LumCatalogueWriter() = default;
    // Fills the catalogue as records.
    virtual void SaveCatalogue(LumOpt& catalogue) = 0;
    // Appends the catalogue as a record of this type in serialised form; by
    // default the records SaveCatalogue fills. A writer with many entries
    // writes the bytes directly instead of building records first.
    virtual void WriteCatalogue(LumRecordWriter& out, uint32_t type);
    virtual void CatalogueWritten() {}
};
