#pragma once
// The import preview: the dialog in which the user watches the decoded
// text of a source and picks the code page under which it reads correctly,
// decides whether every line is a paragraph, and imports, skips, imports
// the rest of the run without asking, or aborts. The decoding and the
// preview's line index live in LumImportPreview; this window shows them
// and serves as the import's LumImportDialog, so the conversion reads the
// text through the same decoder the user saw.
#include "books/LumImportDialog.h"
#include "books/LumImportPreview.h"

#include <QDialog>
#include <QFont>

class LumCodepage;
class LumInterfaceLanguage;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QStatusBar;
class TLumEncode;

class TAA_Encode : public QDialog, public LumImportDialog {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 640;
    static constexpr int kMinHeight = 400;
    static constexpr int kTextLeft = 4;
    // The dialog's results besides Accepted: "Do Not Import" and "Abort".
    static constexpr int kResultDoNotImport = 2;
    static constexpr int kResultAbort = 3;

    TAA_Encode(const LumCodepage& codePages, LumInterfaceLanguage& language, QWidget* parent = nullptr);

    // The window whose size and placement the dialog takes when shown.
    void SetPlacementSource(QWidget* window) { placementSource_ = window; }
    // Replaces the modal showing (tests answer programmatically).
    std::function<LumImportAnswer(TAA_Encode& dialog)> OnAsk;

    // ---- LumImportDialog ----
    void Prepare(LumFile& source, const std::u16string& fileName, int64_t fileSize, SourceKind kind) override;
    bool SelectCodePage(int codePage) override;
    void SetEveryLineParagraph(bool ticked) override;
    void ShowCodePageChoice(bool shown) override;
    LumImportAnswer Ask() override;
    int SelectedCodePage() const override { return preview_.CodePageId(); }
    bool EveryLineParagraph() const override { return preview_.EveryLineParagraph(); }
    LumCharSource& Source() override { return preview_.CharSource(); }
    std::u16string HtmlTitle() const override { return preview_.HtmlTitle(); }
    void ResetDecoder() override { preview_.ResetDecoder(); }

    // ---- The window ----
    void ApplyTexts();
    LumImportPreview& Preview() { return preview_; }
    // The lines the preview shows now, as it paints them.
    QStringList VisibleLines();
    // The user's choice of a list entry, as the list's change handler.
    void ComboBoxCodepageChange(int index);

    QLabel* LabelFileName = nullptr;
    TLumEncode* PreviewBox = nullptr;
    QScrollBar* ScrollBarPreview = nullptr;
    QLabel* LabelCodepage = nullptr;
    QComboBox* ComboBoxCodepage = nullptr;
    QCheckBox* CheckBoxPreformated = nullptr;
    QLabel* LabelPreformated = nullptr;
    QPushButton* ButtonImport = nullptr;
    QPushButton* ButtonDoNotImport = nullptr;
    QPushButton* ButtonAbort = nullptr;
    QPushButton* ButtonImportAll = nullptr;
    // The code page hint under the list: what the text looks like, and a
    // button that selects it.
    QLabel* LabelHint = nullptr;
    QPushButton* ButtonHint = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillCodePages();
    void PaintPreview(QPainter& painter);
    bool PreviewKey(QKeyEvent* event);
    void PreviewWheel(int notches);
    void SyncCheckBox();
    void SyncHint();
    void SyncScrollBar();
    int ViewHeight() const;
    QString Text(const char* key) const;

    const LumCodepage& codePages_;
    LumInterfaceLanguage& language_;
    LumImportPreview preview_;
    QWidget* placementSource_ = nullptr;
    QFont previewFont_;
    bool importAll_ = false;
    bool syncing_ = false;
    bool codePageShown_ = true;
};
