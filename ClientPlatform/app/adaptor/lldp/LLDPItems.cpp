#include "adaptor/lldp/LLDPItems.h"

#include <arpa/inet.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

enum class ItemForm { None, Number, Flag, Address, Text };

ItemForm FormOf(unsigned index)
{
    switch (index) {
    case CLLDPItems::MAC_ADDRESS:
    case CLLDPItems::MODEL:
    case CLLDPItems::SERIAL_NUMBER:
    case CLLDPItems::FIRMWARE:
    case CLLDPItems::APPLICATION:
    case CLLDPItems::MANUFACTURER:
    case CLLDPItems::SYSTEM_NAME:
        return ItemForm::Text;
    case CLLDPItems::OWN_ADDRESS:
    case CLLDPItems::SUBNET_MASK:
    case CLLDPItems::ROUTER:
    case CLLDPItems::SIP_PROXY:
    case CLLDPItems::CNA_SERVER:
    case CLLDPItems::FILE_SERVER:
    case CLLDPItems::MANAGEMENT_ADDRESS:
        return ItemForm::Address;
    case CLLDPItems::TAGGING:
    case CLLDPItems::REGISTERED:
    case CLLDPItems::ETHERNET_BRIDGE:
    case CLLDPItems::POE_USED:
        return ItemForm::Flag;
    case 28:
    case 30:
    case 37:
        return ItemForm::None;
    default:
        return index < CLLDPItems::COUNT ? ItemForm::Number : ItemForm::None;
    }
}

// Decimal, or hexadecimal after "0x"; -1 for any other text or one outside
// 32 bits.
int32_t ReadNumber(const std::string& text)
{
    if (text.empty())
        return -1;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = text.c_str() + (hex ? 2 : 0);
    if (*digits == '+' || *digits == ' ')
        return -1;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(digits, &end, hex ? 16 : 10);
    if (end == digits || *end != '\0' || errno != 0 || value < INT32_MIN || value > (hex ? UINT32_MAX : INT32_MAX))
        return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

uint32_t ReadAddress(const std::string& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 ? address.s_addr : 0;
}

} // namespace

bool CLLDPItems::Set(unsigned index, const std::string& text)
{
    switch (FormOf(index)) {
    case ItemForm::None:
        return false;
    case ItemForm::Number:
    case ItemForm::Flag:
        m_numbers[index] = ReadNumber(text);
        return true;
    case ItemForm::Address:
        m_addresses[index] = ReadAddress(text);
        return true;
    case ItemForm::Text:
        m_texts[index] = text;
        m_textSet[index] = true;
        return true;
    }
    return false;
}

const std::string& CLLDPItems::Text(unsigned index) const
{
    static const std::string empty;
    return index < COUNT ? m_texts[index] : empty;
}
