// Many threads post to many listeners while the listeners start, stop,
// change their categories and gain and lose observers. Run under
// ThreadSanitizer (ctest -L tsan in the tsan build) this shows the bus free
// of data races; under AddressSanitizer, free of use after free.
#include "BusTestSupport.h"

#include "manager/message/BaseRequest.h"
#include "manager/message/CoreMsgManager.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using bustest::Categories;

// Listeners hold category A from the start, while B reaches one only after the churn thread gives
// it that category.
constexpr int kCategoryA = 40;
constexpr int kCategoryB = 41;

class CCountingObserver : public IMessageListenerObserver {
public:
    // Runs on a listener's thread, so the counter is atomic for the test thread that reads it.
    void OnMessageReceived(Msg::CBaseMessage* message) override
    {
        if (message)
            ++count;
    }
    using IMessageListenerObserver::OnMessageReceived;
    std::atomic<int> count{0};
};

TEST(BusStress, PostingWhileListenersAndObserversChange)
{
    constexpr int kListeners = 6;
    constexpr int kPosters = 4;
    constexpr int kPostsPerThread = 1500;

    std::array<CMessageListener, kListeners> listeners;
    // Declared after the listeners and so destroyed before them: the listeners must be stopped
    // before this scope ends.
    std::array<CCountingObserver, kListeners> observers;
    std::vector<int> ids;
    for (int i = 0; i < kListeners; ++i) {
        listeners[i].AddObserverWithCategories(&observers[i], Categories({kCategoryA}));
        ASSERT_EQ(0, listeners[i].Start());
        ids.push_back(listeners[i].GetListenerId());
    }

    std::atomic<bool> posting{true};
    std::vector<std::thread> posters;
    for (int t = 0; t < kPosters; ++t) {
        // Takes t by value, as the loop goes on changing it. Seeding with t gives each poster a
        // repeatable run of picks.
        posters.emplace_back([&, t] {
            std::mt19937 random(t);
            CMessageListener& sender = listeners[t % kListeners];
            for (int i = 0; i < kPostsPerThread; ++i) {
                // 0 sends a request, 1 broadcasts in category B, 2 broadcasts in category A, and 3
                // posts to one listener by its id.
                const int pick = static_cast<int>(random() % 4);
                if (pick == 0) {
                    Msg::CBaseRequest request;
                    request.category = kCategoryA;
                    sender.SendRequest(&request);
                } else {
                    auto event = std::make_shared<Msg::CBaseMessage>();
                    event->category = pick == 1 ? kCategoryB : kCategoryA;
                    const int destination = pick == 3 ? ids[random() % kListeners] : 0;
                    GetMessageManager()->PutMessage(event, destination);
                }
            }
        });
    }

    std::thread churn([&] {
        std::mt19937 random(99);
        // Six listeners and three actions keep each listener on one action: 0 and 3 restart, 1 and
        // 4 set categories, 2 and 5 gain and lose an observer.
        for (int round = 0; posting; ++round) {
            CMessageListener& listener = listeners[round % kListeners];
            switch (round % 3) {
            case 0:
                listener.Stop();
                listener.Start();
                break;
            case 1:
                listener.SetCategories(round % 2 ? Categories({kCategoryA, kCategoryB})
                                                 : Categories({kCategoryA}));
                break;
            default: {
                auto extra = std::make_unique<CCountingObserver>();
                listener.AddObserver(extra.get());
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 500));
                // Must come before the end of the case, where the observer is freed, perhaps with
                // posts still arriving.
                listener.RemoveObserver(extra.get());
                break;
            }
            }
        }
    });

    for (std::thread& poster : posters)
        poster.join();
    // Cleared only after the posters are joined, so the churn lasts as long as the posting does.
    posting = false;
    churn.join();
    int delivered = 0;
    for (int i = 0; i < kListeners; ++i) {
        listeners[i].Stop();
        // A stopped listener drops messages, so the total differs from run to run and only its
        // being above zero can be checked.
        delivered += observers[i].count;
    }
    EXPECT_GT(delivered, 0);
}

} // namespace
