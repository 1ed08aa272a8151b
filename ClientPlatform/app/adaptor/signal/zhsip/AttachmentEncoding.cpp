/*
 * Converts message text to the bytes of a body and wraps such bytes in the line manager's record,
 * which borrows both pointers and copies nothing.
 */
#include "adaptor/signal/zhsip/AttachmentEncoding.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"

#include <iterator>

Utils::CStringA EncodeAttachment(const Utils::CStringW& contentType, const Utils::CStringW& body)
{
    constexpr wchar_t kCharset[] = L"charset=";
    const int at = contentType.Find(kCharset);
    if (at >= 0) {
        // The array size counts the terminating null, hence the minus one. For
        // "text/plain;charset=UTF-8" the match is at 11, so the name starts at 11 + 9 - 1 = 19.
        Utils::CStringW charset = contentType.Mid(at + static_cast<int>(std::size(kCharset)) - 1);
        if (charset.MakeLower() != L"utf-8") {
            Utils::Log()->LogError(
                Utils::LOG_CAT_SIGADAP,
                "ZhSipAdaptor::EncodeAttachment : Incorrect Encoding requested - %ls. Returning empty string..\n",
                charset.GetString());
            return {};
        }
    }
    return Utils::WideToUtf8(body);
}

ZHSIP::sLMContent BodyRecord(const char* contentType, const Utils::CStringA& bytes)
{
    ZHSIP::sLMContent record;
    record.contentType = contentType != nullptr && *contentType != '\0' ? contentType : nullptr;
    record.data = bytes.GetString();
    record.length = bytes.GetLength();
    return record;
}
