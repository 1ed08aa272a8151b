/*
 * Gathers one client's bytes until they ask for the settings, end or fill the bound, then lets the
 * socket close. The constructor wires the signals and the deadline, onReadyRead judges all bytes
 * so far, and the object goes through deleteLater, so its creator can still connect to it after
 * construction.
 */
#include "agent/servers/ClickToDialSettingsConnection.h"

#include <QTcpSocket>

namespace {

bool EndsHead(const QByteArray& request)
{
    return request.contains("\r\n\r\n") || request.contains("\n\n");
}

} // namespace

ClickToDialSettingsConnection::ClickToDialSettingsConnection(QTcpSocket* socket, Reply reply, QObject* parent)
    : QObject(parent), m_socket(socket), m_reply(std::move(reply))
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kMaxRequestBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, &ClickToDialSettingsConnection::onReadyRead);
    // The peer ended its request without asking for the settings.
    connect(m_socket, &QTcpSocket::readChannelFinished, this, &ClickToDialSettingsConnection::close);
    connect(m_socket, &QAbstractSocket::disconnected, this, &QObject::deleteLater);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        m_socket->abort();
        deleteLater();
    });
    m_deadline.start(kRequestTimeoutMs);
    // A socket already disconnected would not signal it again, and bytes that arrived earlier may
    // bring no new readyRead, so both are handled here.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        deleteLater();
    else if (m_socket->bytesAvailable() > 0)
        onReadyRead();
}

void ClickToDialSettingsConnection::onReadyRead()
{
    if (m_closing)
        return;
    // At least one byte of room is left here, since filling the bound closes the connection: with
    // 8000 bytes held, at most 192 are read.
    m_request += m_socket->read(kMaxRequestBytes - m_request.size());
    if (m_request.contains("plugin-settings")) {
        m_socket->write(m_reply());
        close();
    } else if (EndsHead(m_request) || m_request.size() >= kMaxRequestBytes) {
        close();
    }
}

void ClickToDialSettingsConnection::close()
{
    if (m_closing)
        return;
    m_closing = true;
    // Closes once the answer has gone out; the deadline still bounds that.
    m_socket->disconnectFromHost();
}
