// The downlink side of the DLTX processor: a frame split into its station
// messages, each decoded and delivered.
#include "manager/h323/station/DLTXMsgProcessor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <cerrno>

namespace H323Control {

namespace {

constexpr int kParserCategory = Utils::LOG_CAT_SESSION;

// Logs and returns -1, so a parser can return the result of this call directly; ParseMsg stops the
// frame on it.
int InvalidLength(int last, int length)
{
    Utils::Log()->LogError(kParserCategory, L"ProcessTransparentDownlink: invalid length (nPos=%d, length=%d\n", last,
                           length);
    return -1;
}

// The bytes from `from` to `to`, one character each.
template <typename Char, typename Text>
void AppendBytes(Text& text, const uint8_t* bytes, int from, int to)
{
    for (int i = from; i <= to; ++i)
        text += static_cast<Char>(bytes[i]);
}

} // namespace

// For messages that carry no data. The 1 is the byte count that ProcessDownlink hands back to
// ParseMsg; ProcessTransparentDownlink ignores it and returns the message's own length. The
// message is a local object, so the receiver can use the reference only during the call.
template <typename Message>
int CDLTXMsgProcessor::DeliverNew()
{
    Message message;
    DeliverDownlink(message);
    return 1;
}

// Messages ahead of a failing one have already been delivered when this returns false. A frame
// whose third byte is not kStationMessages is left unread and counts as success.
bool CDLTXMsgProcessor::ParseMsg(const uint8_t* bytes, int length)
{
    Utils::CLogger* log = Utils::Log();
    if (bytes == nullptr) {
        log->LogError(kParserCategory, L"ERROR ParseMsg(): currentMsg.m_pBuffer == NULL\n");
        return false;
    }
    if (length < 4) {
        log->LogError(kParserCategory, L"ERROR ParseMsg(): currentMsg.m_nBufferSize < 4\n");
        return false;
    }
    // The first byte counts the whole frame, so last is the index of its final byte: 6 gives 5,
    // with messages in bytes 4 and 5. If only 5 bytes arrived, last becomes 4.
    int last = bytes[0] - 1;
    // A frame that announces more bytes than arrived is read up to its end.
    if (length <= last) {
        log->LogError(kParserCategory, L"ParseMsg: received msg size %d is less than the size specified in msg %d\n",
                      length, last);
        last = length - 1;
    }
    if (bytes[2] != kStationMessages)
        return true;
    bool ok = true;
    for (int p = 4; p <= last;) {
        // Bits 0x80 and 0x20 together mark a message that carries its own length: 0xA3 does, 0x84
        // does not. Both parsers get the index of the last readable byte counted from p, not a
        // size, so 0 means that one byte is left. A successful parser returns at least 1, which
        // keeps the loop moving.
        const int used = (bytes[p] & 0xA0) == 0xA0 ? ProcessTransparentDownlink(bytes + p, last - p)
                                                   : ProcessDownlink(bytes + p, last - p);
        if (used < 0) {
            log->LogError(kParserCategory,
                          L"ERROR ParseMsg(): ProcessDownlink() or ProcessTransparentDownlink() returned -1\n");
            ok = false;
            break;
        }
        p += used;
    }
    if (ok)
        log->LogDebug(kParserCategory, L"DLTXReceived: returned successful\n");
    else
        log->LogError(kParserCategory, L"DLTXReceived: failed to parse DLTX Msg\n");
    return ok;
}

// Without a receiver the message is dropped, but parsing goes on and display text still changes
// the screen.
void CDLTXMsgProcessor::DeliverDownlink(CDLTXMessage& message)
{
    if (m_receiver != nullptr)
        m_receiver->ProcessDLTXMsgReceived(message);
}

int CDLTXMsgProcessor::ProcessDownlink(const uint8_t* bytes, int last)
{
    Utils::CLogger* log = Utils::Log();
    log->LogDebug(kParserCategory, L"rpm: ProcessDownlink entered: nBufferSize = %d\n", last);
    if (last < 0) {
        log->LogError(kParserCategory, L"ERROR: ProcessDownlink: nBufferSize <= 0\n");
        return -1;
    }
    const uint8_t b = bytes[0];
    // The whole byte is passed on as the ringer state, 0x41 for instance. None of the codes in the
    // switch has this bit.
    if (b & 0x40) {
        CRingerUpdate ringer;
        ringer.ringerState = b;
        DeliverDownlink(ringer);
        return 1;
    }
    switch (b) {
    case 0x80:
        return DeliverNew<CDestructiveReset>();
    case 0x82:
        return DeliverNew<CActivateTerminal>();
    case 0x83:
        return DeliverNew<CDeactivateTerminal>();
    case 0x84:
        return DeliverNew<CDisconnect>();
    case 0x88:
        return DeliverNew<CSwitchHookQuery>();
    case 0x89:
        return DeliverNew<COffHookAlert>();
    case 0x95:
        return DeliverNew<CIPEmergencyCallDenied>();
    case 0x01:
        return ProcessCallLogEntry(bytes, last);
    default:
        // An unknown code gives no length, so the start of the next message cannot be found and
        // the rest of the frame is given up.
        log->LogError(kParserCategory,
                      L"ProcessDownlink: Unknown non-transparent downlink. Parsing cannot continue.\n");
        return -1;
    }
}

int CDLTXMsgProcessor::ProcessCallLogEntry(const uint8_t* bytes, int last)
{
    CLoadCallLogEntry entry;
    int p = 1;
    // The entry index, the first text up to 0x1F, the second up to 0x00.
    const auto readText = [&](Utils::CStringW& text, uint8_t end) {
        // Stepping before the test skips the index byte on the first call and the 0x1F on the
        // second, and leaves p on the end mark. For 01 05 41 1F 42 00 the index is 5, the texts
        // are A and B, p ends at 5 and six bytes are taken.
        for (++p; p <= last && bytes[p] != end; ++p) {
            // A text of exactly kMaxTextLength characters passes if its end mark follows; one
            // character more refuses the entry.
            if (text.GetLength() == CLoadCallLogEntry::kMaxTextLength)
                return false;
            text += m_display.ConvertDisplayByte(bytes[p]);
        }
        return p <= last;
    };
    if (last < 1) {
        Utils::Log()->LogError(kParserCategory, L"ProcessDownlink: call log entry without its index\n");
        return -1;
    }
    entry.entryIndex = bytes[p];
    if (!readText(entry.firstText, 0x1F) || !readText(entry.secondText, 0x00)) {
        Utils::Log()->LogError(kParserCategory, L"ProcessDownlink: call log entry text too long or unterminated\n");
        return -1;
    }
    DeliverDownlink(entry);
    return p + 1;
}

int CDLTXMsgProcessor::ProcessTransparentDownlink(const uint8_t* bytes, int last)
{
    Utils::CLogger* log = Utils::Log();
    if (last < 1) {
        log->LogError(kParserCategory, L"ERROR: ProcessTransparentDownlink: nBufferSize <= 0\n");
        return -1;
    }
    // The low five bits give the length without byte 0: 0xA3 means content in bytes 1 to 3 and
    // four bytes consumed. The value 0x1F moves the length to byte 1 and the content to byte 2;
    // that length also counts byte 1, so 0 is refused there.
    int length = bytes[0] & 0x1F;
    int h = 1;
    if (length == 0x1F) {
        length = bytes[1];
        h = 2;
    }
    // The message takes bytes 0 to length, its header included.
    if (length > last || length < h - 1)
        return InvalidLength(last, length);
    const int consumed = length + 1;
    const auto has = [length](int i) { return i <= length; };
    if (!has(h))
        return consumed;

    // Lamp updates have no code of their own and are known by their length and the top three bits
    // of two bytes, so they are tested before the switch, which has a case for 0x80 too. The pair
    // 0x80 0x18 does not match here. With a one-byte header, length 6 holds two lamps, at bytes 1
    // and 4.
    if (length % 3 == 0 && has(h + 1) && (bytes[h] & 0xE0) == 0x80 && (bytes[h + 1] & 0xE0) == 0x20) {
        int p = h;
        for (; p + 2 <= length; p += 3) {
            CLampUpdate lamp;
            lamp.module = bytes[p] & 0x0F;
            lamp.lampState = bytes[p + 1] & 0x0F;
            lamp.lampColour = bytes[p + 2] & 0x01;
            // The third byte shares colour and button: 0x0B is colour 1, button 5.
            lamp.buttonNumber = bytes[p + 2] >> 1;
            DeliverDownlink(lamp);
        }
        if (p != consumed)
            log->LogError(kParserCategory, L"**** ERROR, nPos=%d nMsgLength=%d\n", p, length);
        return consumed;
    }
    // Codes not handled here are skipped, not refused, because the length already tells where the
    // next message starts.
    switch (bytes[h]) {
    case 0x80: {
        if (!has(h + 1))
            return InvalidLength(last, length);
        if (bytes[h + 1] != 0x18) {
            log->LogInfo(kParserCategory, L"Unknown transparent downlink-0x80-%x. Skipping\n", bytes[h + 1]);
            return consumed;
        }
        if (!has(h + 2))
            return InvalidLength(last, length);
        switch (bytes[h + 2]) {
        case 0x07:
            DeliverNew<CRingbackRemoved>();
            break;
        case 0x08:
            DeliverNew<CServiceLinkDown>();
            break;
        case 0x40:
            DeliverNew<CServiceLinkUp>();
            break;
        default:
            log->LogInfo(kParserCategory, L"Unknown transparent downlink-0x18- %x. Skipping\n", bytes[h + 2]);
        }
        return consumed;
    }
    case 0xE3: {
        // The display text runs from the byte after the code to the
        // message's last byte, with either header.
        CLoadPrimaryDisplayBuffer display;
        display.utf8 = h == 2;
        m_display.ParseDisplayText(display, bytes + h + 1, length - h,
                                   [this](CDLTXMessage& message) { DeliverDownlink(message); });
        // Taken after the text is written, so it is the row where the cursor ended, which may not
        // be the one it started on. EscT messages within the text are delivered before this one.
        display.displayRow = m_display.Row(m_display.CursorRow());
        DeliverDownlink(display);
        return consumed;
    }
    case 0xE1:
        if (!has(h + 1))
            return InvalidLength(last, length);
        if (bytes[h + 1] != 0x45 && bytes[h + 1] != 0x46)
            return consumed;
        // A label message has its button number and flag byte.
        if (!has(h + 3))
            return InvalidLength(last, length);
        return bytes[h + 1] == 0x45 ? ProcessButtonLabel(bytes, h, length)
                                    : ProcessAlternateButtonLabel(bytes, h, length);
    default:
        return consumed;
    }
}

int CDLTXMsgProcessor::ProcessButtonLabel(const uint8_t* bytes, int h, int length)
{
    CProgramButtonLabel label;
    label.buttonNumber = bytes[h + 2];
    const uint8_t f = bytes[h + 3];
    label.forKeyExpansionUnit = f & 0x01;
    label.secondFlag = f & 0x02;
    label.userEditAllowed = f & 0x04;
    label.callAppearance = f & 0x08;
    label.bridgedAppearance = f & 0x10;
    label.lastMessage = f & 0x20;
    label.labelExtension = f & 0x40;
    label.utf8 = f & 0x80;
    if (!label.utf8) {
        AppendBytes<wchar_t>(label.label, bytes, h + 4, length);
        DeliverDownlink(label);
        return length + 1;
    }
    label.lastMessage = true;
    if (h + 4 > length)
        return InvalidLength(length, length);
    // Counts characters, not bytes: a count of 2 with E3 81 82 41 reads four bytes. Bytes left
    // after the last character are skipped, as the full message length is returned.
    const int count = bytes[h + 4];
    int p = h + 5;
    for (int c = 0; c < count; ++c) {
        // A character that starts or ends past the message's last byte.
        const int sequence = p <= length ? Utf8SequenceLength(bytes[p]) : 1;
        if (p + sequence - 1 > length)
            return InvalidLength(length, p + sequence - 1);
        wchar_t ch = 0;
        // A character that does not decode is left out of the label but still uses up one of
        // count, and the rest of the label is kept.
        if (DecodeUtf8Character(bytes + p, sequence, ch))
            label.label += ch;
        else
            Utils::Log()->LogError(kParserCategory, L"MultiByteToWideChar: ERROR = %d. Error message= %s.\n", EILSEQ,
                                   Utils::FormatSystemErrorText(EILSEQ).GetString());
        p += sequence;
    }
    DeliverDownlink(label);
    return length + 1;
}

int CDLTXMsgProcessor::ProcessAlternateButtonLabel(const uint8_t* bytes, int h, int length)
{
    CProgramAlternateButtonLabel label;
    label.buttonNumber = bytes[h + 2];
    const uint8_t f = bytes[h + 3];
    label.setDynamicMode = f & 0x01;
    label.forKeyExpansionUnit = f & 0x01;
    label.dynamicLabel = f & 0x02;
    label.lastMessage = f & 0x20;
    label.labelExtension = f & 0x40;
    label.utf8 = f & 0x80;
    // The bytes are stored undecoded even when the utf8 flag is set; the flag travels with the
    // label.
    AppendBytes<char>(label.label, bytes, h + 4, length);
    DeliverDownlink(label);
    return length + 1;
}

} // namespace H323Control
