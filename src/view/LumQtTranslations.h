#pragma once
// Qt's own dialogs (font, colour, file choice) take their texts from Qt's
// translations rather than from ours, so they are switched along with the
// interface language.
#include <memory>

class QTranslator;

class LumQtTranslations {
public:
    LumQtTranslations();
    ~LumQtTranslations();
    LumQtTranslations(const LumQtTranslations&) = delete;
    LumQtTranslations& operator=(const LumQtTranslations&) = delete;

    // Puts Qt's translation for interface language `language` (1..6) in
    // place of the one before. English needs none; a language whose file
    // is not installed leaves Qt's dialogs in English.
    void Apply(int language);

private:
    std::unique_ptr<QTranslator> translator_;
};
