#pragma once
// The Erlang aligned-PER oracle: Erlang's asn1 compiler ("per") compiles the
// same ASN.1 modules at build time (into the folder the test names, see
// platform/asn1per/tests), and testing/peers/erlang_per.escript answers
// decode and encode requests with it, one escript run for a batch.
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"
#include "testing/TreePaths.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace TestPeers {

class CErlangPer {
public:
    // `compiled`: the folder holding the compiled module H323.beam.
    explicit CErlangPer(std::string compiled) : m_compiled(std::move(compiled)) {}

    // Whether escript and the compiled module are there; else why not.
    bool Available(std::string& why) const
    {
        struct stat info {};
        if (stat((m_compiled + "/H323.beam").c_str(), &info) != 0) {
            why = "the Erlang oracle's module was not compiled (no erlc when the build was configured)";
            return false;
        }
        if (stat("/usr/bin/escript", &info) != 0) {
            why = "escript (erlang-base) is missing";
            return false;
        }
        return true;
    }

    // The answers to the requests, in order ("ok ..." or "error ..."); an
    // empty list when escript could not run, with its output in `error`.
    std::vector<std::string> Ask(const std::vector<std::string>& requests, std::string& error) const
    {
        std::string text;
        for (const std::string& request : requests)
            text += request + "\n";
        const std::string input = m_dir.Path() + "/requests.txt";
        const std::string output = m_dir.Path() + "/answers.txt";
        TestFiles::WriteFileText(input, text);
        CPeerProcess escript;
        if (!escript.Spawn({"escript", TestTree::SourcePath("testing/peers/erlang_per.escript"), m_compiled, input},
                           error, output) ||
            escript.WaitExit(120000) != 0) {
            error += TestFiles::ReadFileText(output);
            return {};
        }
        std::vector<std::string> answers;
        std::istringstream lines(TestFiles::ReadFileText(output));
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind("ok ", 0) == 0 || line.rfind("error ", 0) == 0)
                answers.push_back(line);
        if (answers.size() != requests.size())
            error = "escript answered " + std::to_string(answers.size()) + " of " + std::to_string(requests.size()) +
                    " requests: " + TestFiles::ReadFileText(output);
        return answers;
    }

    static std::string Hex(const std::vector<uint8_t>& bytes)
    {
        static const char kDigits[] = "0123456789ABCDEF";
        std::string hex;
        for (uint8_t b : bytes) {
            hex += kDigits[b >> 4];
            hex += kDigits[b & 15];
        }
        return hex;
    }

    static std::vector<uint8_t> Bytes(const std::string& hex)
    {
        std::vector<uint8_t> bytes;
        for (size_t at = 0; at + 1 < hex.size(); at += 2)
            bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(at, 2), nullptr, 16)));
        return bytes;
    }

private:
    std::string m_compiled;
    TempDir m_dir;
};

} // namespace TestPeers
