#include "shell/LumInstanceChannel.h"

#include "platform/InstanceMessage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>

namespace {

const QByteArray kAnswer = QByteArrayLiteral("ok\n");
constexpr int kConnectTimeoutMs = 1000;
// A writer that stops halfway is dropped after this long.
constexpr int kReadTimeoutMs = 10000;
// The part of the data folder's digest that names the socket.
constexpr int kNameDigits = 16;

// The data folder as the file system knows it, so that two spellings of
// one folder meet at one socket.
QString CanonicalFolder(const QString& dataFolder)
{
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()) : canonical;
}

}  // namespace

LumInstanceChannel::LumInstanceChannel(const QString& dataFolder, QObject* parent)
    : QObject(parent),
      path_(SocketPath(dataFolder))
{
}

LumInstanceChannel::~LumInstanceChannel() = default;

QString LumInstanceChannel::SocketPath(const QString& dataFolder)
{
    // Qt checks that the runtime folder belongs to the user and is closed
    // to others, and makes one under /tmp when XDG_RUNTIME_DIR is unset.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const QByteArray digest = QCryptographicHash::hash(CanonicalFolder(dataFolder).toUtf8(), QCryptographicHash::Sha256)
                                  .toHex();
    return runtime + QStringLiteral("/lumiscriptorium-") + QString::fromLatin1(digest.left(kNameDigits))
        + QStringLiteral(".socket");
}

QByteArray LumInstanceChannel::Encode(const QStringList& files)
{
    std::vector<std::string> paths;
    for (const QString& file : files)
        paths.push_back(file.toStdString());
    const std::string message = InstanceMessage::Encode(paths);
    return QByteArray(message.data(), qsizetype(message.size()));
}

bool LumInstanceChannel::Decode(const QByteArray& bytes, QStringList& files, bool& malformed)
{
    files.clear();
    std::vector<std::string> paths;
    const InstanceMessage::Parse parse = InstanceMessage::Decode(std::string_view(bytes.constData(),
                                                                     size_t(bytes.size())),
        paths);
    malformed = parse == InstanceMessage::Parse::Malformed;
    if (parse != InstanceMessage::Parse::Complete)
        return false;
    for (const std::string& path : paths)
        files.push_back(QString::fromStdString(path));
    return true;
}

bool LumInstanceChannel::HandOver(const QStringList& files, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(std::min(timeoutMs, kConnectTimeoutMs)))
        return false;
    socket.write(Encode(files));
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (answer.size() < kAnswer.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
            return false;
        answer += socket.read(kAnswer.size() - answer.size());
    }
    return answer == kAnswer;
}

bool LumInstanceChannel::Listen()
{
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // The caller holds the data folder's lock, so a socket already there
    // was left by a reader that has ended.
    QLocalServer::removeServer(path_);
    if (!server_->listen(path_)) {
        listenError_ = server_->errorString();
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] { TakeConnection(); });
    return true;
}

bool LumInstanceChannel::Listening() const
{
    return server_ != nullptr && server_->isListening();
}

void LumInstanceChannel::TakeConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        QTimer::singleShot(kReadTimeoutMs, socket, [socket] { socket->abort(); });
        ReadFrom(socket);
    }
}

void LumInstanceChannel::ReadFrom(QLocalSocket* socket)
{
    QByteArray buffer = socket->property("message").toByteArray();
    constexpr auto kMaxBytes = qsizetype(InstanceMessage::kMaxBytes);
    buffer += socket->read(kMaxBytes + 1 - buffer.size());
    if (buffer.size() > kMaxBytes) {
        socket->abort();
        return;
    }
    QStringList files;
    bool malformed = false;
    if (!Decode(buffer, files, malformed)) {
        if (malformed)
            socket->abort();
        else
            socket->setProperty("message", buffer);
        return;
    }
    socket->setProperty("message", QByteArray());
    socket->write(kAnswer);
    socket->flush();
    socket->disconnectFromServer();
    // The files are opened from the event loop, not from inside the
    // socket's own signal.
    QTimer::singleShot(0, this, [this, files] {
        if (OnFiles)
            OnFiles(files);
    });
}
