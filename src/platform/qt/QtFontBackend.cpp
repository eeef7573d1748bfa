/*
 * Turns a stored font spec into a QFont. The stored family name first goes through a fixed
 * substitution table, and StyledFont then sets size, weight, style, decorations, hinting and
 * antialiasing. For a fixed-pitch spec, MakeFont asks QFontInfo which face Qt actually matched; if
 * that face is proportional, it retries with DejaVu Sans Mono and then with the system's fixed
 * font. Create wraps the result in a QtFont.
 */
#include "platform/qt/QtFontBackend.h"

#include "platform/qt/QtFont.h"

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
    // The names are compared case-insensitively and the first match wins, so "lucida console"
    // becomes "DejaVu Sans Mono"; any other name is returned unchanged.
    for (const auto& s : kSubstitutes)
        if (name.compare(QLatin1String(s.stored), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(s.shown);
    return name;
}

static QFont StyledFont(const QString& family, const LumFontSpec& spec)
{
    QFont f(family);
    // A pixel height below 1 (0 or -5, for example) becomes 1.
    f.setPixelSize(std::max(1, spec.pixelHeight));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikeout);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    if (spec.fixedPitch) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    }
    return f;
}

QFont QtFontBackend::MakeFont(const LumFontSpec& spec)
{
    const QString family = ResolveFamily(QString::fromUtf16(spec.name.data(), qsizetype(spec.name.size())));
    QFont f = StyledFont(family, spec);
    // QFontInfo describes the face that was matched rather than the one requested, so
    // setFixedPitch alone does not ensure a monospaced result.
    if (spec.fixedPitch && !QFontInfo(f).fixedPitch()) {
        f = StyledFont(QString::fromLatin1(kFixedFallback), spec);
        if (!QFontInfo(f).fixedPitch()) {
            QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            f = StyledFont(system.family(), spec);
        }
    }
    return f;
}

std::unique_ptr<LumFont> QtFontBackend::Create(const LumFontSpec& spec)
{
    return std::make_unique<QtFont>(MakeFont(spec));
}
