#include "adaptor/signal/zhsip/RecordText.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "media/CapabilityCfg.h"

#include <limits>

namespace RecordText {

namespace {

int DigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return 99;
}

// Reads a number in the base from text[pos] on: an optional sign, then the
// digits, clamped at the 32-bit limits. A base of 0 takes it from the
// prefix. On success pos is behind the last digit.
bool ReadNumber(const std::string& text, std::size_t& pos, int base, int32_t& value)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    if (base == 0) {
        base = 10;
        if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X') &&
            pos + 2 < text.size() && DigitValue(text[pos + 2]) < 16) {
            base = 16;
            pos += 2;
        } else if (pos < text.size() && text[pos] == '0') {
            base = 8;
        }
    }
    const int64_t limit =
        negative ? -int64_t(std::numeric_limits<int32_t>::min()) : int64_t(std::numeric_limits<int32_t>::max());
    int64_t magnitude = 0;
    std::size_t start = pos;
    for (; pos < text.size() && DigitValue(text[pos]) < base; ++pos) {
        magnitude = magnitude * base + DigitValue(text[pos]);
        if (magnitude > limit)
            magnitude = limit;
    }
    if (pos == start)
        return false;
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

} // namespace

std::string Upper(std::string text)
{
    for (char& ch : text) {
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    }
    return text;
}

std::string Lower(std::string text)
{
    for (char& ch : text) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return text;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return Upper(a) == Upper(b);
}

bool ReadDecimal(const std::string& text, int32_t& value)
{
    std::size_t pos = 0;
    return ReadNumber(text, pos, 10, value);
}

int32_t DecimalOrZero(const std::string& text)
{
    int32_t value = 0;
    return ReadDecimal(text, value) ? value : 0;
}

bool ReadAutoBase(const std::string& text, int32_t& value)
{
    std::size_t pos = 0;
    return ReadNumber(text, pos, 0, value);
}

bool ReadThreeDecimals(const std::string& text, int32_t (&values)[3])
{
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && (pos >= text.size() || text[pos++] != ','))
            return false;
        if (!ReadNumber(text, pos, 10, values[i]))
            return false;
    }
    return true;
}

bool ReadThreeHexBytes(const std::string& text, uint8_t (&bytes)[3])
{
    if (text.size() != 6)
        return false;
    for (std::size_t i = 0; i < 3; ++i) {
        int high = DigitValue(text[2 * i]);
        int low = DigitValue(text[2 * i + 1]);
        if (high > 15 || low > 15)
            return false;
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

namespace {

const struct {
    const char* text;
    int32_t protocol;
} kTransports[] = {
    {"RTP/AVP", Utils::MEDIA_PROTOCOL_RTP},           {"RTP/SAVP", Utils::MEDIA_PROTOCOL_SRTP},
    {"TCP/BFCP", Utils::MEDIA_PROTOCOL_BFCP},         {"tcp/bfcp", Utils::MEDIA_PROTOCOL_BFCP},
    {"TCP/TLS/BFCP", Utils::MEDIA_PROTOCOL_BFCP_TLS},
};

} // namespace

int32_t ProtocolOfTransport(const std::string& transport)
{
    for (const auto& entry : kTransports) {
        if (transport == entry.text)
            return entry.protocol;
    }
    return Utils::MEDIA_PROTOCOL_NONE;
}

const char* TransportOfProtocol(int32_t protocol)
{
    for (const auto& entry : kTransports) {
        if (entry.protocol == protocol)
            return entry.text;
    }
    return "";
}

void CParamList::Add(const char* name, const std::string& value)
{
    ZHSIP::sLMFormatParam param;
    if (value.size() >= sizeof(param.szFormatValue)) {
        Utils::CLogger::GetInstance()->LogWarning(
            Utils::LOG_CAT_SIGADAP,
            "CUAMediaConnectionHelper: the value of format parameter <%s> has %d characters, more than its "
            "field holds; it is left out\n",
            name, static_cast<int>(value.size()));
        return;
    }
    Set(param.szFormatName, name);
    Set(param.szFormatValue, value);
    m_params.push_back(param);
}

void CParamList::MoveInto(ZHSIP::sLMFormatParamSet& format) const
{
    format.ResetParams(static_cast<int32_t>(m_params.size()));
    for (std::size_t i = 0; i < m_params.size(); ++i)
        format.pParams[i] = m_params[i];
}

uint16_t ClampToUInt16(int32_t value)
{
    if (value < 0)
        return 0;
    return value > 65535 ? uint16_t(65535) : static_cast<uint16_t>(value);
}

} // namespace RecordText
