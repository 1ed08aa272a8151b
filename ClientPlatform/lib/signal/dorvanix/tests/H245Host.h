#pragma once
// A host of the H.245 signalling entities for the tests: the context, the
// message area, timer services that record what runs, and scripted random
// numbers and times of day.
#include "asn1per/Schema.h"
#include "signal/dorvanix/QxH245.h"
#include "signal/dorvanix/QxUserServices.h"

#include <deque>
#include <string>

namespace H245Test {

// The two statuses are what `Start` and `Stop` return, so a test can make a timer service fail;
// the counts go up for a failing call too.
struct STimers {
    int starts = 0;
    int stops = 0;
    QxStatus startStatus = 0;
    QxStatus stopStatus = 0;
    uint32_t lastCode = 0;
};

inline STimers g_timers;
inline std::deque<int> g_randoms;
inline uint32_t g_clockSeconds = 0, g_clockMicroseconds = 0;

// No timer runs here: a test brings about an expiry itself with `CHost::Expire`. The handle is
// merely a non-null address that `Stop` ignores, and it is set even when `startStatus` reports a
// failure.
inline QxStatus Start(uint32_t code, void** handle, void*, QxH245SE*, void*, uint32_t)
{
    ++g_timers.starts;
    g_timers.lastCode = code;
    *handle = &g_timers;
    return g_timers.startStatus;
}

inline QxStatus Stop(void*, void*)
{
    ++g_timers.stops;
    return g_timers.stopStatus;
}

inline int Random()
{
    // A test that scripts nothing, or has used up its script, gets 1 on each further call.
    if (g_randoms.empty())
        return 1;
    const int value = g_randoms.front();
    g_randoms.pop_front();
    return value;
}

inline void Clock(uint32_t* seconds, uint32_t* microseconds)
{
    *seconds = g_clockSeconds;
    *microseconds = g_clockMicroseconds;
}

inline asn1per::Value Message(const std::string& choice, const std::string& alternative,
                              asn1per::Value** body = nullptr)
{
    asn1per::Value message =
        asn1per::Value::Of(asn1per::BuiltInSchema(), "MULTIMEDIA-SYSTEM-CONTROL", "MultimediaSystemControlMessage");
    asn1per::Value& chosen = message.Select(choice).Select(alternative);
    if (body != nullptr)
        *body = &chosen;
    return message;
}

// A received message about a logical channel.
inline asn1per::Value ChannelMessage(const std::string& choice, const std::string& alternative, uint32_t channel)
{
    asn1per::Value* body = nullptr;
    asn1per::Value message = Message(choice, alternative, &body);
    body->Set("forwardLogicalChannelNumber").number = channel;
    return message;
}

// A channel or loop record as the host readies it.
inline QxH245SE Slot(int32_t kind, uint32_t channel)
{
    // The channel number outlives the reset: PDUs built later from such a record carry it.
    QxH245SE se;
    se.kind = kind;
    se.channelNumber = channel;
    QxH245ResetSE(se);
    return se;
}

class CHost {
public:
    CHost()
    {
        g_timers = STimers{};
        g_randoms.clear();
        QxUserServices services{};
        services.random = Random;
        services.timeOfDay = Clock;
        QxSetUserServices(&services);
        // Static, so the pointer handed to the library still points to a living table after the
        // constructor returns.
        static const QxH245TimerServices timers = {Start, Stop};
        QxH245InitLibrary(&timers);
        QxH245InitContext(&context);
        // PDUs are built into the host's own `sent`. A copied host would still point to the `sent`
        // of the one it was copied from.
        result.message = &sent;
    }
    ~CHost()
    {
        // Replaces `Random` and `Clock`, so that tests without a host no longer draw on this
        // script.
        const QxUserServices defaults{};
        QxSetUserServices(&defaults);
    }

    QxStatus User(QxH245SE& se, uint32_t event)
    {
        return QxH245UserRequest(&context, &se, event, nullptr, nullptr, nullptr, &result);
    }
    QxStatus Expire(QxH245SE& se) { return QxH245TimerExpired(&context, 0, &se, nullptr, nullptr, nullptr, &result); }
    // The message looked up and run; the SE it went to in `*se`.
    QxStatus Receive(const asn1per::Value& message, QxH245SE** se = nullptr)
    {
        int32_t kind = 0;
        QxH245SE* found = nullptr;
        // When the lookup fails, `*se` and `result` keep what they held before the call.
        if (QxStatus status = QxH245LookupSE(&context, &message, &kind, &found); status != 0)
            return status;
        if (se != nullptr)
            *se = found;
        return QxH245ProcMessage(&context, found, &message, nullptr, nullptr, nullptr, &result);
    }

    // The alternative of the PDU built last ("request.masterSlaveDetermination"),
    // empty when none was built.
    std::string Sent() const
    {
        // The flag decides, not the content of `sent`, which may still hold an earlier PDU.
        if ((result.flags & QX_H245_SEND) == 0)
            return "";
        return std::string(sent.Chosen()) + "." + std::string(sent.Alternative().Chosen());
    }
    // Does not look at the flag, so call it only when `Sent()` is not empty.
    const asn1per::Value& SentBody() const { return sent.Alternative().Alternative(); }
    uint32_t Primitive() const { return (result.flags & QX_H245_DELIVER) != 0 ? result.primitive : 0; }
    uint32_t Error() const { return (result.flags & QX_H245_ERROR) != 0 ? result.error : 0; }

    QxH245Context context;
    asn1per::Value sent;
    QxH245Result result;
};

} // namespace H245Test
