#include "core/base/DateTime.h"

#include <cwchar>
#include <initializer_list>
#include <vector>

namespace Utils {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the given proleptic Gregorian date.
int64_t DaysFromCivil(int64_t year, int month, int day)
{
    year -= month <= 2;
    int64_t era = (year >= 0 ? year : year - 399) / 400;
    int64_t yearOfEra = year - era * 400;
    int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Calendar fields the setters and the parser take, with the offset of the
// text's time zone from UTC in seconds.
struct Fields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int offset = 0;

    bool IsValid() const
    {
        return year >= 1970 && month >= 1 && month <= 12 && day >= 1 &&
               day <= DaysInMonth(month, year) && hour >= 0 && hour <= 23 &&
               minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    }

    // Seconds since 1970 of the fields read as UTC; false when a field is
    // out of range or the result lies before 1970.
    bool ToUtcSeconds(int64_t& seconds) const
    {
        if (!IsValid())
            return false;
        int64_t value = DaysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 +
                        minute * 60 + second - offset;
        if (value < 0)
            return false;
        seconds = value;
        return true;
    }

    // Seconds since 1970 of the fields read as local time.
    bool ToLocalSeconds(int daylightSaving, int64_t& seconds) const
    {
        if (!IsValid())
            return false;
        struct tm fields = {};
        fields.tm_year = year - 1900;
        fields.tm_mon = month - 1;
        fields.tm_mday = day;
        fields.tm_hour = hour;
        fields.tm_min = minute;
        fields.tm_sec = second;
        fields.tm_isdst = daylightSaving < 0 ? -1 : (daylightSaving ? 1 : 0);
        time_t value = mktime(&fields);
        if (value < 0)
            return false;
        seconds = value;
        return true;
    }
};

// A read position in a text.
class Cursor {
public:
    Cursor(const wchar_t* text, int length) : m_at(text), m_end(text + length) {}

    bool AtEnd() const { return m_at == m_end; }
    bool PeekDigit() const { return m_at != m_end && *m_at >= L'0' && *m_at <= L'9'; }

    bool Take(wchar_t ch)
    {
        if (m_at == m_end || *m_at != ch)
            return false;
        ++m_at;
        return true;
    }
    // The letter in either case.
    bool TakeLetter(wchar_t lower) { return Take(lower) || Take(static_cast<wchar_t>(lower - 32)); }

    // Between min and max decimal digits.
    bool Digits(int min, int max, int& value)
    {
        value = 0;
        int count = 0;
        while (count < max && PeekDigit()) {
            value = value * 10 + (*m_at++ - L'0');
            ++count;
        }
        return count >= min;
    }
    bool Digits(int count, int& value) { return Digits(count, count, value); }

    // One or more digits whose value does not matter.
    bool SkipDigits()
    {
        const wchar_t* start = m_at;
        while (PeekDigit())
            ++m_at;
        return m_at != start;
    }

    // One or more blanks.
    bool Spaces()
    {
        const wchar_t* start = m_at;
        while (m_at != m_end && *m_at == L' ')
            ++m_at;
        return m_at != start;
    }

