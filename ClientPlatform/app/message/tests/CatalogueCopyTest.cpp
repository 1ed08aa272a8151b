// Copies and clones of catalogue messages are deep: run under
// AddressSanitizer, a clone that shared anything with its source (down to
// the records in a list and their own lists) would read freed memory once
// the source is changed or gone.
#include "message/CallEventMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/DriverPowerMemoryMessages.h"
#include "message/LoginMessages.h"
#include "message/PresenceMessages.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Msg;

namespace {

// Calls the virtual Clone, which yields an owned base pointer, and returns the same object as its
// own class. The cast also proves that the clone has the source's class or one derived from it.
// EXPECT is used because the fatal ASSERT form only compiles in functions that return void.
template <class T>
std::unique_ptr<T> CloneOf(const T& message)
{
    std::unique_ptr<CBaseMessage> clone(message.Clone());
    T* typed = dynamic_cast<T*>(clone.get());
    EXPECT_NE(typed, nullptr);
    // Both pointers name one object, so clone must give up ownership before the returned pointer
    // takes it. Otherwise the object would be deleted on return and the caller would hold freed
    // memory.
    clone.release();
    return std::unique_ptr<T>(typed);
}

CSingleProperty Property(const wchar_t* name, const wchar_t* value)
{
    CSingleProperty property;
    property.name = name;
    property.value = value;
    return property;
}

// Clones a filled message, changes and then destroys the source, and checks
// the clone after each step.
template <class M, class Fill, class Change, class Check>
void ExpectIndependentClone(Fill fill, Change change, Check check)
{
    // The source lives on the heap so that reset can destroy it while the clone is still being
    // read.
    auto source = std::make_unique<M>();
    fill(*source);
    std::unique_ptr<CBaseMessage> copy(source->Clone());
    // A cast pointer for access only; copy keeps ownership until the helper returns.
    auto* clone = dynamic_cast<M*>(copy.get());
    ASSERT_NE(clone, nullptr);
    // This compares base fields only, so it says nothing about lists or records. The check
    // callback has to compare every field that fill has set.
    EXPECT_TRUE(*clone == *source);
    check(*clone);
    // The change has to touch something that check reads, or a shared list would go unnoticed in
    // the second round. The third round, after reset, catches storage that the source owned and
    // has now freed.
    change(*source);
    check(*clone);
    source.reset();
    check(*clone);
}

// Appends the decimal number to the prefix, so device and 12 give device12. Fill and check both
// use it, which lets the check rebuild each expected text from its indexes. The temporary wide
// string lives until the end of the full expression, so its c_str stays valid while the result is
// built.
Utils::CStringW Numbered(const wchar_t* prefix, unsigned n)
{
    return Utils::CStringW((prefix + std::to_wstring(n)).c_str());
}

} // namespace

// Looks at the list's shape as well as its contents: a clone must keep spare capacity and growth
// step, not just the entries.
TEST(CatalogueCopy, SessionListCloneKeepsItsSessionsAndListShape)
{
    auto source = std::make_unique<CGetSessionListResponse>();
    source->requestId = 12;
    source->statusCode = 1;
    source->reason = L"partly";
    for (int i = 0; i < 21; ++i) {
        CSessionInformation session;
        session.connectionId = 100 + i;
        session.remoteAddress.Format(L"sip:%d@example.test", i);
        session.propertyList.Add(Property(L"line", L"1"));
        source->sessionList.Add(session);
    }
    // Growing in steps of 10, 21 entries fill two steps and start a third, hence 30. This is
    // asserted on the source first, so that the same number on the clone below means it was
    // carried over.
    ASSERT_EQ(source->sessionList.GetCapacity(), 30u);

    std::unique_ptr<CGetSessionListResponse> clone = CloneOf(*source);
    EXPECT_TRUE(*clone == *source);
    source.reset();

    EXPECT_EQ(clone->requestId, 12u);
    EXPECT_EQ(clone->statusCode, 1u);
    EXPECT_EQ(clone->reason, L"partly");
    ASSERT_EQ(clone->sessionList.GetCount(), 21u);
    EXPECT_EQ(clone->sessionList.GetCapacity(), 30u);
    EXPECT_EQ(clone->sessionList.GetGrowStep(), 10u);
    // Index 20 is the last entry: 100 + 20 gives id 120, and its address carries the 20. The
    // property read two lines below sits in a list inside that record, so it covers the nested
    // level too.
    EXPECT_EQ(clone->sessionList.GetAt(20)->connectionId, 120);
    EXPECT_EQ(clone->sessionList.GetAt(20)->remoteAddress, L"sip:20@example.test");
    EXPECT_EQ(clone->sessionList.GetAt(20)->propertyList.GetAt(0)->value, L"1");
}

