/*
 * Two constant tables answer the module's questions about which IE belongs where. An identifier
 * leads through IEOf to a kind, and that kind is the bit number tested in the masks of the row
 * MessageRow finds for a message type. AllowedIE applies the test to a record being filled or
 * looked up, RuleOf to the IEs of a received message. Both tables are function-local statics that
 * are built once and stay constant, so the pointers handed out remain valid.
 */
#pragma once
// The Q.931 module's tables: the IEs it knows (in the order they are
// written) with the room each reserves, the IEs each message type may
// carry, and the rules by which a received message's IEs are read.
#include "signal/dorvanix/QxQ931.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace qx_q931 {

struct SIE {
    uint8_t id;
    int kind;      // bit of the record's presence word, and the write order
    uint16_t room; // content octets reserved at allocation
};

// The values run from 0 to 13, so they fit the 16-bit masks and index the record's offset and room
// arrays. A new kind needs a row in IEs() and a larger kQxQ931IEKinds.
enum Kind : int { K_SC, K_BC, K_CAUSE, K_CS, K_FAC, K_PROG, K_NOTIF, K_DISP, K_DT, K_KEY, K_SIG, K_CGN, K_CDN, K_UU };

inline const std::array<SIE, kQxQ931IEKinds>& IEs()
{
    // Room covers the content structure: a keypad takes 1 length octet + 20 digits = 21, a calling
    // number 3 + 15 = 18. Cause, facility and user-user start small because QxQ931AllocIEContents
    // can enlarge them.
    static const std::array<SIE, kQxQ931IEKinds> table = {{
        {QX_Q931_IE_SENDING_COMPLETE, K_SC, 0},
        {QX_Q931_IE_BEARER_CAPABILITY, K_BC, 16},
        {QX_Q931_IE_CAUSE, K_CAUSE, 5},
        {QX_Q931_IE_CALL_STATE, K_CS, 1},
        {QX_Q931_IE_FACILITY, K_FAC, 12},
        {QX_Q931_IE_PROGRESS, K_PROG, 2},
        {QX_Q931_IE_NOTIFICATION, K_NOTIF, 1},
        {QX_Q931_IE_DISPLAY, K_DISP, 81},
        {QX_Q931_IE_DATE_TIME, K_DT, 6},
        {QX_Q931_IE_KEYPAD, K_KEY, 21},
        {QX_Q931_IE_SIGNAL, K_SIG, 1},
        {QX_Q931_IE_CALLING_NUMBER, K_CGN, 18},
        {QX_Q931_IE_CALLED_NUMBER, K_CDN, 34},
        {QX_Q931_IE_USER_USER, K_UU, 8},
    }};
    return table;
}

inline const SIE* IEOf(uint8_t id)
{
    for (const SIE& ie : IEs())
        if (ie.id == id)
            return &ie;
    return nullptr;
}

inline int KindOf(uint8_t id)
{
    // The identifier must be one of the table's, since the result of IEOf is used without a null
    // test.
    return IEOf(id)->kind;
}

constexpr uint16_t Bits(std::initializer_list<int> kinds)
{
    uint16_t bits = 0;
    // Bits({K_BC, K_CAUSE}) sets bits 1 and 2 and gives 0x0006.
    for (int kind : kinds)
        bits = static_cast<uint16_t>(bits | 1u << kind);
    return bits;
}

struct SMessageRow {
    uint8_t type;
    uint16_t allowed;   // IEs that may be allocated or looked up
    uint16_t mandatory; // rules for a received message
    uint16_t optional;
};

