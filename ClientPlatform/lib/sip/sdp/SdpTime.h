#pragma once
// SDP timing: t= (start and stop), its r= repeat lines and z= time-zone
// adjustments. Times and durations may carry the unit letters d, h and m.
#include "sip/core/RArray.h"
#include "sip/core/RStoreVector.h"
#include "sip/sdp/SdpLine.h"

#include <cstdint>

namespace com { namespace qelto { namespace sip {

class Builder;
class Parser;

// A time or duration as written: a value and its unit.
class TypedTime {
public:
    enum TimeUnit : uint8_t { SECONDS = 0, MINUTES = 1, HOURS = 2, DAYS = 3 };

    TypedTime() = default;
    explicit TypedTime(int64_t seconds) : mValue(seconds) {}
    TypedTime(int64_t value, TimeUnit unit) : mValue(value), mUnit(unit) {}

    // The value in seconds.
    int64_t getTime() const;
    void setTime(int64_t seconds) { mValue = seconds, mUnit = SECONDS; }
    void setTime(int64_t value, TimeUnit unit) { mValue = value, mUnit = unit; }
    int64_t getValue() const { return mValue; }
    TimeUnit getUnit() const { return mUnit; }
    void setUnit(TimeUnit unit) { mUnit = unit; }
    bool isTyped() const { return mUnit != SECONDS; }

    // [-]digits[d|h|m]: 1, or 0 when no digit follows.
    int Parse(Parser& parser);
    // With unit letters when `typed` or when the value has a unit.
    int Build(Builder& builder, bool typed) const;

    // [-]digits[d|h|m] converted into seconds.
    static int ParseTypedTime(Parser& parser, int64_t& seconds);
    // The largest of d, h, m that divides the seconds exactly (0 is 0d),
    // else the plain number.
    static int BuildTypedTime(Builder& builder, int64_t seconds);
    // 1 with the quotient when `value` divides by `divisor` exactly.
    static int ModX(int64_t value, int64_t divisor, int64_t& quotient);

private:
    int64_t mValue = 0;
    TimeUnit mUnit = SECONDS;
};

class TimeField : public Field {
public:
    // Seconds between 1900-01-01 (NTP) and 1970-01-01 (Unix).
    static constexpr int64_t TimeAdjust = 2208988800LL;

    explicit TimeField(RStoreBase* store = nullptr) : Field(store, 't') {}

    int64_t getStartTime() const { return mStart; }
    void setStartTime(int64_t ntp) { mStart = ntp; }
    int64_t getStopTime() const { return mStop; }
    void setStopTime(int64_t ntp) { mStop = ntp; }
    // Unix seconds.
    int64_t getStart() const { return mStart - TimeAdjust; }
    void setStart(int64_t unix) { mStart = unix + TimeAdjust; }
    int64_t getStop() const { return mStop - TimeAdjust; }
    void setStop(int64_t unix) { mStop = unix + TimeAdjust; }
    // The start, as NTP seconds.
    int64_t getTime() const { return mStart; }
    void setTime(int64_t ntp) { mStart = ntp; }
    // A decimal number into the start.
    void setTime(const char* text) { mStart = text == nullptr ? 0 : SubStr(text).ToInteger64(); }
    void setZero() { mStart = mStop = 0; }
    bool isZero() const { return mStart == 0; }
    bool hasTime() const { return mStop > mStart; }
    bool getTypedTime() const { return mTyped; }
    void setTypedTime(bool typed) { mTyped = typed; }

    // Start and stop: 1 when the stop is not before the start (both are
    // stored either way).
    int Parse(Parser& parser);
    // "t=start stop" without a line end.
    int Build(Builder& builder) const;

protected:
    int64_t mStart = 0;
    int64_t mStop = 0;
    bool mTyped = false;
};

class RepeatField : public Field {
public:
    explicit RepeatField(RStoreBase* store = nullptr) : Field(store, 'r') {}

