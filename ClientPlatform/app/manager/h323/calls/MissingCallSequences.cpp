/*
 * Implements the call-sequence interface with steps that write an error to the session log and do
 * nothing else. The named steps go through one helper, which logs the step's name and supplies the
 * result 1, while a plain session request is logged by its type number. Steps returning int hand
 * that 1 back to the controller, and the void steps drop it. No state is kept and no request is
 * answered from here, so the calls may come in any order.
 */
#include "manager/h323/calls/MissingCallSequences.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "manager/message/BaseRequest.h"

namespace H323Control {
namespace {

// The step's name is typed at each call site and not derived from the method, so a renamed method
// needs its literal changed too, or the log goes on showing the old name.
int MissingSequenceStep(const wchar_t* step)
{
    Utils::Log()->LogError(Utils::LOG_CAT_SESSION, L"CallController: %s: the call sequences are not on this station",
                           step);
    return 1;
}

} // namespace

void CMissingCallSequences::HandleSessionRequest(const Msg::CBaseRequest& request)
{
    // This entry point takes requests of different types, so the type number is logged to tell
    // which one came in; a step name would not show that.
    Utils::Log()->LogError(Utils::LOG_CAT_SESSION,
                           L"CallController: request %d: the call sequences are not on this station", request.typeId);
}

void CMissingCallSequences::ActivateCall(int, const Msg::CBaseRequest&)
{
    MissingSequenceStep(L"ActivateCall");
}

void CMissingCallSequences::ConferenceEnded(int)
{
    MissingSequenceStep(L"ConferenceEnded");
}

void CMissingCallSequences::MakeCall(const Msg::CCreateSessionRequest&)
{
    MissingSequenceStep(L"MakeCall");
}

// The task is left as it is, with its triggers and request unchanged. Removing it is no business
// of this step: CPendingTaskMgr erases a task itself once the step it ran returns.
void CMissingCallSequences::ProcessMakeCallTask(CPendingTask&)
{
    MissingSequenceStep(L"ProcessMakeCallTask");
}

void CMissingCallSequences::DialCallFromDialpad(CPendingTask&)
{
    MissingSequenceStep(L"DialCallFromDialpad");
}

void CMissingCallSequences::DialAccessCode(int)
{
    MissingSequenceStep(L"DialAccessCode");
}

void CMissingCallSequences::DialButtonAccessCode(const Msg::CPressButtonRequest&)
{
    MissingSequenceStep(L"DialButtonAccessCode");
}

void CMissingCallSequences::CWCFeature_Invoke(const Msg::CFeatureInvocationRequest&, int)
{
    MissingSequenceStep(L"CWCFeature_Invoke");
}

void CMissingCallSequences::ComplexFeature_Invoke(const Msg::CFeatureInvocationRequest&, int)
{
    MissingSequenceStep(L"ComplexFeature_Invoke");
}

int CMissingCallSequences::Transfer_Timeout(const Msg::CTransferSessionRequest&, int)
{
    // From here on the steps return a result, and the helper's 1 must be passed on: it is what
    // ends the sequence for the caller.
    return MissingSequenceStep(L"Transfer_Timeout");
}

int CMissingCallSequences::Transfer_DialConsultCall(const Msg::CTransferSessionRequest&)
{
    return MissingSequenceStep(L"Transfer_DialConsultCall");
}

int CMissingCallSequences::Transfer_ActivateConsultCall(const Msg::CTransferSessionRequest&, int)
{
    return MissingSequenceStep(L"Transfer_ActivateConsultCall");
}

int CMissingCallSequences::Transfer_CompleteSetup(const Msg::CTransferSessionRequest&, int, int)
{
    return MissingSequenceStep(L"Transfer_CompleteSetup");
}

int CMissingCallSequences::Conference_Error(const Msg::CMoveSessionToConferenceRequest&, int, int)
{
    return MissingSequenceStep(L"Conference_Error");
}

int CMissingCallSequences::Conference_DialConsultCall(const Msg::CMoveSessionToConferenceRequest&)
{
    return MissingSequenceStep(L"Conference_DialConsultCall");
}

int CMissingCallSequences::Conference_ActivateCall(const Msg::CMoveSessionToConferenceRequest&, int)
{
    return MissingSequenceStep(L"Conference_ActivateCall");
}

int CMissingCallSequences::Conference_StartConference(const Msg::CMoveSessionToConferenceRequest&, int)
{
    return MissingSequenceStep(L"Conference_StartConference");
}

int CMissingCallSequences::Conference_CompleteConf(const Msg::CMoveSessionToConferenceRequest&, int, int)
{
    return MissingSequenceStep(L"Conference_CompleteConf");
}

int CMissingCallSequences::Conference_ActivateConsultCall(const Msg::CMoveSessionToConferenceRequest&, int, int)
{
    return MissingSequenceStep(L"Conference_ActivateConsultCall");
}

int CMissingCallSequences::Conference_Merged(const Msg::CMoveSessionToConferenceRequest&, int, int)
{
    return MissingSequenceStep(L"Conference_Merged");
}

int CMissingCallSequences::ConferenceNumber_CompleteConference(const Msg::CMoveSessionToConferenceRequest&, int, int)
{
    return MissingSequenceStep(L"ConferenceNumber_CompleteConference");
}

int CMissingCallSequences::ConferenceNumber_Merged(const Msg::CMoveSessionToConferenceRequest&, int, int)
{
    return MissingSequenceStep(L"ConferenceNumber_Merged");
}

} // namespace H323Control
