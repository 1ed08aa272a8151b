/*
 * Turns DLTX message objects into uplink bytes and into readable dumps. An uplink class supplies
 * its code and value, and EncodeUplink lays out the five bytes that the sender later frames. For a
 * dump, Dump of a class with fields calls DumpWithFields, which writes the name and braces and
 * lets the virtual AppendFields fill the space between them. Classes without fields keep the base
 * versions, which give the bare name and encode nothing.
 */
#include "manager/h323/station/DLTXMessage.h"

#include "manager/h323/station/OutputFormatter.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

namespace H323Control {

namespace {

// Every uplink message: 05 38 00, its code and its value's low byte.
int EncodeUplink(uint8_t* buffer, int capacity, uint8_t code, int value)
{
    // The size test comes before the first write, so a refused buffer is left untouched.
    if (buffer == nullptr || capacity < CDLTXMessage::kUplinkSize)
        return -1;
    buffer[0] = 0x05;
    buffer[1] = 0x38;
    buffer[2] = 0x00;
    buffer[3] = code;
    // Only the low byte travels: 300 goes out as 0x2C, and an unset value of -1 as 0xFF.
    buffer[4] = static_cast<uint8_t>(value & 0xFF);
    return CDLTXMessage::kUplinkSize;
}

} // namespace

Utils::CStringW CDLTXMessage::Dump() const
{
    return GetDLTXMessageName(m_type);
}

int CDLTXMessage::Encode(uint8_t* /*buffer*/, int /*capacity*/)
{
    return 0;
}

Utils::CStringW CDLTXMessage::DumpWithFields() const
{
    Utils::COutputFormatter out;
    out.AppendLine(L"%s", GetDLTXMessageName(m_type));
    out.AppendLine(L"{");
    out.IncreaseIndent();
    // A virtual call: the derived class adds its lines here, one level deeper than the braces.
    AppendFields(out);
    out.DecreaseIndent();
    out.AppendLine(L"}");
    return out.GetText();
}

void CDLTXMessage::AppendFields(Utils::COutputFormatter& /*out*/) const {}

int CButtonStateChange::Encode(uint8_t* buffer, int capacity)
{
    // The module is carried in the code byte itself, so module 2 gives 0x62.
    const int count = EncodeUplink(buffer, capacity, static_cast<uint8_t>(0x60 + module), buttonNumber);
    if (count > 0)
        Utils::Log()->LogDebug(Utils::LOG_CAT_SIGNAL, L"CButtonStateChange: Button: %d\n", buttonNumber);
    return count;
}

void CButtonStateChange::AppendFields(Utils::COutputFormatter& out) const
{
    out.AppendLine(L"Module: %s", GetDLTXModuleName(module));
    out.AppendLine(L"Number: %d", buttonNumber);
}

int CDigitPress::Encode(uint8_t* buffer, int capacity)
{
    // Tested here as well as in EncodeUplink, so that a refused call leaves digit unchanged.
    if (buffer == nullptr || capacity < kUplinkSize)
        return -1;
    // The member itself is changed, so a later dump shows 10 rather than 0. Encoding again gives
    // the same bytes, since neither 10 nor 138 is mapped further.
    if (digit == 0 || digit == 128)
        digit += 10;
    return EncodeUplink(buffer, capacity, 0x7F, digit);
}

void CDigitPress::AppendFields(Utils::COutputFormatter& out) const
{
    out.AppendLine(L"Digit: %d", digit);
}

int CHookStateMessage::Encode(uint8_t* buffer, int capacity)
{
    // The derived class fixed m_code: a hook change to state 2 gives 05 38 00 80 02, a query
    // response 05 38 00 81 02.
    return EncodeUplink(buffer, capacity, m_code, hookState);
}

void CHookStateMessage::AppendFields(Utils::COutputFormatter& out) const
{
    out.AppendLine(L"State: %s", GetDLTXHookStateName(hookState));
}

void CLampUpdate::AppendFields(Utils::COutputFormatter& out) const
{
    out.AppendLine(L"Module: %s", GetDLTXModuleName(module));
    out.AppendLine(L"Type: %s", GetDLTXLampColourName(lampColour));
    out.AppendLine(L"Number: %d", buttonNumber);
    out.AppendLine(L"State: %s", GetDLTXLampStateName(lampState));
}

void CRingerUpdate::AppendFields(Utils::COutputFormatter& out) const
{
    out.AppendLine(L"State: %s", GetDLTXRingerStateName(ringerState));
}

void CLoadPrimaryDisplayBuffer::AppendFields(Utils::COutputFormatter& out) const
{
    // Unfilled slots are null and skipped. A nested dump may span several lines; the formatter
    // indents those too.
    for (const std::unique_ptr<CDLTXMessage>& message : nested)
        if (message)
            out.AppendLine(L"%s", message->Dump().GetString());
}

void CProgramButtonLabel::AppendFields(Utils::COutputFormatter& out) const
{
    out.AppendLine(L"Button Number: %d", buttonNumber);
    out.AppendBool(L"For Key Expansion Unit: ", forKeyExpansionUnit);
    out.AppendBool(L"User Edit Allowed: ", userEditAllowed);
    out.AppendBool(L"Call Appearance: ", callAppearance);
    out.AppendBool(L"Bridged Appearance: ", bridgedAppearance);
    out.AppendBool(L"Last Message: ", lastMessage);
    out.AppendBool(L"Message is Label Extension: ", labelExtension);
    out.AppendBool(L"Message is UTF-8:", utf8);
    out.AppendLine(L"Label: %s", label.GetString());
}

void CProgramAlternateButtonLabel::AppendFields(Utils::COutputFormatter& out) const
{
    out.AppendLine(L"Button Number: %d", buttonNumber);
    out.AppendBool(L"Dynamic Label: ", dynamicLabel);
    // The two kinds of label carry different flags, so only the one that applies is shown.
    if (dynamicLabel)
        out.AppendBool(L"Set Dynamic Mode: ", setDynamicMode);
    else
        out.AppendBool(L"For Key Expansion Unit: ", forKeyExpansionUnit);
    out.AppendBool(L"Last Message: ", lastMessage);
    out.AppendBool(L"Message is Label Extension: ", labelExtension);
    out.AppendBool(L"Message is UTF-8: ", utf8);
    // The label is kept as narrow text and must be widened for %s; the temporary lives until the
    // call ends.
    out.AppendLine(L"Label: %s", Utils::NarrowToWide(label).GetString());
}

void CLoadCallLogEntry::AppendFields(Utils::COutputFormatter& out) const
{
    out.AppendLine(L"Type: %s", L"type");
}

} // namespace H323Control
