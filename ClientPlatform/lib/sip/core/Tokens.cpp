/*
 * Holds the text form of the SIP keyword vocabularies, one constant array of strings for each,
 * indexed by the enum of the matching class in Tokens.h. Entry i must be the text of enum value i,
 * so an insertion or a swap has to be made in both places. The compiler rejects more than COUNT
 * texts, but it fills a short list with null pointers and can't notice two texts in the wrong
 * order. The arrays hold string literals and are initialised as constants, so static initialisers
 * in other files can already use them.
 */
#include "sip/core/Tokens.h"

namespace com { namespace qelto { namespace sip {

const char* const TransportNames::mNames[COUNT] = {"none", "udp", "tcp", "stcp", "tls"};
// "sips" stands before "sip", at index 1 and 2, because the enum lists SIPS first.
const char* const SchemeNames::mNames[COUNT] = {"unknown", "sips", "sip", "tel", "http",
                                                "https",   "cid",  "mid", "urn", "kvpairs"};
const char* const UserNames::mNames[COUNT] = {"other", "ip", "phone"};
// The index rises with the urgency, from 1 for "non-urgent" to 4 for "emergency"; keep that order
// so that comparing values keeps its meaning.
const char* const PriorityNames::mNames[COUNT] = {"unknown", "non-urgent", "normal", "urgent", "emergency"};
const char* const DispositionNames::mNames[COUNT] = {"none",  "session", "render",  "icon",
                                                     "alert", "signal",  "handling"};
const char* const HandlingNames::mNames[COUNT] = {"none", "optional", "required"};
const char* const RefresherNames::mNames[COUNT] = {"none", "uas", "uac"};
const char* const PurposeNames::mNames[COUNT] = {"other", "icon", "info", "card", "ccmp", "isfocus", "verizon-ivr-data"};
// NONE has an empty text rather than a word such as "none", unlike most neighbouring tables.
const char* const ReactionNames::mNames[COUNT] = {"", "shortcut", "redirect"};
const char* const SubscriptionStateNames::mNames[COUNT] = {"unknown", "deactivated", "probation",   "rejected",
                                                           "timeout", "give-up",     "no-resource", "active",
                                                           "terminated", "pending"};
// The texts carry hyphens where the enumerators need underscores: index 6 is "poc-settings" for
// POC_SETTINGS.
const char* const EventPackageNames::mNames[COUNT] = {
    "other",  "conference", "dialog",         "hold",  "kpml",   "message-summary",
    "poc-settings", "presence", "reg",        "refer", "siemens-rtp-stats", "spirits-indps",
    "spirits-user-prof", "talk", "telephone-event", "winfo"};
// The closing "*" is the text of ANY. It is an entry like the others, found by comparing the text,
// not a pattern that matches other types.
const char* const MediaTypeNames::mNames[COUNT] = {"other",     "audio", "video", "message", "application", "text",
                                                   "multipart", "image", "model", "control", "*"};
// Some texts end in "+xml" while their enumerators drop it. Matching is exact, so "pidf+xml" gives
// PIDF but plain "pidf" does not.
const char* const ContentTypeNames::mNames[COUNT] = {"unknown",
                                                     "sdp",
                                                     "plain",
                                                     "qelto-zq-feature-status+xml",
                                                     "dialog-info+xml",
                                                     "simple-message-summary",
                                                     "media_control+xml",
                                                     "presentation_token_control+xml",
                                                     "t38",
                                                     "mixed",
                                                     "external-body",
                                                     "sipfrag",
                                                     "html",
                                                     "png",
                                                     "basic",
                                                     "x-ivrinfo",
                                                     "qsig",
                                                     "watcherinfo+xml",
                                                     "xpidf+xml",
                                                     "dtmf-relay",
                                                     "dtmf",
                                                     "ccmp+xml",
                                                     "pidf+xml",
                                                     "rlmi+xml",
                                                     "related",
                                                     "reginfo+xml",
                                                     "resource-lists+xml",
                                                     "*"};
// The order decides what a shortened name means, since the first name that begins with the text
// wins: "iso-8859" meets "ISO-8859-4" at index 3 before "ISO-8859-1" at index 4.
const char* const CharsetNames::mNames[COUNT] = {" ", "UTF-8", "ISO-10646", "ISO-8859-4", "ISO-8859-1", "US-ASCII"};
const char* const CauseNames::mNames[COUNT] = {"OTHER", "CFI", "CFB", "CFNR", "CD", "HUNT", "NORMAL"};
const char* const ReasonNames::mNames[COUNT] = {"other",   "sip",             "q.850",        "redirection", "preemption",
                                                "feature", "qelto-cc-reason", "qelto-action", "qelto-error"};
// The empty text is the last entry here, index 7, because NONE closes this enum instead of opening
// it.
const char* const PhaseNames::mNames[COUNT] = {"originating", "imsorig",     "origdone", "imsterm",
                                               "termdone",    "terminating", "endpoint", ""};
const char* const QeltoReasonNames::mNames[COUNT] = {"other",          "cover-busy",           "cover-no-answer",
                                                     "bridge-on",      "send-all-calls",       "kxz-directory-number",
                                                     "pickup"};
const char* const QeltoAlertNames::mNames[COUNT] = {
    "",          "internal",     "external",     "priority",     "auto-callback", "hold-recall",  "transfer-recall",
    "no-ring",   "intercom",     "DAC-internal", "DAC-external", "DAC-priority",  "ACD-internal", "ACD-external"};
// SIP method names are case-sensitive, so these capitals are the exact form a message carries.
const char* const MethodNames::mNames[COUNT] = {"UNKNOWN", "INVITE",  "ACK",    "OPTIONS", "BYE",   "REGISTER",
                                                "CANCEL",  "SUBSCRIBE", "NOTIFY", "MESSAGE", "REFER", "INFO",
                                                "PRACK",   "PUBLISH", "UPDATE", "COMET"};
// Sunday is index 0, the same numbering as tm_wday in the C library's struct tm.
const char* const WeekDayNames::mNames[COUNT] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

}}} // namespace com::qelto::sip
