// The message-summary body reader: the waiting state and the account texts
// from bodies as servers write them.
#include "manager/presence/events/MWIEvent.h"

#include "testing/TestText.h"

#include <gtest/gtest.h>

namespace {

using SipEvents::CMWIEvent;

TEST(MWIEventTest, BodiesGiveTheWaitingStateAndTheAccount)
{
    const struct {
        const wchar_t* body;
        int32_t waiting;
        const wchar_t* account;
        const wchar_t* address;
    } cases[] = {
        // The extension of "qoext=" is the account.
        {L"Messages-Waiting: yes\r\nMessage-Account: sip:2001@vm.corp.test;qoext=2001\r\n", CMWIEvent::MW_YES, L"2001",
         L"2001@vm.corp.test"},
        // Read lower-cased; without "qoext=" the user part is the account.
        {L"Messages-Waiting: NO\r\nMessage-Account: SIP:Alice@VM.Corp.Test\r\n", CMWIEvent::MW_NO, L"alice",
         L"alice@vm.corp.test"},
        // "yes" anywhere in the body wins over a "no".
        {L"Messages-Waiting: no\r\nVoice-Message: 0/0 (0/0) yes\r\n", CMWIEvent::MW_YES, L"", L""},
        // The account value runs to the end of the body.
        {L"Messages-Waiting: yes\r\nMessage-Account: sips:bob@vm.test\r\nVoice-Message: 2/8 (0/2)\r\n",
         CMWIEvent::MW_YES, L"bob", L"bob@vm.test\r\nvoice-message: 2/8 (0/2)"},
        // Without the blank after the colon the account is not read.
        {L"Messages-Waiting: yes\r\nMessage-Account:sip:2001@vm.test\r\n", CMWIEvent::MW_YES, L"", L""},
        // Neither "yes" nor "no": not stated; an account without "@".
        {L"messages-waiting: ?\r\nmessage-account: 2001\r\n", CMWIEvent::MW_NOT_STATED, L"2001\r\n", L"2001\r\n"},
        // The last "qoext=" piece wins.
        {L"Messages-Waiting: yes\r\nMessage-Account: sip:1@vm.test;qoext=11;qoext=\"22\"", CMWIEvent::MW_YES, L"22",
         L"1@vm.test"},
    };
    for (const auto& row : cases) {
        CMWIEvent body;
        ASSERT_TRUE(body.parseXML(row.body)) << row.body;
        EXPECT_EQ(row.waiting, body.GetMessagesWaiting()) << row.body;
        EXPECT_EQ(row.account, TestText::Str(body.GetAccount())) << row.body;
        EXPECT_EQ(row.address, TestText::Str(body.GetAccountAddress())) << row.body;
    }
}

TEST(MWIEventTest, ABodyWithoutTheWaitingHeaderFails)
{
    CMWIEvent body;
    EXPECT_FALSE(body.parseXML(L"Voice-Message: 2/8 (0/2)\r\nMessage-Account: sip:A@vm.test\r\n"));
    EXPECT_EQ(Utils::CStringW(L"Messages-Waiting not found in: voice-message: 2/8 (0/2)\r\n"
                              L"message-account: sip:a@vm.test\r\n"),
              body.GetError());
    EXPECT_EQ(CMWIEvent::MW_NOT_STATED, body.GetMessagesWaiting());
    EXPECT_TRUE(body.build().IsEmpty());
}

} // namespace
