// The bridge's pass-throughs: each forwards to one operation of the control
// layer, gives its fallback without one, and some catch the control layer's
// failures and log or show them.
#include "agent/bridge/WEQAUserInterfaceController.h"
#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"
#include "agent/control/WEQAControlLayer.h"
#include "agent/main/logger/trace/Trace.h"
#include "core/base/Errors.h"

namespace {

using namespace AdaptorConstants;

// Spares callers the test for a control layer: a method typically asks IsControlInitialized first
// and otherwise does nothing or returns a fallback such as -1, an empty list or null. Operations
// whose failure is to be reported run inside Guarded, which turns a control_error into a log line
// or a dialog; from the others the exception reaches the caller. The lists and models themselves
// stay with the control layer, so two calls in a row may see different data.
constexpr int kAuxWork = 0;

} // namespace

// Runs the operation at once on the calling thread and returns true if no control_error came out
// of it. Exceptions of other types are not caught and pass to the caller. The capturing lambdas at
// the call sites are thus finished before their captured references go out of scope.
bool CWEQAdaptor::Guarded(const char* failureText, Failure failure, const std::function<void()>& operation)
{
    try {
        operation();
        return true;
    } catch (const control_error&) {
        if (failure == Failure::Log) {
            WEQ_TRACE().SetLevel(kError) << failureText;
        } else if (m_uiController) {
            // The dialog gets the translated text and the log the original one. That is why
            // callers wrap the literals in QT_TR_NOOP, which marks them for the translation tools
            // but leaves them as they are. With Failure::Show and no UI hub, false is the only
            // sign of the failure.
            m_uiController->raiseShowErrorMessage(tr(failureText), MessageType(kErrorDialog), nullptr, nullptr, nullptr,
                                                  false, false);
        }
        return false;
    }
}

// Reason codes.

void CWEQAdaptor::AddReasonCode(const MappedRecord& record)
{
    WEQ_TRACE() << "Enter";
    // A failure with a ready record is only logged, while the overload that takes a type shows it
    // to the user under the same text.
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to add reason code."), Failure::Log,
                [&] { m_controlLayer->addReasonCode(record); });
}

void CWEQAdaptor::AddReasonCode(int type)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to add reason code."), Failure::Show, [&] { m_controlLayer->addReasonCode(type); });
}

// Not guarded, so a control_error raised while caching reaches the caller.
void CWEQAdaptor::CacheReasonCodesData()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->cacheReasonCodesData();
}

void CWEQAdaptor::ClearReasonCodes(int type)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to clear reason codes."), Failure::Log,
                [&] { m_controlLayer->clearReasonCodes(type); });
}

QString CWEQAdaptor::GetZQDefaultAuxReasonCode()
{
    WEQ_TRACE() << "Enter";
    // Codes travel as text, so the fallback is the string 0 and not an empty string.
    return IsControlInitialized() ? m_controlLayer->getZQDefaultAuxReasonCode() : QStringLiteral("0");
}

QString CWEQAdaptor::GetDefaultReasonCode(int type)
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->getDefaultReasonCode(type) : QStringLiteral("0");
}

int CWEQAdaptor::GetReasonCodeDuplicateType()
{
    WEQ_TRACE() << "Enter";
    // Type 0 is aux work in this file, so the fallback is -1, which can't be mistaken for it.
    return IsControlInitialized() ? m_controlLayer->getReasonCodeDuplicateType() : -1;
}

QList<int> CWEQAdaptor::GetReasonCodeDuplicateTypes()
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->getReasonCodeDuplicateTypes() : QList<int>();
}

QList<MappedRecord> CWEQAdaptor::GetReasonCodes(int type)
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->getReasonCodes(type) : QList<MappedRecord>();
}

bool CWEQAdaptor::HasReasonCodeDuplicates()
{
    WEQ_TRACE() << "Enter";
    // False is also the answer without a control layer, so it does not prove that the lists are
    // free of duplicates.
    return IsControlInitialized() && m_controlLayer->hasReasonCodeDuplicates();
}

bool CWEQAdaptor::ReasonCodesHasCachedData()
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() && m_controlLayer->ReasonCodesHasCachedData();
}

// The type is reduced to a flag: 0 passes false, while 1, 2 or any other value passes true. Types
// other than 0 therefore can't be told apart beyond this point.
void CWEQAdaptor::RemoveReasonCode(const QList<int>& rows, int type)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to remove reason code."), Failure::Show,
                [&] { m_controlLayer->removeReasonCode(rows, type != 0); });
}

// Goes through the control layer's load, not its cache; RestoreReasonCodesDataFromCache is the way
// back to cached rows.
void CWEQAdaptor::RestoreReasonCodes()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->loadReasonCodesIfChanged();
}

