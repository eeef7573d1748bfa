#pragma once
// Decides at start whether this program may run on its data folder:
//
// 1. A reader already listening for this folder takes the files and this
//    program ends (HandedOver).
// 2. Otherwise this program takes the data folder's lock and listens for
//    later starts (Run).
// 3. When another process holds the lock but cannot be reached (it is
//    still starting, hangs, or runs on another machine sharing the home
//    folder), a few more hand-over attempts are made; then this program
//    refuses to start (Refused) rather than write Global.cfg beside it.
//
// A data folder whose lock file cannot be made at all (a read-only
// folder) does not stop the program: it runs without the lock and says so
// on stderr.
#include "platform/DataFolderLock.h"
#include "shell/LumInstanceChannel.h"

#include <QString>
#include <QStringList>

#include <optional>

class LumInstanceGuard {
public:
    enum class Outcome { Run, HandedOver, Refused };
    // How long a start keeps trying a reader that holds the lock but did
    // not take the files at the first attempt, and the pause between
    // attempts.
    static constexpr int kRetryWindowMs = 2000;
    static constexpr int kAttemptPauseMs = 200;

    explicit LumInstanceGuard(const QString& dataFolder);

    [[nodiscard]] Outcome Claim(const QStringList& files);

    // What the refusal says, and its button, in the interface language the
    // data folder's configuration names (English without one).
    struct Refusal {
        QString text;
        QString ok;
    };

    LumInstanceChannel& Channel() { return channel_; }
    Refusal RefusalMessage() const;
    // Why the lock could not be made, when the program runs without it.
    const std::string& LockProblem() const { return lockProblem_; }

private:
    QString dataFolder_;
    LumInstanceChannel channel_;
    std::optional<DataFolderLock> lock_;
    std::string lockProblem_;
};
