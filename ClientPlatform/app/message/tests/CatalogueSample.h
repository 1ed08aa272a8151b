#pragma once
// Test support over the whole catalogue: every message class in one list,
// and a filler that gives every listed field of a message or record a value
// other than its default, so that its document carries every element.
#include "message/ApplicationMessages.h"
#include "message/AudioMessages.h"
#include "message/CallEventMessages.h"
#include "message/CallMiscMessages.h"
#include "message/CallSessionMessages.h"
#include "message/ConferenceMessages.h"
#include "message/ContactCalendarMessages.h"
#include "message/DeviceUiMessages.h"
#include "message/DriverPowerMemoryMessages.h"
#include "message/FeatureAgentMessages.h"
#include "message/HistoryVoicemailMessages.h"
#include "message/InstantMessageMessages.h"
#include "message/LoginMessages.h"
#include "message/MediaSessionMessages.h"
#include "message/NetworkMessages.h"
#include "message/PagePersonalMessages.h"
#include "message/PresenceMessages.h"
#include "message/SearchDebugLogMessages.h"
#include "message/SettingsMessages.h"
#include "message/UserProfileMessages.h"
#include "message/VideoMessages.h"

#include "core/DateTime.h"
#include "core/StringW.h"
#include "core/data/FieldSerializable.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

// X(C) for every catalogue class.
#define QELTO_ALL_MESSAGES(X)                 \
    QELTO_APPLICATION_MESSAGES(X)             \
    QELTO_AUDIO_MESSAGES(X)                   \
    QELTO_CALL_EVENT_MESSAGES(X)              \
    QELTO_CALL_MISC_MESSAGES(X)               \
    QELTO_CALL_SESSION_MESSAGES(X)            \
    QELTO_CONFERENCE_MESSAGES(X)              \
    QELTO_CONTACT_CALENDAR_MESSAGES(X)        \
    QELTO_DEVICE_UI_MESSAGES(X)               \
    QELTO_DRIVER_POWER_MEMORY_MESSAGES(X)     \
    QELTO_FEATURE_AGENT_MESSAGES(X)           \
    QELTO_HISTORY_VOICEMAIL_MESSAGES(X)       \
    QELTO_INSTANT_MESSAGE_MESSAGES(X)         \
    QELTO_LOGIN_MESSAGES(X)                   \
    QELTO_MEDIA_SESSION_MESSAGES(X)           \
    QELTO_NETWORK_MESSAGES(X)                 \
    QELTO_PAGE_PERSONAL_MESSAGES(X)           \
    QELTO_PRESENCE_MESSAGES(X)                \
    QELTO_SEARCH_DEBUG_LOG_MESSAGES(X)        \
    QELTO_SETTINGS_MESSAGES(X)                \
    QELTO_USER_PROFILE_MESSAGES(X)            \
    QELTO_VIDEO_MESSAGES(X)

namespace CatalogueSample {

class CFiller;

template <class T, class = void>
struct SHasFields : std::false_type {};
template <class T>
struct SHasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<CFiller&>()))>>
    : std::true_type {};

// Visits a field list (see FieldSerializable.h) and sets every field: numbers
// to distinct values (unsigned ones above the signed 32-bit range), bools to
// the opposite of their default, texts to distinct texts with characters the
// writer escapes, enumerations to a word of their table, flagged fields with
// their flag set, lists to 'listEntries' filled entries and records, field
// by field, the same way.
class CFiller {
public:
    explicit CFiller(unsigned listEntries = 2) : m_listEntries(listEntries) {}

    template <class T>
    void Field(const wchar_t*, T& value, bool = true)
    {
        Fill(value);
    }
    template <class T>
    void Int0(const wchar_t*, T& value)
    {
        Fill(value);
    }
    void Enum(const wchar_t*, int32_t& value, const Data::CEnumTable& table) { value = Word(table); }
    void Enum(const wchar_t*, Utils::COptional<int32_t>& value, const Data::CEnumTable& table)
    {
        value.Set(Word(table));
    }
    template <class T>
    void List(const wchar_t*, const wchar_t*, Utils::CArray<T>& list)
    {
        Entries(list);
    }
    void List(const wchar_t*, const wchar_t*, Utils::CArray<int32_t>& list, const Data::CEnumTable& table)
    {
        Words(list, table);
    }
    template <class T>
    void Repeated(const wchar_t*, Utils::CArray<T>& list)
    {
        Entries(list);
    }
    void Repeated(const wchar_t*, Utils::CArray<int32_t>& list, const Data::CEnumTable& table)
    {
        Words(list, table);
    }

    // The whole object: its listed fields; records without a field list keep
    // their defaults.
    template <class T>
    void Fill(T& value)
    {
        if constexpr (SHasFields<T>::value) {
            value.Fields(*this);
        } else if constexpr (std::is_same_v<T, bool>) {
            value = !value;
        } else if constexpr (std::is_same_v<T, uint32_t>) {
            value = 4000000000u + Next();
        } else if constexpr (std::is_same_v<T, uint8_t>) {
            value = static_cast<uint8_t>(200 + Next() % 50);
        } else if constexpr (std::is_integral_v<T>) {
            value = static_cast<T>(1000 + Next());
        } else if constexpr (std::is_same_v<T, Utils::CStringW>) {
            value = (L"t" + std::to_wstring(Next()) + L" <&> \"'\x00e9").c_str();
        } else if constexpr (std::is_same_v<T, Utils::CDateTime>) {
            value.SetTime(1700000000 + Next());
        } else {
            static_assert(Data::kIsRecord<T>, "no sample value for this field type");
        }
    }
    template <class T>
    void Fill(Utils::COptional<T>& value)
    {
        Fill(value.Value());
        value.SetPresent();
    }

private:
    unsigned Next() { return m_counter++; }

    int32_t Word(const Data::CEnumTable& table)
    {
        return table.begin()[Next() % table.size()].value;
    }
    template <class T>
    void Entries(Utils::CArray<T>& list)
    {
        for (unsigned i = 0; i < m_listEntries; ++i) {
            T entry{};
            Fill(entry);
            list.Add(entry);
        }
    }
    void Words(Utils::CArray<int32_t>& list, const Data::CEnumTable& table)
    {
        for (unsigned i = 0; i < m_listEntries; ++i)
            list.Add(Word(table));
    }

    unsigned m_listEntries;
    unsigned m_counter = 0;
};

// A message with every field and its base part filled.
template <class M>
void FillMessage(M& message, unsigned listEntries = 2)
{
    CFiller filler(listEntries);
    if constexpr (SHasFields<M>::value)
        message.Fields(filler);
    if constexpr (std::is_base_of_v<Msg::CBaseRequest, M>) {
        message.clientId = 3000000001u;
        message.requestId = 3000000002u;
        message.targetId = 17;
    } else if constexpr (std::is_base_of_v<Msg::CBaseResponse, M>) {
        message.clientId = 3000000001u;
        message.requestId = 3000000002u;
        message.statusCode = 3000000003u;
        message.reason = L"reason <&>";
    }
}

} // namespace CatalogueSample
