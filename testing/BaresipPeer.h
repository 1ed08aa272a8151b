#pragma once
// baresip as a test peer: a user agent in a folder of its own that answers
// calls to sip:<user>@127.0.0.1 by itself (G.711, audio bridged within the
// process, so no sound device is needed), on free loopback ports: SIP on
// Port() (baresip binds Port() + 1 too), its control socket on Port() + 2
// and RTP on the four ports above, enough for two calls at once (a call and
// the one a transfer makes; more when asked for). Stopped with the object.
//
// When told to, it registers with a registrar on loopback as soon as it
// starts, answering the registrar's challenge with its password.
// It may also let calls ring instead of answering them, and send instant
// messages (SIP MESSAGE, "text/plain") to one address. Or it plays a WAV
// file into its calls instead of the bridge, and records what each call
// sends and receives (see PlayAndRecord); it then offers G.722 too. It takes messages
// only as "text/plain": any other content type is refused with 415
// "Unsupported Media Type".
#include "testing/BaresipControl.h"
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <fstream>
#include <string>

namespace TestPeers {

class CBaresipPeer {
public:
    // RTP ports for this many calls at once (two ports each).
    explicit CBaresipPeer(int calls = 2) : m_calls(calls), m_port(FreePortRun(3 + 2 * calls)) {}

    // Before the start: register with the registrar at <address>:`port`
    // (127.0.0.1 unless given) as sip:<user>@<address>:<port>, with this
    // password.
    void RegisterWith(int port, const std::string& password, const std::string& address = "127.0.0.1")
    {
        m_registrarPort = port;
        m_password = password;
        m_registrarAddress = address;
    }

    // Before the start, with RegisterWith: every request goes out through
    // the registrar as its outbound proxy, as a telephone of a real server
    // sends them, so that a target named by the server's domain alone (a
    // transfer's Refer-To) is reached through the registrar.
    void ThroughRegistrar() { m_outbound = true; }

    // Before the start: the calls' audio comes from the WAV file (16-bit
    // mono at `rate`, which baresip resamples to the codec's), and the
    // audio each call sends and receives is written to WAV files in the
    // folder ("dump-<time>-enc.wav" and "dump-<time>-dec.wav", at the
    // codec's rate). baresip ends a call when its file ends.
    void PlayAndRecord(const std::string& inputWav, int rate, const std::string& recordFolder)
    {
        m_inputWav = inputWav;
        m_inputRate = rate;
        m_recordFolder = recordFolder;
    }

    // Before the start: the jitter buffer of received audio holds at least
    // `minFrames` and at most `maxFrames` packets (baresip's
    // jitter_buffer_delay; its default is 5-10).
    void SetJitterBuffer(int minFrames, int maxFrames)
    {
        m_jitterBuffer = std::to_string(minFrames) + "-" + std::to_string(maxFrames);
    }

    // Before the start: calls ring (180) until the caller ends them.
    void LetCallsRing() { m_answerMode = "manual"; }

    // Before the start: every call's media is SRTP with SDES keys (the srtp
    // module, "srtp-mand": offers are RTP/SAVP, and an offer without keys
    // is refused).
    void EncryptMedia() { m_mediaEncryption = "srtp-mand"; }

    // Before the start: Message sends to this SIP URI (the contact module's
    // current contact).
    void MessageTo(const std::string& uri) { m_messageTarget = uri; }

    // Before the start, with RegisterWith: the presence module PUBLISHes
    // its PIDF document to its own address every `seconds` once it is
    // registered; SetPresence changes what it publishes.
    void PublishPresence(int seconds) { m_publishInterval = seconds; }
    // Before the start, with PublishPresence: the presence module also
    // subscribes to this SIP URI's presence (a contact marked for it), and
    // Contacts shows what it got.
    void WatchPresenceOf(const std::string& uri) { m_watched = uri; }
    // Publishes the user open (true) or closed; true once baresip took the
    // command.
    bool SetPresence(bool online, int milliseconds = 3000) const
    {
        return SendCommand(online ? "presence_online" : "presence_offline", "", milliseconds);
    }

