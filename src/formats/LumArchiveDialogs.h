#pragma once
// Everything the archive front-end asks the user or tells the user, so
// that the window, the companion and the tests can each answer in their own
// way. The window shows the member dialog, the password dialog and message
// boxes with the interface texts named below; the companion answers
// without asking.
#include "formats/LumArchive.h"

#include <string>

// How the member dialog was closed.
enum class LumMemberAnswer {
    Extract,      // "OK": extract the chosen members
    DoNotImport,  // "Do Not Import", or the window closed: leave the archive alone
    Abort,        // "Abort": end the whole import run
    ImportAll,    // "Import All": extract the chosen members, and every member of
                  // every later archive of this run without asking again
};

class LumArchiveDialogs {
public:
    virtual ~LumArchiveDialogs() = default;

    // The member dialog, captioned "Text08" + archiveName (the file name
    // without folder). It shows one row per member with its extract flag,
    // and changes the flags as the user ticks the rows.
    virtual LumMemberAnswer ChooseMembers(const std::u16string& archiveName, LumArchive& members) = 0;

    // The password dialog, showing the archive and the member, and saying
    // so when the password tried last did not open the member. True with
    // the typed password for "OK"; false for "Cancel".
    virtual bool AskPassword(const std::u16string& archive, const std::u16string& member, bool previousWasWrong,
        std::u16string& password) = 0;

    // "Text04" + volumePath, with "OK" and "Cancel": true for "OK" (the
    // volume has been put at that path).
    virtual bool ConfirmNextVolume(const std::u16string& volumePath) = 0;

    // An error of the RAR reader: the message (a fixed English text), a
    // line break, the member name; error icon, "OK".
    virtual void ShowArchiveError(const std::u16string& message, const std::u16string& member) = 0;

    // A ZIP member that failed its CRC check or could not be decoded:
    // "Text05" + the member's file name; error icon, "OK".
    virtual void ShowCrcError(const std::u16string& member) = 0;
};
