#pragma once
// The steps of the test gatekeeper, read from a data file: one step a line,
// "<action> <message> [name=value]...", with "#" comments and ${name} taken
// from the test's variables. Actions: "expect" (the next datagram must be
// that RAS message and match the fields; "expect any" takes whatever
// message comes, with the checks of its kind), "reply" (answer the last one
// received), "send" (a message of the gatekeeper's own), "ignore" (take the
// next datagram of that message and do not answer it); "download" stands
// for the expected and answered switch-information requests of a station
// data download (fields `more`, `release`). Server-opened signalling:
// "connect from=N" opens a TCP connection from 127.0.0.N to the TTS port the
// station's last RRQ named, "closed conn=K" waits until the station closed
// the K-th one, "open conn=K" checks that it has not.
#include <map>
#include <string>
#include <vector>

namespace TestH323 {

struct SGatekeeperStep {
    std::string action;
    std::string message; // the RasMessage alternative, e.g. "gatekeeperRequest"
    std::map<std::string, std::string> fields;
    int line = 0;

    bool Has(const std::string& name) const { return fields.count(name) != 0; }
    std::string Field(const std::string& name, const std::string& otherwise = std::string()) const;
    int Number(const std::string& name, int otherwise) const;
};

// Empty with `error` set when a line is not understood or a variable is
// missing.
std::vector<SGatekeeperStep>
ParseGatekeeperScript(const std::string& text, const std::map<std::string, std::string>& variables, std::string& error);
std::vector<SGatekeeperStep>
LoadGatekeeperScript(const std::string& path, const std::map<std::string, std::string>& variables, std::string& error);

} // namespace TestH323
