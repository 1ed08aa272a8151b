// Clones of messages whose lists hold records with lists of their own: the
// clone owns every level, so changing or destroying the source leaves it
// whole (AddressSanitizer reports any element the two still share).
#include "message/ContactCalendarMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/DriverPowerMemoryMessages.h"
#include "message/PresenceMessages.h"
#include "message/SettingsMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Msg;

namespace {

// Clones a filled message, changes and then destroys the source, and checks
// the clone after each step.
template <class M, class Fill, class Change, class Check>
void ExpectIndependentClone(Fill fill, Change change, Check check)
{
    auto source = std::make_unique<M>();
    fill(*source);
    std::unique_ptr<CBaseMessage> copy(source->Clone());
    auto* clone = dynamic_cast<M*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(*clone == *source);
    check(*clone);
    change(*source);
    check(*clone);
    source.reset();
    check(*clone);
}

Utils::CStringW Numbered(const wchar_t* prefix, unsigned n)
{
    return Utils::CStringW((prefix + std::to_wstring(n)).c_str());
}

} // namespace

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

TEST(CatalogueCopy, ListsOfPlainValues)
{
    ExpectIndependentClone<CPresenceAuthorizationRequest>(
        [](CPresenceAuthorizationRequest& m) {
            for (unsigned i = 0; i < 3; ++i) {
                CPresenceWatcher watcher;
                watcher.userId = Numbered(L"watcher", i);
                m.watchers.Add(watcher);
            }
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
            EXPECT_EQ(m.power_cons.GetCount(), 0u);
        });

    ExpectIndependentClone<CPressButtonRequest>(
        [](CPressButtonRequest& m) {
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
