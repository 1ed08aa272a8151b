#pragma once
// The single sign-on tokens of the control-manager sign-in ("Negotiate"
// authorization): the initial token for the server and the answer to the
// server's challenge, for the logged-on user. GUI thread only.
#include <QByteArray>
#include <QString>

#include <memory>

namespace Brexn {

class INegotiateTokenSource {
public:
    virtual ~INegotiateTokenSource() = default;
    // The first token for the server of the host; empty on failure.
    virtual QByteArray InitialToken(const QString& host) = 0;
    // The token that answers the server's (decoded) challenge; empty
    // unless the exchange succeeded. Releases the context afterwards.
    virtual QByteArray AnswerToken(const QString& host, const QByteArray& challenge) = 0;
};

// Kerberos through GSS-API (SPNEGO, the service "HTTP@<host>", the
// default credential cache of the logged-on user).
std::unique_ptr<INegotiateTokenSource> MakeGssapiTokenSource();

} // namespace Brexn
