/*
 * Maps SCEP attributes to OpenSSL NIDs and failInfo codes to English texts. The ScepAttribute
 * value indexes a table of dotted object ids, which registerScepAttributes enters in OpenSSL's
 * process-wide object table and scepAttributeNid looks up again, so no NID is stored here.
 * Registration has to come before the lookups.
 */
#include "security/digcert/ScepAttributes.h"

#include <openssl/objects.h>

namespace {

struct AttributeOid {
    const char* oid;
    const char* name;
};

// The order must match ScepAttribute, whose values are the indexes: SCEP_ATTR_TRANS_ID is 5 and
// picks the id ending in .9.7.
const AttributeOid kAttributes[SCEP_ATTR_COUNT] = {
    {"2.16.840.1.113733.1.9.2", "messageType"},   {"2.16.840.1.113733.1.9.3", "pkiStatus"},
    {"2.16.840.1.113733.1.9.4", "failInfo"},      {"2.16.840.1.113733.1.9.5", "senderNonce"},
    {"2.16.840.1.113733.1.9.6", "recipientNonce"}, {"2.16.840.1.113733.1.9.7", "transId"},
    {"2.16.840.1.113733.1.9.8", "extensionReq"},
};

const char* const kFailInfoTexts[] = {
    "Unrecognized or unsupported algorithm ident",
    "Integrity check failed",
    "Transaction not permitted or supported",
    "Message time field was not sufficiently close to the system time",
    "No certificate could be identified matching the provided criteria",
};

} // namespace

int registerScepAttributes()
{
    for (const AttributeOid& attribute : kAttributes) {
        // OBJ_create refuses an object id that already exists, so known ones are passed over and a
        // repeated call still returns 0.
        if (OBJ_txt2nid(attribute.oid) != NID_undef)
            continue;
        if (OBJ_create(attribute.oid, attribute.name, attribute.name) == NID_undef)
            return -1;
    }
    return 0;
}

int scepAttributeNid(ScepAttribute attribute)
{
    return OBJ_txt2nid(kAttributes[attribute].oid);
}

const char* scepFailInfoText(int failInfo)
{
    if (failInfo < 0 || failInfo >= static_cast<int>(sizeof kFailInfoTexts / sizeof kFailInfoTexts[0]))
        return nullptr;
    return kFailInfoTexts[failInfo];
}
