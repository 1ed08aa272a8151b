#pragma once
// The PDU types of the coding contexts, each bound to one ASN.1 type of one
// module. The H.450 types (6-27) are declared but have no module here:
// contexts of those types are refused.
#include <cstdint>

enum QxASN1PduType : uint16_t {
    QX_ASN1_PDUTYPE_INVALID = 0,
    QX_ASN1_PDUTYPE_H225_Q931,
    QX_ASN1_PDUTYPE_H225_RAS,
    QX_ASN1_PDUTYPE_H225_CLEARTOKEN,
    QX_ASN1_PDUTYPE_H245,
    QX_ASN1_PDUTYPE_H245_OLC,
    QX_ASN1_PDUTYPE_H450,
    QX_ASN1_PDUTYPE_H4502_CT_EXTENSION,
    QX_ASN1_PDUTYPE_H4502_CT_INITIATE_ARG,
    QX_ASN1_PDUTYPE_H4502_CT_SETUP_ARG,
    QX_ASN1_PDUTYPE_H4502_CT_IDENTIFY_RES,
    QX_ASN1_PDUTYPE_H4502_CT_UPDATE_ARG,
    QX_ASN1_PDUTYPE_H4502_SUBADDRESS_TRANSFER_ARG,
    QX_ASN1_PDUTYPE_H4502_CT_COMPLETE_ARG,
    QX_ASN1_PDUTYPE_H4502_CT_ACTIVE_ARG,
    QX_ASN1_PDUTYPE_H4502_CT_UNSPECIFIED_PARM,
    QX_ASN1_PDUTYPE_H4503_CD_EXTENSION,
    QX_ASN1_PDUTYPE_H4503_ACTIVATE_DIVERSION_Q_ARG,
    QX_ASN1_PDUTYPE_H4503_DEACTIVATE_DIVERSION_Q_ARG,
    QX_ASN1_PDUTYPE_H4503_INTERROGATE_DIVERSION_Q_ARG,
    QX_ASN1_PDUTYPE_H4503_CHECK_RESTRICTION_ARG,
    QX_ASN1_PDUTYPE_H4503_CALL_REROUTING_ARG,
    QX_ASN1_PDUTYPE_H4503_DIVERTINGLEG_INFORMATION1_ARG,
    QX_ASN1_PDUTYPE_H4503_DIVERTINGLEG_INFORMATION2_ARG,
    QX_ASN1_PDUTYPE_H4503_DIVERTINGLEG_INFORMATION3_ARG,
    QX_ASN1_PDUTYPE_H4503_DIVERTINGLEG_INFORMATION4_ARG,
    QX_ASN1_PDUTYPE_H4503_INT_RESULT_LIST,
    QX_ASN1_PDUTYPE_H4503_CD_UNSPECIFIED_PARM,
    QX_ASN1_PDUTYPE_LAST = QX_ASN1_PDUTYPE_H4503_CD_UNSPECIFIED_PARM,
};

namespace asn1per {
class Schema;
struct TypeInfo;
} // namespace asn1per

// A row of the PDU type table: the type's module and ASN.1 name (nullptr
// for the H.450 types, which have none here), its name text, and the type
// the library binds it to at initialisation (nullptr until then and for
// the H.450 types).
struct QxASN1PduTypeInfo {
    const char* module;
    const char* asn1Type;
    const char* name;
    const asn1per::TypeInfo* pdu;
};

// The row of a type 0 to 27; nullptr for any other.
const QxASN1PduTypeInfo* QxASN1PduTypeRow(uint32_t type);

// Binds the rows of types 1-5 to their types in the schema (the library's
// initialisation).
void QxASN1BindPduTypes(const asn1per::Schema& schema);
