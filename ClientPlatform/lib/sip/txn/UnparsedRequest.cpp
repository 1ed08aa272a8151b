#include "sip/txn/UnparsedRequest.h"

#include "sip/core/Tokens.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace com { namespace qelto { namespace sip {

namespace {

bool equalsNoCase(const std::string& a, const char* b) {
    const size_t length = strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The header section's lines without their line ends, folded lines joined
// to the line they continue; the request line first.
std::vector<std::string> headerLines(const char* data, uint32_t length) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < length) {
        const char* end = static_cast<const char*>(memchr(data + at, '\n', length - at));
        size_t next = end == nullptr ? length : static_cast<size_t>(end - data) + 1;
        size_t stop = end == nullptr ? length : static_cast<size_t>(end - data);
        if (stop > at && data[stop - 1] == '\r')
            --stop;
        std::string line(data + at, stop - at);
        at = next;
        if (line.empty())
            break;
        if ((line[0] == ' ' || line[0] == '\t') && !lines.empty())
            lines.back() += " " + line.substr(line.find_first_not_of(" \t"));
        else
            lines.push_back(line);
    }
    return lines;
}

std::string headerName(const std::string& line) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return std::string();
    const size_t end = line.find_last_not_of(" \t", colon == 0 ? 0 : colon - 1);
    return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

bool isMethodToken(const std::string& method) {
    if (method.empty())
        return false;
    for (const char c : method) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && strchr("-.!%*_+`'~", c) == nullptr)
            return false;
    }
    return true;
}

bool isKnownMethod(const std::string& method) {
    for (Method m(Method::INVITE); m.getType() < Method::COUNT; ++m) {
        if (method == m.getName())
            return true;
    }
    return false;
}

std::string allowLine(uint32_t allowedMethods) {
    std::string line = "Allow: ";
    bool first = true;
    for (Method m(Method::INVITE); m.getType() < Method::COUNT; ++m) {
        if ((allowedMethods & (1u << (m.getType() - 1))) == 0)
            continue;
        line += first ? "" : ", ";
        line += m.getName();
        first = false;
    }
    return line;
}

// The sent-by port of a Via line ("Via: SIP/2.0/UDP host:port;..."), 5060
// when it names none: where the stack's own responses go too.
uint16_t sentByPort(const std::string& via) {
    const std::string value = lowered(via.substr(via.find(':') + 1));
    const size_t host = value.find_first_not_of(" \t", value.find_first_of(" \t", value.find_first_not_of(" \t")));
    if (host == std::string::npos)
        return 5060;
    const size_t end = value.find_first_of(";, \t", host);
    const std::string sentBy = value.substr(host, end == std::string::npos ? std::string::npos : end - host);
    const size_t colon = sentBy.rfind(':');
    if (colon == std::string::npos || sentBy.find(']', colon) != std::string::npos)
        return 5060;
    const long port = std::strtol(sentBy.c_str() + colon + 1, nullptr, 10);
    return port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : 5060;
}

} // namespace

UnparsedRequestReply replyToUnparsedRequest(const char* data, uint32_t length, uint32_t allowedMethods,
                                            const std::string& toTag) {
    if (data == nullptr || length == 0)
        return {};
    const std::vector<std::string> lines = headerLines(data, length);
    if (lines.empty())
        return {};
    // method SP Request-URI SP version
    const std::string& start = lines[0];
    const size_t firstSpace = start.find(' ');
    const size_t lastSpace = start.rfind(' ');
    if (firstSpace == std::string::npos || lastSpace == firstSpace)
        return {};
    const std::string method = start.substr(0, firstSpace);
    const std::string version = start.substr(lastSpace + 1);
    if (!isMethodToken(method) || method == "ACK" || lowered(version).rfind("sip/", 0) != 0)
        return {};
    const bool unknownMethod = version == "SIP/2.0" && !isKnownMethod(method);
    const char* status = "400 Bad Request";
    if (version != "SIP/2.0")
        status = "505 Version Not Supported";
    else if (unknownMethod)
        status = "501 Not Implemented";

    std::vector<std::string> vias;
    std::string from;
    std::string to;
    std::string callId;
    std::string cseq;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string name = headerName(lines[i]);
        if (equalsNoCase(name, "Via") || equalsNoCase(name, "v"))
            vias.push_back(lines[i]);
        else if (from.empty() && (equalsNoCase(name, "From") || equalsNoCase(name, "f")))
            from = lines[i];
        else if (to.empty() && (equalsNoCase(name, "To") || equalsNoCase(name, "t")))
            to = lines[i];
        else if (callId.empty() && (equalsNoCase(name, "Call-ID") || equalsNoCase(name, "i")))
            callId = lines[i];
        else if (cseq.empty() && equalsNoCase(name, "CSeq"))
            cseq = lines[i];
    }
    if (vias.empty() || from.empty() || to.empty() || callId.empty() || cseq.empty())
        return {};
    if (lowered(to).find(";tag=") == std::string::npos && !toTag.empty())
        to += ";tag=" + toTag;

    UnparsedRequestReply reply;
    reply.text = std::string("SIP/2.0 ") + status + "\r\n";
    for (const std::string& via : vias)
        reply.text += via + "\r\n";
    reply.text += from + "\r\n" + to + "\r\n" + callId + "\r\n" + cseq + "\r\n";
    if (unknownMethod)
        reply.text += allowLine(allowedMethods) + "\r\n";
    reply.text += "Content-Length: 0\r\n\r\n";
    reply.viaPort = sentByPort(vias.front());
    return reply;
}

}}} // namespace com::qelto::sip
