// The buttons of the kit service's endpoint configuration and home
// capabilities: one-touch buttons under the adaptor's ids and changed one
// at a time, feature buttons and features labelled from "PersonalLabels"
// (stale labels pruned), and the relabelling's two events.
#include "adaptor/data/qprdata/tests/QPRServiceFixture.h"
#include "message/PagePersonalMessages.h"

#include <atomic>

namespace {

using TestThreads::WaitUntil;
using Utils::CStringW;

// Two one-touch entries at locations 1 and 2, without ids, and one call-appr button at location 3.
// The button's label is a SIP address, from which the adaptor derives the default label "4711"; a
// personal label reaches the same button through the key "3_call-appr", its location and type
// joined.
const char kButtons[] =
    "<ListOfOneTouchDialData><NoOfElements>2</NoOfElements><OneTouchDialList>"
    "<item><ButtonLocation>1</ButtonLocation><Address>ann@example.org</Address><Label>Ann</Label></item>"
    "<item><ButtonLocation>2</ButtonLocation><Address>bo@example.org</Address><Label>Bo</Label></item>"
    "</OneTouchDialList></ListOfOneTouchDialData>"
    "<ListOfButtonAssignments><ButtonAssignment>"
    "<item><Location>3</Location><ButtonType>call-appr</ButtonType><Label>sip:4711@example.org</Label>"
    "<LineID>1</LineID></item>"
    "</ButtonAssignment></ListOfButtonAssignments>";

const char kFeatures[] = "<FNUList><item><FNUType>qelto-zq-fnu=call-park</FNUType></item></FNUList>";

// Counts the lists a one-touch source delivers (on the update thread).
struct CButtonListWatcher : IOneTouchDialDataObserver {
    void OnOneTouchDialListUpdated(const Utils::CArray<COneTouchButton>& list) override
    {
        lastCount = list.GetCount();
        ++lists;
    }
    // Atomic because the update thread writes while the test thread reads. The count is stored
    // before lists goes up, so a reader that sees the new lists value also sees the count that
    // belongs to it.
    std::atomic<unsigned> lastCount{0};
    std::atomic<int> lists{0};
};

class QPRButtonServiceTest : public QPRTest::ServiceFixture {
protected:
    // Serves both answers and waits for both updates, so that afterwards the adaptor holds buttons
    // and features. A failed ASSERT leaves only this helper, not the test that called it.
    void Download()
    {
        std::string configuration = QPRTest::kEndpointConfiguration;
        // The base text has to contain this tag: without it find gives npos and insert throws
        // std::out_of_range.
        configuration.insert(configuration.find("<VMNumber>"), kButtons);
        std::string capabilities = QPRTest::kCapabilities;
        capabilities.insert(capabilities.find("</ServerCapabilities>"), kFeatures);
        const std::string ns = TestText::Utf8(QPR::kQPRNamespace);
        m_service->Reply("getAllEndpointConfiguration", configuration, ns);
        m_service->Reply("getHomeCapabilities", capabilities, ns);
        ASSERT_EQ(0, m_adaptor->Initialize(Settings()));
        ASSERT_EQ(0, m_adaptor->BeginUpdateServerInfo());
        // The update runs on another thread, so its end has to be awaited; the endpoint
        // configuration is requested only once the capabilities have ended with status 0.
        ASSERT_TRUE(WaitUntil([this] { return EndedStatus("ServerCapabilities") == 0; }));
        ASSERT_EQ(0, m_adaptor->BeginUpdateEndpointConfiguration());
        ASSERT_TRUE(WaitUntil([this] { return EndedStatus("EndpointInfo") == 0; }));
    }
    // Picks the events that report a relabelling. labelsUpdated is optional, so IsSet is asked
    // before Get, and an event that leaves it unset, or sets it to false, is passed over.
    std::vector<std::shared_ptr<const Msg::CCapabilitiesUpdatedEvent>> Relabelled() const
    {
        std::vector<std::shared_ptr<const Msg::CCapabilitiesUpdatedEvent>> events;
        for (const auto& event : m_bus.Of<Msg::CCapabilitiesUpdatedEvent>()) {
            if (event->labelsUpdated.IsSet() && event->labelsUpdated.Get())
                events.push_back(event);
        }
        return events;
    }
};

TEST_F(QPRButtonServiceTest, OneTouchButtonsGetTheAdaptorsIdsAndAreChangedOneAtATime)
{
    // The one-touch dial manager's side: each observer, listed once, gets
    // the rebuilt list.
    CButtonListWatcher watcher;
    m_adaptor->AddOneTouchDialDataObserver(&watcher);
    // Registered twice on purpose: a second entry for the same observer would make the watcher
    // count two lists instead of one after the download.
    m_adaptor->AddOneTouchDialDataObserver(&watcher);
    Download();
    EXPECT_EQ(1, watcher.lists.load());
    EXPECT_EQ(2u, watcher.lastCount.load());
    // The watcher lives on this test's stack, so it has to be taken out before it goes out of
    // scope.
    m_adaptor->RemoveOneTouchDialDataObserver(&watcher);
    const Utils::CArray<COneTouchButton> buttons = m_adaptor->GetOneTouchButtons();
    ASSERT_EQ(2u, buttons.GetCount());
    EXPECT_EQ(1, buttons.GetAt(0)->buttonId);
    EXPECT_EQ(2, buttons.GetAt(1)->buttonId);
    // Location and address are looked up together and give the button id. The next line shows that
    // -1 is no wildcard for the location: the same address then finds nothing.
    EXPECT_EQ(2, m_adaptor->FindOneTouchButton(2, L"bo@example.org"));
    EXPECT_EQ(-1, m_adaptor->FindOneTouchButton(-1, L"bo@example.org"));
    EXPECT_EQ(1u, m_bus.Of<Msg::CSetOneTouchButtonListRequest>().size());

    COneTouchButton unknown = *buttons.GetAt(0);
    // No button has id 9, so the change is answered with 1 and no request goes out.
    unknown.buttonId = 9;
    EXPECT_EQ(1, m_adaptor->UpdateOneTouchButtonInfo(unknown));
    EXPECT_TRUE(m_service->Envelopes("setOneTouchDialList").empty());

    // The change is matched by id: button 2 moves from location 2 to 5 and stays button 2, which
    // the last lookup confirms.
    COneTouchButton moved = *buttons.GetAt(1);
    moved.buttonLocation = 5;
    moved.label = L"Bo B";
    ASSERT_EQ(0, m_adaptor->UpdateOneTouchButtonInfo(moved));
    const std::string sent = m_service->Envelopes("setOneTouchDialList").at(0);
    EXPECT_NE(std::string::npos, sent.find("<ButtonLocation>5</ButtonLocation>")) << sent;
    EXPECT_NE(std::string::npos, sent.find("<Label>Bo B</Label>")) << sent;
    EXPECT_EQ(2, m_adaptor->FindOneTouchButton(5, L"bo@example.org")) << "the map follows the move";
}

TEST_F(QPRButtonServiceTest, FeatureButtonsAndFeaturesAreLabelledAndRelabelledFromPersonalLabels)
{
    EXPECT_EQ(1, m_adaptor->UpdatePhoneFeatureLabels()) << "nothing to label yet";
    EXPECT_TRUE(Relabelled().empty());
    Utils::CArray<Config::CResourceInfo> labels;
    // Set before the download, because that is when keys are matched against buttons:
    // "3_call-appr" fits the button at location 3, while "4_call-appr" fits none and is removed
    // from the stored list.
    labels.Add(Config::CResourceInfo{L"Desk", L"3_call-appr"});
    labels.Add(Config::CResourceInfo{L"Stale", L"4_call-appr"});
    ASSERT_EQ(0, m_config->SetResourceList(Config::Param::PersonalLabels, labels));
    Download();
    Utils::CArray<Config::CResourceInfo> kept;
    m_config->GetResourceList(Config::Param::PersonalLabels, kept);
    ASSERT_EQ(1u, kept.GetCount()) << "the label of no button is pruned";
    EXPECT_EQ(CStringW(L"Desk"), kept.GetAt(0)->location);

    // The endpoint configuration's event carries the labelled button.
    bool labelled = false;
    for (const auto& event : m_bus.Of<Msg::CCapabilitiesUpdatedEvent>()) {
        for (unsigned i = 0; i < event->ztlFeatureButtons.GetCount(); ++i)
            labelled = labelled || event->ztlFeatureButtons.GetAt(static_cast<int>(i))->label == L"Desk";
    }
    EXPECT_TRUE(labelled);

    m_bus.Clear();
    kept.DeleteAll();
    ASSERT_EQ(0, m_config->SetResourceList(Config::Param::PersonalLabels, kept));
    // Cleared again after the setting was written, so that the events counted below come from
    // UpdatePhoneFeatureLabels alone.
    m_bus.Clear();
    ASSERT_EQ(0, m_adaptor->UpdatePhoneFeatureLabels());
    const auto events = Relabelled();
    ASSERT_EQ(2u, events.size());
    ASSERT_EQ(1u, events[0]->ztlFeatureButtons.GetCount());
    EXPECT_EQ(0u, events[0]->ztlFNUFeatures.GetCount());
    EXPECT_EQ(CStringW(L"4711"), events[0]->ztlFeatureButtons.GetAt(0)->label);
    EXPECT_TRUE(events[0]->ztlFeatureButtons.GetAt(0)->isDefaultLabel);
    EXPECT_EQ(0u, events[1]->ztlFeatureButtons.GetCount());
    ASSERT_EQ(1u, events[1]->ztlFNUFeatures.GetCount());
    EXPECT_EQ(Msg::MSG_TARGET_ACTIVE_SIGNALING_MANAGER, events[1]->targetId);
}

} // namespace
