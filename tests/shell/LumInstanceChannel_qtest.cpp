// One reader per data folder: the message a later start sends, the hand-over
// to a listening reader, the socket's name and permissions, and the start
// that is refused while another process holds the folder without answering.
#include "platform/DataFolderLock.h"
#include "platform/InstanceMessage.h"
#include "settings/LumConfiguration.h"
#include "settings/LumInterfaceLanguage.h"
#include "settings/LumOptions.h"
#include "shell/LumInstanceChannel.h"
#include "shell/LumInstanceGuard.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

// Upper bound in milliseconds for every wait here: the event-pumping loop in WhileListening and
// each socket wait of the hand-made client below. 20000 ms is 20 seconds.
constexpr int kWaitMs = 20000;

// Names the subfolder `name` of the temporary dir with a trailing slash, the form the channel and
// guard take as a data folder. For example, a dir at /tmp/x and "data" give "/tmp/x/data/".
QString Folder(const TempDir& dir, const char* name)
{
    return QString::fromStdString((dir.Path() / name).string()) + u'/';
}

// Runs `work` on a thread of its own while this thread keeps Qt's events
// going, as the listening reader does; returns when the work is done.
template <class Work>
void WhileListening(Work work)
{
    // Atomic because the client thread sets it while this thread reads it in the loop condition.
    std::atomic<bool> done = false;
    // The lambda captures by reference, so the join below must come before `work` or `done` leave
    // scope.
    std::thread client([&] {
        work();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    // Pumps events in slices of at most 20 ms so a listener living on this thread can accept and
    // read. The loop stops when the work is done or after kWaitMs, whichever comes first.
    while (!done && clock.elapsed() < kWaitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The join waits for the client even if the time ran out, so nothing the lambda refers to is
    // touched after this function returns.
    client.join();
    // Whatever the listener scheduled from the message runs now.
    QCoreApplication::processEvents();
    // A second pass gives events posted while the first pass ran their turn as well.
    QCoreApplication::processEvents();
}

}  // namespace

// Each test makes its own data folders under a fresh TempDir, so the socket paths derived from
// them differ between tests as well.
class LumInstanceChannelTest : public QObject {
    Q_OBJECT

    // A runtime folder of the test's own, closed to others as a session's
    // is, so that tests running side by side never meet at one socket.
    TempDir runtime_;

private slots:
    // Runs once before all tests, so every SocketPath, Listen and HandOver call below sees this
    // XDG_RUNTIME_DIR.
    void initTestCase()
    {
        // std::filesystem::permissions replaces the bits by default, leaving exactly 0700.
        std::filesystem::permissions(runtime_.Path(), std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QString::fromStdString(runtime_.Path().string())));
    }

    void DecodeTakesWholeWellFormedMessagesOnly()
    {
        // The second path has a space and non-ASCII letters, so the round trip covers both.
        const QStringList files = {QStringLiteral("/home/reader/a.txt"), QStringLiteral("/tmp/два слова/b.fb2.zip")};
        const QByteArray whole = LumInstanceChannel::Encode(files);
        QStringList decoded;
        // Starts true so the check below proves that Decode clears it, rather than merely leaving
        // it alone.
        bool malformed = true;
        QVERIFY(LumInstanceChannel::Decode(whole, decoded, malformed));
        QCOMPARE(decoded, files);
        QVERIFY(!malformed);
        // Every part of the message short of its end waits for more.
        for (qsizetype n = 0; n < whole.size(); ++n) {
            QVERIFY2(!LumInstanceChannel::Decode(whole.left(n), decoded, malformed), qPrintable(QString::number(n)));
            QVERIFY2(!malformed, qPrintable(QString::number(n)));
        }
        // An empty list is still a whole message; HandOver({}) further down depends on this.
        QVERIFY(LumInstanceChannel::Decode(LumInstanceChannel::Encode({}), decoded, malformed));
        QVERIFY(decoded.isEmpty());

        QStringList tooMany;
        // The loop runs i from 0 through kMaxFiles inclusive, so the list holds kMaxFiles + 1
        // paths, one over the limit.
        for (size_t i = 0; i <= InstanceMessage::kMaxFiles; ++i)
            tooMany << QStringLiteral("/f%1").arg(i);
        // The encoded empty message without its last byte. The bad cases add one path, its NUL and
        // a closing NUL after it.
        const QByteArray header = LumInstanceChannel::Encode({}).chopped(1);
        const struct {
            const char* what;
            QByteArray bytes;
        } bad[] = {
            {"another protocol", QByteArrayLiteral("GET / HTTP/1.0\r\n\r\n")},
            {"another version", QByteArrayLiteral("lumiscriptorium-open 2\n/a")},
            {"a relative path", header + QByteArrayLiteral("a.txt") + '\0' + '\0'},
            {"bytes that are not UTF-8", header + QByteArrayLiteral("/\xff\xfe") + '\0' + '\0'},
            {"bytes after the end", whole + QByteArrayLiteral("/x")},
            {"too many files", LumInstanceChannel::Encode(tooMany)},
        };
        // Each case must return false and also set malformed, unlike the short reads checked
        // above.
        for (const auto& [what, bytes] : bad) {
            QVERIFY2(!LumInstanceChannel::Decode(bytes, decoded, malformed), what);
            QVERIFY2(malformed, what);
        }
    }

    // SocketPath depends on the folder itself, not its spelling: the same folder reached through
    // "../one" or without the trailing slash gives the same socket, and another folder gives
    // another one.
    void SocketNamesFollowTheDataFolder()
    {
        TempDir dir;
        QDir().mkpath(Folder(dir, "one"));
        const QString one = LumInstanceChannel::SocketPath(Folder(dir, "one"));
        QCOMPARE(LumInstanceChannel::SocketPath(Folder(dir, "one") + QStringLiteral("../one")), one);
        QCOMPARE(LumInstanceChannel::SocketPath(Folder(dir, "one").chopped(1)), one);
        QVERIFY(LumInstanceChannel::SocketPath(Folder(dir, "two")) != one);

        // ListenError supplies the reason shown when Listen returns false.
        LumInstanceChannel channel(Folder(dir, "one"));
        QVERIFY2(channel.Listen(), qPrintable(channel.ListenError()));
        // The socket file must exist, be a socket, and have no group or other permission bits
        // (st_mode & 077 == 0).
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(one).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(int(st.st_mode & 077), 0);
    }

    // HandOver runs on WhileListening's thread so that this thread keeps delivering the listener's
    // events while HandOver waits for its answer. `taken` records whether the listener accepted
    // the message.
    void ALaterStartHandsItsFilesOver()
    {
        TempDir dir;
        const QString folder = Folder(dir, "data");
        LumInstanceChannel listener(folder);
        QVERIFY(listener.Listen());
        QList<QStringList> received;
        // Called once per accepted message, so `received` gains one list per hand-over.
        listener.OnFiles = [&](const QStringList& files) { received << files; };

        const QStringList files = {QStringLiteral("/books/one.txt"), QStringLiteral("/books/two.txt")};
        bool taken = false;
        WhileListening([&] { taken = LumInstanceChannel(folder).HandOver(files); });
        QVERIFY(taken);
        QCOMPARE(received, QList<QStringList>{files});

        // No files only brings the reader forward: an empty message.
        WhileListening([&] { taken = LumInstanceChannel(folder).HandOver({}); });
        QVERIFY(taken);
        QCOMPARE(received.size(), 2);
        QVERIFY(received[1].isEmpty());

        // Another data folder has no listener.
        QVERIFY(!LumInstanceChannel(Folder(dir, "other")).HandOver(files, 500));
    }

    // A raw socket sends a message with a relative path. The listener must neither answer nor call
    // OnFiles.
    void ABadMessageIsDroppedWithoutAnAnswer()
    {
        TempDir dir;
        const QString folder = Folder(dir, "data");
        LumInstanceChannel listener(folder);
        QVERIFY(listener.Listen());
        int messages = 0;
        listener.OnFiles = [&](const QStringList&) { ++messages; };
        QByteArray answer;
        bool closed = false;
        WhileListening([&] {
            QLocalSocket socket;
            socket.connectToServer(LumInstanceChannel::SocketPath(folder));
            // If the connection fails, `closed` stays false, so the check below fails instead of
            // passing vacuously.
            if (!socket.waitForConnected(kWaitMs))
                return;
            socket.write(QByteArrayLiteral("lumiscriptorium-open 1\nrelative.txt") + '\0' + '\0');
            socket.waitForBytesWritten(kWaitMs);
            // True when no byte arrived within kWaitMs or the listener closed the connection;
            // either way counts as no answer.
            closed = !socket.waitForReadyRead(kWaitMs) || socket.state() != QLocalSocket::ConnectedState;
            answer = socket.readAll();
        });
        QVERIFY(closed);
        QVERIFY(answer.isEmpty());
        QCOMPARE(messages, 0);
    }

    // The first guard on a free folder gets Run, creates the lock file and listens. A second guard
    // on the same folder, run on the client thread, gets HandedOver, and its file reaches the
    // first guard's OnFiles.
    void TheFirstStartRunsALaterOneHandsOver()
    {
        TempDir dir;
        const QString folder = Folder(dir, "data");
        LumInstanceGuard first(folder);
        QCOMPARE(first.Claim({}), LumInstanceGuard::Outcome::Run);
        QVERIFY(first.Channel().Listening());
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("lumiscriptorium.lock")));
        QStringList received;
        first.Channel().OnFiles = [&](const QStringList& files) { received = files; };

        // Starts as Run, so HandedOver can only come from Claim.
        LumInstanceGuard::Outcome second = LumInstanceGuard::Outcome::Run;
        WhileListening([&] { second = LumInstanceGuard(folder).Claim({QStringLiteral("/books/b.txt")}); });
        QCOMPARE(second, LumInstanceGuard::Outcome::HandedOver);
        QCOMPARE(received, QStringList{QStringLiteral("/books/b.txt")});
    }

    void AHolderThatDoesNotAnswerRefusesTheStartInItsLanguage()
    {
        TempDir dir;
        const QString folder = Folder(dir, "data");
        // The configuration of the folder chose Spanish.
        {
            // The folder must exist before Global.cfg is written into it. The scope ends these
            // objects before the guard reads the file.
            QDir().mkpath(folder);
            LumOptions options;
            LumInterfaceLanguage language;
            LumConfiguration configuration(options, language);
            language.SelectEntry(3);
            configuration.SetSavingAllowed(true);
            QVERIFY(configuration.Save((folder + QStringLiteral("Global.cfg")).toStdU16String()));
        }
        // Another process holds the lock and has no socket.
        const DataFolderLock held = DataFolderLock::Acquire(folder.toStdU16String());
        // This process holds the lock but never listens, so the guard finds the folder taken and
        // no socket to hand over to.
        QVERIFY(held.Held());
        LumInstanceGuard guard(folder);
        QElapsedTimer clock;
        clock.start();
        // Claim retries for at least kRetryWindowMs before it gives up; the clock checks that
        // lower bound.
        QCOMPARE(guard.Claim({}), LumInstanceGuard::Outcome::Refused);
        QVERIFY(clock.elapsed() >= LumInstanceGuard::kRetryWindowMs);
        // The text and the OK label come from the language stored in the folder's Global.cfg.
        const LumInstanceGuard::Refusal refusal = guard.RefusalMessage();
        QVERIFY2(refusal.text.startsWith(QStringLiteral("Lumiscriptorium ya se está ejecutando")),
            qPrintable(refusal.text));
        // QDir::cleanPath drops the trailing slash that Folder added, so the check expects
        // ".../data," inside the text.
        QVERIFY2(refusal.text.contains(QDir::cleanPath(folder) + u','), qPrintable(refusal.text));
        QCOMPARE(refusal.ok, QStringLiteral("Aceptar"));
        // A refused guard does not listen.
        QVERIFY(!guard.Channel().Listening());

        // Without a configuration the refusal is English.
        const QString bare = Folder(dir, "bare");
        // heldBare must stay alive through Claim. "bare" has no Global.cfg, so the guard falls
        // back to English.
        const DataFolderLock heldBare = DataFolderLock::Acquire(bare.toStdU16String());
        LumInstanceGuard english(bare);
        QCOMPARE(english.Claim({}), LumInstanceGuard::Outcome::Refused);
        QVERIFY2(english.RefusalMessage().text.startsWith(QStringLiteral("Lumiscriptorium is already running")),
            qPrintable(english.RefusalMessage().text));
    }
};

// A QCoreApplication without a GUI is enough: local sockets and processEvents need only the core
// event loop.
QTEST_GUILESS_MAIN(LumInstanceChannelTest)
#include "LumInstanceChannel_qtest.moc"