// Changes both sides at once: the source list is emptied and one entry of the clone is
// overwritten. With shared storage, one of the two counts or the untouched third entry would come
// out wrong.
TEST(CatalogueCopy, ChangingAListOnOneSideLeavesTheOther)
{
    CMuteParticipantRequest source;
    source.conferenceId = 5;
    source.participantId = L"p0";
    source.muteState = true;
    source.mediaType = 1;
    for (const wchar_t* id : {L"p1", L"p2", L"p3"})
        source.participantIds.Add(Utils::CStringW(id));

    std::unique_ptr<CMuteParticipantRequest> clone = CloneOf(source);
    source.participantIds.DeleteAll();
    *clone->participantIds.GetAt(0) = L"changed";

    EXPECT_EQ(source.participantIds.GetCount(), 0u);
    ASSERT_EQ(clone->participantIds.GetCount(), 3u);
    EXPECT_EQ(*clone->participantIds.GetAt(0), L"changed");
    EXPECT_EQ(*clone->participantIds.GetAt(2), L"p3");
    EXPECT_EQ(clone->participantId, L"p0");
    EXPECT_TRUE(clone->muteState);
    EXPECT_EQ(clone->mediaType, 1);
    EXPECT_EQ(clone->conferenceId, 5);

    // Chains two copies: redirect is copied by constructor into redirectSource, and that copy is
    // cloned. Only the middle object is destroyed, so the clone must not lean on it even though
    // redirect is still alive.
    CSMRedirectRequest redirect;
    redirect.contacts.Add(Utils::CStringW(L"sip:a@example.test"));
    redirect.contacts.Add(Utils::CStringW(L"sip:b@example.test"));
    auto redirectSource = std::make_unique<CSMRedirectRequest>(redirect);
    std::unique_ptr<CSMRedirectRequest> redirectClone = CloneOf(*redirectSource);
    redirectSource.reset();
    ASSERT_EQ(redirectClone->contacts.GetCount(), 2u);
    EXPECT_EQ(*redirectClone->contacts.GetAt(1), L"sip:b@example.test");
}

