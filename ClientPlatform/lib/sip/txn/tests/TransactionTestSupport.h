/*
 * The harness wires a real stack to a fake clock, a fake network and a recording listener, so a
 * test can run the transaction layer without sockets or waiting. Tests push text in through send,
 * respond and receive; the stack's output lands in the network's list and its reports in the
 * listener's list. Time passes only when a test advances the clock, and the other two fakes stamp
 * what they record with that same clock. Each fake guards its lists with its own mutex and hands
 * out copies. Contexts held by a test must be released before the harness goes.
 */
#pragma once
// Fakes for the transaction-layer tests: a manual clock that records every
// timer interval asked for, a network that records what it sends, and
// listeners that record what the stack reports. All may be used from
// several threads.
#include "sip/txn/SipStack.h"
#include "sip/txn/TimerRegistry.h"
#include "sip/txn/TransactionContext.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace com { namespace qelto { namespace sip {

class ManualTimers : public TimerManager {
public:
    struct Pending {
        // Absolute time on the fake clock, not an interval: a 1000 ms timer set at 500 is due at
        // 1500.
        int64_t due;
        TimerHandler handler;
        void* argument;
    };

    uint32_t setTimer(int32_t milliseconds, TimerHandler handler, void* argument) override {
        std::lock_guard<std::mutex> guard(mLock);
        const uint32_t key = mNextKey++;
        mPending[key] = Pending{mNow + milliseconds, handler, argument};
        // The interval and the argument stay listed after the timer has fired or been cancelled,
        // so a test can check what was asked for.
        mIntervals.push_back(milliseconds);
        mArguments.push_back(argument);
        return key;
    }
    void cancelTimer(uint32_t key) override {
        std::lock_guard<std::mutex> guard(mLock);
        // An unknown key, or one that has already fired, is ignored. A timer that advance() has
        // taken out can no longer be stopped: its handler may still run after this returns.
        mPending.erase(key);
    }

    // Moves the clock on to `now + milliseconds`, firing every timer that
    // falls due on the way, in order, without holding the fake's lock.
    void advance(int64_t milliseconds) {
        int64_t end;
        {
            std::lock_guard<std::mutex> guard(mLock);
            // The end is fixed once, and timers set by handlers count if they fall due by then.
            // With a handler that re-arms at double the interval, 500, 1000, 2000, an advance of
            // 4000 from 0 fires at 500, 1500 and 3500.
            end = mNow + milliseconds;
        }
        for (;;) {
            Pending next{};
            {
                std::lock_guard<std::mutex> guard(mLock);
                auto earliest = mPending.end();
                for (auto it = mPending.begin(); it != mPending.end(); ++it) {
                    // The strict comparison keeps the first match, and the map is ordered by key,
                    // so timers due at the same moment fire in the order they were set.
                    if (it->second.due <= end && (earliest == mPending.end() || it->second.due < earliest->second.due))
                        earliest = it;
                }
                if (earliest == mPending.end()) {
                    // With nothing left to fire the clock still moves the full distance.
                    mNow = end;
                    return;
                }
                next = earliest->second;
                // The clock shows the due time while the handler runs, so timers it sets and sends
                // it makes are measured from there and not from the end of the advance.
                mNow = next.due;
                // Removed under the same lock that chose it, so two threads advancing together
                // cannot both fire it.
                mPending.erase(earliest);
            }
            // Handlers may set or cancel timers, which takes mLock; holding it here would
            // deadlock.
            next.handler(next.argument);
        }
    }

    int64_t now() {
        std::lock_guard<std::mutex> guard(mLock);
        return mNow;
    }
    std::vector<int32_t> intervals() {
        std::lock_guard<std::mutex> guard(mLock);
        return mIntervals;
    }
    // Every argument ever given, cancelled timers' included.
    std::vector<void*> arguments() {
        std::lock_guard<std::mutex> guard(mLock);
        return mArguments;
    }
    size_t pendingCount() {
        std::lock_guard<std::mutex> guard(mLock);
        return mPending.size();
    }
    // Forgets the recorded intervals only; pending timers and the list of arguments stay.
    void clearIntervals() {
        std::lock_guard<std::mutex> guard(mLock);
        mIntervals.clear();
    }

private:
    std::mutex mLock;
    int64_t mNow = 0;
    uint32_t mNextKey = 1;
    std::map<uint32_t, Pending> mPending;
    std::vector<int32_t> mIntervals;
    std::vector<void*> mArguments;
};

class RecordingNetwork : public NetworkInterface {
public:
    struct Sent {
        std::string text;
        // Fake clock time of the send, or 0 when the network was made without a clock.
        int64_t at;
        void* userData;
    };

    explicit RecordingNetwork(ManualTimers* clock = nullptr) : mClock(clock) {}

