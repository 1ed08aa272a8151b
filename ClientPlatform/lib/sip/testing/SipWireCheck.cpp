/*
 * Writes each message to its own file in a fresh temporary folder, runs the script once over all
 * of them through the shell, and turns its output and exit code into the result. The folder is
 * removed before the result is returned.
 */
#include "sip/testing/SipWireCheck.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace com { namespace qelto { namespace sip {

namespace fs = std::filesystem;

namespace {

// Makes one shell word of the text. Inside single quotes only the quote itself is special, so it
// is closed, escaped and reopened: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

SipWireCheckResult CheckSipWire(const std::vector<SipFixtureFile>& messages)
{
    const fs::path script = SipTestSourceDir() / "fixtures/wire-check.sh";
    if (SipTestSourceDir().empty() || !fs::exists(script))
        return {SipWireCheckResult::kUnavailable, "wire-check.sh not found"};

    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/sip-wire-check-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return {SipWireCheckResult::kUnavailable, "no temporary folder"};
    const fs::path dir(pattern);
    std::string command = Quoted(script.string());
    for (const SipFixtureFile& message : messages) {
        const fs::path file = dir / (message.name + ".sip");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the script reads it.
        std::ofstream(file, std::ios::binary) << message.bytes;
        command += " " + Quoted(file.string());
    }
    command += " 2>&1";

    SipWireCheckResult result{SipWireCheckResult::kUnavailable, std::string()};
    if (FILE* out = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, out)) > 0)
            result.report.append(buffer, n);
        const int status = pclose(out);
        // Exit codes 0 and 1 equal kClean and kFlagged, hence the cast. A higher code or death by
        // a signal keeps kUnavailable, with the output gathered so far as the reason.
        if (WIFEXITED(status) && WEXITSTATUS(status) <= 1)
            result.status = static_cast<SipWireCheckResult::Status>(WEXITSTATUS(status));
    }
    std::error_code error;
    fs::remove_all(dir, error);
    return result;
}

}}} // namespace com::qelto::sip