inline const SMessageRow* MessageRow(uint8_t type)
{
    // The allowed mask is kept separately from the two rule masks and is not their union: a Setup
    // has sending complete in the first and in neither of the others.
    static const SMessageRow rows[] = {
        {QX_Q931_ALERTING, Bits({K_BC, K_FAC, K_PROG, K_NOTIF, K_DISP, K_SIG, K_UU}), Bits({K_UU}),
         Bits({K_BC, K_PROG, K_NOTIF, K_DISP, K_SIG, K_FAC})},
        {QX_Q931_CALL_PROCEEDING, Bits({K_BC, K_FAC, K_PROG, K_NOTIF, K_DISP, K_UU}), Bits({K_UU}),
         Bits({K_BC, K_PROG, K_NOTIF, K_DISP, K_FAC})},
        {QX_Q931_PROGRESS, Bits({K_BC, K_CAUSE, K_FAC, K_PROG, K_NOTIF, K_DISP, K_UU}), Bits({K_UU}),
         Bits({K_BC, K_CAUSE, K_PROG, K_NOTIF, K_DISP, K_FAC})},
        {QX_Q931_SETUP, Bits({K_BC, K_FAC, K_NOTIF, K_DISP, K_KEY, K_SIG, K_CGN, K_CDN, K_UU, K_SC}),
         Bits({K_BC, K_UU}), Bits({K_CGN, K_CDN, K_NOTIF, K_DISP, K_KEY, K_SIG, K_FAC})},
        {QX_Q931_CONNECT, Bits({K_BC, K_FAC, K_PROG, K_NOTIF, K_DISP, K_DT, K_UU}), Bits({K_UU}),
         Bits({K_BC, K_PROG, K_DT, K_NOTIF, K_DISP, K_FAC})},
        {QX_Q931_SETUP_ACKNOWLEDGE, Bits({K_PROG, K_DISP, K_SIG}), 0, Bits({K_PROG, K_DISP, K_SIG})},
        {QX_Q931_RELEASE_COMPLETE, Bits({K_CAUSE, K_FAC, K_NOTIF, K_DISP, K_SIG, K_UU}), Bits({K_UU}),
         Bits({K_CAUSE, K_NOTIF, K_DISP, K_SIG})},
        {QX_Q931_FACILITY, Bits({K_FAC, K_NOTIF, K_DISP, K_UU}), Bits({K_UU, K_FAC}), Bits({K_NOTIF, K_DISP})},
        {QX_Q931_NOTIFY, Bits({K_BC, K_NOTIF, K_DISP}), Bits({K_NOTIF}), Bits({K_BC, K_DISP})},
        {QX_Q931_STATUS_ENQUIRY, Bits({K_DISP}), 0, Bits({K_DISP})},
        {QX_Q931_INFORMATION, Bits({K_DISP, K_KEY, K_SIG, K_CDN, K_UU, K_SC}), Bits({K_UU}),
         Bits({K_CDN, K_KEY, K_SIG})},
        {QX_Q931_STATUS, Bits({K_CAUSE, K_CS, K_DISP}), Bits({K_CAUSE, K_CS}), Bits({K_DISP})},
    };
    for (const SMessageRow& row : rows)
        if (row.type == type)
            return &row;
    return nullptr;
}

// The IE when the record's message type may carry it.
inline const SIE* AllowedIE(const QxQ931Message& message, uint8_t id)
{
    // A record of another discriminator yields type octet 0, which no row has, so every IE is
    // refused for it.
    const SMessageRow* row = MessageRow(QxQ931TypeOctet(message));
    const SIE* ie = IEOf(id);
    return row && ie && (row->allowed >> ie->kind & 1u) ? ie : nullptr;
}

enum class Rule { None, Optional, Mandatory };

inline Rule RuleOf(const SMessageRow& row, uint8_t id)
{
    const SIE* ie = IEOf(id);
    // Unknown identifiers and sending complete get no rule, whatever the row's masks hold.
    if (!ie || ie->kind == K_SC)
        return Rule::None;
    if (row.mandatory >> ie->kind & 1u)
        return Rule::Mandatory;
    return row.optional >> ie->kind & 1u ? Rule::Optional : Rule::None;
}

} // namespace qx_q931
