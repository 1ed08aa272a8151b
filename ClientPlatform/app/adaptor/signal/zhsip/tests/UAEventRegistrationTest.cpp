// The registrar's answers: what a REGISTER response reports, by the
// adaptor's registration state and the response's expiry.
#include "adaptor/signal/zhsip/tests/UAEventHandlerTesting.h"

#include "testing/LogCapture.h"
#include "testing/TestText.h"
#include "message/SignalRegistrationEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using UAEventRegistration = UAEventHandlerFixture;

constexpr char kRegistrationLine[] = "lineSetName=reg0&lineNumber=2";

std::vector<std::string> RegistrationContacts(const Msg::CSignalRegisterResponseEvent& event)
{
    std::vector<std::string> contacts;
    for (unsigned i = 0; i < event.contacts.GetSize(); ++i)
        contacts.push_back(TestText::Utf8(*event.contacts.GetAt(static_cast<int>(i))));
    return contacts;
}

} // namespace

TEST_F(UAEventRegistration, StateAndExpiryDecideWhatIsReported)
{
    enum EReported { eNone, eRegister, eUnregister };
    struct SRow {
        int32_t state;
        const char* expires; // the payload's expires pair, if any
        EReported reported;
        int32_t result;
    };
    const SRow rows[] = {
        {4, "&expires=3600", eRegister, 1},
        {5, "&expires=3600", eRegister, 1},
        {4, "", eRegister, 1},
        {5, "", eRegister, 1},
        {4, "&expires=0", eNone, 0},
        {5, "&expires=0", eNone, 0},
        {0, "&expires=0", eUnregister, 1},
        {3, "&expires=0", eUnregister, 1},
        {0, "&expires=3600", eNone, 1},
        {3, "&expires=3600", eNone, 1},
        {3, "", eNone, 1},
        {0, "", eNone, 1},
    };
    // A 423 (interval too brief) changes only the expiry a register
    // response reports.
    for (const SRow& row : rows) {
        for (const int32_t code : {200, 423}) {
            SCOPED_TRACE(std::to_string(row.state) + row.expires + " " + std::to_string(code));
            observer.events.clear();
            adaptorHelper.registrationState = row.state;
            const std::string payload =
                std::string(kRegistrationLine) + "&responseCode=" + std::to_string(code) + row.expires;
            EXPECT_EQ(Handle("REGISTER_RESPONSE", payload), row.result);
            switch (row.reported) {
            case eNone:
                EXPECT_TRUE(observer.events.empty());
                break;
            case eRegister:
                if (auto* event = observer.Single<Msg::CSignalRegisterResponseEvent>()) {
                    EXPECT_EQ(event->typeId, 836);
                    EXPECT_EQ(event->responseCode, code);
                    EXPECT_EQ(event->expires, code == 423 ? 65535 : row.expires[0] != '\0' ? 3600 : -1);
                }
                break;
            case eUnregister:
                if (auto* event = observer.Single<Msg::CSignalUnregisterResponseEvent>()) {
                    EXPECT_EQ(event->typeId, 837);
                    EXPECT_EQ(event->responseCode, code);
                }
                break;
            }
            EXPECT_TRUE(lineManager.calls.empty());
        }
    }
}

TEST_F(UAEventRegistration, WithoutAdaptorHelperTheStateIsNone)
{
    CUAEventHandler alone(&observer, nullptr, kSignalingManagerId, &lineManager);
    const std::string payload = std::string(kRegistrationLine) + "&responseCode=200&expires=0";
    EXPECT_EQ(
        alone.HandleEvent("REGISTER_RESPONSE", kEventType, payload.c_str(), static_cast<int32_t>(payload.size() + 1)),
        1);
    EXPECT_NE(observer.Single<Msg::CSignalUnregisterResponseEvent>(), nullptr);
}

