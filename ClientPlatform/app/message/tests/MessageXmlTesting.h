#pragma once
// Helpers of the message XML tests: objects with every field filled, and
// documents with one element taken out.
#include "core/base/Array.h"
#include "core/base/DateTime.h"
#include "core/base/StringW.h"
#include "core/base/TextConversion.h"
#include "core/data/EnumTable.h"
#include "core/data/Optional.h"
#include "core/data/Serializable.h"
#include "manager/message/BaseResponse.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace MessageXmlTesting {

template <class T, class = void>
struct SHasFields : std::false_type {};

// Fills every listed field of a message or record (see FieldSerializable.h)
// with a value that differs from its default and survives a write and a
// read: numbers beyond the signed range where unsigned, texts with the
// characters that need escaping, enumerations with a word of their table,
// records filled in turn, two entries per list unless told otherwise.
// Optional fields are marked present.
class CFiller {
public:
    explicit CFiller(int listEntries = 2) : m_listEntries(listEntries) {}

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
    template <class T>
    void Enum(const wchar_t*, T& value, const Data::CEnumTable& table)
    {
        FillEnum(value, table);
    }
    template <class T, class... Table>
    void List(const wchar_t*, const wchar_t*, Utils::CArray<T>& list, const Table&... table)
    {
        Repeated(nullptr, list, table...);
    }
    template <class T, class... Table>
    void Repeated(const wchar_t*, Utils::CArray<T>& list, const Table&... table)
    {
        for (int i = 0; i < m_listEntries; ++i) {
            T item{};
            if constexpr (sizeof...(Table) > 0)
                FillEnum(item, table...);
            else
                Fill(item);
            list.Add(item);
        }
    }

    template <class T>
    void Fill(T& value)
    {
        const int n = ++m_count;
        if constexpr (std::is_same_v<T, bool>) {
            value = !value;
        } else if constexpr (std::is_same_v<T, uint8_t>) {
            value = static_cast<uint8_t>(200 + n % 50);
        } else if constexpr (std::is_same_v<T, uint32_t>) {
            value = 3000000000u + static_cast<uint32_t>(n);
        } else if constexpr (std::is_same_v<T, int32_t>) {
            value = (n % 3 == 0) ? -n : 1000 + n;
        } else if constexpr (std::is_same_v<T, Utils::CStringW>) {
            value = Utils::CStringW((L"t" + std::to_wstring(n) + L" <&> \"x\"").c_str());
        } else if constexpr (std::is_same_v<T, Utils::CDateTime>) {
            value = Utils::CDateTime(static_cast<int64_t>(1700000000) + n);
        } else if constexpr (SIsOptionalFill<T>::value) {
            Fill(value.Value());
            value.SetPresent();
        } else if constexpr (SHasFields<T>::value) {
            value.Fields(*this);
        }
    }

private:
    template <class T>
    struct SIsOptionalFill : std::false_type {};
    template <class T>
    struct SIsOptionalFill<Utils::COptional<T>> : std::true_type {};

    void FillEnum(int32_t& value, const Data::CEnumTable& table)
    {
        value = table.begin()[++m_count % table.size()].value;
    }
    void FillEnum(Utils::COptional<int32_t>& value, const Data::CEnumTable& table)
    {
        FillEnum(value.Value(), table);
        value.SetPresent();
    }

    int m_listEntries;
    int m_count = 0;
};

template <class T>
struct SHasFields<T, std::void_t<decltype(std::declval<T&>().Fields(std::declval<CFiller&>()))>> : std::true_type {};

// Sets the base part of a message to values that differ from its defaults:
// client and target id, and the request id, status and reason of a request
// or a response.
inline void FillBase(Msg::CBaseMessage& message)
{
    message.clientId = 4000000000u;
    message.targetId = 3;
    if (auto* request = dynamic_cast<Msg::CBaseRequest*>(&message)) {
        request->requestId = 3000000000u;
    } else if (auto* response = dynamic_cast<Msg::CBaseResponse*>(&message)) {
        response->requestId = 3000000000u;
        response->statusCode = 2;
        response->reason = L"r <&>";
    }
}

// An object of the class with every field filled, the base part included.
template <class M>
M Filled(int listEntries = 2)
{
    M message;
    FillBase(message);
    CFiller(listEntries).Fill(message);
    return message;
}

// The document without the first child of the root whose tag is 'tag'
// (exact case), with the line break after it. Unchanged when there is none.
std::wstring WithoutRootChild(const std::wstring& document, const std::wstring& tag);

// The document without the first element named 'tag' that follows the text
// 'after', with the line break after it.
std::wstring WithoutElementAfter(const std::wstring& document, const std::wstring& after, const std::wstring& tag);

// The document a message writes.
inline std::wstring Written(const Utils::CSerializable& message)
{
    return message.Serialize().GetString();
}

// A message read with the plain read from a document whose root holds the
// given children.
template <class M>
M ReadBody(const std::wstring& children)
{
    M message;
    message.Deserialize((L"<Doc>" + children + L"</Doc>").c_str());
    return message;
}

// The validating read of such a document: "ok", or the missing name, " at "
// and the error path's names joined by "/".
template <class M>
std::string Validated(const std::wstring& children)
{
    M message;
    Utils::CSerializationError error;
    if (message.Deserialize((L"<Doc>" + children + L"</Doc>").c_str(), error))
        return "ok";
    std::string outcome = Utils::WideToUtf8(error.text).GetString();
    outcome += " at ";
    for (unsigned i = 0; i < error.errorPath.GetCount(); ++i) {
        if (i > 0)
            outcome += "/";
        outcome += Utils::WideToUtf8(*error.errorPath.GetAt(static_cast<int>(i))).GetString();
    }
    return outcome;
}

} // namespace MessageXmlTesting
