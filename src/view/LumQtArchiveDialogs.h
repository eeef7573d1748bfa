#pragma once
// The archive front-end's questions asked in windows: the member dialog
// TAA_Files, the password dialog TAA_Password, and message boxes for the
// next volume of a RAR set and for the readers' errors. The library window
// owns one and hands it to LumArchiveFrontEnd.
//
// The dialogs are created on first use as children of the given parent
// (the library window), so that they are centred over it and stay above
// it; their texts follow the active interface language.
#include "formats/LumArchiveDialogs.h"

#include <QPointer>
#include <QString>

#include <string_view>

class LumInterfaceLanguage;
class QWidget;
class TAA_Files;
class TAA_Password;

class LumQtArchiveDialogs : public LumArchiveDialogs {
public:
    // The window whose text table holds the messages ("Text04", "Text05",
    // "Text08").
    static constexpr std::string_view kTextWindow = "TAA_Browse";

    explicit LumQtArchiveDialogs(LumInterfaceLanguage& language, QWidget* parent = nullptr);
    ~LumQtArchiveDialogs() override;
    LumQtArchiveDialogs(const LumQtArchiveDialogs&) = delete;
    LumQtArchiveDialogs& operator=(const LumQtArchiveDialogs&) = delete;

    LumMemberAnswer ChooseMembers(const std::u16string& archiveName, LumArchive& members) override;
    bool AskPassword(const std::u16string& archive, const std::u16string& member, bool previousWasWrong,
        std::u16string& password) override;
    bool ConfirmNextVolume(const std::u16string& volumePath) override;
    void ShowArchiveError(const std::u16string& message, const std::u16string& member) override;
    void ShowCrcError(const std::u16string& member) override;

    // The two dialogs, created when first asked for.
    TAA_Files& Files();
    TAA_Password& Password();

private:
    QString Text(std::string_view window, std::string_view key) const;

    LumInterfaceLanguage& language_;
    QPointer<QWidget> parent_;
    QPointer<TAA_Files> files_;
    QPointer<TAA_Password> password_;
};