    // A send is counted even when it is not kept, and with mFail set it is still recorded before
    // false is returned, so attempts can be checked as well.
    bool sendToNetwork(const char* data, uint32_t length, const NetAddress& destination) override {
        ++mCount;
        if (!mKeep)
            return !mFail;
        std::lock_guard<std::mutex> guard(mLock);
        // Takes the clock's lock while holding this one. That order cannot deadlock with
        // advance(), which calls handlers with its own lock free.
        mSent.push_back(Sent{std::string(data, length), mClock == nullptr ? 0 : mClock->now(), destination.getUserData()});
        return !mFail;
    }

    std::vector<Sent> sent() {
        std::lock_guard<std::mutex> guard(mLock);
        return mSent;
    }
    // The sends whose text begins with `start`.
    std::vector<Sent> sentStarting(const std::string& start) {
        // Works on the copy returned by sent(), so no lock is held during the search. A text
        // shorter than the prefix does not match.
        std::vector<Sent> found;
        for (const Sent& s : sent()) {
            if (s.text.compare(0, start.size(), start) == 0)
                found.push_back(s);
        }
        return found;
    }
    void clear() {
        std::lock_guard<std::mutex> guard(mLock);
        mSent.clear();
    }

    // Makes each send report failure until it is cleared.
    std::atomic<bool> mFail{false};
    // When false, sends are counted without storing their text.
    std::atomic<bool> mKeep{true};
    std::atomic<int64_t> mCount{0};

private:
    ManualTimers* mClock;
    std::mutex mLock;
    std::vector<Sent> mSent;
};

class RecordingListener : public TransactionListener, public IgnorableMessageListener {
public:
    explicit RecordingListener(ManualTimers* clock = nullptr) : mClock(clock) {}

    void receivedRequest(Request& request, std::shared_ptr<TransactionContext> context) override {
        // Noted before keep(), because keep() may release the previous context, whose end adds a
        // "complete". The new request therefore comes first in the list.
        note("request " + std::string(request.get()->getMethod().getName()));
        keep(context);
    }
    void receivedResponse(Response& response, std::shared_ptr<TransactionContext> context) override {
        note("response " + std::to_string(response.get()->getStatusCode()));
        keep(context);
    }
    void requestTimeout(Request& request, TransactionContext*, int reason) override {
        // Gives the method, the reason number and the clock time, 0 without a clock. An empty
        // request leaves the method blank, so two spaces follow "timeout".
        note("timeout " + std::string(request.get() == nullptr ? "" : request.get()->getMethod().getName()) + " " +
             std::to_string(reason) + " at " + std::to_string(mClock == nullptr ? 0 : mClock->now()));
    }
    void transactionComplete(TransactionContext*) override { note("complete"); }
    void receivedRetransmission(Message& message, TransactionContext*) override {
        note("retransmission " + std::string(message.get()->getMethod().getName()));
    }
    void receivedStrayMessage(Message& message, const NetAddress&) override {
        // A request is noted by its method and a response by its status, as in "stray ACK" or
        // "stray 200".
        note(message.isRequest() ? "stray " + std::string(message.get()->getMethod().getName())
                                 : "stray " + std::to_string(message.get()->getStatusCode()));
    }

    std::vector<std::string> events() {
        std::lock_guard<std::mutex> guard(mLock);
        return mEvents;
    }
    void clear() {
        std::lock_guard<std::mutex> guard(mLock);
        mEvents.clear();
    }
    // The caller becomes a further owner and has to let go before the stack is destroyed.
    std::shared_ptr<TransactionContext> lastContext() {
        std::lock_guard<std::mutex> guard(mLock);
        return mLastContext;
    }
    void forgetContext() { keep(nullptr); }

    // Turns off the event list only; the last context is still kept.
    std::atomic<bool> mRecord{true};

private:
    // The previous context is released outside the lock: its end reports
    // to this listener.
    void keep(std::shared_ptr<TransactionContext> context) {
        {
            std::lock_guard<std::mutex> guard(mLock);
            // After the swap the parameter owns the old context. Releasing it can lead to
            // transactionComplete() and so to note(), which locks the same mutex.
            mLastContext.swap(context);
        }
        context.reset();
    }
    void note(const std::string& event) {
        if (!mRecord)
            return;
        std::lock_guard<std::mutex> guard(mLock);
        mEvents.push_back(event);
    }

    ManualTimers* mClock;
    std::mutex mLock;
    std::vector<std::string> mEvents;
    std::shared_ptr<TransactionContext> mLastContext;
};

