// The session manager's view of the conference pool: the availability and
// the give-back go to the pool, and the pool's HTTP adaptor is the conference
// control of the meet-me conferences built around a call; without a pool
// nothing is free and there is no adaptor.
#include "manager/conference/PoolConferenceResources.h"

#include "adaptor/signal/ccmp/CCMPAdaptor.h"
#include "core/base/TextConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CPoolResourcesFakePool : public Control::IConferenceResourceHelper {
public:
    bool free = false;
    CCMP::CCCMPAdaptor* adaptor = nullptr;
    std::vector<std::string> givenBack;

    bool IsConferenceResourceAvailable() override { return free; }
    bool GetNextAvailableConferenceResource(CConferenceResource&) override { return false; }
    bool SetConferenceResourceAsAvailable(const Utils::CStringW& conferenceId) override
    {
        givenBack.push_back(Utils::WideToUtf8(conferenceId).GetString());
        return true;
    }
    CCMP::CCCMPAdaptor* GetCCMPAdaptor() override { return adaptor; }
};

TEST(PoolConferenceResourcesTest, ThePoolAnswersForItsResourcesAndItsAdaptorControlsTheMeetMeConferences)
{
    CPoolResourcesFakePool pool;
    CCMP::CCCMPAdaptor http{CCMP::CCCMPAdaptor::InfoSender()};
    Control::CPoolConferenceResources resources(&pool);

    EXPECT_FALSE(resources.IsConferenceResourceAvailable());
    pool.free = true;
    EXPECT_TRUE(resources.IsConferenceResourceAvailable());
    resources.SetConferenceResourceAsAvailable(L"xcon:kw1@conf.test");
    EXPECT_EQ((std::vector<std::string>{"xcon:kw1@conf.test"}), pool.givenBack);

    ASSERT_NE(nullptr, resources.GetCCMPAdaptor());
    EXPECT_EQ(nullptr, resources.GetCCMPAdaptor()->GetConferenceControl()) << "the pool is not set up yet";
    pool.adaptor = &http;
    EXPECT_EQ(&http, resources.GetCCMPAdaptor()->GetConferenceControl());
    EXPECT_TRUE(resources.GetCCMPAdaptor()->Initialize(L"alice", L"unused"));

    Control::CPoolConferenceResources none(nullptr);
    EXPECT_FALSE(none.IsConferenceResourceAvailable());
    none.SetConferenceResourceAsAvailable(L"xcon:kw1@conf.test");
    EXPECT_EQ(nullptr, none.GetCCMPAdaptor()->GetConferenceControl());
}

} // namespace