void CWEQAdaptor::RestoreReasonCodesDataFromCache()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->restoreReasonCodesDataFromCache();
}

void CWEQAdaptor::SaveReasonCodes()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->saveReasonCodesIfChanged();
}

void CWEQAdaptor::SetDefaultReasonCode(int row, int type)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to set default reason code."), Failure::Log,
                [&] { m_controlLayer->setDefaultReasonCode(row, type); });
}

void CWEQAdaptor::SetReasonCodesModelMapping(const QMap<int, int>& mapping)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->setReasonCodesModelMapping(mapping);
}

void CWEQAdaptor::UnlockPRVReasonCode()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->unlockPRVReasonCode();
}

void CWEQAdaptor::UpdateReasonCode(int row, int column, const QVariant& value)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to update reason code."), Failure::Show,
                [&] { m_controlLayer->updateReasonCode(row, column, value); });
}

ReasonCodesTableModel* CWEQAdaptor::getReasonCodesModel()
{
    WEQ_TRACE() << "Enter";
    // The model pointer is handed on as received and is null without a control layer, so callers
    // have to test it.
    return IsControlInitialized() ? m_controlLayer->getReasonCodesModel() : nullptr;
}

// Searches the aux-work codes for the description and returns the value of the first match. The
// comparison is exact and against the English text, so a code called Do Not Disturb, or one with a
// translated description, is not found.
QString CWEQAdaptor::getReasonCodeForDoNotDisturb()
{
    // The list's own operation writes the trace line and the missing
    // control layer's warning.
    for (const MappedRecord& record : GetReasonCodes(kAuxWork)) {
        if (record.value(QStringLiteral("description")).toString() == QLatin1String("Do not disturb"))
            return record.value(QStringLiteral("value")).toString();
    }
    // Covers a list without a match and an empty list, which is also what a missing control layer
    // gives. A matching record that has no value returns an empty string instead.
    return QStringLiteral("-1");
}

// Greetings.

void CWEQAdaptor::AddGreeting(const MappedRecord& record)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to add new greeting."), Failure::Log, [&] { m_controlLayer->addGreeting(record); });
}

// Shows a failure in a dialog, whereas the overload with a ready record only logs it.
void CWEQAdaptor::AddGreeting()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to add new greeting."), Failure::Show, [&] { m_controlLayer->addGreeting(); });
}

// Unlike RemoveGreetingPath this is not guarded, so a control_error is neither logged nor shown
// here and goes up to the caller.
void CWEQAdaptor::AddGreetingPath(const QVariant& path)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->addGreetingPath(path);
}

// A control_error is caught and logged here, unlike in CacheReasonCodesData, so the caller goes on
// without learning that caching failed.
void CWEQAdaptor::CacheGreetingsData()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to cache greetings model."), Failure::Log,
                [&] { m_controlLayer->cacheGreetingsData(); });
}

void CWEQAdaptor::ClearGreetingsModel()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to clear greetings model."), Failure::Log,
                [&] { m_controlLayer->clearGreetingsModel(); });
}

QStringList CWEQAdaptor::GetAutoPlayList()
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->getAutoPlayList() : QStringList();
}

QString CWEQAdaptor::GetGreetingFilePathByKXZ(const QString& kxz)
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->getGreetingFilePathByKXZ(kxz) : QString();
}

GreetingsListModel* CWEQAdaptor::GetGreetingsListModel()
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->getGreetingsListModel() : nullptr;
}

int CWEQAdaptor::GetRowGreetingsListByPath(const QString& path)
{
    WEQ_TRACE() << "Enter";
    // Rows count from 0, so -1 can't be taken for a real one.
    return IsControlInitialized() ? m_controlLayer->getRowGreetingsListByPath(path) : -1;
}

bool CWEQAdaptor::GreetingsHasCachedData()
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() && m_controlLayer->GreetingsHasCachedData();
}

bool CWEQAdaptor::HasEmptyGreetingFields()
{
    WEQ_TRACE() << "Enter";
    // Without a control layer no field counts as empty, so a check made before saving does not
    // hold the caller back.
    return IsControlInitialized() && m_controlLayer->hasEmptyGreetingFields();
}

// True means that the removal ran without a control_error. False covers two cases: no initialised
// control layer, where nothing is shown, and a failed removal, for which Guarded has already
// raised the dialog if there is a UI hub.
bool CWEQAdaptor::RemoveGreeting(int row)
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() && Guarded(QT_TR_NOOP("Failed to remove greeting."), Failure::Show,
                                             [&] { m_controlLayer->removeGreeting(row); });
}

bool CWEQAdaptor::RemoveGreetingPath(int row)
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() && Guarded(QT_TR_NOOP("Failed to remove greeting path."), Failure::Show,
                                             [&] { m_controlLayer->removeGreetingPath(row); });
}

