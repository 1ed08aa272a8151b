#include <gtest/gtest.h>

#include "agent/ui/appmanagers/headset/HeadsetBase.h"

namespace {

// The call-state map as the vendor adaptors keep it: state 7 removes the
// call, any other state is stored under the connection id.
class MapHeadset : public HeadsetBase {
public:
    void installAdaptor() override {}
    void resetAdaptor() override {}
    bool setDevice(const HeadsetDevice&) override { return false; }
    bool setHookState(int connectionId, int state) override
    {
        if (state == 7)
            m_callStates.erase(connectionId);
        else
            m_callStates[connectionId] = state;
        return true;
    }
    bool setMute(bool) override { return false; }
    void restoreHookState(int) override {}
    HeadsetDeviceList getDeviceList() override { return {}; }
    size_t calls() const { return m_callStates.size(); }
};

TEST(HeadsetBase, HasCallInStateScansTheMap)
{
    MapHeadset headset;
    for (int state : {0, 2, 4, 6, 7, 15})
        EXPECT_FALSE(headset.hasCallInState(state)) << state;

    headset.setHookState(5, 7); // unknown call ended: the map stays empty
    EXPECT_EQ(0u, headset.calls());

    headset.setHookState(1, 2);
    headset.setHookState(3, 6);
    headset.setHookState(-2, 15); // the service-observing marker
    EXPECT_TRUE(headset.hasCallInState(2));
    EXPECT_TRUE(headset.hasCallInState(6));
    EXPECT_TRUE(headset.hasCallInState(15));
    EXPECT_FALSE(headset.hasCallInState(4));

    headset.setHookState(1, 7);
    headset.setHookState(-1, 7);
    EXPECT_FALSE(headset.hasCallInState(2));
    EXPECT_TRUE(headset.hasCallInState(15));
    headset.setHookState(-2, 7);
    EXPECT_FALSE(headset.hasCallInState(15));
    EXPECT_TRUE(headset.hasCallInState(6));
}

} // namespace
