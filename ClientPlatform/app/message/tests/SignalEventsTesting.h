#pragma once
// The identities of the signaling event classes, for the tests that cover
// every class: four tables by header, each in a file of its own, so that the
// tables compile in parallel.
#include "manager/message/BaseMessage.h"
#include "manager/message/MessageCategory.h"

#include <memory>
#include <vector>

namespace SignalEventsTesting {

struct SIdentity {
    std::unique_ptr<Msg::CBaseMessage> (*make)();
    int typeId;
    int category;
    const wchar_t* name;
};

template <class T>
std::unique_ptr<Msg::CBaseMessage> Make()
{
    return std::make_unique<T>();
}

constexpr int SIG = Msg::MSG_CATEGORY_SIGNALING_EVENT;
constexpr int SC = Msg::MSG_CATEGORY_SC_SIGNALING_EVENT;

extern const std::vector<SIdentity> kSessionEventIdentities;       // SignalSessionIdentities.cpp
extern const std::vector<SIdentity> kControlEventIdentities;       // SignalControlIdentities.cpp
extern const std::vector<SIdentity> kRequestEventIdentities;       // SignalRequestIdentities.cpp
extern const std::vector<SIdentity> kNotificationEventIdentities;  // SignalNotificationIdentities.cpp

} // namespace SignalEventsTesting
