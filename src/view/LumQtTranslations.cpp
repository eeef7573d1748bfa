/*
 * Keeps at most one of Qt's own translators installed and replaces it whenever the interface
 * language changes.
 */
#include "view/LumQtTranslations.h"

#include "settings/LumTextTable.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

LumQtTranslations::LumQtTranslations() = default;

LumQtTranslations::~LumQtTranslations()
{
    if (translator_)
        QCoreApplication::removeTranslator(translator_.get());
}

void LumQtTranslations::Apply(int language)
{
    // The old translator is removed first, so English, an unknown language or a missing file all
    // leave none installed.
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    const std::string_view code = LumTextTable::LanguageCode(language);
    if (code.empty() || code == "en")
        return;
    auto translator = std::make_unique<QTranslator>();
    // A code such as "de" looks for the file qtbase_de in Qt's translations directory.
    const QString name = QStringLiteral("qtbase_") + QString::fromLatin1(code.data(), qsizetype(code.size()));
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    // The translator is installed only after a successful load; translator_ keeps it alive for as
    // long as Qt holds the raw pointer.
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
}
