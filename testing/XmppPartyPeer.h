#pragma once
// Test helper: the other party of an XMPP test, a slixmpp client
// (peers/xmpp_party.py) signed in to the test's prosody. It reports each
// message and presence that reaches it, each with the stanza's XML; with
// Echo() before Start it sends every message back to its sender. Send()
// hands it a stanza to send as it stands. StartComponent() runs it as the server's multicast service
// instead (XEP-0033 over a component connection). Stopped with the object.
#include "testing/PeerProcess.h"
#include "testing/ProsodyPeer.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/WaitUntil.h"

#include <chrono>
#include <fstream>
#include <string>

namespace TestPeers {

class CXmppParty {
public:
    void Echo() { m_echo = true; }

    // Signs in as the JID (a full JID chooses the resource) and waits until
    // it is ready; false with the reason otherwise. Missing() then tells
    // whether python3-slixmpp is not installed.
    bool Start(const CProsody& server, const std::string& jid, const std::string& password, std::string& error)
    {
        std::vector<std::string> args = Arguments(jid, password, server);
        args.insert(args.end(), {"--ca", server.CaFile()});
        if (m_echo)
            args.push_back("--echo");
        return Run(args, error);
    }

    // Connects as the server's component of the domain (see
    // CProsody::AddComponent) and waits until it is ready.
    bool StartComponent(const CProsody& server, const std::string& domain, std::string& error)
    {
        std::vector<std::string> args = Arguments(domain, CProsody::kComponentSecret, server);
        args.insert(args.end(), {"--component", "--port", std::to_string(CProsody::kComponentPort)});
        return Run(args, error);
    }

    // Sends the stanza (XML on one line) as it stands.
    void Send(const std::string& stanza)
    {
        std::ofstream(m_dir.Path() + "/commands", std::ios::app) << stanza << "\n";
    }

    // Waits (bounded) until a line of its output holds the text.
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit = std::chrono::milliseconds(kPeerStartMs))
    {
        return TestThreads::WaitUntil([&] { return Events().find(text) != std::string::npos; }, limit);
    }

    // Everything it reported (one JSON line per event) and wrote to stderr.
    std::string Events() const { return TestFiles::ReadFileText(Output()); }
    bool Missing() const { return m_missing; }
    void Stop() { m_process.Stop(); }

private:
    std::vector<std::string> Arguments(const std::string& jid, const std::string& password, const CProsody& server)
    {
        // slixmpp is a Debian package: the system's Python has it.
        return {"/usr/bin/python3", "-B",     PeerScript("xmpp_party.py"), "--jid",      jid,
                "--password",       password, "--server",                  server.Address(), "--commands",
                m_dir.Path() + "/commands"};
    }

    bool Run(const std::vector<std::string>& args, std::string& error)
    {
        if (!m_process.Start(args, error, Output())) {
            m_missing = true;
            return false;
        }
        if (WaitFor("\"event\": \"ready\""))
            return true;
        m_missing = Events().find("No module named 'slixmpp'") != std::string::npos;
        error = "the slixmpp party did not sign in: " + Events();
        return false;
    }

    std::string Output() const { return m_dir.Path() + "/party.log"; }

    TempDir m_dir;
    CPeerProcess m_process;
    bool m_echo = false;
    bool m_missing = false;
};

} // namespace TestPeers
