/*
 * Puts the archive front-end's questions into Qt windows. The member dialog and the password
 * dialog are made on first use under the parent and reused after that. The next-volume question
 * and the two error reports are built each time as modal message boxes on the stack. Every caption
 * and button label comes from the interface language, either from the common section or from the
 * kTextWindow section. Answers go back through the return values and out parameters of the
 * LumArchiveDialogs interface.
 */
#include "view/LumQtArchiveDialogs.h"

#include "settings/LumInterfaceLanguage.h"
#include "settings/LumTextTable.h"
#include "view/LumMessageText.h"
#include "view/TAA_Files.h"
#include "view/TAA_Password.h"

#include <QMessageBox>
#include <QPushButton>

#include <string>

namespace {

// The text-table section that holds the shared captions and button labels ("Warning", "Error",
// "OK", "Cancel").
constexpr std::string_view kCommon = LumTextTable::kCommonSection;

QString FromU16(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

}  // namespace

LumQtArchiveDialogs::LumQtArchiveDialogs(LumInterfaceLanguage& language, QWidget* parent)
    : language_(language), parent_(parent)
{
}

LumQtArchiveDialogs::~LumQtArchiveDialogs()
{
    // A dialog whose parent has already gone was deleted with it; the
    // guarded pointers are then null.
    delete files_.data();
    // Deleting a null pointer does nothing, so each dialog is deleted at most once even when its
    // parent went first.
    delete password_.data();
}

QString LumQtArchiveDialogs::Text(std::string_view window, std::string_view key) const
{
    return FromU16(language_.LookupText(window, key));
}

TAA_Files& LumQtArchiveDialogs::Files()
{
    // The guarded pointer turns null again when the dialog is destroyed, so a new one is made
    // then; otherwise the existing dialog is reused.
    if (!files_)
        files_ = new TAA_Files(language_, parent_.data());
    return *files_;
}

TAA_Password& LumQtArchiveDialogs::Password()
{
    if (!password_)
        password_ = new TAA_Password(language_, parent_.data());
    return *password_;
}

LumMemberAnswer LumQtArchiveDialogs::ChooseMembers(const std::u16string& archiveName, LumArchive& members)
{
    TAA_Files& files = Files();
    // The caption is the "Text08" text with the archive's name appended directly after it.
    files.SetCaptionText(Text(kTextWindow, "Text08") + FromU16(archiveName));
    return files.Choose(members);
}

bool LumQtArchiveDialogs::AskPassword(const std::u16string& archive, const std::u16string& member,
    bool previousWasWrong, std::u16string& password)
{
    QString typed;
    // On cancel `password` is left as it was and false is returned; only a confirmed entry is
    // copied out.
    if (!Password().Ask(FromU16(archive), FromU16(member), previousWasWrong, typed))
        return false;
    password = typed.toStdU16String();
    return true;
}

bool LumQtArchiveDialogs::ConfirmNextVolume(const std::u16string& volumePath)
{
    // The buttons are added by hand so that their labels come from the text table; OK is the
    // default for Enter and Cancel answers Escape.
    QMessageBox box(QMessageBox::Warning, Text(kCommon, "Warning"),
        LumMessageText::WithName(Text(kTextWindow, "Text04"), FromU16(volumePath)), QMessageBox::NoButton,
        parent_.data());
    QPushButton* ok = box.addButton(Text(kCommon, "OK"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(Text(kCommon, "Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(cancel);
    box.exec();
    // Only a click on OK confirms the next volume; any other way of closing the box answers no.
    return box.clickedButton() == ok;
}

void LumQtArchiveDialogs::ShowArchiveError(const std::u16string& message, const std::u16string& member)
{
    // The reader's message and the member's name are shown on two lines.
    QMessageBox box(QMessageBox::Critical, Text(kCommon, "Error"),
        FromU16(message) + u'\n' + FromU16(member), QMessageBox::NoButton, parent_.data());
    box.addButton(Text(kCommon, "OK"), QMessageBox::AcceptRole);
    box.exec();
}

void LumQtArchiveDialogs::ShowCrcError(const std::u16string& member)
{
    QMessageBox box(QMessageBox::Critical, Text(kCommon, "Error"),
        LumMessageText::WithName(Text(kTextWindow, "Text05"), FromU16(member)), QMessageBox::NoButton,
        parent_.data());
    box.addButton(Text(kCommon, "OK"), QMessageBox::AcceptRole);
    box.exec();
}
