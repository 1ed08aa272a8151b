/*
 * Keeps the one table that ties a PDU type number to an ASN.1 type. The number is the row index,
 * and the type pointers stay null until QxASN1BindPduTypes looks them up in a schema by module and
 * type name. Binding writes the shared table without a lock, so it has to finish before other
 * threads read rows.
 */
#include "signal/dorvanix/QxASN1PduTypes.h"

#include "asn1per/Schema.h"

namespace {

// The null module makes the binding loop pass the row over, so its pdu stays null; #name turns the
// enumerator into its text.
#define QX_H450(name)                                                                                                  \
    {                                                                                                                  \
        nullptr, nullptr, #name, nullptr                                                                               \
    }

// Rows must follow the order of QxASN1PduType, since type 4 has to land on the fifth row. The
// table is not const because binding fills in pdu.
QxASN1PduTypeInfo g_pduTypes[] = {
    {nullptr, nullptr, "QX_ASN1_PDUTYPE_INVALID", nullptr},
    {"H323-MESSAGES", "H323-UserInformation", "QX_ASN1_PDUTYPE_H225_Q931", nullptr},
    {"H323-MESSAGES", "RasMessage", "QX_ASN1_PDUTYPE_H225_RAS", nullptr},
    {"H235-SECURITY-MESSAGES", "ClearToken", "QX_ASN1_PDUTYPE_H225_CLEARTOKEN", nullptr},
    {"MULTIMEDIA-SYSTEM-CONTROL", "MultimediaSystemControlMessage", "QX_ASN1_PDUTYPE_H245", nullptr},
    {"MULTIMEDIA-SYSTEM-CONTROL", "OpenLogicalChannel", "QX_ASN1_PDUTYPE_H245_OLC", nullptr},
    QX_H450(QX_ASN1_PDUTYPE_H450),
    QX_H450(QX_ASN1_PDUTYPE_H4502_CT_EXTENSION),
    QX_H450(QX_ASN1_PDUTYPE_H4502_CT_INITIATE_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4502_CT_SETUP_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4502_CT_IDENTIFY_RES),
    QX_H450(QX_ASN1_PDUTYPE_H4502_CT_UPDATE_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4502_SUBADDRESS_TRANSFER_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4502_CT_COMPLETE_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4502_CT_ACTIVE_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4502_CT_UNSPECIFIED_PARM),
    QX_H450(QX_ASN1_PDUTYPE_H4503_CD_EXTENSION),
    QX_H450(QX_ASN1_PDUTYPE_H4503_ACTIVATE_DIVERSION_Q_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4503_DEACTIVATE_DIVERSION_Q_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4503_INTERROGATE_DIVERSION_Q_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4503_CHECK_RESTRICTION_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4503_CALL_REROUTING_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4503_DIVERTINGLEG_INFORMATION1_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4503_DIVERTINGLEG_INFORMATION2_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4503_DIVERTINGLEG_INFORMATION3_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4503_DIVERTINGLEG_INFORMATION4_ARG),
    QX_H450(QX_ASN1_PDUTYPE_H4503_INT_RESULT_LIST),
    QX_H450(QX_ASN1_PDUTYPE_H4503_CD_UNSPECIFIED_PARM),
};

#undef QX_H450

// A missing row stops the build here (27 + 1 are needed), but two swapped rows do not.
static_assert(sizeof g_pduTypes / sizeof g_pduTypes[0] == QX_ASN1_PDUTYPE_LAST + 1, "one row a PDU type");

} // namespace

const QxASN1PduTypeInfo* QxASN1PduTypeRow(uint32_t type)
{
    // Type 0 gives the first row, not nullptr, so a caller that must refuse it tests for it
    // itself.
    return type <= QX_ASN1_PDUTYPE_LAST ? &g_pduTypes[type] : nullptr;
}

void QxASN1BindPduTypes(const asn1per::Schema& schema)
{
    for (QxASN1PduTypeInfo& row : g_pduTypes)
        if (row.module)
            row.pdu = schema.Find(row.module, row.asn1Type);
}
