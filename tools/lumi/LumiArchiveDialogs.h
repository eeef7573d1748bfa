#pragma once
// The archive front-end's questions answered without asking, as the
// companion imports: every member of every archive ("Import All"), the
// password given with --password (offered once for each member that needs
// one), a next volume only when it is already where the set expects it.
// Errors are printed on stderr.
#include "formats/LumArchiveDialogs.h"

#include <string>

class LumiArchiveDialogs : public LumArchiveDialogs {
public:
    explicit LumiArchiveDialogs(std::u16string password) : password_(std::move(password)) {}

    LumMemberAnswer ChooseMembers(const std::u16string& archiveName, LumArchive& members) override;
    bool AskPassword(const std::u16string& archive, const std::u16string& member, bool previousWasWrong,
        std::u16string& password) override;
    bool ConfirmNextVolume(const std::u16string& volumePath) override;
    void ShowArchiveError(const std::u16string& message, const std::u16string& member) override;
    void ShowCrcError(const std::u16string& member) override;

private:
    std::u16string password_;
    std::u16string lastAsked_;
};
