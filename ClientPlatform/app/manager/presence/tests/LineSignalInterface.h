#pragma once
// The signal interface of the subscription managers' tests: the signal
// fake that also hands each new dialog the next line and records the
// addresses, lines, durations and bodies that SUBSCRIBEs asked for, the
// un-SUBSCRIBEs and PUBLISHes sent, and the inbound subscriptions accepted
// and notified.
#include "manager/signal/tests/FakeSignalInterface.h"

#include <string>
#include <utility>
#include <vector>

// Gives each new dialog the next line and records the lines asked for.
class CLineSignalInterface : public CFakeSignalInterface {
public:
    std::vector<std::wstring> usersAsked;
    std::vector<int32_t> linesAsked;
    std::vector<int32_t> durationsAsked;
    std::vector<std::wstring> bodiesAsked;
    std::vector<int32_t> subscribeResults; // answered in order; 0 when used up
    int32_t nextLine = 7;

    // PUBLISHes: what they carried; each answered `publishResult`, a taken
    // one on the line it was asked for, or on the next publish line.
    struct CPublish {
        std::wstring target, package, body;
        int32_t duration = 0;
        int32_t lineAsked = -1; // the line the PUBLISH was asked to reuse
    };
    std::vector<CPublish> publishes;
    int32_t publishResult = 0;
    int32_t nextPublishLine = 40;

    int32_t SendPublish(const CStringW& remoteUser, const CStringW& package, int32_t duration,
                        const CStringW& contentType, const CStringW& body, int32_t& line, int32_t kind) override
    {
        CFakeSignalInterface::SendPublish(remoteUser, package, duration, contentType, body, line, kind);
        publishes.push_back({remoteUser.GetString(), package.GetString(), body.GetString(), duration, line});
        if (publishResult == 0 && line < 0)
            line = nextPublishLine++;
        return publishResult;
    }

    // un-SUBSCRIBEs: (address, line) asked for.
    std::vector<std::pair<std::wstring, int32_t>> unsubscribed;
    int32_t StartUnsubscription(const CStringW& remoteUser, const CStringW& package, int32_t line) override
    {
        unsubscribed.emplace_back(remoteUser.GetString(), line);
        return CFakeSignalInterface::StartUnsubscription(remoteUser, package, line);
    }

    // Inbound subscriptions: (line, duration) accepted, (line, presence
    // state) notified.
    std::vector<std::pair<int32_t, int32_t>> accepted;
    std::vector<std::pair<int32_t, int32_t>> notified;

    int32_t AcceptSubscriptionPending(int32_t line, int32_t duration, bool pending) override
    {
        accepted.emplace_back(line, duration);
        return CFakeSignalInterface::AcceptSubscriptionPending(line, duration, pending);
    }
    int32_t SendPresenceNotification(int32_t line, int32_t subscriptionState, const CStringW& presentity,
                                     const CStringW& remoteUser, int32_t presenceState) override
    {
        notified.emplace_back(line, presenceState);
        return CFakeSignalInterface::SendPresenceNotification(line, subscriptionState, presentity, remoteUser,
                                                              presenceState);
    }

    int32_t StartSubscription(const CStringW& remoteUser, const CStringW& package, int32_t duration, int32_t& line,
                              const CStringW& contentType, const CStringW& contentId, const CStringW& body) override
    {
        CFakeSignalInterface::StartSubscription(remoteUser, package, duration, line, contentType, contentId, body);
        usersAsked.emplace_back(remoteUser.GetString());
        linesAsked.push_back(line);
        durationsAsked.push_back(duration);
        bodiesAsked.emplace_back(body.GetString());
        const int32_t answer = subscribeResults.empty() ? 0 : subscribeResults.front();
        if (!subscribeResults.empty())
            subscribeResults.erase(subscribeResults.begin());
        if (answer == 0 && line == 0)
            line = nextLine++;
        return answer;
    }
};
