#pragma once
// The records the layer above hands to the line set's registration,
// subscription, publication and messaging operations. The caller keeps what
// the records point to; an operation reads them during the call only.
#include <cstdint>

namespace ZHSIP {

class CLinkedList;

// One message body: its "type/sub-type", its bytes and their length. A
// record with a length of 0 or less carries no body.
struct sLMContent {
    const char* contentType = nullptr;
    const void* data = nullptr;
    int32_t length = 0;
};

// The binding a REGISTER writes into its Contact.
struct sLMRegAttributes {
    const char* contactUri = nullptr; // the URI text of the binding
    int32_t contactPort = 0;          // not written when 5060 or below 1
    const char* q = nullptr;          // the q-value as text, or null
    int32_t expires = 0;              // seconds; 0 removes the binding
};

// Flags of a subscription request and of a subscription refresh.
// Only the line's running timer is cancelled; nothing is sent.
constexpr uint32_t kSubscribeCancelTimerOnly = 0x01;
// Both bits: no connection is opened when the line has none.
constexpr uint32_t kSubscribeNoConnect = 0x11;

// A subscription the user asks for, or the refresh of one.
struct sLMSubscribeRequest {
    int32_t lineId = -1;
    const char* target = nullptr;  // URI of the resource; must not be blank
    const char* package = nullptr; // event package, e.g. "presence", "presence.winfo", "conference"
    const sLMContent* body = nullptr;
    int32_t expires = 0; // seconds; below 1 means 0
    // sAcceptEntry elements naming the content types of the Accept header,
    // or null for none.
    CLinkedList* accept = nullptr;
    // For "conference": the Event parameter "qelto-max-users" when at least 1.
    int32_t maxUsers = 0;
    uint32_t flags = 0;
};

} // namespace ZHSIP
