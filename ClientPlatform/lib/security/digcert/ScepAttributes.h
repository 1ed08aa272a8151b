#pragma once
// The SCEP vocabulary: operation codes, message types, statuses and the
// object ids of the SCEP signed attributes.

// Operations of a PKIOperation request, which are its messageType values.
constexpr unsigned SCEP_PKCSREQ = 19;
constexpr unsigned SCEP_GETCERTINITIAL = 20;
// The messageType of every reply.
constexpr int SCEP_CERTREP = 3;

constexpr int SCEP_STATUS_SUCCESS = 0;
constexpr int SCEP_STATUS_FAILURE = 2;
constexpr int SCEP_STATUS_PENDING = 3;

enum ScepAttribute {
    SCEP_ATTR_MESSAGE_TYPE,
    SCEP_ATTR_PKI_STATUS,
    SCEP_ATTR_FAIL_INFO,
    SCEP_ATTR_SENDER_NONCE,
    SCEP_ATTR_RECIPIENT_NONCE,
    SCEP_ATTR_TRANS_ID,
    SCEP_ATTR_EXTENSION_REQ,
    SCEP_ATTR_COUNT
};

// Registers the object ids (those already known are kept). 0 or -1.
int registerScepAttributes();
// The NID of the attribute; NID_undef until registered.
int scepAttributeNid(ScepAttribute attribute);
// The text of a failInfo value, or null outside 0 to 4.
const char* scepFailInfoText(int failInfo);
