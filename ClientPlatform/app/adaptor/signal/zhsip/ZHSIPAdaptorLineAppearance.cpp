// The SIP adaptor's line appearances: reserving one of the server's line
// appearances with an off-hook feature call, cancelling the reservation and
// clearing an appearance with an on-hook feature call.
#include "adaptor/signal/zhsip/CallTexts.h"
#include "adaptor/signal/zhsip/LineManagerResult.h"
#include "adaptor/signal/zhsip/SipSignalObserver.h"
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/URI.h"
#include "manager/config/ResultCodes.h"
#include "sipua/linemgr/LineManagerFunctions.h"

namespace {

constexpr wchar_t kOffHookParameter[] = L";qelto-zq-fnu=off-hook";
constexpr wchar_t kOnHookParameter[] = L";qelto-zq-fnu=on-hook";

// The configured format with its conversion ("%d", "%s" or "%ls") replaced
// by the value, or the default format when none is configured. The format
// is configuration text, so it is never handed to printf.
Utils::CStringW ContactParameter(const Utils::CStringW& configured, const wchar_t* defaultFormat,
                                 const Utils::CStringW& value)
{
    Utils::CStringW format = configured.IsEmpty() ? Utils::CStringW(defaultFormat) : configured;
    for (int at = format.Find(L'%'); at >= 0; at = format.Find(L'%', at + 1)) {
        for (const wchar_t* conversion : {L"%d", L"%s", L"%ls"}) {
            const Utils::CStringW candidate(conversion);
            if (format.Mid(at, candidate.GetLength()) == candidate)
                return format.Left(at) + value + format.Mid(at + candidate.GetLength());
        }
    }
    return format;
}

} // namespace

bool CZHSIPAdaptor::BuildContactParameters(int32_t lineAppearanceId, const CStringW& ownerUri,
                                           Utils::CArray<CStringW>& parameters)
{
    if (lineAppearanceId < 0)
        return false;
    const CSipConfigInformation& config = m_userRecord.configuration;
    parameters.Add(ContactParameter(config.lineAppearanceIdFormat, L"+qelto-zq-line=%d", CStringW(lineAppearanceId)));
    if (ownerUri.IsEmpty())
        return true;
    const Utils::CURI owner(ownerUri);
    const CStringW user = owner.GetUser();
    if (user.IsEmpty())
        return false;
    CStringW host = owner.GetHostNoParams();
    if (host.IsEmpty() && m_signalHelper != nullptr) {
        CStringW account;
        m_signalHelper->GetSipUserAccount(account);
        host = Utils::CURI(account).GetHostNoParams();
    }
    parameters.Add(ContactParameter(config.lineOwnerFormat, L"uri-user=%s", user));
    parameters.Add(ContactParameter(config.lineOwnerDomainFormat, L"uri-domain=%s", host));
    return true;
}

void CZHSIPAdaptor::LogPendingReservations(const char* heading) const
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "%s", heading);
    for (unsigned i = 0; i < m_pendingReservations.GetCount(); ++i) {
        const CReservingSessionInformation* entry = m_pendingReservations.GetAt(static_cast<int>(i));
        log->LogInfo(Utils::LOG_CAT_SIGADAP,
                     "RESV[%d]: Reserving session id= %d, reservation session id= %d, line appr id= %d, "
                     "line owner= %ls.\n",
                     static_cast<int>(i), entry->requestingSessionId, entry->reservationLineId, entry->lineAppearanceId,
                     entry->ownerUser.IsEmpty() ? L"N/A" : entry->ownerUser.GetString());
    }
}