// Runs one set of checks over a clone and a copy-constructed object, because both ways of copying
// have to carry records, lists and optional fields alike.
TEST(CatalogueCopy, IncomingSessionCopyKeepsRecordsListsAndFlags)
{
    auto source = std::make_unique<CIncomingSessionEvent>();
    source->connectionId = 7;
    source->remoteUserExtension.Set(L"4711");
    source->propertyList.Add(Property(L"a", L"1"));
    source->propertyList.Add(Property(L"b", L"2"));
    CQeltoTramelFeature feature;
    feature.featureId = L"crm";
    feature.screenPop = true;
    source->qeltoTramelFeature.Add(feature);
    // Values behind cleared flags are copied as they are.
    source->lineAppearance.Value().id = 3;
    // Set raises the flag of the inner label only. The outer lineAppearance was reached through
    // Value, which leaves its own flag clear, so the copies must show an unset record that still
    // holds id 3 and this label.
    source->lineAppearance.Value().label.Set(L"Line 3");
    source->uuiData.Value().CollectedDigits = L"1234";
    source->ringMode.Value() = 2;

    std::unique_ptr<CIncomingSessionEvent> clone = CloneOf(*source);
    // This copy is made before the source is reset, so both copies outlive the object they came
    // from.
    const CIncomingSessionEvent copy(*source);
    source.reset();

    const CIncomingSessionEvent* copies[] = {clone.get(), &copy};
    for (const CIncomingSessionEvent* event : copies) {
        EXPECT_EQ(event->connectionId, 7);
        EXPECT_TRUE(event->remoteUserExtension.IsSet());
        EXPECT_EQ(event->remoteUserExtension.Get(), L"4711");
        ASSERT_EQ(event->propertyList.GetCount(), 2u);
        EXPECT_EQ(event->propertyList.GetAt(1)->name, L"b");
        ASSERT_EQ(event->qeltoTramelFeature.GetCount(), 1u);
        EXPECT_EQ(event->qeltoTramelFeature.GetAt(0)->featureId, L"crm");
        EXPECT_TRUE(event->qeltoTramelFeature.GetAt(0)->screenPop);
        EXPECT_FALSE(event->lineAppearance.IsSet());
        EXPECT_EQ(event->lineAppearance.Get().id, 3);
        EXPECT_EQ(event->lineAppearance.Get().label.Get(), L"Line 3");
        EXPECT_FALSE(event->uuiData.IsSet());
        EXPECT_EQ(event->uuiData.Get().CollectedDigits, L"1234");
        EXPECT_FALSE(event->ringMode.IsSet());
        EXPECT_EQ(event->ringMode.Get(), 2);
        // mediaType was never assigned above, so this is the class default coming through the copy
        // unchanged.
        EXPECT_EQ(event->mediaType, 0);
    }
}

// Pins down what == and base assignment ignore. Two requests with different connection ids and
// targets still compare equal while their base fields match, so == must not be used to tell
// whether the contents of two messages agree.
TEST(CatalogueCopy, EqualityAndAssignmentCoverTheBaseFieldsOnly)
{
    CTransferSessionRequest a;
    CTransferSessionRequest b;
    a.requestId = 9;
    b.requestId = 9;
    a.connectionId = 1;
    b.connectionId = 2;
    b.transferTarget.Set(L"sip:x@example.test");
    EXPECT_TRUE(a == b);
    // requestId belongs to the base, so going from 9 to 10 on one side is enough to make the two
    // unequal.
    b.requestId = 10;
    EXPECT_TRUE(a != b);

    // Assigned through the base, only the base fields move.
    static_cast<CBaseRequest&>(a) = b;
    // The request id moved from b to a, while connectionId stays 1 rather than becoming 2, and the
    // target set on b does not arrive.
    EXPECT_EQ(a.requestId, 10u);
    EXPECT_EQ(a.connectionId, 1);
    EXPECT_FALSE(a.transferTarget.IsSet());

    // The event's own client id is not part of the base equality either.
    CCallStateActiveEvent x;
    CCallStateActiveEvent y;
    // The plain name picks the field declared in the event, which hides the base field of the same
    // name. Only the qualified name two lines below reaches the one that equality compares.
    y.clientId = 4;
    EXPECT_TRUE(x == y);
    y.CBaseMessage::clientId = 4;
    EXPECT_FALSE(x == y);

    // A clone never carries the second name text.
    CLoginStatusEvent status;
    // The clone comes back with this text empty and still equals its source, so messageName takes
    // no part in equality either. Code that needs the text on a clone has to set it again.
    status.messageName = L"tagged";
    std::unique_ptr<CLoginStatusEvent> clone = CloneOf(status);
    EXPECT_TRUE(clone->messageName.IsEmpty());
    EXPECT_TRUE(*clone == status);
}

