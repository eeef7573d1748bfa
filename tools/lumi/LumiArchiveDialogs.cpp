/*
 * Answers the archive front-end's questions without a person: every member is imported, the
 * --password value is offered once per member, and a next volume is accepted only when its file
 * exists. Each error or refusal is reported through LumiFail.
 */
#include "LumiArchiveDialogs.h"

#include "LumiCommand.h"

#include "platform/Utf.h"
#include "storage/WidePath.h"

LumMemberAnswer LumiArchiveDialogs::ChooseMembers(const std::u16string&, LumArchive&)
{
    return LumMemberAnswer::ImportAll;
}

bool LumiArchiveDialogs::AskPassword(const std::u16string& archive, const std::u16string& member,
    bool, std::u16string& password)
{
    // With no password given, a member that needs one fails at once.
    if (password_.empty()) {
        LumiFail(ToUtf8(member) + ": needs a password (give it with --password)");
        return false;
    }
    // An archive asks again for the same member only when the password
    // given was wrong; there is no other to offer.
    const std::u16string asked = archive + u'\n' + member;
    // The pair of archive and member identifies the question. Asking again right away for the same
    // pair means the password offered was wrong. previousWasWrong is not consulted.
    if (asked == lastAsked_) {
        // Clearing the pair means a third ask for the same member would be offered the password
        // again.
        lastAsked_.clear();
        LumiFail(ToUtf8(member) + ": the password is wrong");
        return false;
    }
    lastAsked_ = asked;
    password = password_;
    return true;
}

bool LumiArchiveDialogs::ConfirmNextVolume(const std::u16string& volumePath)
{
    if (WideFileExists(volumePath))
        return true;
    LumiFail("the next volume is missing: " + ToUtf8(volumePath));
    return false;
}

void LumiArchiveDialogs::ShowArchiveError(const std::u16string& message, const std::u16string& member)
{
    LumiFail(ToUtf8(member) + ": " + ToUtf8(message));
}

void LumiArchiveDialogs::ShowCrcError(const std::u16string& member)
{
    LumiFail(ToUtf8(member) + ": File CRC error");
}
