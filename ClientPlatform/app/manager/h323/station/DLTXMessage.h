#pragma once
// The DLTX station-control messages between the call server and the H.323
// station: downlink the server lights lamps, rings, writes the display and
// labels buttons; uplink the station reports button presses, digits and
// hook changes. The processor (DLTXMsgProcessor.h) decodes downlink
// messages into these objects and encodes the uplink ones; each dumps
// itself as an indented text for the log.
#include "core/base/StringA.h"
#include "core/base/StringW.h"

#include <cstdint>
#include <memory>

namespace Utils {
class COutputFormatter;
}

namespace H323Control {

enum eDLTXMessageType : int {
    DLTX_BUTTON_STATE_CHANGE = 0,
    DLTX_DIGIT_PRESS = 1,
    DLTX_HOOK_STATE_CHANGE = 2,
    DLTX_SWITCH_HOOK_QUERY_RESPONSE = 4,
    DLTX_DESTRUCTIVE_RESET = 11,
    DLTX_ACTIVATE_TERMINAL = 12,
    DLTX_DEACTIVATE_TERMINAL = 13,
    DLTX_DISCONNECT = 14,
    DLTX_LAMP_UPDATE = 15,
    DLTX_OFF_HOOK_ALERT = 16,
    DLTX_RINGER_UPDATE = 17,
    DLTX_SWITCH_HOOK_QUERY = 18,
    DLTX_RINGING_APPLICATION_TEST = 19,
    DLTX_BATTERY_FEED_TEST = 20,
    DLTX_POWER_FEED_INQUIRY = 21,
    DLTX_BAD_SCAN_INQUIRY = 22,
    DLTX_IP_EMERGENCY_CALL_DENIED = 23,
    DLTX_LOAD_PRIMARY_DISPLAY_BUFFER = 28,
    DLTX_PROGRAM_BUTTON_LABEL = 34,
    DLTX_PROGRAM_ALTERNATE_BUTTON_LABEL = 35,
    DLTX_SERVICE_LINK_DOWN = 37,
    DLTX_SERVICE_LINK_UP = 38,
    DLTX_ESC_T = 45,
    DLTX_RINGBACK_REMOVED = 46,
    DLTX_LOAD_CALL_LOG_ENTRY = 47,
};

// Ringer states of a ringer update.
enum eRingerState : int {
    RINGER_OFF = 64,
    RINGER_MANUAL_SIGNAL = 65,
    RINGER_STANDARD = 75,
};

// The names of the dumps; "UNKNOWN MSG\n" for a type without a name.
const wchar_t* GetDLTXMessageName(int type);
const wchar_t* GetDLTXHookStateName(int state);
const wchar_t* GetDLTXModuleName(int module);
const wchar_t* GetDLTXLampStateName(int state);
const wchar_t* GetDLTXLampColourName(int colour);
const wchar_t* GetDLTXRingerStateName(int state);

class CDLTXMessage {
public:
    static constexpr int kUplinkSize = 5;

    explicit CDLTXMessage(int type) : m_type(type) {}
    virtual ~CDLTXMessage() = default;
    CDLTXMessage(const CDLTXMessage&) = delete;
    CDLTXMessage& operator=(const CDLTXMessage&) = delete;

    // The message's name, then its fields between braces one a line.
    virtual Utils::CStringW Dump() const;
    // Writes the uplink bytes: their count, -1 when the capacity is too
    // small. Downlink messages write nothing (0).
    virtual int Encode(uint8_t* buffer, int capacity);

    int GetType() const { return m_type; }

protected:
    // The dump of a message with fields: AppendFields writes them.
    Utils::CStringW DumpWithFields() const;
    virtual void AppendFields(Utils::COutputFormatter& out) const;

private:
    const int m_type;
};

// A downlink message without fields.
template <int Type>
class CDLTXPlainMessage : public CDLTXMessage {
public:
    CDLTXPlainMessage() : CDLTXMessage(Type) {}
};
using CDestructiveReset = CDLTXPlainMessage<DLTX_DESTRUCTIVE_RESET>;
using CActivateTerminal = CDLTXPlainMessage<DLTX_ACTIVATE_TERMINAL>;
using CDeactivateTerminal = CDLTXPlainMessage<DLTX_DEACTIVATE_TERMINAL>;
using CDisconnect = CDLTXPlainMessage<DLTX_DISCONNECT>;
using COffHookAlert = CDLTXPlainMessage<DLTX_OFF_HOOK_ALERT>;
using CSwitchHookQuery = CDLTXPlainMessage<DLTX_SWITCH_HOOK_QUERY>;
using CRingingApplicationTest = CDLTXPlainMessage<DLTX_RINGING_APPLICATION_TEST>;
using CBatteryFeedTest = CDLTXPlainMessage<DLTX_BATTERY_FEED_TEST>;
using CPowerFeedInquiry = CDLTXPlainMessage<DLTX_POWER_FEED_INQUIRY>;
using CBadScanInquiry = CDLTXPlainMessage<DLTX_BAD_SCAN_INQUIRY>;
using CIPEmergencyCallDenied = CDLTXPlainMessage<DLTX_IP_EMERGENCY_CALL_DENIED>;
using CServiceLinkDown = CDLTXPlainMessage<DLTX_SERVICE_LINK_DOWN>;
using CServiceLinkUp = CDLTXPlainMessage<DLTX_SERVICE_LINK_UP>;
using CRingbackRemoved = CDLTXPlainMessage<DLTX_RINGBACK_REMOVED>;

// --- uplink -------------------------------------------------------------

class CButtonStateChange : public CDLTXMessage {
public:
    CButtonStateChange() : CDLTXMessage(DLTX_BUTTON_STATE_CHANGE) {}
    Utils::CStringW Dump() const override { return DumpWithFields(); }
    int Encode(uint8_t* buffer, int capacity) override;