// Two levels of lists: presentities, each with its own devices. Device ids are built as u * 10 +
// d, so the last device of the second user is device12 and no id occurs twice.
TEST(CatalogueCopy, PresentitiesWithTheirDevices)
{
    ExpectIndependentClone<CGetUserPresentityResponse>(
        [](CGetUserPresentityResponse& m) {
            for (unsigned u = 0; u < 2; ++u) {
                CUserPresentity presentity;
                presentity.person.userId = Numbered(L"user", u);
                for (unsigned d = 0; d < 3; ++d) {
                    CDevicePresence device;
                    device.id = Numbered(L"device", u * 10 + d);
                    presentity.devices.Add(device);
                }
                m.userPresentity.Add(presentity);
            }
        },
        [](CGetUserPresentityResponse& m) {
            // Edits one inner record and removes another from the other user's list. If the inner
            // lists were shared, the clone would show the changed id or only two devices for
            // user0.
            m.userPresentity.GetAt(1)->devices.GetAt(2)->id = L"changed";
            m.userPresentity.GetAt(0)->devices.RemoveAt(0);
        },
        [](const CGetUserPresentityResponse& m) {
            ASSERT_EQ(m.userPresentity.GetCount(), 2u);
            for (unsigned u = 0; u < 2; ++u) {
                const CUserPresentity& presentity = *m.userPresentity.GetAt(u);
                EXPECT_EQ(presentity.person.userId, Numbered(L"user", u));
                ASSERT_EQ(presentity.devices.GetCount(), 3u);
                for (unsigned d = 0; d < 3; ++d)
                    EXPECT_EQ(presentity.devices.GetAt(d)->id, Numbered(L"device", u * 10 + d));
            }
        });
}

// Goes three levels down, from the cache entry through its contact record to the number list. The
// number texts run from 5550 to 5552.
TEST(CatalogueCopy, ContactCacheEntries)
{
    ExpectIndependentClone<CContactListRequest>(
        [](CContactListRequest& m) {
            m.version = L"3";
            for (unsigned i = 0; i < 3; ++i) {
                CContactCache entry;
                entry.handle = Numbered(L"handle", i);
                entry.contact.lastName = Numbered(L"last", i);
                CContactNumber number;
                number.data = Numbered(L"555", i);
                entry.contact.numberList.Add(number);
                m.contactrequest.Add(entry);
            }
        },
        [](CContactListRequest& m) {
            // One change hits a field of the nested contact, the next a record in that contact's
            // own list, so sharing at either depth would show.
            m.contactrequest.GetAt(1)->contact.lastName = L"changed";
            m.contactrequest.GetAt(2)->contact.numberList.GetAt(0)->data = L"changed";
        },
        [](const CContactListRequest& m) {
            EXPECT_EQ(m.version, L"3");
            ASSERT_EQ(m.contactrequest.GetCount(), 3u);
            for (unsigned i = 0; i < 3; ++i) {
                const CContactCache& entry = *m.contactrequest.GetAt(i);
                EXPECT_EQ(entry.handle, Numbered(L"handle", i));
                EXPECT_EQ(entry.contact.lastName, Numbered(L"last", i));
                ASSERT_EQ(entry.contact.numberList.GetCount(), 1u);
                EXPECT_EQ(entry.contact.numberList.GetAt(0)->data, Numbered(L"555", i));
            }
        });
}

// Mixes two lists of records, a text list inside one of them and an optional number in a single
// message.
TEST(CatalogueCopy, CapabilitiesWithLineAppearancesAndProxies)
{
    ExpectIndependentClone<CCapabilitiesUpdatedEvent>(
        [](CCapabilitiesUpdatedEvent& m) {
            for (unsigned i = 0; i < 3; ++i) {
                CLineAppearance line;
                line.id = static_cast<int32_t>(i);
                line.availableFeatures.Add(Numbered(L"feature", i));
                m.lineAppearance.Add(line);
            }
            for (unsigned i = 0; i < 2; ++i) {
                CProxyServer proxy;
                proxy.serviceURI = Numbered(L"sip:proxy", i);
                m.proxyServices.Add(proxy);
            }
            m.maxConferenceParties.Set(6);
        },
        [](CCapabilitiesUpdatedEvent& m) {
            m.lineAppearance.GetAt(0)->availableFeatures.RemoveAt(0);
            m.proxyServices.RemoveAt(1);
            // Clearing drops the flag on the source, while the clone must keep both the flag and
            // the value 6.
            m.maxConferenceParties.Clear();
        },
        [](const CCapabilitiesUpdatedEvent& m) {
            ASSERT_EQ(m.lineAppearance.GetCount(), 3u);
            for (unsigned i = 0; i < 3; ++i) {
                ASSERT_EQ(m.lineAppearance.GetAt(i)->availableFeatures.GetCount(), 1u);
                EXPECT_EQ(*m.lineAppearance.GetAt(i)->availableFeatures.GetAt(0), Numbered(L"feature", i));
            }
            ASSERT_EQ(m.proxyServices.GetCount(), 2u);
            EXPECT_EQ(m.proxyServices.GetAt(1)->serviceURI, L"sip:proxy1");
            EXPECT_TRUE(m.maxConferenceParties.IsSet());
            EXPECT_EQ(m.maxConferenceParties.Get(), 6);
        });
}

