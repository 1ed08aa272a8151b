#pragma once
// Test helper: the kit's device-services server (peers/korp_peer.py) on
// free loopback ports, plain HTTP and HTTPS with the certificate given,
// answering from its table: the basic sign-in's accounts, the settings
// file, the single sign-on's authorize redirect, token replies, the
// resource list and the session's end. Stopped with the object.
#include "testing/HttpPeers.h"

#include <string>

namespace TestPeers {

class CKorpServer : public CScriptedHttpPeer {
public:
    explicit CKorpServer(const std::string& logFolder = "") : CScriptedHttpPeer("korp_peer.py", "korp", logFolder) {}

    bool Start(std::string& error, const std::string& cert, const std::string& key)
    {
        return StartWith(TlsOptions(cert, key), true, error);
    }

    // The basic sign-in's URL on the scheme's port.
    std::string SignInUrl(const std::string& scheme = "https") const { return Url("/korp/config", scheme); }
    // The OAuth base ("…/oauth/") on the scheme's port.
    std::string OAuthBase(const std::string& scheme = "https") const { return Url("/oauth/", scheme); }

    void AddUser(const std::string& name, const std::string& password)
    {
        m_users += name + ":" + password + "\n";
        Put("users", m_users);
    }
    void SetSettings(const std::string& text) const { Put("settings.txt", text); }
    // Single sign-on: a sign-in without valid credentials is redirected
    // (401 with a Location) to the path of the server: by default its
    // authorize endpoint with a redirect_uri.
    void RequireSingleSignOn(const std::string& path = "/oauth/authorize?redirect_uri=https://idp.test/login") const
    {
        Put("sso.location", "@BASE@" + path + "\n");
    }
    // The token reply (JSON) of the code and of a refresh with its token.
    void SetToken(const std::string& json) const { Put("token.json", json); }
    void SetRefreshReply(const std::string& json) const { Put("refresh.json", json); }
    // Every bearer request is refused with a Bearer challenge.
    void RefuseEveryToken() const { Put("bearer.refused", ""); }
    // Every refresh is answered 400 with the body.
    void RefuseRefresh(const std::string& json) const { Put("refresh.error", json); }
    // A file served for GET /files/<name>.
    void PutFile(const std::string& name, const std::string& bytes) const { Put("files/" + name, bytes); }
    // A file served for GET /oauth/configurations/<name>: where the
    // single-sign-on settings file's relative names lead.
    void PutConfigurationFile(const std::string& name, const std::string& bytes) const
    {
        Put("oauth/configurations/" + name, bytes);
    }
    // The next answers of the path (http_peer.py's scripted answers).
    void Script(const std::string& path, const std::string& answers) const { Put(path + ".status", answers); }

    using CScriptedHttpPeer::BodyBytesSent;
    using CScriptedHttpPeer::Requests;
    using CScriptedHttpPeer::SetSignInReach;

private:
    std::string m_users;
};

} // namespace TestPeers
