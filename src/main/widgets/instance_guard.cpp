/*
 * Finds other instances, and answers them, over a local socket whose name is derived from the
 * program folder. Callers ask blnPrevInstance first and listen after a false answer; once
 * listening, the process would find its own server. Requests arrive through the event loop and
 * leave as the activateRequested signal.
 */
#include "main/widgets/instance_guard.h"

#include <QCryptographicHash>
#include <QLocalSocket>

namespace kirvo {
namespace {

constexpr int kConnectTimeoutMs = 500;
constexpr char kActivateRequest[] = "activate\n";

}  // namespace

InstanceGuard::InstanceGuard(const std::string& programFolder, QObject* parent)
    : QObject(parent), serverName_(serverNameFor(programFolder)) {
    // Only this user's processes may reach the socket.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceGuard::onNewConnection);
}

QString InstanceGuard::serverNameFor(const std::string& programFolder) {
    // Hashing gives a name of fixed length without path separators: the first 16 hex digits, 8 of
    // the 20 digest bytes, make 22 characters with the prefix.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(programFolder),
                                                       QCryptographicHash::Sha1);
    return QStringLiteral("kirvo-") + QString::fromLatin1(digest.toHex().left(16));
}

bool InstanceGuard::blnPrevInstance(bool activate) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    if (activate) {
        socket.write(kActivateRequest);
        // The request must be out before the socket, a local object, is closed and destroyed.
        socket.waitForBytesWritten(kConnectTimeoutMs);
    }
    socket.disconnectFromServer();
    return true;
}

bool InstanceGuard::listen() {
    if (server_.isListening()) return true;
    if (server_.listen(serverName_)) return true;
    // A socket file left behind by an instance that crashed: nobody answers on
    // it, so it may be replaced.
    if (server_.serverError() == QAbstractSocket::AddressInUseError && !blnPrevInstance(false)) {
        QLocalServer::removeServer(serverName_);
        return server_.listen(serverName_);
    }
    return false;
}

void InstanceGuard::onNewConnection() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A mere probe, blnPrevInstance(false), connects without writing and so raises no
            // signal.
            if (socket->readAll().contains("activate")) emit activateRequested();
        });
    }
}

}  // namespace kirvo