    // Writes its configuration and account and starts it; true once it says
    // it is ready (within `readyMs`), else false with the reason.
    bool Start(std::string& error, const std::string& user = "carol", int readyMs = kPeerStartMs)
    {
        if (m_port == 0) {
            error = "no free ports for baresip";
            return false;
        }
        const std::string folder = m_dir.Path();
        std::ofstream(folder + "/config")
            << "poll_method epoll\n"
            << "sip_listen 127.0.0.1:" << m_port << "\n"
            << "net_interface 127.0.0.1\n"
            << "rtp_ports " << m_port + 3 << "-" << m_port + 2 + 2 * m_calls << "\n"
            << "module_path /usr/lib/baresip/modules\n"
            << "module g711.so\nmodule aubridge.so\n"
            << AudioFileModules() << (m_mediaEncryption.empty() ? "" : "module srtp.so\n") << "module_app account.so\n"
            << (m_registrarPort != 0 || !m_inputWav.empty() ? "module_app menu.so\n" : "")
            << (m_messageTarget.empty() && m_watched.empty() ? "" : "module_app contact.so\n")
            << (m_publishInterval > 0 ? "module_app presence.so\n" : "") << "module_app ctrl_tcp.so\n"
            << "ctrl_tcp_listen 127.0.0.1:" << ControlPort() << "\n"
            << "audio_player aubridge," << user << "\n"
            << "audio_source " << (m_inputWav.empty() ? "aubridge," + user : "aufile," + m_inputWav) << "\n"
            << "audio_alert aubridge," << user << "\n"
            << (m_jitterBuffer.empty() ? "" : "jitter_buffer_delay " + m_jitterBuffer + "\n");
        m_user = user;
        std::ofstream(folder + "/accounts") << AccountLine() << "\n";
        {
            std::ofstream contacts(folder + "/contacts");
            if (!m_messageTarget.empty())
                contacts << "<" << m_messageTarget << ">\n";
            if (!m_watched.empty())
                contacts << "<" << m_watched << ">;presence=p2p\n";
        }
        if (!m_messageTarget.empty())
            std::ofstream(folder + "/current_contact") << m_messageTarget << "\n";
        if (!m_process.Start({"baresip", "-f", folder}, error, LogFile()))
            return false;
        if (!m_process.WaitUntil([this] { return Log().find("baresip is ready.") != std::string::npos; }, readyMs)) {
            error = "baresip did not come up: " + Log();
            return false;
        }
        return true;
    }

    int Port() const { return m_port; }

    // What baresip wrote so far.
    std::string Log() const { return TestFiles::ReadFileText(LogFile()); }

    // Asks baresip to quit over its control socket and waits (at most
    // `milliseconds`) for its end; true when it ended so. Otherwise the
    // object stops it as any peer.
    bool Quit(int milliseconds = 3000)
    {
        return m_process.IsRunning() && SendCommand("quit", "", milliseconds) && m_process.WaitExit(milliseconds) >= 0;
    }

    // Replaces its account by a new one of the same address, which
    // registers afresh (a new Call-ID) with the registrar of RegisterWith;
    // true once baresip took both commands.
    bool RegisterAnew(int milliseconds = 3000) const
    {
        return SendCommand("uadel", Aor(), milliseconds) && SendCommand("uanew", AccountLine(), milliseconds);
    }

