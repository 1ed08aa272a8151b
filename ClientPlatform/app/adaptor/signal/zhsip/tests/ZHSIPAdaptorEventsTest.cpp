// The SIP adaptor's event path without a running user agent: the line
// reservations' events rewritten or swallowed, the unregistration's end,
// the network-error state and the registrar's answers.
#include "adaptor/signal/zhsip/ZHSIPAdaptor.h"

#include "SipSignalFakes.h"
#include "message/SignalLineEvents.h"
#include "message/SignalManagerEvents.h"
#include "message/SignalRegistrationEvents.h"
#include "message/SignalSessionEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

namespace {

constexpr int32_t kEventsAdaptorId = 3;
constexpr int32_t kRequestingSession = 2;
constexpr int32_t kReservationLine = 7;

// The adaptor with its pending reservations within reach.
class CReservationsAdaptor : public CZHSIPAdaptor {
public:
    using CZHSIPAdaptor::CZHSIPAdaptor;
    using CZHSIPAdaptor::PendingLineReservations;
};

class AdaptorEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        CReservingSessionInformation reservation;
        reservation.requestingSessionId = kRequestingSession;
        reservation.lineAppearanceId = 1;
        reservation.reservationLineId = kReservationLine;
        adaptor.PendingLineReservations().Add(reservation);
        adaptor.GetUserRecord()->userName = L"sip:alice@example.com";
    }

    CFakeSignalObserver observer;
    CFakeSignalHelper helper;
    CReservationsAdaptor adaptor{&observer, &helper, kEventsAdaptorId};
};

template <class Event>
std::unique_ptr<Msg::CSignalBaseEvent> LineEvent(int32_t line, int32_t status = -1)
{
    auto event = std::make_unique<Event>();
    event->targetId = kEventsAdaptorId;
    event->lineSetName = L"sip:alice@127.0.0.1";
    event->lineNumber = line;
    if constexpr (std::is_same_v<Event, Msg::CSignalRemoteErrorEvent>)
        event->responseCode = status;
    if constexpr (std::is_same_v<Event, Msg::CSignalRemoteAlertEvent>) {
        event->callID = L"call-1";
        event->fromTag = L"tag-1";
    }
    return event;
}

struct SReservationRow {
    const char* name;
    std::function<std::unique_ptr<Msg::CSignalBaseEvent>()> make;
    int passedOnType;          // type id of the event passed on, 0 for none
    int32_t passedOnLine;      // its line number
    int32_t reservationStatus; // status of the line reservation event, 0 for none
    bool reservationKept;
};

TEST_F(AdaptorEvents, LineReservationEventsAreRewrittenOrSwallowed)
{
    const SReservationRow rows[] = {
        {"ringing on the reservation line", [] { return LineEvent<Msg::CSignalRemoteAlertEvent>(kReservationLine); }, 0,
         -1, 200, true},
        {"486 on the reservation line", [] { return LineEvent<Msg::CSignalRemoteErrorEvent>(kReservationLine, 486); },
         0, -1, 486, false},
        {"484 on the reservation line", [] { return LineEvent<Msg::CSignalRemoteErrorEvent>(kReservationLine, 484); },
         0, -1, 0, false},
        {"local disconnect of the reservation line",
         [] { return LineEvent<Msg::CSignalLocalDisconnectEvent>(kReservationLine); }, 847, kRequestingSession, 0,
         false},
        {"ringing on another line", [] { return LineEvent<Msg::CSignalRemoteAlertEvent>(9); }, 844, 9, 0, true},
        {"486 on another line", [] { return LineEvent<Msg::CSignalRemoteErrorEvent>(9, 486); }, 849, 9, 0, true},
        {"local disconnect of another line", [] { return LineEvent<Msg::CSignalLocalDisconnectEvent>(9); }, 847, 9, 0,
         true},
    };
    for (const SReservationRow& row : rows) {
        SCOPED_TRACE(row.name);
        CFakeSignalObserver rowObserver;
        CReservationsAdaptor rowAdaptor(&rowObserver, &helper, kEventsAdaptorId);
        CReservingSessionInformation reservation;
        reservation.requestingSessionId = kRequestingSession;
        reservation.reservationLineId = kReservationLine;
        rowAdaptor.PendingLineReservations().Add(reservation);

        std::unique_ptr<Msg::CSignalBaseEvent> event = row.make();
        rowAdaptor.OnSipSignalEvent(*event);

        const auto events = rowObserver.Events();
        ASSERT_EQ(events.size(), static_cast<size_t>((row.passedOnType != 0) + (row.reservationStatus != 0)));
        if (row.passedOnType != 0) {
            EXPECT_EQ(events[0]->typeId, row.passedOnType);
            EXPECT_EQ(static_cast<Msg::CSignalLineEvent&>(*events[0]).lineNumber, row.passedOnLine);
        }
        if (row.reservationStatus != 0) {
            auto outcome = rowObserver.First<Msg::CSignalLineReservationEvent>();
            ASSERT_NE(outcome, nullptr);
            EXPECT_EQ(outcome->responseCode, row.reservationStatus);
            EXPECT_EQ(outcome->lineNumber, kRequestingSession);
            EXPECT_EQ(outcome->targetId, kEventsAdaptorId);
            EXPECT_EQ(outcome->lineSetName, L"sip:alice@127.0.0.1");
        }
        EXPECT_EQ(rowAdaptor.PendingLineReservations().FindByReservationLine(kReservationLine) != nullptr,
                  row.reservationKept);
    }
}