    // The index of the first name that stands here as a whole word, compared
    // without regard to case; -1 when none does.
    int Word(const wchar_t* const* names, int count)
    {
        for (int i = 0; i < count; ++i) {
            const wchar_t* at = m_at;
            const wchar_t* name = names[i];
            while (*name && at != m_end && Lower(*at) == *name) {
                ++at;
                ++name;
            }
            if (*name == 0 && (at == m_end || !IsLetter(*at))) {
                m_at = at;
                return i;
            }
        }
        return -1;
    }

private:
    static bool IsLetter(wchar_t ch) { return (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z'); }
    static wchar_t Lower(wchar_t ch) { return ch >= L'A' && ch <= L'Z' ? static_cast<wchar_t>(ch + 32) : ch; }

    const wchar_t* m_at;
    const wchar_t* m_end;
};

// YYYY-MM-DD[Thh:mm[:ss][.f][designator]] or the same without "-" and ":".
bool ParseIso8601(Cursor c, Fields& f)
{
    if (!c.Digits(4, f.year))
        return false;
    bool extended = c.Take(L'-');
    if (!c.Digits(2, f.month) || (extended && !c.Take(L'-')) || !c.Digits(2, f.day))
        return false;
    if (c.AtEnd())
        return true;
    if (!c.TakeLetter(L't') || !c.Digits(2, f.hour) || (extended && !c.Take(L':')) ||
        !c.Digits(2, f.minute))
        return false;
    if ((extended ? c.Take(L':') : c.PeekDigit()) && !c.Digits(2, f.second))
        return false;
    if ((c.Take(L'.') || c.Take(L',')) && !c.SkipDigits())
        return false;
    if (c.AtEnd() || c.TakeLetter(L'z'))
        return c.AtEnd();
    int sign = c.Take(L'+') ? 1 : c.Take(L'-') ? -1 : 0;
    int hours = 0;
    int minutes = 0;
    if (sign == 0 || !c.Digits(2, hours))
        return false;
    if ((c.Take(L':') || c.PeekDigit()) && !c.Digits(2, minutes))
        return false;
    if (hours > 23 || minutes > 59)
        return false;
    f.offset = sign * (hours * 3600 + minutes * 60);
    return c.AtEnd();
}

const wchar_t* const kWeekdays[] = {L"monday", L"tuesday", L"wednesday", L"thursday", L"friday",
                                    L"saturday", L"sunday", L"mon", L"tue", L"wed", L"thu", L"fri",
                                    L"sat", L"sun"};
const wchar_t* const kMonths[] = {L"jan", L"feb", L"mar", L"apr", L"may", L"jun",
                                  L"jul", L"aug", L"sep", L"oct", L"nov", L"dec"};

bool Weekday(Cursor& c) { return c.Word(kWeekdays, 14) >= 0; }

bool Month(Cursor& c, Fields& f)
{
    f.month = c.Word(kMonths, 12) + 1;
    return f.month > 0;
}

bool ClockTime(Cursor& c, Fields& f)
{
    return c.Digits(2, f.hour) && c.Take(L':') && c.Digits(2, f.minute) && c.Take(L':') &&
           c.Digits(2, f.second);
}

bool Gmt(Cursor& c)
{
    static const wchar_t* const gmt[] = {L"gmt"};
    return c.Word(gmt, 1) == 0;
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
bool ParseRfc1123(Cursor c, Fields& f)
{
    return Weekday(c) && c.Take(L',') && c.Spaces() && c.Digits(1, 2, f.day) && c.Spaces() &&
           Month(c, f) && c.Spaces() && c.Digits(4, f.year) && c.Spaces() && ClockTime(c, f) &&
           c.Spaces() && Gmt(c) && c.AtEnd();
}

// "Sunday, 06-Nov-94 08:49:37 GMT"; a two-digit year below 70 lies after 2000.
bool ParseRfc850(Cursor c, Fields& f)
{
    if (!(Weekday(c) && c.Take(L',') && c.Spaces() && c.Digits(2, f.day) && c.Take(L'-') &&
          Month(c, f) && c.Take(L'-') && c.Digits(2, f.year) && c.Spaces() && ClockTime(c, f) &&
          c.Spaces() && Gmt(c) && c.AtEnd()))
        return false;
    f.year += f.year < 70 ? 2000 : 1900;
    return true;
}

// "Sun Nov  6 08:49:37 1994"
bool ParseAsctime(Cursor c, Fields& f)
{
    return Weekday(c) && c.Spaces() && Month(c, f) && c.Spaces() && c.Digits(1, 2, f.day) &&
           c.Spaces() && ClockTime(c, f) && c.Spaces() && c.Digits(4, f.year) && c.AtEnd();
}

} // namespace

CDateTime CDateTime::CurrentTime()
{
    return CDateTime(static_cast<int64_t>(time(nullptr)));
}

bool CDateTime::GetLocalTm(struct tm& fields) const
{
    time_t value = static_cast<time_t>(m_seconds);
    return localtime_r(&value, &fields) != nullptr;
}

bool CDateTime::GetUtcTm(struct tm& fields) const
{
    time_t value = static_cast<time_t>(m_seconds);
    return gmtime_r(&value, &fields) != nullptr;
}

bool CDateTime::SetUtc(int hour, int minute, int second, int day, int month, int year, int milliseconds)
{
    const Fields f{year, month, day, hour, minute, second};
    int64_t value = 0;
    if (milliseconds < 0 || milliseconds > 999 || !f.ToUtcSeconds(value)) {
        m_seconds = 0;
        return false;
    }
    m_seconds = value;
    return true;
}

bool CDateTime::SetLocal(int hour, int minute, int second, int day, int month, int year, int daylightSaving)
{
    const Fields f{year, month, day, hour, minute, second};
    int64_t value = 0;
    if (!f.ToLocalSeconds(daylightSaving, value))
        return false;
    m_seconds = value;
    return true;
}

bool CDateTime::SetDate(int day, int month, int year)
{
    struct tm now;
    if (!GetLocalTm(now))
        return false;
    return SetLocal(now.tm_hour, now.tm_min, now.tm_sec, day, month, year, -1);
}

CStringW CDateTime::FormatLocal(const wchar_t* format) const
{
    return Format(format, true);
}

CStringW CDateTime::FormatUtc(const wchar_t* format) const
{
    return Format(format, false);
}

CStringW CDateTime::Format(const wchar_t* format, bool local) const
{
    struct tm fields;
    if (m_seconds == 0 || !format || !*format || !(local ? GetLocalTm(fields) : GetUtcTm(fields)))
        return CStringW();
    // wcsftime gives 0 both for a buffer that is too small and for an empty
    // result, so the buffer grows up to a bound.
    for (size_t size = 128; size <= 65536; size *= 4) {
        std::vector<wchar_t> buffer(size);
        size_t length = wcsftime(buffer.data(), size, format, &fields);
        if (length > 0)
            return CStringW(buffer.data(), static_cast<int>(length));
    }
    return CStringW();
}

bool CDateTime::Parse(const CStringW& text)
{
    CStringW trimmed(text);
    trimmed.Trim();
    Cursor cursor(trimmed.GetString(), trimmed.GetLength());
    using Parser = bool (*)(Cursor, Fields&);
    for (Parser parse : {ParseIso8601, ParseRfc1123, ParseRfc850, ParseAsctime}) {
        Fields f;
        int64_t value = 0;
        if (parse(cursor, f) && f.ToUtcSeconds(value)) {
            m_seconds = value;
            return true;
        }
    }
    return false;
}

CDateTime CDateTime::operator+(const CTimeSpan& span) const
{
    int64_t value = 0;
    if (__builtin_add_overflow(m_seconds, span.GetTotalSeconds(), &value) || value < 0)
        return CDateTime();
    return CDateTime(value);
}

CDateTime& CDateTime::operator-=(const CTimeSpan& span)
{
    int64_t value = 0;
    if (__builtin_sub_overflow(m_seconds, span.GetTotalSeconds(), &value) || value <= 0)
        value = 0;
    m_seconds = value;
    return *this;
}

CDateTime CDateTime::operator-(const CTimeSpan& span) const
{
    CDateTime earlier(*this);
    earlier -= span;
    return earlier;
}

CTimeSpan CDateTime::operator-(const CDateTime& other) const
{
    int64_t value = 0;
    if (__builtin_sub_overflow(m_seconds, other.m_seconds, &value))
        value = other.m_seconds < 0 ? INT64_MAX : INT64_MIN;
    return CTimeSpan(value);
}

} // namespace Utils
