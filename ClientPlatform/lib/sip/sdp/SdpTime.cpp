/*
 * Reads, writes and copies the time lines of an SDP body: t=, r= and z=. Their numbers are read by
 * parseValue, which keeps the unit letter apart from the number; getTime turns the two into
 * seconds, and BuildTypedTime goes back from seconds to the largest unit that divides them evenly.
 * TimeField keeps plain seconds, while repeats and zones keep TypedTime values and with them the
 * unit. A TimeDescription joins a t= line with the r= and z= lines that follow it.
 */
#include "sip/sdp/SdpTime.h"

#include "sip/core/Builder.h"
#include "sip/core/Parser.h"
#include "sip/core/SipLog.h"

namespace com { namespace qelto { namespace sip {

namespace {

// Indexed by TypedTime::TimeUnit, so the order here has to match that enum. BuildTypedTime also
// relies on the sizes rising from left to right.
constexpr int64_t kUnitSeconds[] = {1, 60, 3600, 86400};

// After an optional '-', digits (at least one) and an optional lower-case
// unit letter: 1 with the number and its unit, 0 when no digit follows.
int parseValue(Parser& parser, int64_t& value, TypedTime::TimeUnit& unit) {
    unit = TypedTime::SECONDS;
    parser.ScanWhitespace();
    const bool negative = parser.ScanChar('-') != 0;
    if (!parser.IsDigit())
        return 0;
    // Collected unsigned, because overflow there wraps around instead of being undefined as it is
    // for signed numbers. The sign is applied at the end.
    uint64_t magnitude = 0;
    while (parser.IsDigit()) {
        magnitude = magnitude * 10u + static_cast<uint64_t>(parser.getChar() - '0');
        parser.NextChar();
    }
    value = static_cast<int64_t>(negative ? 0u - magnitude : magnitude);
    // "7d" gives 7 with DAYS. Another lower-case letter is consumed too, but the unit stays
    // SECONDS, so "7s" is 7 seconds.
    if (parser.IsAlphaLower()) {
        switch (parser.getChar()) {
        case 'd': unit = TypedTime::DAYS; break;
        case 'h': unit = TypedTime::HOURS; break;
        case 'm': unit = TypedTime::MINUTES; break;
        default: break;
        }
        parser.NextChar();
    }
    return 1;
}

}  // namespace

// ---- TypedTime ----

int64_t TypedTime::getTime() const {
    // The mask keeps the index within the four table entries, and the unsigned product wraps on
    // overflow. For 7 with DAYS the result is 7 * 86400 = 604800.
    return static_cast<int64_t>(static_cast<uint64_t>(mValue) * static_cast<uint64_t>(kUnitSeconds[mUnit & 3]));
}

int TypedTime::Parse(Parser& parser) { return parseValue(parser, mValue, mUnit); }

// A value read with a unit goes out with one even if the caller didn't ask for it, though perhaps
// in a larger unit: 24h is 86400 seconds and comes out as 1d.
int TypedTime::Build(Builder& builder, bool typed) const {
    if (typed || isTyped())
        return BuildTypedTime(builder, getTime());
    return builder.Append(mValue);
}

// Works on a local value and writes seconds only on success, so a caller's earlier number survives
// a failed read.
int TypedTime::ParseTypedTime(Parser& parser, int64_t& seconds) {
    TypedTime time;
    if (!time.Parse(parser))
        return 0;
    seconds = time.getTime();
    return 1;
}

// Tries days, hours, then minutes, and takes the first that leaves no remainder. 7200 is no whole
// number of days but two hours, so it becomes "2h"; 90 fits none of them and is written as plain
// "90". Negative values work alike: -3600 gives "-1h".
int TypedTime::BuildTypedTime(Builder& builder, int64_t seconds) {
    static const char kLetters[] = {'d', 'h', 'm'};
    for (int i = 0; i < 3; ++i) {
        int64_t quotient = 0;
        if (ModX(seconds, kUnitSeconds[3 - i], quotient)) {
            builder.Append(quotient);
            return builder.Append(kLetters[i]);
        }
    }
    return builder.Append(seconds);
}

// The quotient is set only when the division is exact. The zero test comes first because a
// remainder by zero is undefined.
int TypedTime::ModX(int64_t value, int64_t divisor, int64_t& quotient) {
    if (divisor == 0 || value % divisor != 0)
        return 0;
    quotient = value / divisor;
    return 1;
}

// ---- t= ----

int TimeField::Parse(Parser& parser) {
    if (!TypedTime::ParseTypedTime(parser, mStart))
        return 0;
    // The result is not checked: without a second number mStop keeps the value it had, and the
    // comparison below decides.
    TypedTime::ParseTypedTime(parser, mStop);
    return mStop >= mStart ? 1 : 0;
}

// The line is left open here; TimeDescription::Build adds the line end.
int TimeField::Build(Builder& builder) const {
    Field::Build(builder);
    if (mTyped) {
        TypedTime::BuildTypedTime(builder, mStart);
        builder.Append(' ');
        return TypedTime::BuildTypedTime(builder, mStop);
    }
    builder.Append(mStart);
    builder.Append(' ');
    return builder.Append(mStop);
}

// ---- r= ----

int RepeatField::addOffset(const TypedTime& time) {
    // Alloc gives null when the array is full. It is then grown from the store and asked once
    // more; without a store the array can't grow.
    TypedTime* slot = mOffsets.Alloc();
    if (slot == nullptr && mStore != nullptr && mOffsets.Grow(4, *mStore))
        slot = mOffsets.Alloc();
    if (slot == nullptr) {
        logMessage(LOG_LEVEL_ERROR, "RepeatField::addOffset", "Cannot add time Offsets");
        return 0;
    }
    *slot = time;
    return 1;
}

// Replaces the old offsets. A null array or a count of 0 just empties the list, and on a failed
// add the offsets added before it stay.
int RepeatField::setOffsetArray(const int64_t* seconds, int32_t count) {
    mOffsets.Reset();
    for (int32_t i = 0; seconds != nullptr && i < count; ++i) {
        if (!addOffset(seconds[i]))
            return 0;
    }
    return 1;
}

const TypedTime* RepeatField::getOffset(int32_t i) const {
    return i >= 0 && i < mOffsets.Count() ? &mOffsets[i] : nullptr;
}

// Takes interval, duration and then offsets until no number follows: "7d 1h 0 25h" is every 7 days
// for 1 hour, with offsets 0 and 25h. It returns 1 in every case, so the caller has to check
// whether the parser moved.
int RepeatField::Parse(Parser& parser) {
    mInterval.Parse(parser);
    mDuration.Parse(parser);
    TypedTime offset;
    while (offset.Parse(parser)) {
        if (!addOffset(offset))
            break;
    }
    return 1;
}

int RepeatField::Build(Builder& builder) const {
    Field::Build(builder);
    mInterval.Build(builder, mUseTyped);
    builder.Append(' ');
    mDuration.Build(builder, mUseTyped);
    for (int32_t i = 0; i < mOffsets.Count(); ++i) {
        builder.Append(' ');
        mOffsets[i].Build(builder, mUseTyped);
    }
    return builder.AppendCRLF();
}

RepeatField* RepeatField::CopyTo(RStoreBase* store) const {
    // Starts from a new field instead of a copy of this one, so that addOffset puts the offsets
    // into the new store and the two fields don't share an array.
    RepeatField* copy = sdpCreate<RepeatField>(store, store);
    if (copy == nullptr)
        return nullptr;
    copy->mInterval = mInterval;
    copy->mDuration = mDuration;
    copy->mUseTyped = mUseTyped;
    for (int32_t i = 0; i < mOffsets.Count(); ++i) {
        if (!copy->addOffset(mOffsets[i]))
            return nullptr;
    }
    return copy;
}

// ---- z= ----

int ZoneField::Parse(Parser& parser) {
    // Only the first number decides the result; the offset after it may be missing.
    const int read = mAdjust.Parse(parser);
    mOffset.Parse(parser);
    return read;
}

int ZoneField::buildPair(Builder& builder) const {
    mAdjust.Build(builder, mTyped);
    builder.Append(' ');
    return mOffset.Build(builder, mTyped);
}

int ZoneField::Build(Builder& builder) const {
    Field::Build(builder);
    buildPair(builder);
    return builder.AppendCRLF();
}

// Writes the whole list as a single z= line, the form that SessionDescription::parseZones splits
// up again. An empty list writes nothing and still counts as success.
int ZoneField::Build(Builder& builder, const RStoreVector<ZoneField>& zones) {
    if (zones.getCount() == 0)
        return 1;
    builder.Append("z=");
    for (int32_t i = 0; i < zones.getCount(); ++i) {
        if (i > 0)
            builder.Append(' ');
        zones.Item(i)->buildPair(builder);
    }
    return builder.AppendCRLF();
}

ZoneField* ZoneField::CopyTo(RStoreBase* store) const {
    ZoneField* copy = sdpCreate<ZoneField>(store, *this);
    // The copied member still names the source's store and has to be replaced.
    if (copy != nullptr)
        copy->mStore = store;
    return copy;
}

// ---- time description ----

RepeatField* TimeDescription::createRepeat() { return sdpAppend<RepeatField>(mRepeats, mStore, mStore); }

ZoneField* TimeDescription::createZone() { return sdpAppend<ZoneField>(mZones, mStore, mStore); }

ZoneField* TimeDescription::addZone(const TypedTime& adjust, const TypedTime& offset) {
    return sdpAppend<ZoneField>(mZones, mStore, mStore, adjust, offset);
}

int TimeDescription::Build(Builder& builder) const {
    TimeField::Build(builder);
    builder.AppendCRLF();
    mRepeats.Build(builder);
    // The zones come last, after the t= line that makes this description the current one, so that
    // a parse gives them back to it.
    return ZoneField::Build(builder, mZones);
}

TimeDescription* TimeDescription::CopyTo(RStoreBase* store) const {
    TimeDescription* copy = sdpCreate<TimeDescription>(store, *this);
    if (copy == nullptr)
        return nullptr;
    // After the member-by-member copy the store and both lists are still the source's. The lists
    // are then copied into the new store, so that the copy doesn't depend on the old one.
    copy->mStore = store;
    sdpCopyList(copy->mRepeats, store);
    sdpCopyList(copy->mZones, store);
    return copy;
}

}}} // namespace com::qelto::sip