// The ringing indication gives the reservation the reserved dialog's
// identity, which the requesting session's call continues.
TEST_F(AdaptorEvents, RingingOnAReservationKeepsTheDialogIdentity)
{
    CReservingSessionInformation other;
    other.requestingSessionId = 5;
    other.reservationLineId = 8;
    adaptor.PendingLineReservations().Add(other);

    adaptor.OnSipSignalEvent(*LineEvent<Msg::CSignalRemoteAlertEvent>(kReservationLine));

    const CPendingLineReservations& pending = adaptor.PendingLineReservations();
    ASSERT_EQ(pending.GetCount(), 2u);
    EXPECT_EQ(pending.GetAt(1)->requestingSessionId, kRequestingSession) << "the updated entry moves to the end";
    EXPECT_EQ(pending.GetAt(1)->lineAppearanceId, 1);
    EXPECT_EQ(pending.GetAt(1)->callId, L"call-1");
    EXPECT_EQ(pending.GetAt(1)->fromTag, L"tag-1");
}

TEST_F(AdaptorEvents, UnregisterResponseEndsOnlyThisUsersUnregistration)
{
    struct SRow {
        const wchar_t* userName;
        int32_t stateBefore;
        int32_t stateAfter;
    } rows[] = {
        {L"alice@example.com", CZHSIPAdaptor::kUnregistering, CZHSIPAdaptor::kNotRegistered},
        {L"bob@example.com", CZHSIPAdaptor::kUnregistering, CZHSIPAdaptor::kUnregistering},
        {L"alice@example.com", CZHSIPAdaptor::kRegistered, CZHSIPAdaptor::kRegistered},
    };
    for (const SRow& row : rows) {
        adaptor.GetUserRecord()->registrationState = row.stateBefore;
        Msg::CSignalUnregisterResponseEvent response;
        response.userName = row.userName;
        response.responseCode = 200;
        adaptor.OnSipSignalEvent(response);
        EXPECT_EQ(adaptor.GetRegistrationState(), row.stateAfter);
    }
    EXPECT_EQ(observer.Events().size(), 3u) << "every unregister response is passed on";
}