int32_t CZHSIPAdaptor::ReserveLineAppearance(int32_t lineAppearanceId, const CStringW& ownerUri,
                                             int32_t requestingSessionId, int32_t expiry,
                                             const CStringW& requestHeaders, const CStringW& requestValue)
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::Log()->LogInfo(
        Utils::LOG_CAT_SIGADAP,
        "ReserveLineAppearance(nLineApperanceToReserve= %d, owner uri= %ls, requesting session id= %d).\n",
        lineAppearanceId, ownerUri.GetString(), requestingSessionId);
    const CStringW requestUri = m_userRecord.userName + kOffHookParameter;
    Utils::CArray<CStringW> parameters;
    if (!BuildContactParameters(lineAppearanceId, ownerUri, parameters)) {
        Utils::Log()->LogError(Utils::LOG_CAT_SIGADAP,
                               "ReserveLineAppearance: Unable to build the contact parameters array.\n");
        return 1;
    }
    if (expiry == -1)
        expiry = m_userRecord.configuration.lineReservationTimer;

    const int32_t reservationLineId = InternalInvokeFeature(requestUri, -1, parameters, expiry);
    if (reservationLineId > 0) {
        const Utils::CURI owner(ownerUri);
        CReservingSessionInformation reservation;
        reservation.requestingSessionId = requestingSessionId;
        reservation.lineAppearanceId = lineAppearanceId;
        reservation.reservationLineId = reservationLineId;
        reservation.contactParameters = parameters;
        if (!ownerUri.IsEmpty()) {
            reservation.ownerUser = owner.GetUser();
            reservation.ownerDomain = owner.GetHostNoParams();
        }
        reservation.requestHeaders = requestHeaders;
        reservation.requestValue = requestValue;
        m_pendingReservations.Add(reservation);
    }
    LogPendingReservations("ReserveLineAppearance: After adding the new request: Pending Line Reservations:\n");
    return reservationLineId > 0 ? 0 : 1;
}

int32_t CZHSIPAdaptor::CancelLineReservation(int32_t requestingSessionId)
{
    ZH_LOCK_SCOPE(m_lock);
    Utils::Log()->LogInfo(Utils::LOG_CAT_SIGADAP, "CancelLineReservation(requesting session id= %d).\n",
                          requestingSessionId);
    const CReservingSessionInformation* entry = m_pendingReservations.FindByRequestingSession(requestingSessionId);
    if (entry == nullptr || entry->reservationLineId < 0) {
        LogPendingReservations("After CancelLineReservation: Pending Line Reservations:\n");
        return 0;
    }
    const int32_t reservationLineId = entry->reservationLineId;
    const int32_t result = EndSession(reservationLineId, false);
    if (result == 0)
        m_pendingReservations.RemoveByReservationLine(reservationLineId);
    return result;
}

int32_t CZHSIPAdaptor::ClearLineAppearance(int32_t lineAppearanceId, const CStringW& text)
{
    Utils::CLogger* log = Utils::Log();
    log->LogInfo(Utils::LOG_CAT_SIGADAP, "ClearLineAppearance(line id = %d).\n", lineAppearanceId);
    if (IsNetworkErrorDetected()) {
        // Nothing can reach the server; the appearance clears with the link.
        log->LogWarning(Utils::LOG_CAT_SIGADAP,
                        "ClearLineAppearance(m_bNetworkErrorDetected = %d for signaling manager %d).\n", 1,
                        m_adaptorId);
        return Config::kResultNetworkError;
    }
    const CNarrowText requestUri(m_userRecord.userName + kOnHookParameter);
    const int32_t lineId = InternalReserveLine(false);
    if (lineId == -1)
        return 1;
    const CNarrowText target(text);
    const uint32_t result = LineMgr_LineSendInviteOnhookFNU(LineSetName(false), lineId, requestUri.Get(),
                                                            lineAppearanceId, target.OrNull(), m_adaptorId);
    if (LineManagerResult::Failed(result)) {
        log->LogError(Utils::LOG_CAT_SIGADAP, "ClearLineAppearance() failed. Error %s.\n",
                      LineManagerResult::Text(result));
        if (LineManagerResult::IsError(result, LineManagerResult::kCannotSendMessage))
            return Config::kResultNetworkError;
    }
    return 0;
}
