#pragma once
// PresenceUtils: conversions between the tuples of a rich presence body and
// the presence records, the user's publish tuples, and the request URIs of
// presence subscriptions.
#include "core/data/PresenceRecords.h"
#include "manager/presence/events/PresenceTuple.h"
#include "manager/presence/events/RichPresenceEvent.h"

namespace PresenceUtils {

// `format` takes two "%ls" texts: the user part (or the whole uri without a
// host) and the domain; the domain is the uri's host, else parameter 260,
// else parameter 264. False only when no domain is found.
bool MakeUserAtDomain(Utils::CStringW& out, const Utils::CStringW& uri, const wchar_t* format);
// `format` takes the user part and the host: the uri's own host (without
// its ";" parameters when asked), or the presence server in use. False when
// the presence server is needed and not known.
bool GenerateRequestURI(Utils::CStringW& out, bool useOwnHost, const Utils::CStringW& uri, const wchar_t* format,
                        bool stripParameters);
// "user@domain;list=cid:<content id>".
bool MakeListURI(Utils::CStringW& out, const Utils::CStringW& uri, const Utils::CStringW& contentId);

etPresenceState PresenceStateToActivity(int32_t state);
int32_t RetentionToTupleRetention(int32_t retention);
bool IsManualPresenceState(int32_t state);
float TuplePriority(bool high);
int32_t ClassTextToChannel(const Utils::CStringW& classText);
Utils::CStringW ChannelToClassText(int32_t channel);

void TupleToElement(const SipEvents::CPresenceTuple& tuple, CPresenceElement& element);
void PersonTupleToElement(const SipEvents::CPresenceTuple& tuple, CPresenceElement& element);
// The user's manual-disposition tuple for a presence state (-1: none).
void StateToUserTuple(int32_t state, SipEvents::CPresenceTuple& tuple);
// The user's note tuple.
void NoteToTuple(const Utils::CStringW& note, SipEvents::CPresenceTuple& tuple);
bool IsManualDispositionTuple(const SipEvents::CPresenceTuple& tuple);
// A tuple of a presence body into the record through the element: a
// person tuple as the person element unless `personRead` says one was
// taken already, a tuple of another class as one more channel element; a
// tuple without class is left out.
void AddTupleToRecord(const SipEvents::CPresenceTuple& tuple, CPresenceElement& element, CPresenceData& data,
                      bool& personRead);
// A body's entity as a record's presentity: the text after the first
// "pres:" when there is one.
Utils::CStringW PresentityOf(const Utils::CStringW& entity);

} // namespace PresenceUtils
