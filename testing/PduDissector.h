#pragma once
// tshark's dissectors as an independent judge of encoded PDUs: the PDUs
// are written into a capture file of link type USER0 (one PDU a frame,
// no network headers) that tshark reads with the named dissector
// ("h225.ras" for a RasMessage, "h225" for an H323-UserInformation,
// "h245dg" for a MultimediaSystemControlMessage, "q931.tpkt" for a
// call-signalling message framed in TPKT). The capture lives in a folder of
// its own; when that folder or the capture cannot be made (a full disk),
// every reading gives that failure instead of reading some other file.
#include "testing/PeerProcess.h"
#include "testing/TempDir.h"
#include "testing/TestFiles.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace TestPeers {

class CPduDissector {
public:
    CPduDissector(std::string dissector, const std::vector<std::vector<uint8_t>>& pdus)
        : m_dissector(std::move(dissector))
    {
        std::string file;
        Put32(file, 0xA1B2C3D4);
        Put16(file, 2);
        Put16(file, 4);
        Put32(file, 0);
        Put32(file, 0);
        Put32(file, 65535);
        Put32(file, 147); // LINKTYPE_USER0
        for (const std::vector<uint8_t>& pdu : pdus) {
            Put32(file, 0);
            Put32(file, 0);
            Put32(file, static_cast<uint32_t>(pdu.size()));
            Put32(file, static_cast<uint32_t>(pdu.size()));
            file.append(pdu.begin(), pdu.end());
        }
        if (m_dir.Path().empty() || !TestFiles::WriteFileText(Capture(), file))
            m_unwritten = "the capture could not be written into a temporary folder of its own";
    }

    static bool Available(std::string& why)
    {
        struct stat info {};
        if (stat("/usr/bin/tshark", &info) == 0)
            return true;
        why = "tshark is missing";
        return false;
    }

    // One line a PDU: the fields' values separated by tabs (several values
    // of one field by commas), as tshark prints them.
    std::vector<std::string> Fields(const std::vector<std::string>& fields)
    {
        std::vector<std::string> arguments = {"-T", "fields", "-E", "separator=/t", "-E", "occurrence=a"};
        for (const std::string& field : fields)
            arguments.insert(arguments.end(), {"-e", field});
        std::vector<std::string> lines;
        std::istringstream out(Run(arguments));
        std::string line;
        while (std::getline(out, line))
            if (line.rfind("Running as user", 0) != 0)
                lines.push_back(line);
        return lines;
    }

    // The full dissection, for a failure's message.
    std::string Verbose() { return Run({"-V"}); }

    // One line for each frame tshark finds malformed or marks with an
    // expert error ("<frame>\t<message>"); empty when every PDU is sound.
    std::string Problems()
    {
        std::string problems;
        std::istringstream out(Run({"-Y", "_ws.malformed || _ws.expert.severity >= error", "-T", "fields", "-e",
                                    "frame.number", "-e", "_ws.expert.message"}));
        std::string line;
        while (std::getline(out, line))
            if (line.rfind("Running as user", 0) != 0)
                problems += line + "\n";
        return problems;
    }

private:
    std::string Capture() const { return m_dir.Path() + "/pdus.pcap"; }

    std::string Run(std::vector<std::string> arguments)
    {
        if (!m_unwritten.empty())
            return "tshark could not read the PDUs: " + m_unwritten + "\n";
        arguments.insert(arguments.begin(),
                         {"tshark", "-r", Capture(), "-o",
                          "uat:user_dlts:\"User 0 (DLT=147)\",\"" + m_dissector + "\",\"0\",\"\",\"0\",\"\""});
        const std::string output = m_dir.Path() + "/dissected.txt";
        CPeerProcess reader;
        std::string error;
        if (!reader.Spawn(arguments, error, output) || reader.WaitExit(60000) != 0)
            return "tshark could not read the PDUs: " + error + TestFiles::ReadFileText(output) + "\n";
        return TestFiles::ReadFileText(output);
    }

    static void Put16(std::string& out, uint16_t v)
    {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    }
    static void Put32(std::string& out, uint32_t v)
    {
        Put16(out, static_cast<uint16_t>(v & 0xFFFF));
        Put16(out, static_cast<uint16_t>(v >> 16));
    }

    std::string m_dissector;
    TempDir m_dir;
    std::string m_unwritten;
};

} // namespace TestPeers
