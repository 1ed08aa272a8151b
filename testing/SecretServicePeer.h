#pragma once
// A Secret Service for the test: a session bus of its own (dbus-daemon) with
// gnome-keyring-daemon's secrets component on it, its login keyring (the
// default collection) created and unlocked in a temporary folder. While the object
// lives, DBUS_SESSION_BUS_ADDRESS of the process names that bus, so libsecret
// finds the service; set up before the process first talks to a session bus
// (libsecret keeps its first connection), e.g. in a test environment.
#include "testing/PeerProcess.h"
#include "testing/ScopedEnv.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <memory>
#include <string>
#include <sys/stat.h>

namespace TestPeers {

class CSecretServicePeer {
public:
    // False with the reason when a program is missing or the service does
    // not come up within the peer start time.
    bool Start(std::string& error)
    {
        const std::string bus = "unix:path=" + m_dir.Path() + "/bus";
        const std::string run = m_dir.Path() + "/run";
        mkdir(run.c_str(), 0700);
        // A bus that starts no service on demand: a query sent before the
        // daemon below took its name would otherwise start the system's
        // own keyring daemon, locked, in its place (a loaded machine's race).
        const std::string config = m_dir.Path() + "/bus.conf";
        TestFiles::WriteFileText(config, "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                                         "<policy context=\"default\"><allow send_destination=\"*\" "
                                         "eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                                         "</policy></busconfig>");
        if (!m_bus.Start({"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--address=" + bus},
                         error, m_dir.Path() + "/dbus.log"))
            return false;
        // The daemon creates the login keyring only when given a password.
        const std::string password = m_dir.Path() + "/password";
        TestFiles::WriteFileText(password, "keyring of the test");
        m_address = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", bus.c_str());
        {
            ScopedEnv data("XDG_DATA_HOME", (m_dir.Path() + "/data").c_str());
            ScopedEnv runtime("XDG_RUNTIME_DIR", run.c_str());
            if (!m_keyring.Start({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, error,
                                 m_dir.Path() + "/keyring.log", password))
                return false;
        }
        CPeerProcess query;
        const bool up = m_keyring.WaitUntil([&] {
            std::string ignored;
            return query.Spawn({"sh", "-c",
                                "dbus-send --session --print-reply --dest=org.freedesktop.secrets "
                                "/org/freedesktop/secrets/collection/login org.freedesktop.DBus.Properties.Get "
                                "string:org.freedesktop.Secret.Collection string:Locked 2>/dev/null | "
                                "grep -q 'boolean false'"},
                               ignored) &&
                   query.WaitExit(kPeerStartMs) == 0;
        });
        if (!up)
            error = "gnome-keyring-daemon did not open its login keyring (see " + m_dir.Path() + "/keyring.log)";
        return up;
    }

private:
    TempDir m_dir;
    CPeerProcess m_bus;
    std::unique_ptr<ScopedEnv> m_address;
    CPeerProcess m_keyring;
};

} // namespace TestPeers
