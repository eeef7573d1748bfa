/*
 * Turns a layout font request into a QFont. The stored family name is mapped through a fixed
 * substitution table. Size and style flags are applied with kerning off and grayscale
 * antialiasing. When a fixed-pitch request resolves to a proportional face, it falls back to
 * DejaVu Sans Mono and then to the system's fixed font.
 */
#include "adapters/QtFontBackend.h"

#include "adapters/QtFont.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace {

struct Substitute {
    const char* stored;
    const char* shown;
};

// fontconfig resolves "Comic Sans MS" to a calligraphic italic and
// "Lucida Console" to a proportional face on a stock Debian system. DejaVu
// Sans covers Latin, Cyrillic and Greek, as the reading surface needs.
constexpr Substitute kSubstitutes[] = {
    {"Comic Sans MS", "DejaVu Sans"},
    {"Lucida Console", "DejaVu Sans Mono"},
    {"Fixedsys", "DejaVu Sans Mono"},
};

constexpr const char* kFixedFallback = "DejaVu Sans Mono";

}  // namespace

QString QtFontBackend::ResolveFamily(const QString& name)
{
    // The match ignores letter case, so "comic sans ms" is mapped too; an unknown name passes
    // through unchanged.
    for (const auto& s : kSubstitutes)
        if (name.compare(QLatin1String(s.stored), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.shown);
    return name;
}

static QFont StyledFont(const QString& family, const LumFontRequest& request)
{
    QFont f(family);
    // A zero or negative height becomes one pixel, so the font always gets a positive pixel size.
    f.setPixelSize(std::max(1, request.pixelHeight));
    f.setBold(request.bold);
    f.setItalic(request.italic);
    f.setUnderline(request.underline);
    f.setStrikeOut(request.strikeout);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    if (request.fixedPitch) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    }
    return f;
}

QFont QtFontBackend::MakeFont(const LumFontRequest& request)
{
    const QString family = ResolveFamily(QString::fromUtf16(request.name.data(), qsizetype(request.name.size())));
    QFont f = StyledFont(family, request);
    // QFontInfo describes the face actually matched, so this tests what fontconfig chose rather
    // than the flag the request set.
    if (request.fixedPitch && !QFontInfo(f).fixedPitch()) {
        f = StyledFont(QString::fromLatin1(kFixedFallback), request);
        if (!QFontInfo(f).fixedPitch()) {
            QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            f = StyledFont(system.family(), request);
        }
    }
    return f;
}

std::unique_ptr<LumFont> QtFontBackend::Create(const LumFontRequest& request)
{
    return std::make_unique<QtFont>(MakeFont(request));
}
