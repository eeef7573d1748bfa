/*
 * A modal about box of fixed logo size. Its pictures are built once at construction, at the ratio
 * then in effect. Painting draws the logo and then one of the two button pictures. A press is
 * tested against the red-ground hit picture in button-local coordinates, and the release that
 * follows a press on the button accepts the dialog.
 */
#include "shell/TAA_About.h"

#include "settings/LumInterfaceLanguage.h"
#include "shell/LumLogo.h"
#include "view/LumScreenFit.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TAA_About::TAA_About(LumInterfaceLanguage& language, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), language_(language)
{
    setObjectName(QStringLiteral("AA_About"));
    setModal(true);
    setFixedSize(LumLogo::kLogoWidth, LumLogo::kLogoHeight);
    const qreal ratio = devicePixelRatioF();
    logo_ = LumLogo::Logo(ratio);
    releasedHit_ = LumLogo::Button(false);
    releasedPicture_ = LumLogo::ButtonForDrawing(false, ratio);
    pressedPicture_ = LumLogo::ButtonForDrawing(true, ratio);
    ApplyTexts();
}

void TAA_About::ApplyTexts()
{
    setWindowTitle(QString::fromStdU16String(language_.LookupText("TAA_About", "TextCaption")));
}

void TAA_About::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        ApplyTexts();
    QDialog::changeEvent(event);
}

void TAA_About::showEvent(QShowEvent* event)
{
    // Resets the pressed look, so a box shown again starts released.
    released_ = true;
    LumScreenFit::PlaceDialog(*this, LumScreenFit::ShownOwner(*this), size());
    QDialog::showEvent(event);
}

void TAA_About::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(QPoint(0, 0), logo_);
    p.drawImage(ButtonPos(), released_ ? releasedPicture_ : pressedPicture_);
}

void TAA_About::mousePressEvent(QMouseEvent* event)
{
    // Converts to button-local coordinates; the hit picture has ratio 1, so these index its pixels
    // directly.
    const QPoint at = event->position().toPoint() - ButtonPos();
    if (!LumLogo::IsTransparent(releasedHit_, at.x(), at.y())) {
        released_ = false;
        update();
    }
    event->accept();
}

void TAA_About::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A release that followed no press on the button leaves the box open.
    if (!released_)
        accept();
}
