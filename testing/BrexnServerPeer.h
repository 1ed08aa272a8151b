#pragma once
// Test helper: the kit's control-manager server (peers/brexn_peer.py) on
// free loopback ports, plain HTTP and HTTPS with the certificate given,
// answering below /cm/ from its table: the basic sign-in's accounts or the
// single sign-on's token rules, the profiles and each profile's settings
// package, zipped from a folder on each request. Stopped with the object.
#include "testing/HttpPeers.h"

#include <string>

namespace TestPeers {

class CBrexnServer : public CScriptedHttpPeer {
public:
    // Debian's interpreter: the Kerberos sign-in needs its gssapi module.
    explicit CBrexnServer(const std::string& logFolder = "")
        : CScriptedHttpPeer("brexn_peer.py", "brexn", logFolder, "/usr/bin/python3")
    {
    }

    bool Start(std::string& error, const std::string& cert, const std::string& key)
    {
        return StartWith(TlsOptions(cert, key), true, error);
    }

    // The base address ("…/cm") on the scheme's port, without the slash.
    std::string BaseUrl(const std::string& scheme = "https") const { return Url("/cm", scheme); }

    void AddUser(const std::string& name, const std::string& password)
    {
        m_users += name + ":" + password + "\n";
        Put("users", m_users);
    }
    // Single sign-on: a login with "Negotiate <token>" gets the answer ("ok"
    // or "challenge <base64>"); any other gets the scheme list.
    void AddNegotiateRule(const std::string& tokenBase64, const std::string& answer)
    {
        m_negotiate += tokenBase64 + " " + answer + "\n";
        Put("negotiate", m_negotiate);
    }
    // The single sign-on is bound to its connection, as NTLM's is: the
    // answer counts only on the challenge's connection, and the requests
    // after it are signed in on that connection alone.
    void BindNegotiateToConnection() const { Put("negotiate.connection", ""); }
    // Kerberos single sign-on with the service key of KRB5_KTNAME (set
    // before Start); the signed-in client's principal is Kerberos user.
    void AcceptKerberos() const { Put("kerberos", ""); }
    std::string KerberosUser() const { return TestFiles::ReadFileText(Root() + "/kerberos.user"); }
    void SetProfiles(const std::string& body) const { Put("profiles.txt", body); }
    // A file of the profile's package, at its path inside the archive.
    void PutPackageFile(const std::string& profile, const std::string& path, const std::string& text) const
    {
        Put("packages/" + profile + "/" + path, text);
    }
    // The profile's package is cut off after half of it.
    void CutPackage(const std::string& profile) const { Put("packages/" + profile + ".cut", ""); }
    // The next answers of a request ("login", "profiles", ...), as
    // http_peer.py's scripted answers.
    void Script(const std::string& request, const std::string& answers) const
    {
        Put("cm/" + request + ".status", answers);
    }
    // The body bytes an "endless", "huge" or "challenge-huge" answer of the request sent
    // before the client went away; -1 while it goes on.
    long long Sent(const std::string& request) const { return BodyBytesSent("cm/" + request); }

    // Every configuration request, whatever its profile, is answered with
    // the bytes (a file below the root).
    void ServeConfiguration(const std::string& bytes) const { Put("cm/configuration", bytes); }

    using CScriptedHttpPeer::Requests;
    using CScriptedHttpPeer::SetSignInReach;

private:
    std::string m_users;
    std::string m_negotiate;
};

} // namespace TestPeers
