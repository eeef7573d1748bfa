#pragma once
// The layout core's fonts on Qt: faces found through fontconfig, advances
// from QFontMetrics, and characters drawn by QPainter once per face into a
// coverage cache that is then laid onto the scratch bitmap in white. A
// QGuiApplication must exist (the companion uses the offscreen platform).
#include "layout/LumFont.h"

#include <QFont>
#include <QString>

#include <memory>

class QtFontBackend : public LumFontFactory {
public:
    std::unique_ptr<LumFont> Create(const LumFontRequest& request) override;

    // The family a stored font name is shown with. The reader's stored
    // names are Windows families; where fontconfig's own match would give
    // the reading surface the wrong look (a calligraphic face, a
    // proportional console face) a fixed substitute is used.
    static QString ResolveFamily(const QString& name);
    // The QFont for a request, with the substitution applied and, for the
    // fixed-width family, a fixed-pitch face guaranteed.
    static QFont MakeFont(const LumFontRequest& request);
};