    // Interface kept: the stack's users may set the typed times whole.
    const TypedTime& getRepeatInterval() const { return mInterval; }
    void setRepeatInterval(const TypedTime& time) { mInterval = time; }
    void setRepeatInterval(int64_t seconds) { mInterval.setTime(seconds); }
    const TypedTime& getActiveDuration() const { return mDuration; }
    void setActiveDuration(const TypedTime& time) { mDuration = time; }
    void setActiveDuration(int64_t seconds) { mDuration.setTime(seconds); }
    // 1, or 0 after a log line when the store is exhausted.
    int addOffset(const TypedTime& time);
    int addOffset(int64_t seconds) { return addOffset(TypedTime(seconds)); }
    // Replaces the offsets by the given seconds.
    int setOffsetArray(const int64_t* seconds, int32_t count);
    const TypedTime* getOffset(int32_t i) const;
    int32_t getOffsetCount() const { return mOffsets.Count(); }
    bool getUseTypedTime() const { return mUseTyped; }
    void setUseTypedTime(bool typed) { mUseTyped = typed; }

    // Interval, duration and every offset that follows; always 1.
    int Parse(Parser& parser);
    int Build(Builder& builder) const;
    RepeatField* CopyTo(RStoreBase* store) const;

private:
    void wire(bool toWire) override { Field::wire(toWire), sdpWireMember(toWire, mOffsets); }
    TypedTime mInterval;
    TypedTime mDuration;
    RArray<TypedTime> mOffsets;
    bool mUseTyped = false;
};

class ZoneField : public Field {
public:
    explicit ZoneField(RStoreBase* store = nullptr) : Field(store, 'z') {}
    ZoneField(RStoreBase* store, const TypedTime& adjust, const TypedTime& offset)
        : Field(store, 'z'), mAdjust(adjust), mOffset(offset) {}

    // Interface kept: the stack's users may set the typed time whole.
    const TypedTime& getAdjustTime() const { return mAdjust; }
    void setAdjustTime(const TypedTime& time) { mAdjust = time; }
    const TypedTime& getOffset() const { return mOffset; }
    void setOffset(const TypedTime& time) { mOffset = time; }
    bool getTypedTime() const { return mTyped; }
    void setTypedTime(bool typed) { mTyped = typed; }

    // One adjustment pair: 1 when an adjustment time was read (0 is one:
    // the pairs after it on the line are read too).
    int Parse(Parser& parser);
    // This adjustment alone as a z= line.
    int Build(Builder& builder) const;
    // All adjustments as one z= line; nothing for an empty list.
    static int Build(Builder& builder, const RStoreVector<ZoneField>& zones);
    ZoneField* CopyTo(RStoreBase* store) const;

private:
    int buildPair(Builder& builder) const;
    TypedTime mAdjust;
    TypedTime mOffset;
    bool mTyped = false;
};

// A t= line with its repeat lines and its zone adjustments.
class TimeDescription : public TimeField {
public:
    explicit TimeDescription(RStoreBase* store = nullptr) : TimeField(store) {}
    void setStore(RStoreBase* store) { mStore = store; }

    RepeatField* createRepeat();
    RepeatField* getRepeat(int32_t i) const { return mRepeats.Item(i); }
    const RStoreVector<RepeatField>& getRepeatTimes() const { return mRepeats; }
    ZoneField* createZone();
    ZoneField* addZone(const TypedTime& adjust, const TypedTime& offset);
    ZoneField* getZone(int32_t i) const { return mZones.Item(i); }
    const RStoreVector<ZoneField>& getZoneAdjustments() const { return mZones; }
    bool getUseTypedTime() const { return mUseTyped; }
    void setUseTypedTime(bool typed) { mUseTyped = typed; }

    // The t= line, its repeat lines and its z= line, each with CRLF.
    int Build(Builder& builder) const;
    TimeDescription* CopyTo(RStoreBase* store) const;

private:
    void wire(bool toWire) override {
        TimeField::wire(toWire), sdpWireMember(toWire, mRepeats), sdpWireMember(toWire, mZones);
    }
    RStoreVector<RepeatField> mRepeats;
    RStoreVector<ZoneField> mZones;
    bool mUseTyped = false;
};

}}} // namespace com::qelto::sip