void CWEQAdaptor::RestoreGreetings()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->loadGreetingsIfChanged();
}

// RestoreCachedServerLists calls this between the reason codes and the screen pops. Because a
// control_error is caught here, a failure with the greetings does not keep the screen pops from
// being restored.
void CWEQAdaptor::RestoreGreetingsDataFromCache()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to restore greetings model."), Failure::Log,
                [&] { m_controlLayer->restoreGreetingsDataFromCache(); });
}

// Without a control layer there is nothing to save and the answer is true, so a caller that stops
// on false can carry on.
bool CWEQAdaptor::SaveGreetings()
{
    WEQ_TRACE() << "Enter";
    return !IsControlInitialized() || m_controlLayer->saveGreetingsIfChanged();
}

void CWEQAdaptor::SetGreetingsListModelMapping(const QMap<int, int>& mapping)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->setGreetingsListModelMapping(mapping);
}

void CWEQAdaptor::SetGreetingsModelMapping(const QMap<int, int>& mapping)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->setGreetingsModelMapping(mapping);
}

// Takes a whole record for the row, while the overload with a column takes one value. Both use the
// same failure text, so the dialog does not tell which was called.
void CWEQAdaptor::UpdateGreeting(int row, const MappedRecord& record)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to update greeting."), Failure::Show,
                [&] { m_controlLayer->updateGreeting(row, record); });
}

void CWEQAdaptor::UpdateGreeting(int row, int column, const QVariant& value)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to update greeting."), Failure::Show,
                [&] { m_controlLayer->updateGreeting(row, column, value); });
}

void CWEQAdaptor::UpdateGreetingPath(int row, const QVariant& path)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->updateGreetingPath(row, path);
}

GreetingsTableModel* CWEQAdaptor::getGreetingsModel()
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->getGreetingsModel() : nullptr;
}

// Certificates and screen pops.

void CWEQAdaptor::AddCertificate(const MappedRecord& record)
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        Guarded(QT_TR_NOOP("Failed to add certificate."), Failure::Show,
                [&] { m_controlLayer->addCertificate(record); });
}

void CWEQAdaptor::ClearThirdPartyCertificates()
{
    if (IsControlInitialized())
        m_controlLayer->clearThirdPartyCertificates();
}

CertificatesListModel* CWEQAdaptor::GetCertificatesListModel()
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->getCertificatesListModel() : nullptr;
}

void CWEQAdaptor::LoadCertificates()
{
    WEQ_TRACE() << "Enter";
    if (IsControlInitialized())
        m_controlLayer->loadCertificates();
}

bool CWEQAdaptor::RemoveCertificate(int row)
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() && Guarded(QT_TR_NOOP("Failed to remove certificate."), Failure::Show,
                                             [&] { m_controlLayer->removeCertificate(row); });
}

// A missing control layer gives false here, the opposite of SaveGreetings, so code that handles
// both results can't treat them alike.
bool CWEQAdaptor::SaveCertificatesIfChanged()
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() && m_controlLayer->saveCertificatesIfChanged();
}

// True says only that the mapping was handed over; no result of the control layer's call is looked
// at.
bool CWEQAdaptor::SetCertificatesListModelMapping(const QMap<int, int>& mapping)
{
    WEQ_TRACE() << "Enter";
    if (!IsControlInitialized())
        return false;
    m_controlLayer->setCertificatesListModelMapping(mapping);
    return true;
}

bool CWEQAdaptor::ScreenPopsHasCachedData()
{
    return IsControlInitialized() && m_controlLayer->ScreenPopsHasCachedData();
}

void CWEQAdaptor::CacheScreenPopsData()
{
    if (IsControlInitialized())
        m_controlLayer->cacheScreenPopsData();
}

// The screen-pop edits run without Guarded, so a control_error from them passes to the caller with
// no text logged or shown.
void CWEQAdaptor::AddScreenPop(const MappedRecord& record)
{
    if (IsControlInitialized())
        m_controlLayer->addScreenPop(record);
}

// Forwards to addDefaultScreenPop, so the control layer and not the caller decides what the new
// entry contains.
void CWEQAdaptor::AddNewScreenPop()
{
    if (IsControlInitialized())
        m_controlLayer->addDefaultScreenPop();
}

void CWEQAdaptor::ClearScreenPopList()
{
    if (IsControlInitialized())
        m_controlLayer->clearScreenPopList();
}

void CWEQAdaptor::ReleaseScreenPopConverters()
{
    if (IsControlInitialized())
        m_controlLayer->releaseScreenPopConverters();
}

// Only releases the converters. Emptying the list of rules is a separate call, ClearScreenPopList.
void CWEQAdaptor::ClearScreenPops()
{
    ReleaseScreenPopConverters();
}

