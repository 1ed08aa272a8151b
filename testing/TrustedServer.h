#pragma once
// Test helper: one of the kit's HTTPS servers (a CScriptedHttpPeer with a
// Start(error, cert, key)) with a certificate for 127.0.0.1 of a test CA
// of its own, which Qt's default TLS configuration trusts for the object's
// life.
#include "testing/TempDir.h"
#include "testing/TestCa.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

#include <string>

namespace TestPeers {

template <class Server>
class CTrustedServer : public Server {
public:
    ~CTrustedServer() { QSslConfiguration::setDefaultConfiguration(m_saved); }

    // False with the reason when the certificates or the server fail.
    bool StartTrusted(std::string& error)
    {
        m_certs.Ca("ca", "Test Server CA");
        m_certs.Leaf("server", {"127.0.0.1", "IP:127.0.0.1"}, "ca");
        if (!m_certs.Ok()) {
            error = m_certs.Error();
            return false;
        }
        QSslConfiguration trusting = m_saved;
        trusting.addCaCertificates(QSslCertificate::fromPath(QString::fromStdString(m_certs.Path("ca.pem"))));
        QSslConfiguration::setDefaultConfiguration(trusting);
        return Server::Start(error, m_certs.Path("server.pem"), m_certs.Path("server.key"));
    }

private:
    TempDir m_dir;
    TestCa::CFolder m_certs{m_dir.Path()};
    QSslConfiguration m_saved = QSslConfiguration::defaultConfiguration();
};

} // namespace TestPeers
