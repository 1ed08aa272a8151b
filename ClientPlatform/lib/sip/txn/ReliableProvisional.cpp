#include "sip/txn/ReliableProvisional.h"

#include "sip/core/Builder.h"
#include "sip/core/SipLog.h"
#include "sip/msg/Header.h"
#include "sip/msg/SimpleHeaders.h"
#include "sip/txn/SipStack.h"
#include "sip/txn/TransactionContext.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace com { namespace qelto { namespace sip {

namespace ReliableHeaders {

namespace {

constexpr int32_t kLineSize = 512;

// The value of the index-th header of that type as written on its line:
// after the name and ':', without the line end. False when there is none.
bool readValue(const _Message* message, Header::Type type, int32_t index, char* out, int32_t size) {
    const Header* header = message == nullptr ? nullptr : message->getHeader(type, index);
    if (header == nullptr)
        return false;
    char line[kLineSize];
    Builder builder(line, kLineSize - 1);
    header->Build(builder);
    const int32_t length = builder.getLength();
    line[length] = '\0';
    const char* value = strchr(line, ':');
    value = value == nullptr ? line : value + 1;
    while (*value == ' ' || *value == '\t')
        ++value;
    int32_t n = 0;
    while (value[n] != '\0' && value[n] != '\r' && value[n] != '\n' && n < size - 1) {
        out[n] = value[n];
        ++n;
    }
    out[n] = '\0';
    return true;
}

// A decimal number at `text`, moving past it; -1 when there is none or it
// does not fit.
int32_t readNumber(const char*& text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    if (!isdigit(static_cast<unsigned char>(*text)))
        return -1;
    int64_t value = 0;
    while (isdigit(static_cast<unsigned char>(*text))) {
        value = value * 10 + (*text - '0');
        if (value > INT32_MAX)
            return -1;
        ++text;
    }
    return static_cast<int32_t>(value);
}

} // namespace

int32_t readRSeq(const _Message* message) {
    char value[kLineSize];
    if (!readValue(message, Header::RSEQ, 0, value, kLineSize))
        return -1;
    const char* cursor = value;
    return readNumber(cursor);
}

bool readRAck(const _Message* message, RAck& rack) {
    char value[kLineSize];
    if (!readValue(message, Header::RACK, 0, value, kLineSize))
        return false;
    const char* cursor = value;
    rack.responseNumber = readNumber(cursor);
    rack.cseqNumber = readNumber(cursor);
    while (*cursor == ' ' || *cursor == '\t')
        ++cursor;
    int32_t length = 0;
    while (cursor[length] != '\0' && cursor[length] != ' ' && cursor[length] != '\t')
        ++length;
    rack.method = SubStr(cursor, length);
    return rack.responseNumber >= 0 && rack.cseqNumber >= 0 && rack.method != Method::UNKNOWN;
}

bool requires100rel(const _Message* message, bool* hasRequire) {
    if (hasRequire != nullptr)
        *hasRequire = false;
    const int32_t count = message == nullptr ? 0 : message->getHeaderCount(Header::REQUIRE);
    for (int32_t i = 0; i < count; ++i) {
        char value[kLineSize];
        if (!readValue(message, Header::REQUIRE, i, value, kLineSize))
            continue;
        if (hasRequire != nullptr)
            *hasRequire = true;
        const char* cursor = value;
        while (*cursor != '\0') {
            while (*cursor == ' ' || *cursor == '\t' || *cursor == ',')
                ++cursor;
            int32_t length = 0;
            while (cursor[length] != '\0' && cursor[length] != ',' && cursor[length] != ' ' &&
                   cursor[length] != '\t')
                ++length;
            if (length == 6 && strncasecmp(cursor, "100rel", 6) == 0)
                return true;
            cursor += length;
        }
    }
    return false;
}

} // namespace ReliableHeaders

ReliableProvisional::ReliableProvisional(const Response& response, int32_t interval, TransactionContext* parent)
    : mResponse(response), mNextInterval(interval), mParent(parent) {
    const _Message* message = mResponse.get();
    mRSeq = ReliableHeaders::readRSeq(message);
    if (mRSeq < 0)
        logMessage(LOG_LEVEL_DEBUG, "RPR()", "response missing rseq");
    const CSeqHeader* cseq = message == nullptr ? nullptr : message->getCSeqHeader();
    if (cseq == nullptr) {
        logMessage(LOG_LEVEL_DEBUG, "RPR()", "response missing cseq");
    } else {
        mCSeqNumber = static_cast<int32_t>(cseq->getSequenceNumber());
        mCSeqMethod = cseq->getMethod();
    }
    logFormat(LOG_LEVEL_DEBUG, "RPR", "constructed for rseq=%d cseq=%d", mRSeq, mCSeqNumber);
    mTimerId = TimerRegistry::Register(parent == nullptr ? nullptr : parent->getSipStack(), this);
}

ReliableProvisional::~ReliableProvisional() {
    cancelTimer();
    TimerRegistry::Unregister(mTimerId);
    logFormat(LOG_LEVEL_DEBUG, "RPR::destructor", "removing dialogId %s", mDialogId.c_str());
    if (mParent != nullptr)
        mParent->releaseRprDialogId(mDialogId);
}

bool ReliableProvisional::matches(const Request& request) const {
    const _Message* message = request.get();
    ReliableHeaders::RAck rack;
    if (message == nullptr || message->getCSeqHeader() == nullptr || !ReliableHeaders::readRAck(message, rack)) {
        logMessage(LOG_LEVEL_DEBUG, "RPR::match", "missing RAck header");
        return false;
    }
    if (rack.method == mCSeqMethod && rack.responseNumber == mRSeq && rack.cseqNumber == mCSeqNumber) {
        logMessage(LOG_LEVEL_DEBUG, "RPR", "match FOUND");
        return true;
    }
    logMessage(LOG_LEVEL_DEBUG, "RPR", "no match");
    return false;
}

bool ReliableProvisional::startTimer(int32_t milliseconds) {
    SipStack* stack = mParent == nullptr ? nullptr : mParent->getSipStack();
    if (stack == nullptr || stack->getTimerManager() == nullptr)
        return false;
    mTimerKey = stack->getTimerManager()->setTimer(milliseconds, &TimerRegistry::Fire,
                                                   TimerRegistry::MakeArgument(mTimerId, 0));
    return mTimerKey != 0;
}

void ReliableProvisional::cancelTimer() {
    if (mTimerKey == 0)
        return;
    logFormat(LOG_LEVEL_DEBUG, "TransactionContext", "canceling RPR timer key=%d", static_cast<int>(mTimerKey));
    SipStack* stack = mParent == nullptr ? nullptr : mParent->getSipStack();
    if (stack != nullptr && stack->getTimerManager() != nullptr)
        stack->getTimerManager()->cancelTimer(mTimerKey);
    mTimerKey = 0;
}

int32_t ReliableProvisional::takeNextInterval() {
    const int32_t interval = mNextInterval;
    mNextInterval = interval > INT32_MAX / 2 ? INT32_MAX : interval * 2;
    return interval;
}

void ReliableProvisional::onTimer(int32_t) {
    mTimerKey = 0;
    if (mParent != nullptr)
        mParent->handleRPRTimer(this);
}

}}} // namespace com::qelto::sip
