#pragma once
// The library's part of saving the configuration: it fills record 0x0903
// (the catalogue of the library entries) of the tree about to be written,
// and is told when the file is on disk so it can close its progress window.
class LumOpt;

class LumCatalogueWriter {
public:
    virtual ~LumCatalogueWriter() = default;
    virtual void SaveCatalogue(LumOpt& catalogue) = 0;
    virtual void CatalogueWritten() {}
};
