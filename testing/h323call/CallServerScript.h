#pragma once
// A script of the scripted H.323 call server: what the station is expected
// to send up and what the server sends down, read from a data file.
//
// One step a line; "#" starts a comment:
//   05 38 00 60 07 -> [80 2F 0E 81 2F 0E] | [E3 "a=Ola Berg 2001"]
//       when this uplink message (a DLTX message without its TPKT header)
//       arrives, send these downlink frames, one per "|";
//   -> [80 28 0E]      send at once, when the script reaches the line;
//   05 38 00 60 03 ->  expect the message, send nothing;
//   pause              wait until the test lets the script go on.
// A frame lists its station messages: hex bytes, "text" (its bytes) and
// [ ... ], a transparent message whose header (0xA0 and its length, or
// 0xBF and a length byte from 31 bytes on) is counted for it. The frame's
// own header (its length, 0, 0x11, 0) is added.
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace h323call {

using Bytes = std::vector<uint8_t>;

struct CallServerStep {
    enum class Kind { Expect, Send, Pause };
    Kind kind = Kind::Send;
    Bytes uplink;
    // Rules only: the uplink's bytes that may be any ("??").
    std::vector<bool> anyByte;
    std::vector<Bytes> frames;
    int line = 0;
    // Rules only: the state it applies in, and the state it moves to.
    std::string state;
    std::string next;

    bool Matches(const Bytes& message) const
    {
        if (message.size() != uplink.size())
            return false;
        for (size_t i = 0; i < message.size(); ++i)
            if (message[i] != uplink[i] && !(i < anyByte.size() && anyByte[i]))
                return false;
        return true;
    }
};

// The station-message frame around the messages.
inline Bytes StationFrame(const Bytes& messages)
{
    Bytes frame = {0, 0, 0x11, 0};
    frame.insert(frame.end(), messages.begin(), messages.end());
    frame[0] = static_cast<uint8_t>(frame.size());
    return frame;
}

class CallServerScript {
public:
    // Reads the file; false (with Error()) for a line that does not read.
    bool Load(const std::string& path)
    {
        std::ifstream in(path);
        if (!in) {
            m_error = "cannot open " + path;
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        return Parse(text.str());
    }
    bool Parse(const std::string& text)
    {
        m_steps.clear();
        m_rules.clear();
        std::istringstream lines(text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            const size_t comment = FindOutsideQuotes(line, '#');
            if (comment != std::string::npos)
                line.erase(comment);
            if (line.find_first_not_of(" \t\r") == std::string::npos)
                continue;
            if (!ParseLine(line, number))
                return false;
        }
        if (!m_rules.empty() && !m_steps.empty())
            return Fail(m_steps.front().line, "a script of rules has steps in order too");
        return true;
    }
    const std::vector<CallServerStep>& Steps() const { return m_steps; }
    const std::vector<CallServerStep>& Rules() const { return m_rules; }
    const std::string& Error() const { return m_error; }

private:
    static size_t FindOutsideQuotes(const std::string& text, char wanted)
    {
        bool quoted = false;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '"')
                quoted = !quoted;
            else if (!quoted && text[i] == wanted)
                return i;
        }
        return std::string::npos;
    }
    bool Fail(int line, const std::string& why)
    {
        m_error = "line " + std::to_string(line) + ": " + why;
        return false;
    }
    // A rule's state ("name:" first on the line) and next state ("=> name"
    // last), taken off the line; false when there is none.
    static bool TakeRuleStates(std::string& line, CallServerStep& step)
    {
        const size_t first = line.find_first_not_of(" \t");
        size_t end = first;
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '-'))
            ++end;
        if (end == first || end >= line.size() || line[end] != ':')
            return false;
        step.state = line.substr(first, end - first);
        line.erase(0, end + 1);
        const size_t arrow = FindOutsideQuotes(line, '=');
        if (arrow != std::string::npos && arrow + 1 < line.size() && line[arrow + 1] == '>') {
            std::istringstream next(line.substr(arrow + 2));
            next >> step.next;
            line.erase(arrow);
        }
        if (step.next.empty())
            step.next = step.state;
        return true;
    }
    bool ParseLine(std::string line, int number)
    {
        CallServerStep step;
        step.line = number;
        const bool rule = TakeRuleStates(line, step);
        if (!rule && line.find("pause") != std::string::npos && line.find("->") == std::string::npos) {
            step.kind = CallServerStep::Kind::Pause;
            m_steps.push_back(step);
            return true;
        }
        const size_t arrow = line.find("->");
        if (arrow == std::string::npos)
            return Fail(number, "no \"->\"");
        size_t at = 0;
        const std::string up = line.substr(0, arrow);
        if (!ParseBytes(up, at, step.uplink, false, rule ? &step.anyByte : nullptr) ||
            up.find_first_not_of(" \t", at) != std::string::npos)
            return Fail(number, "the uplink side is not hex bytes");
        step.kind = step.uplink.empty() ? CallServerStep::Kind::Send : CallServerStep::Kind::Expect;
        const std::string down = line.substr(arrow + 2);
        size_t start = 0;
        while (down.find_first_not_of(" \t\r", start) != std::string::npos) {
            size_t bar = FindOutsideQuotes(down.substr(start), '|');
            const std::string part = down.substr(start, bar == std::string::npos ? std::string::npos : bar);
            Bytes messages;
            size_t pos = 0;
            if (!ParseBytes(part, pos, messages, true) || part.find_first_not_of(" \t\r", pos) != std::string::npos ||
                messages.empty())
                return Fail(number, "a frame does not read");
            step.frames.push_back(StationFrame(messages));
            if (bar == std::string::npos)
                break;
            start += bar + 1;
        }
        if (step.kind == CallServerStep::Kind::Send && step.frames.empty())
            return Fail(number, "nothing to send");
        (rule ? m_rules : m_steps).push_back(step);
        return true;
    }
    // Hex bytes, quoted texts and (in frames) bracketed transparent messages
    // from `at` up to a closing bracket or the end; with `anyByte` also
    // "??", any byte (marked there, one flag a byte).
    static bool ParseBytes(const std::string& text, size_t& at, Bytes& out, bool frame,
                           std::vector<bool>* anyByte = nullptr)
    {
        while (at < text.size()) {
            const char c = text[at];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++at;
            } else if (c == ']') {
                return true;
            } else if (frame && c == '"') {
                const size_t end = text.find('"', at + 1);
                if (end == std::string::npos)
                    return false;
                out.insert(out.end(), text.begin() + static_cast<long>(at) + 1, text.begin() + static_cast<long>(end));
                at = end + 1;
            } else if (frame && c == '[') {
                Bytes inner;
                ++at;
                if (!ParseBytes(text, at, inner, true) || at >= text.size() || text[at] != ']')
                    return false;
                ++at;
                if (inner.size() < 31) {
                    out.push_back(static_cast<uint8_t>(0xA0 | inner.size()));
                } else {
                    out.push_back(0xBF);
                    out.push_back(static_cast<uint8_t>(inner.size() + 1));
                }
                out.insert(out.end(), inner.begin(), inner.end());
            } else if (anyByte && text.compare(at, 2, "??") == 0) {
                out.push_back(0);
                anyByte->resize(out.size(), false);
                anyByte->back() = true;
                at += 2;
            } else if (std::isxdigit(static_cast<unsigned char>(c)) && at + 1 < text.size() &&
                       std::isxdigit(static_cast<unsigned char>(text[at + 1]))) {
                out.push_back(static_cast<uint8_t>(std::stoi(text.substr(at, 2), nullptr, 16)));
                at += 2;
            } else {
                return false;
            }
        }
        return true;
    }

    std::vector<CallServerStep> m_steps;
    std::vector<CallServerStep> m_rules;
    std::string m_error;
};

} // namespace h323call