TEST_F(AdaptorEvents, NetworkErrorStateFollowsErrorsAndRegisterResponses)
{
    Msg::CSignalNetworkErrorEvent noRecovery;
    noRecovery.targetId = kEventsAdaptorId;
    noRecovery.errorType = 1;
    adaptor.OnSipSignalEvent(noRecovery);
    EXPECT_FALSE(adaptor.IsNetworkErrorDetected());

    Msg::CSignalNetworkErrorEvent otherAdaptor;
    otherAdaptor.targetId = kEventsAdaptorId + 1;
    adaptor.OnSipSignalEvent(otherAdaptor);
    EXPECT_FALSE(adaptor.IsNetworkErrorDetected());

    Msg::CSignalFastResponseEvent otherTimeout;
    otherTimeout.targetId = kEventsAdaptorId + 1;
    adaptor.ProcessFastResponseEvent(otherTimeout);
    EXPECT_FALSE(adaptor.IsNetworkErrorDetected());

    Msg::CSignalNetworkErrorEvent error;
    error.targetId = kEventsAdaptorId;
    adaptor.OnSipSignalEvent(error);
    EXPECT_TRUE(adaptor.IsNetworkErrorDetected());

    Msg::CSignalRegisterResponseEvent registered;
    registered.targetId = kEventsAdaptorId;
    adaptor.OnSipSignalEvent(registered);
    EXPECT_FALSE(adaptor.IsNetworkErrorDetected());

    Msg::CSignalFastResponseEvent timeout;
    timeout.targetId = kEventsAdaptorId;
    adaptor.ProcessFastResponseEvent(timeout);
    EXPECT_TRUE(adaptor.IsNetworkErrorDetected());

    EXPECT_EQ(observer.Events().size(), 4u) << "the signal events are all passed on";
}

TEST_F(AdaptorEvents, RegistrarAnswersForThisUser)
{
    struct SRow {
        const char* name;
        const wchar_t* userName;
        int32_t stateBefore;
        int32_t responseCode;
        int32_t expires;
        int32_t result;
        int32_t stateAfter;
        bool preferredDnsKept;
    } rows[] = {
        {"another user", L"bob@example.com", CZHSIPAdaptor::kRegistering, 200, 3600, 1, CZHSIPAdaptor::kRegistering,
         true},
        {"while unregistering", L"alice@example.com", CZHSIPAdaptor::kUnregistering, 200, 3600, 1,
         CZHSIPAdaptor::kUnregistering, false},
        {"before registering", L"alice@example.com", CZHSIPAdaptor::kNotRegistered, 200, 3600, 1,
         CZHSIPAdaptor::kNotRegistered, false},
        {"binding removed", L"alice@example.com", CZHSIPAdaptor::kRegistering, 200, 0, 0, CZHSIPAdaptor::kRegistering,
         true},
        {"registered", L"alice@example.com", CZHSIPAdaptor::kRegistering, 200, 3600, 0, CZHSIPAdaptor::kRegistered,
         false},
        {"challenge", L"alice@example.com", CZHSIPAdaptor::kRegistering, 401, 3600, 1, CZHSIPAdaptor::kRegistering,
         true},
        {"server error", L"alice@example.com", CZHSIPAdaptor::kRegistering, 503, 3600, 0, CZHSIPAdaptor::kRegistering,
         true},
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        CUserRecord& record = *adaptor.GetUserRecord();
        record.registrationState = row.stateBefore;
        record.preferredDnsServers.DeleteAll();
        record.preferredDnsServers.Add(L"127.0.0.53");
        Msg::CSignalRegisterResponseEvent response;
        response.userName = row.userName;
        response.responseCode = row.responseCode;
        response.expires = row.expires;

        EXPECT_EQ(adaptor.ProcessRegistrationUpdate(response), row.result);
        EXPECT_EQ(adaptor.GetRegistrationState(), row.stateAfter);
        EXPECT_EQ(record.preferredDnsServers.GetCount() == 1, row.preferredDnsKept);
    }
}

TEST_F(AdaptorEvents, AddressesLoseTheirSchemeAndOptionallyTheirParameters)
{
    Utils::CStringW text;
    adaptor.NormalizeSipAddress(text, L"sips:bob@example.com:5061;transport=tls", true);
    EXPECT_EQ(text, L"bob@example.com:5061;transport=tls");
    adaptor.NormalizeSipAddress(text, L"sips:bob@example.com:5061;transport=tls", false);
    EXPECT_EQ(text, L"bob@example.com:5061");
    adaptor.GetSipAddressUser(text, L"sip:bob@example.com;user=phone");
    EXPECT_EQ(text, L"bob");
}

} // namespace
