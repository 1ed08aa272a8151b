#pragma once
// The tour's sign-out of the control manager, from the main window's entry
// with its question answered Yes (photographed and checked): the signed-in
// station signs out first, then the program signs out of the control
// manager (its sign-out entry hidden) and goes on running, with the
// sign-in dialog open.
#include "agent/main/tests/integration/tour/TourWindows.h"

#include "agent/bridge/application/AdaptorConstants.h"
#include "agent/bridge/application/CWEQAdaptor.h"

#include <gtest/gtest.h>

namespace TourSteps {

inline void SignOutOfTheControlManager(CWEQMainWindow& window, const FirstCallTest::FirstCallHome& home)
{
    CWEQAdaptor* bridge = CWEQAdaptor::Instance();
    ASSERT_TRUE(bridge->IsBREXNLoggedIn());
    auto* signOut = qobject_cast<QAction*>(TourControl(window, "ActPRVLogout"));
    ASSERT_NE(signOut, nullptr);
    ASSERT_NO_FATAL_FAILURE(Use(signOut));
    ASSERT_TRUE(Answer("tour-control-manager-sign-out-question", "sign out from the Control Manager", "Yes"))
        << FirstCallTest::ClientLogs(home);
    ASSERT_TRUE(FirstCallTest::Until([&] {
        return FirstCallTest::ClientLogs(home).find("Station Logout success") != std::string::npos;
    })) << FirstCallTest::ClientLogs(home);
    ASSERT_TRUE(FirstCallTest::Until([&] { return !bridge->IsBREXNLoggedIn(); })) << FirstCallTest::ClientLogs(home);
    EXPECT_TRUE(FirstCallTest::Until([&] { return !signOut->isVisible(); }));
    // Still running: no close has begun and the sign-in dialog is offered.
    EXPECT_NE(bridge->closeState(), AdaptorConstants::kClosing);
    EXPECT_TRUE(FirstCallTest::Until([] { return ShownOf("LoginDialog") != nullptr; }));
    EXPECT_EQ(FirstCallTest::ClientLogs(home).find("exit of the application"), std::string::npos);
}

} // namespace TourSteps