    // Calls the URI, and ends its call; true once baresip took the
    // command. Both are the menu module's, loaded with RegisterWith or
    // PlayAndRecord.
    bool Dial(const std::string& uri, int milliseconds = 3000) const { return SendCommand("dial", uri, milliseconds); }
    bool HangUp(int milliseconds = 3000) const { return SendCommand("hangup", "", milliseconds); }
    // Answers the call that rings (see LetCallsRing); true once baresip took
    // the command (the menu module's too).
    bool Accept(int milliseconds = 3000) const { return SendCommand("accept", "", milliseconds); }
    // baresip's list of its contacts (the contact module's, loaded with
    // MessageTo or WatchPresenceOf), each with the presence state its presence module last
    // got for it; empty when baresip did not answer.
    std::string Contacts(int milliseconds = 3000) const
    {
        CBaresipControl control(ControlPort());
        return control.Connect() && control.Command("contacts", "", milliseconds) ? control.Answer() : std::string();
    }
    // Sends the text as an instant message to the address of MessageTo;
    // true once baresip took the command (the far end's answer follows
    // later: baresip logs a refusal's status line). The text goes into the
    // command's JSON as it is: no quotes or backslashes.
    bool Message(const std::string& text, int milliseconds = 3000) const
    {
        return SendCommand("message", text, milliseconds);
    }
    // Asks the far end of its call to call the URI instead (a REFER in the
    // call's dialog); true once baresip took the command.
    bool Transfer(const std::string& uri, int milliseconds = 3000) const
    {
        return SendCommand("transfer", uri, milliseconds);
    }

    // Its control socket (see CBaresipControl).
    int ControlPort() const { return m_port + 2; }

    // Its address of record, and the account line that registers it with
    // the registrar of RegisterWith (for the "uanew" command).
    std::string Aor() const
    {
        return "sip:" + m_user + "@" + m_registrarAddress +
               (m_registrarPort != 0 ? ":" + std::to_string(m_registrarPort) : "");
    }

    std::string AccountLine() const
    {
        const std::string media = m_mediaEncryption.empty() ? "" : ";mediaenc=" + m_mediaEncryption;
        if (m_registrarPort == 0)
            return "<" + Aor() + ">;regint=0;answermode=" + m_answerMode + media;
        const std::string outbound = m_outbound ? ";outbound=\"sip:" + m_registrarAddress + ":" +
                                                      std::to_string(m_registrarPort) + ";transport=udp\""
                                                : "";
        return "<" + Aor() + ">;auth_pass=" + m_password + ";regint=600;answermode=" + m_answerMode + media +
               outbound + (m_publishInterval > 0 ? ";pubint=" + std::to_string(m_publishInterval) : "");
    }

private:
    std::string LogFile() const { return m_dir.Path() + "/baresip.log"; }

    // The modules and settings of PlayAndRecord: the file source, the
    // recording filter and G.722.
    std::string AudioFileModules() const
    {
        if (m_inputWav.empty())
            return std::string();
        return "module g722.so\nmodule aufile.so\nmodule sndfile.so\nsnd_path " + m_recordFolder + "\nausrc_srate " +
               std::to_string(m_inputRate) + "\n";
    }

    // Commands other than quit, message and the presence ones are the menu
    // module's, loaded with RegisterWith or PlayAndRecord; message is the
    // contact module's, loaded with MessageTo; the presence commands the
    // presence module's, loaded with PublishPresence. Each goes over a
    // connection of its own.
    bool SendCommand(const std::string& name, const std::string& params, int milliseconds) const
    {
        CBaresipControl control(ControlPort());
        return control.Connect() && control.Command(name, params, milliseconds);
    }

    TempDir m_dir;
    int m_calls;
    int m_port;
    std::string m_user;
    int m_registrarPort = 0;
    std::string m_registrarAddress = "127.0.0.1";
    std::string m_password;
    bool m_outbound = false;
    std::string m_answerMode = "auto";
    std::string m_mediaEncryption;
    std::string m_messageTarget;
    std::string m_watched;
    int m_publishInterval = 0;
    std::string m_inputWav;
    int m_inputRate = 0;
    std::string m_recordFolder;
    std::string m_jitterBuffer;
    CPeerProcess m_process;
};

} // namespace TestPeers