// SIP texts for the tests: one dialog (Call-ID c1, From tag a1, To tag b1
// on responses) unless told otherwise.
struct SipText {
    // The CSeq method follows the request method unless given. Text in extra goes in before
    // Content-Length, so it must be whole header lines, each with its own line ending. The
    // transport changes only the Via line, not how the request is sent.
    static std::string request(const std::string& method, const std::string& branch, int cseq = 1,
                               const std::string& cseqMethod = "", const std::string& extra = "",
                               const std::string& toTag = "", const std::string& transport = "UDP") {
        return method + " sip:bob@127.0.0.1 SIP/2.0\r\n" + "Via: SIP/2.0/" + transport +
               " 127.0.0.1:5070;branch=" + branch + "\r\n" + "Max-Forwards: 70\r\n" +
               "From: <sip:alice@127.0.0.1>;tag=a1\r\n" + "To: <sip:bob@127.0.0.1>" +
               (toTag.empty() ? "" : ";tag=" + toTag) + "\r\n" + "Call-ID: c1\r\n" + "CSeq: " +
               std::to_string(cseq) + " " + (cseqMethod.empty() ? method : cseqMethod) + "\r\n" + extra +
               "Content-Length: 0\r\n\r\n";
    }
    // A client transaction is matched by branch and CSeq method together, so a response to
    // anything but an INVITE has to name its method, as in "OPTIONS".
    static std::string response(int status, const std::string& reason, const std::string& branch,
                                const std::string& cseqMethod = "INVITE", int cseq = 1, const std::string& extra = "",
                                const std::string& toTag = "b1", const std::string& from = "sip:alice@127.0.0.1") {
        return "SIP/2.0 " + std::to_string(status) + " " + reason + "\r\n" +
               "Via: SIP/2.0/UDP 127.0.0.1:5070;branch=" + branch + "\r\n" + "From: <" + from + ">;tag=a1\r\n" +
               "To: <sip:bob@127.0.0.1>" + (toTag.empty() ? "" : ";tag=" + toTag) + "\r\n" + "Call-ID: c1\r\n" +
               "CSeq: " + std::to_string(cseq) + " " + cseqMethod + "\r\n" + extra + "Content-Length: 0\r\n\r\n";
    }
};

inline Message parseMessage(const std::string& text) {
    Message message = Message::Create(_Message::kArenaSize, _Message::kSlotCount);
    message.Parse(text.data(), static_cast<int32_t>(text.size()));
    return message;
}

inline Request parseRequest(const std::string& text) {
    // The temporary message lives until the end of this statement, so the wrapper is built while
    // the parsed content still exists.
    return Request(parseMessage(text).get());
}

inline Response parseResponse(const std::string& text) {
    return Response(parseMessage(text).get());
}

// The stack with its fakes, and helpers to drive it.
class StackHarness {
public:
    explicit StackHarness(uint32_t tableSize = 3000)
        : network(&timers), listener(&timers), stack(&timers, &network, tableSize) {
        stack.setDefaultTransactionListener(&listener);
        stack.setIgnorableMessageListener(&listener);
    }
    // Contexts must go before their stack.
    ~StackHarness() { listener.forgetContext(); }
    // The network and listener point to this object's clock and the stack to all of its fakes; a
    // copy would go on using the original's.
    StackHarness(const StackHarness&) = delete;
    StackHarness& operator=(const StackHarness&) = delete;

    // The destination matches the address and port in the Via of SipText. The caller owns the
    // context.
    std::shared_ptr<TransactionContext> clientContext(Transport::Type transport = Transport::UDP) {
        auto context = std::make_shared<TransactionContext>();
        context->setSipStack(&stack);
        context->setDestinationAddress("127.0.0.1", 5070, transport);
        return context;
    }
    bool send(const std::string& text, const std::shared_ptr<TransactionContext>& context) {
        Request request = parseRequest(text);
        return stack.sendRequest(request, context);
    }
    bool respond(const std::string& text, const std::shared_ptr<TransactionContext>& context) {
        Response response = parseResponse(text);
        return stack.sendResponse(response, context);
    }
    void receive(const std::string& text) {
        // The source is UDP whatever transport the client context used.
        NetAddress source("127.0.0.1", 5070, Transport::UDP, nullptr);
        stack.decodeMessage(text.data(), static_cast<uint32_t>(text.size()), source);
    }

    // The order matters: the stack is given pointers to the three fakes, so it is declared last,
    // built after them and destroyed before them.
    ManualTimers timers;
    RecordingNetwork network;
    RecordingListener listener;
    SipStack stack;
};

// The times at which the network was asked to send.
inline std::vector<int64_t> sendTimes(const std::vector<RecordingNetwork::Sent>& sent) {
    std::vector<int64_t> times;
    for (const auto& s : sent)
        times.push_back(s.at);
    return times;
}

}}} // namespace com::qelto::sip