AbstractMappedTableModel* CWEQAdaptor::GetScreenPopListModel()
{
    return IsControlInitialized() ? m_controlLayer->getScreenPopListModel() : nullptr;
}

// Calls and audio.

int CWEQAdaptor::GetActiveCallId()
{
    // The active, held and TC call ids and the free call appearance share the fallback -1, so one
    // test covers a missing control layer for all four.
    return IsControlInitialized() ? m_controlLayer->getActiveCallId() : -1;
}

int CWEQAdaptor::GetHeldCallId()
{
    return IsControlInitialized() ? m_controlLayer->getHeldCallId() : -1;
}

int CWEQAdaptor::GetFreeCallAppearanceId()
{
    return IsControlInitialized() ? m_controlLayer->getFreeCallAppearanceId() : -1;
}

bool CWEQAdaptor::MoreThanOneHeldCall()
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() && m_controlLayer->moreThanOneHeldCall();
}

// Without a control layer the answer is true, unlike in MoreThanOneHeldCall. A caller that refuses
// something while a call rings is therefore held back when the state is unknown.
bool CWEQAdaptor::HasRingingSession()
{
    return !IsControlInitialized() || m_controlLayer->hasRingingSession();
}

int CWEQAdaptor::GetConsultOperationForActiveCall()
{
    // The fallback is 0 here, not the -1 used for the call ids.
    return IsControlInitialized() ? m_controlLayer->getConsultOperationForActiveCall() : 0;
}

QString CWEQAdaptor::GetLastDialedNumber()
{
    return IsControlInitialized() ? m_controlLayer->getLastDialedNumber() : QString();
}

QString CWEQAdaptor::GetInitialNumber()
{
    return IsControlInitialized() ? m_controlLayer->getInitialNumber() : QString();
}

// The caller owns the result, which is null without a control layer and has to be tested before
// use.
std::unique_ptr<ConferenceSessionDetails> CWEQAdaptor::GetConferenceSessionDetails(int conferenceId)
{
    return IsControlInitialized() ? m_controlLayer->GetConferenceSessionDetails(conferenceId) : nullptr;
}

void CWEQAdaptor::ClearInitialNumber()
{
    // Needs only the control layer object to exist, whereas GetInitialNumber goes through
    // IsControlInitialized.
    if (m_controlLayer)
        m_controlLayer->clearInitialNumber();
}

SessionDetails CWEQAdaptor::GetSessionDetails(int callId)
{
    // A default-constructed value stands for a missing control layer, and nothing in the return
    // type marks it as such.
    return IsControlInitialized() ? m_controlLayer->getSessionDetails(callId) : SessionDetails();
}

QList<SessionDetails> CWEQAdaptor::GetSessionDetailsList()
{
    return IsControlInitialized() ? m_controlLayer->getSessionDetailsList() : QList<SessionDetails>();
}

int CWEQAdaptor::GetTCCallId()
{
    return IsControlInitialized() ? m_controlLayer->GetTCCallId() : -1;
}

int CWEQAdaptor::GetWorkCodeFeatureIndex()
{
    WEQ_TRACE() << "Enter";
    return IsControlInitialized() ? m_controlLayer->getWorkCodeFeatureIndex() : -1;
}

// True means that the control layer was asked, not that a session changed its state.
bool CWEQAdaptor::UpdateSessionStateAfterConsultFailed()
{
    if (!IsControlInitialized())
        return false;
    m_controlLayer->updateSessionStateAfterConsultFailed();
    return true;
}

// The result tells whether the request was passed on. Nothing comes back from setMute here, so
// true is no proof that the sound is muted.
bool CWEQAdaptor::SetMute(bool mute, bool remote)
{
    if (!IsControlInitialized())
        return false;
    m_controlLayer->setMute(mute, remote);
    return true;
}

// The volume goes on as given, with no range check or clamping at this level.
bool CWEQAdaptor::SetPlaybackVolume(int volume)
{
    if (!IsControlInitialized())
        return false;
    m_controlLayer->setPlaybackVolume(volume);
    return true;
}

// The choices arrive as ints and any nonzero value selects one: the arguments 1, 0, 2, 0 restore
// output and microphone and leave ringer and processing out. The last argument of the control
// layer's call is fixed at true.
void CWEQAdaptor::RestoreAudioSettings(int output, int ringer, int microphone, int processing)
{
    if (IsControlInitialized())
        m_controlLayer->restoreAudioSettings(output != 0, ringer != 0, microphone != 0, processing != 0, true);
}

// The codes 0, 5 and 6 are not failures; every other value is, negative ones included. So 5 gives
// false and 4 gives true.
bool CWEQAdaptor::IsKORPLoginFailure(int result)
{
    return result != 0 && result != 5 && result != 6;
}
