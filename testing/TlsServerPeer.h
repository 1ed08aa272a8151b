#pragma once
// Test helper: openssl s_server on a free port of 127.0.0.1 with a
// certificate and its key, sending back every line it receives reversed
// (or, as a web server, answering each HTTP GET and closing the
// connection); it runs in the test's process object and stops with it.
#include "testing/PeerProcess.h"

#include <string>
#include <vector>

namespace TestPeers {

// Starts it in `server` with the certificate and key files and the `extra`
// arguments added to its command line; its port, or 0 with the reason in
// `error`. It counts as ready once it accepts a connection: a port merely
// bound may not be listening yet, and a connection made then is refused.
// Another program may take the port between its choice and the start: then
// another port is tried. `web`: "-HTTP" instead of "-rev": a GET names a
// file of the working folder the server started in, which is the whole
// answer (status line, headers and body; give it a Content-Length).
inline int StartTlsServer(CPeerProcess& server, const std::string& certFile, const std::string& keyFile,
                          const std::vector<std::string>& extra, std::string& error, bool web = false)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int port = FreePort();
        std::vector<std::string> args = {"openssl",
                                         "s_server",
                                         "-accept",
                                         "127.0.0.1:" + std::to_string(port),
                                         "-cert",
                                         certFile,
                                         "-key",
                                         keyFile,
                                         web ? "-HTTP" : "-rev",
                                         "-quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        const bool started = server.Start(args, error);
        // A missing program is a failure, not a reason to try again.
        if (!started && error.find("ended at once") == std::string::npos)
            break;
        if (started && server.WaitUntil([port] { return Accepts(port); }))
            return port;
        server.Stop();
    }
    error = "openssl s_server did not start: " + error;
    return 0;
}

} // namespace TestPeers
