/*
 * Defines the SIP keyword vocabularies as small traits structs, each pairing an enum with its
 * table of texts, a default value and a matching rule. The Token template takes such a struct and
 * turns it into a value type that other code builds from text and asks for its name. The enum has
 * to come before SIP_TOKEN_TABLE in a struct, because the macro uses both Type and COUNT. COUNT
 * closes each enum as the table size and has no text of its own, so it must never be used as an
 * index.
 */
#pragma once
// The stack's keyword vocabularies as token classes (see TokenNames.h).
// Unless a class says otherwise, matching is exact and case-sensitive and
// the default is value 0.
#include "sip/core/TokenNames.h"

namespace com { namespace qelto { namespace sip {

// Declares the names table of a vocabulary.
#define SIP_TOKEN_TABLE(defaultValue, matchRule)                \
    static constexpr Type kDefault = defaultValue;               \
    static constexpr TokenMatch kMatch = TokenMatch::matchRule; \
    static const char* const mNames[COUNT]

// Without regard to case; scanned text takes the first name it begins.
struct TransportNames {
    // The order matters beyond the table: scanned text "t" begins both "tcp" and "tls", and gets
    // TCP because that value comes first.
    enum Type : int32_t { NONE, UDP, TCP, STCP, TLS, COUNT };
    SIP_TOKEN_TABLE(NONE, NoCasePrefixFromSubStr);
};
using Transport = Token<TransportNames>;

struct SchemeNames {
    enum Type : int32_t { UNKNOWN, SIPS, SIP, TEL, HTTP, HTTPS, CID, MID, URN, KVPAIRS, COUNT };
    SIP_TOKEN_TABLE(UNKNOWN, Exact);
};
using Scheme = Token<SchemeNames>;

// The URI parameter user=.
struct UserNames {
    enum Type : int32_t { OTHER, IP, PHONE, COUNT };
    SIP_TOKEN_TABLE(OTHER, Exact);
};
using User = Token<UserNames>;

// Values grow with urgency, and UNKNOWN sorts below them all, so text that isn't recognised never
// ranks above a real priority.
struct PriorityNames {
    enum Type : int32_t { UNKNOWN, NON_URGENT, NORMAL, URGENT, EMERGENCY, COUNT };
    SIP_TOKEN_TABLE(UNKNOWN, Exact);
};
using Priority = Token<PriorityNames>;

struct DispositionNames {
    enum Type : int32_t { NONE, SESSION, RENDER, ICON, ALERT, SIGNAL, HANDLING, COUNT };
    SIP_TOKEN_TABLE(NONE, Exact);
};
using Disposition = Token<DispositionNames>;

struct HandlingNames {
    enum Type : int32_t { NONE, OPTIONAL, REQUIRED, COUNT };
    SIP_TOKEN_TABLE(NONE, Exact);
};
using Handling = Token<HandlingNames>;

struct RefresherNames {
    enum Type : int32_t { NONE, UAS, UAC, COUNT };
    SIP_TOKEN_TABLE(NONE, Exact);
};
using Refresher = Token<RefresherNames>;

struct PurposeNames {
    enum Type : int32_t { OTHER, ICON, INFO, CARD, CCMP, ISFOCUS, VERIZON_IVR_DATA, COUNT };
    SIP_TOKEN_TABLE(OTHER, Exact);
};
using Purpose = Token<PurposeNames>;

struct ReactionNames {
    enum Type : int32_t { NONE, SHORTCUT, REDIRECT, COUNT };
    SIP_TOKEN_TABLE(NONE, Exact);
};
using Reaction = Token<ReactionNames>;

struct SubscriptionStateNames {
    enum Type : int32_t {
        UNKNOWN, DEACTIVATED, PROBATION, REJECTED, TIMEOUT, GIVE_UP, NO_RESOURCE, ACTIVE, TERMINATED, PENDING, COUNT
    };
    SIP_TOKEN_TABLE(UNKNOWN, Exact);
};
using SubscriptionState = Token<SubscriptionStateNames>;

struct EventPackageNames {
    enum Type : int32_t {
        OTHER, CONFERENCE, DIALOG, HOLD, KPML, MESSAGE_SUMMARY, POC_SETTINGS, PRESENCE, REG, REFER,
        SIEMENS_RTP_STATS, SPIRITS_INDPS, SPIRITS_USER_PROF, TALK, TELEPHONE_EVENT, WINFO, COUNT
    };
    SIP_TOKEN_TABLE(OTHER, Exact);
};
using EventPackage = Token<EventPackageNames>;

struct MediaTypeNames {
    // ANY stands for the "*" wildcard; comparing it with another value is still plain equality, so
    // code that wants a wildcard match has to test for ANY itself.
    enum Type : int32_t { OTHER, AUDIO, VIDEO, MESSAGE, APPLICATION, TEXT, MULTIPART, IMAGE, MODEL, CONTROL, ANY, COUNT };
    SIP_TOKEN_TABLE(OTHER, Exact);
};
using MediaType = Token<MediaTypeNames>;

// The sub-type of a media type.
struct ContentTypeNames {
    // A new sub-type goes before COUNT and at the same position in the names table; putting it in
    // the middle shifts the number of each value after it.
    enum Type : int32_t {
        UNKNOWN, SDP, PLAIN, QELTO_ZQ_FEATURE_STATUS, DIALOG_INFO, SIMPLE_MESSAGE_SUMMARY, MEDIA_CONTROL,
        PRESENTATION_TOKEN_CONTROL, T38, MIXED, EXTERNAL_BODY, SIPFRAG, HTML, PNG, BASIC, X_IVRINFO, QSIG,
        WATCHERINFO, XPIDF, DTMF_RELAY, DTMF, CCMP, PIDF, RLMI, RELATED, REGINFO, RESOURCE_LISTS, ANY, COUNT
    };
    SIP_TOKEN_TABLE(UNKNOWN, Exact);
};
using ContentType = Token<ContentTypeNames>;

// Without regard to case: the first name that begins with the given text.
struct CharsetNames {
    // ISO_8859_4 comes before ISO_8859_1, so the ambiguous prefix "iso-8859" gives ISO_8859_4;
    // moving either one changes that result.
    enum Type : int32_t { NONE, UTF_8, ISO_10646, ISO_8859_4, ISO_8859_1, US_ASCII, COUNT };
    SIP_TOKEN_TABLE(NONE, NoCasePrefix);
};
using Charset = Token<CharsetNames>;

struct CauseNames {
    enum Type : int32_t { OTHER, CFI, CFB, CFNR, CD, HUNT, NORMAL, COUNT };
    SIP_TOKEN_TABLE(OTHER, Exact);
};
using Cause = Token<CauseNames>;

// The protocol of a Reason header.
struct ReasonNames {
    enum Type : int32_t {
        OTHER, SIP, Q850, REDIRECTION, PREEMPTION, FEATURE, QELTO_CC_REASON, QELTO_ACTION, QELTO_ERROR, COUNT
    };
    SIP_TOKEN_TABLE(OTHER, Exact);
};
using Reason = Token<ReasonNames>;

// The default is the last value, not 0. A phase without a known text becomes NONE, while value 0
// is the real phase ORIGINATING, so a zeroed number must not be read as "no phase".
struct PhaseNames {
    enum Type : int32_t { ORIGINATING, IMSORIG, ORIGDONE, IMSTERM, TERMDONE, TERMINATING, ENDPOINT, NONE, COUNT };
    SIP_TOKEN_TABLE(NONE, Exact);
};
using Phase = Token<PhaseNames>;

struct QeltoReasonNames {
    enum Type : int32_t {
        OTHER, COVER_BUSY, COVER_NO_ANSWER, BRIDGE_ON, SEND_ALL_CALLS, KXZ_DIRECTORY_NUMBER, PICKUP, COUNT
    };
    SIP_TOKEN_TABLE(OTHER, Exact);
};
using QeltoReason = Token<QeltoReasonNames>;

struct QeltoAlertNames {
    enum Type : int32_t {
        NONE, INTERNAL, EXTERNAL, PRIORITY, AUTO_CALLBACK, HOLD_RECALL, TRANSFER_RECALL, NO_RING, INTERCOM,
        DAC_INTERNAL, DAC_EXTERNAL, DAC_PRIORITY, ACD_INTERNAL, ACD_EXTERNAL, COUNT
    };
    SIP_TOKEN_TABLE(NONE, Exact);
};
using QeltoAlert = Token<QeltoAlertNames>;

struct MethodNames {
    enum Type : int32_t {
        UNKNOWN, INVITE, ACK, OPTIONS, BYE, REGISTER, CANCEL, SUBSCRIBE, NOTIFY, MESSAGE, REFER, INFO, PRACK,
        PUBLISH, UPDATE, COMET, COUNT
    };
    SIP_TOKEN_TABLE(UNKNOWN, Exact);
};

// A class of its own instead of an alias, so that it can add the increment. The using declarations
// bring in the base constructors and assignments; without the second, the assignment operators the
// compiler declares here would hide those of the base.
class Method : public Token<MethodNames> {
public:
    using Token::Token;
    using Token::operator=;
    // The next value (COUNT after the last).
    Method& operator++() {
        // Stops at COUNT instead of running past it: COMET (15) becomes COUNT (16) and stays
        // there. A loop over the methods can therefore end on COUNT, which has no name in the
        // table.
        if (mType < COUNT)
            mType = static_cast<Type>(mType + 1);
        return *this;
    }
};

// There is no value for an unknown day. The default SUN is a real one, so a result of SUN doesn't
// prove that the text said Sunday.
struct WeekDayNames {
    enum Type : int32_t { SUN, MON, TUE, WED, THU, FRI, SAT, COUNT };
    SIP_TOKEN_TABLE(SUN, Exact);
};
using WeekDay = Token<WeekDayNames>;

#undef SIP_TOKEN_TABLE

}}} // namespace com::qelto::sip
