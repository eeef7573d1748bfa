#pragma once
// The about box: the logo with the version text and a picture button. A
// press on the button (not on its transparent corners) shows it pressed;
// the next release, wherever it happens, closes the box.
#include <QDialog>
#include <QImage>

class LumInterfaceLanguage;

class TAA_About : public QDialog {
    Q_OBJECT
public:
    static constexpr QPoint ButtonPos() { return QPoint(54, 105); }

    explicit TAA_About(LumInterfaceLanguage& language, QWidget* parent = nullptr);

    bool Released() const { return released_; }
    void ApplyTexts();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    LumInterfaceLanguage& language_;
    QImage logo_;
    QImage releasedHit_;
    QImage releasedPicture_;
    QImage pressedPicture_;
    bool released_ = true;
};