// Repeats the check for lists whose elements are flags, bytes and integers instead of texts or
// records.
TEST(CatalogueCopy, ListsOfPlainValues)
{
    ExpectIndependentClone<CPresenceAuthorizationRequest>(
        [](CPresenceAuthorizationRequest& m) {
            for (unsigned i = 0; i < 3; ++i) {
                CPresenceWatcher watcher;
                watcher.userId = Numbered(L"watcher", i);
                m.watchers.Add(watcher);
            }
            // The two values differ, so the check sees both a swapped order and the later change
            // of the second one to true.
            m.accept.Add(true);
            m.accept.Add(false);
        },
        [](CPresenceAuthorizationRequest& m) {
            *m.accept.GetAt(1) = true;
            m.watchers.RemoveAt(0);
        },
        [](const CPresenceAuthorizationRequest& m) {
            ASSERT_EQ(m.watchers.GetCount(), 3u);
            EXPECT_EQ(m.watchers.GetAt(0)->userId, L"watcher0");
            ASSERT_EQ(m.accept.GetCount(), 2u);
            EXPECT_TRUE(*m.accept.GetAt(0));
            EXPECT_FALSE(*m.accept.GetAt(1));
        });

    ExpectIndependentClone<CMsgPowerManagerPowerStatusEvent>(
        [](CMsgPowerManagerPowerStatusEvent& m) {
            // 200 does not fit a signed byte and would read back as -56 there, so the check also
            // shows that the elements are unsigned.
            for (uint8_t b : {200, 1, 2})
                m.power_low.Add(b);
            m.power_typ.Add(7);
        },
        [](CMsgPowerManagerPowerStatusEvent& m) {
            *m.power_low.GetAt(0) = 0;
            m.power_typ.RemoveAt(0);
        },
        [](const CMsgPowerManagerPowerStatusEvent& m) {
            ASSERT_EQ(m.power_low.GetCount(), 3u);
            EXPECT_EQ(*m.power_low.GetAt(0), 200);
            EXPECT_EQ(*m.power_low.GetAt(2), 2);
            ASSERT_EQ(m.power_typ.GetCount(), 1u);
            // This list was never filled; an empty list must stay empty in the clone.
            EXPECT_EQ(m.power_cons.GetCount(), 0u);
        });

    ExpectIndependentClone<CPressButtonRequest>(
        [](CPressButtonRequest& m) {
            // The numbers are deliberately unsorted, so a clone has to keep the order of
            // insertion. Removing index 1 from the source leaves 3 and 2; a shared list would then
            // hold two entries, with 2 at index 1 instead of 1.
            for (int button : {3, 1, 2})
                m.button.Add(button);
            m.localGenerated = true;
        },
        [](CPressButtonRequest& m) { m.button.RemoveAt(1); },
        [](const CPressButtonRequest& m) {
            ASSERT_EQ(m.button.GetCount(), 3u);
            EXPECT_EQ(*m.button.GetAt(1), 1);
            EXPECT_TRUE(m.localGenerated);
        });
}