    int module = -1;
    int buttonNumber = -1;

protected:
    void AppendFields(Utils::COutputFormatter& out) const override;
};

class CDigitPress : public CDLTXMessage {
public:
    CDigitPress() : CDLTXMessage(DLTX_DIGIT_PRESS) {}
    Utils::CStringW Dump() const override { return DumpWithFields(); }
    // A digit of 0 is sent as 10 and 128 as 138, and kept so.
    int Encode(uint8_t* buffer, int capacity) override;

    int digit = -1;

protected:
    void AppendFields(Utils::COutputFormatter& out) const override;
};

// The hook state reported by a hook change (type 2) or as the answer to a
// switch-hook query (type 4).
class CHookStateMessage : public CDLTXMessage {
public:
    Utils::CStringW Dump() const override { return DumpWithFields(); }
    int Encode(uint8_t* buffer, int capacity) override;

    int hookState = 0;

protected:
    CHookStateMessage(int type, uint8_t code) : CDLTXMessage(type), m_code(code) {}
    void AppendFields(Utils::COutputFormatter& out) const override;

private:
    const uint8_t m_code;
};

class CHookStateChange : public CHookStateMessage {
public:
    CHookStateChange() : CHookStateMessage(DLTX_HOOK_STATE_CHANGE, 0x80) {}
};

class CSwitchHookQueryResponse : public CHookStateMessage {
public:
    CSwitchHookQueryResponse() : CHookStateMessage(DLTX_SWITCH_HOOK_QUERY_RESPONSE, 0x81) {}
};

// --- downlink with fields -------------------------------------------------

class CLampUpdate : public CDLTXMessage {
public:
    CLampUpdate() : CDLTXMessage(DLTX_LAMP_UPDATE) {}
    Utils::CStringW Dump() const override { return DumpWithFields(); }

    int lampState = -1;
    int module = -1;
    int lampColour = -1; // LampType: 0 red, 1 green
    int buttonNumber = -1;

protected:
    void AppendFields(Utils::COutputFormatter& out) const override;
};

class CRingerUpdate : public CDLTXMessage {
public:
    CRingerUpdate() : CDLTXMessage(DLTX_RINGER_UPDATE) {}
    Utils::CStringW Dump() const override { return DumpWithFields(); }

    int ringerState = -1;

protected:
    void AppendFields(Utils::COutputFormatter& out) const override;
};

class CLoadPrimaryDisplayBuffer : public CDLTXMessage {
public:
    static constexpr int kRowWidth = 80;
    static constexpr int kNestedCount = 10;

    CLoadPrimaryDisplayBuffer() : CDLTXMessage(DLTX_LOAD_PRIMARY_DISPLAY_BUFFER) {}
    Utils::CStringW Dump() const override { return DumpWithFields(); }

    Utils::CStringW displayRow; // the screen row under the cursor, 80 characters
    bool utf8 = false;
    std::unique_ptr<CDLTXMessage> nested[kNestedCount];

protected:
    void AppendFields(Utils::COutputFormatter& out) const override;
};

class CProgramButtonLabel : public CDLTXMessage {
public:
    CProgramButtonLabel() : CDLTXMessage(DLTX_PROGRAM_BUTTON_LABEL) {}
    Utils::CStringW Dump() const override { return DumpWithFields(); }

    int buttonNumber = 0;
    bool forKeyExpansionUnit = false;
    bool secondFlag = false;
    bool userEditAllowed = false;
    bool callAppearance = false;
    bool bridgedAppearance = false;
    bool lastMessage = false;
    bool labelExtension = false;
    bool utf8 = false;
    Utils::CStringW label;

protected:
    void AppendFields(Utils::COutputFormatter& out) const override;
};

class CProgramAlternateButtonLabel : public CDLTXMessage {
public:
    CProgramAlternateButtonLabel() : CDLTXMessage(DLTX_PROGRAM_ALTERNATE_BUTTON_LABEL) {}
    Utils::CStringW Dump() const override { return DumpWithFields(); }

    int buttonNumber = 0;
    bool dynamicLabel = false;
    bool setDynamicMode = false;
    bool forKeyExpansionUnit = false;
    bool lastMessage = false;
    bool labelExtension = false;
    bool utf8 = false;
    Utils::CStringA label;

protected:
    void AppendFields(Utils::COutputFormatter& out) const override;
};

class CEscT : public CDLTXMessage {
public:
    CEscT() : CDLTXMessage(DLTX_ESC_T) {}

    int values[4] = {0, 0, 0, 0};
};

class CLoadCallLogEntry : public CDLTXMessage {
public:
    static constexpr int kMaxTextLength = 49;

    CLoadCallLogEntry() : CDLTXMessage(DLTX_LOAD_CALL_LOG_ENTRY) {}
    Utils::CStringW Dump() const override { return DumpWithFields(); }

    int entryIndex = 0;
    Utils::CStringW firstText;
    Utils::CStringW secondText;

protected:
    void AppendFields(Utils::COutputFormatter& out) const override;
};

} // namespace H323Control
