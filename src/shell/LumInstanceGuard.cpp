#include "shell/LumInstanceGuard.h"

#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>

namespace {

// The interface language of the data folder's configuration: read without
// the loading that would rewrite an earlier-format file, which belongs to
// the program that holds the folder.
void ReadStoredLanguage(const QString& dataFolder, LumInterfaceLanguage& language)
{
    QFile file(QDir(dataFolder).filePath(QStringLiteral("Global.cfg")));
    if (!file.open(QIODevice::ReadOnly) || file.size() > LumConfiguration::kMaxFileSize)
        return;
    const QByteArray bytes = file.readAll();
    std::vector<uint8_t> image(bytes.begin(), bytes.end());
    LumOptions options;
    LumConfiguration configuration(options, language);
    if (configuration.LoadImage(image) != ConfigurationLoad::Rejected)
        language.Switch();
}

}  // namespace

LumInstanceGuard::LumInstanceGuard(const QString& dataFolder) : dataFolder_(dataFolder), channel_(dataFolder) {}

LumInstanceGuard::Outcome LumInstanceGuard::Claim(const QStringList& files)
{
    if (channel_.HandOver(files))
        return Outcome::HandedOver;
    lock_.emplace(DataFolderLock::Acquire(dataFolder_.toStdU16String()));
    if (lock_->Status() == DataFolderLock::State::HeldByOther) {
        // The holder may be between taking the lock and listening.
        QDeadlineTimer deadline(kRetryWindowMs);
        while (!deadline.hasExpired()) {
            QThread::msleep(kAttemptPauseMs);
            const int left = int(std::max<qint64>(deadline.remainingTime(), 1));
            if (channel_.HandOver(files, left))
                return Outcome::HandedOver;
        }
        return Outcome::Refused;
    }
    if (lock_->Status() == DataFolderLock::State::Unavailable)
        lockProblem_ = lock_->Detail();
    // Without the socket the lock alone keeps a second writer out; the
    // program runs, only later starts cannot hand their files over.
    [[maybe_unused]] const bool listening = channel_.Listen();
    return Outcome::Run;
}

LumInstanceGuard::Refusal LumInstanceGuard::RefusalMessage() const
{
    LumInterfaceLanguage language;
    ReadStoredLanguage(dataFolder_, language);
    Refusal refusal;
    refusal.text = QString::fromStdU16String(language.LookupText("Program", "Locked"))
                       .replace(QStringLiteral("%1"), QDir::toNativeSeparators(QDir::cleanPath(dataFolder_)));
    refusal.ok = QString::fromStdU16String(language.LookupText("Common", "OK"));
    return refusal;
}