TEST_F(UAEventRegistration, RegisterResponseCarriesEveryField)
{
    adaptorHelper.registrationState = 4;
    const std::string payload = std::string(kRegistrationLine) +
                                "&responseCode=200&userName=sip:alice@pbx.test:5070;transport=tcp&expires=1800"
                                "&minExpires=900&registrar=pbx.test&reason=OK&warning=399 pbx \"x\""
                                "&contacts=<sip:alice@10.1.1.1:5070>;expires=1800,,<sip:alice@10.1.1.2>"
                                "&serverData=sd&retry-after=20&year=2026&month=12&day=18&hour=1&minute=2&second=3";
    EXPECT_EQ(Handle("REGISTER_RESPONSE", payload), 1);
    auto* event = observer.Single<Msg::CSignalRegisterResponseEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->category, 6);
    EXPECT_EQ(event->targetId, kSignalingManagerId);
    EXPECT_EQ(TestText::Str(event->lineSetName), L"reg0");
    EXPECT_EQ(event->lineNumber, 2);
    EXPECT_EQ(event->responseCode, 200);
    EXPECT_EQ(event->expires, 1800);
    EXPECT_EQ(event->minExpires, 900);
    EXPECT_EQ(event->retryAfter, 20);
    EXPECT_EQ(TestText::Str(event->userName), L"alice@pbx.test");
    EXPECT_EQ(TestText::Str(event->registrar), L"pbx.test");
    EXPECT_EQ(TestText::Str(event->reason), L"OK");
    EXPECT_EQ(TestText::Str(event->warning), L"399 pbx \"x\"");
    EXPECT_EQ(TestText::Str(event->serverData), L"sd");
    EXPECT_EQ(RegistrationContacts(*event),
              (std::vector<std::string>{"<sip:alice@10.1.1.1:5070>;expires=1800", "<sip:alice@10.1.1.2>"}));
    EXPECT_EQ(event->serverDate.GetTime(), 1797555723); // 2026-12-18 01:02:03 UTC
}

TEST_F(UAEventRegistration, TooBriefIntervalAndPartialDate)
{
    adaptorHelper.registrationState = 5;
    const std::string payload = std::string(kRegistrationLine) + "&responseCode=423&expires=300&minExpires=900"
                                                                 "&year=2026&month=12&day=18&hour=1&minute=2";
    EXPECT_EQ(Handle("REGISTER_RESPONSE", payload), 1);
    auto* event = observer.Single<Msg::CSignalRegisterResponseEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->expires, 65535);
    EXPECT_EQ(event->minExpires, 900);
    EXPECT_FALSE(event->serverDate.IsSet()); // no "second"
    EXPECT_EQ(event->contacts.GetSize(), 0u);
}

TEST_F(UAEventRegistration, UnregisterResponseAndDroppedContactRemoval)
{
    LogCapture log;
    adaptorHelper.registrationState = 3;
    EXPECT_EQ(Handle("REGISTER_RESPONSE", std::string(kRegistrationLine) +
                                              "&responseCode=200&expires=0&userName=alice@pbx.test:5070"
                                              "&registrar=pbx.test&reason=OK&warning=w"),
              1);
    auto* event = observer.Single<Msg::CSignalUnregisterResponseEvent>();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->targetId, kSignalingManagerId);
    EXPECT_EQ(event->lineNumber, 2);
    EXPECT_EQ(TestText::Str(event->userName), L"alice@pbx.test");
    EXPECT_EQ(TestText::Str(event->registrar), L"pbx.test");
    EXPECT_EQ(TestText::Str(event->reason), L"OK");
    EXPECT_TRUE(log.Contains("Current registration state= 3."));
    EXPECT_TRUE(log.Contains("Registration response received. Line number= 2."));

    observer.events.clear();
    adaptorHelper.registrationState = 5;
    EXPECT_EQ(Handle("REGISTER_RESPONSE", std::string(kRegistrationLine) + "&expires=0"), 0);
    EXPECT_TRUE(observer.events.empty());
    EXPECT_TRUE(log.Contains("This must have been for a contact unregistration."));
}
