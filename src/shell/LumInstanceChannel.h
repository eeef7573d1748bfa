#pragma once
// One reader per data folder. The first program started on a data folder
// listens on a local socket; a second one started on the same folder
// hands its files over through it and ends, so a double click in the file
// manager opens the book in the reader that already runs instead of
// starting another one on the same Global.cfg.
//
// The socket lives in $XDG_RUNTIME_DIR (a folder only the user can enter;
// Qt's runtime folder when the variable is unset) and is itself made
// owner-only. Its name is derived from the data folder, so readers on two
// different data folders run side by side.
//
// The message is platform/InstanceMessage's; the listener answers "ok\n"
// once it has taken a whole one. Whatever else arrives (too long, too many
// files, a relative path) is dropped with the connection.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

class LumInstanceChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int kAnswerTimeoutMs = 5000;

    explicit LumInstanceChannel(const QString& dataFolder, QObject* parent = nullptr);
    ~LumInstanceChannel() override;

    // The socket's full path for a data folder.
    static QString SocketPath(const QString& dataFolder);

    // Hands the files (absolute paths; none only brings the running
    // reader's window forward) to the reader listening for this data
    // folder, waiting at most `timeoutMs` for each step. True when it
    // took them.
    [[nodiscard]] bool HandOver(const QStringList& files, int timeoutMs = kAnswerTimeoutMs) const;

    // Starts listening; a socket left behind by a reader that ended
    // without closing it is removed first, so call this only while holding
    // the data folder's lock. False when the socket cannot be made; the
    // reader then runs without taking files from others.
    [[nodiscard]] bool Listen();
    bool Listening() const;
    QString ListenError() const { return listenError_; }

    // Each message taken, on the main thread.
    std::function<void(const QStringList& files)> OnFiles;

    // The message as the listener expects it (tests build bad ones from it).
    static QByteArray Encode(const QStringList& files);
    // Parses a complete message; false while it is incomplete or when it
    // is malformed (then `malformed` is set).
    [[nodiscard]] static bool Decode(const QByteArray& bytes, QStringList& files, bool& malformed);

private:
    void TakeConnection();
    void ReadFrom(QLocalSocket* socket);

    QString path_;
    QString listenError_;
    std::unique_ptr<QLocalServer> server_;
};
