/*
 * Asks the freedesktop ScreenSaver service on the D-Bus session bus to hold off the screen saver,
 * and releases that hold with the cookie the service returned. The inhibited_ flag makes repeated
 * calls to either method do nothing, and the destructor releases any hold still in place.
 */
#include "adapters/LumScreenSaver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariant>

namespace {

constexpr char kService[] = "org.freedesktop.ScreenSaver";
constexpr char kPath[] = "/org/freedesktop/ScreenSaver";
constexpr char kInterface[] = "org.freedesktop.ScreenSaver";
// The bus answers at once when the service is missing; a service that
// hangs must not stall the start of scrolling for long.
constexpr int kTimeoutMs = 500;

}  // namespace

LumScreenSaver::~LumScreenSaver()
{
    UnInhibit();
}

void LumScreenSaver::Inhibit()
{
    if (inhibited_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Lumiscriptorium") << QStringLiteral("Automatic scrolling");
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMs);
    // An error reply or an empty reply leaves inhibited_ false, so a later Inhibit tries again.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    cookie_ = reply.arguments().first().toUInt();
    inhibited_ = true;
}

void LumScreenSaver::UnInhibit()
{
    if (!inhibited_)
        return;
    // The flag is cleared before any bus work, so a lost bus or an unanswered release still lets
    // the next Inhibit ask afresh.
    inhibited_ = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << cookie_;
    bus.call(call, QDBus::Block, kTimeoutMs);
}
