// The attachments of an event: the summary walk that fetches each body from
// the user agent, and the decoding of a body by its content type.
#include "adaptor/signal/zhsip/SipAddressText.h"
#include "adaptor/signal/zhsip/UAEventHandler.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "core/base/TextConversion.h"
#include "sipua/support/LMAttachment.h"
#include "sipua/support/ModuleRegistry.h"
#include "sipua/support/ResultCode.h"
#include "sipua/support/Text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A summary field is shorter than its limit.
constexpr size_t kAttachmentTypeLimit = 63;
// With these limits the longest accepted id is 30 characters and the longest length text is 14,
// since GetText rejects a field whose size reaches its limit.
constexpr size_t kAttachmentIdLimit = 31;
constexpr size_t kAttachmentLengthLimit = 15;

// GetText calls this right before it returns false; the argument names the field at which the walk
// stopped.
void AttachmentFormatError(const char* where)
{
    Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_SIGADAP,
                                            "CUAEventHandler::GetText - szSummary format error following %s\n", where);
}

const char* AttachmentResultText(uint32_t result)
{
    // A result without a text becomes an empty string, because the caller hands this pointer to a
    // %s, where null would be undefined.
    const char* text = ZHSIP::GetResultText(result);
    return text != nullptr ? text : "";
}

// One character per byte, NUL bytes included.
Utils::CStringW AttachmentBytesToWide(const char* bytes, int32_t length)
{
    // The cast through unsigned char keeps bytes above 0x7F positive: 0xE9 becomes U+00E9, where a
    // signed char would be sign-extended to another value. The body is only widened here;
    // DecodeAttachment interprets it.
    std::wstring text;
    text.reserve(static_cast<size_t>(length));
    for (int32_t i = 0; i < length; ++i)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i])));
    return Utils::CStringW(text.data(), static_cast<int>(text.size()));
}

} // namespace

// Walks a summary of "type:id:length" entries separated by commas and fetches each body in turn.
// In "text/plain:a1:5,image/x:b2:7" the first type ends at 10, the id at 13 and the length at 15,
// so the second entry starts at 16. A blank summary is a success with nothing added. A malformed
// entry ends the walk with false, but the bodies and types added before it stay in the arrays.
bool CUAEventHandler::GetText(const char* lineSetName, int32_t lineNumber, const char* summary,
                              Utils::CArray<Utils::CStringW>& bodies, Utils::CArray<Utils::CStringW>* types)
{
    if (ZHSIP::IsBlank(summary))
        return true;
    const int32_t summaryLength = static_cast<int32_t>(std::strlen(summary));
    // The summary is written to the log only when MayLogPayload allows it.
    if (MayLogPayload(summary, summaryLength)) {
        Utils::CLogger::GetInstance()->LogInfo(
            Utils::LOG_CAT_SIGADAP, "GetText:\n\tline set name= '%s',\n\tline number= %d,\n\tsummary= '%s'\n",
            lineSetName != nullptr ? lineSetName : "", lineNumber, summary);
    }
    const std::string text = summary;
    size_t position = 0;
    for (;;) {
        const size_t typeEnd = text.find(':', position);
        const std::string type =
            text.substr(position, typeEnd == std::string::npos ? std::string::npos : typeEnd - position);
        // The type is added before its entry is checked or fetched, so types can end up with more
        // entries than bodies. It is cut to 62 characters, which changes only a type that the next
        // check rejects.
        if (types != nullptr)
            types->Add(CStrToWide(type.substr(0, kAttachmentTypeLimit - 1).c_str()));
        // Without a colon the rest of the summary was taken as the type, so there is no id or
        // length to read.
        if (typeEnd == std::string::npos || type.size() >= kAttachmentTypeLimit) {
            AttachmentFormatError("attachment type");
            return false;
        }
        const size_t idEnd = text.find(':', typeEnd + 1);
        if (idEnd == std::string::npos || idEnd - typeEnd - 1 >= kAttachmentIdLimit) {
            AttachmentFormatError("attachmentID");
            return false;
        }
        const std::string id = text.substr(typeEnd + 1, idEnd - typeEnd - 1);
        // For the last entry find gives npos, the largest size_t, and min turns it into the end of
        // the text.
        const size_t lengthEnd = std::min(text.find(',', idEnd + 1), text.size());
        const std::string lengthText = text.substr(idEnd + 1, lengthEnd - idEnd - 1);
        const int32_t length = ZHSIP::TextToInt(lengthText.c_str());
        // The range check must come before the buffer is made: a negative length cast to size_t
        // would ask for a huge allocation.
        if (lengthText.size() >= kAttachmentLengthLimit || length < 1 || length > kMaxAttachmentLength) {
            AttachmentFormatError("attachment length");
            return false;
        }

        // One zeroed byte more than the announced length is allocated, and the size passed in is
        // that capacity. For a length of 10 the buffer and size are 11, while at most 10 bytes are
        // taken as the body.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        ZHSIP::sLMAttachment attachment{};
        attachment.data = buffer.data();
        attachment.size = length + 1;
        const uint32_t result =
            m_lineManager->LineGetAttachment(lineSetName, lineNumber, id.c_str(), &attachment, m_signalingManagerId);
        // A failed fetch is logged and the walk goes on, so true means that the summary was well
        // formed, not that every body arrived.
        if (ZHSIP::IsFailure(result)) {
            Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_SIGADAP,
                                                    "CUAEventHandler::GetText - LineGetAttachment error <%s>\n",
                                                    AttachmentResultText(result));
        } else {
            // The size is read again after the call and clamped to 0..length, so a value outside
            // that range cannot make the copy run past the buffer.
            bodies.Add(AttachmentBytesToWide(buffer.data(), std::min(std::max(attachment.size, 0), length)));
        }

        if (lengthEnd == text.size())
            return true;
        // After a trailing comma the position equals the text size; the next round then finds an
        // empty type without a colon and returns false.
        position = lengthEnd + 1;
    }
}

// Takes a body in the form GetText returns, one wide character per byte. A content type without a
// charset is treated like utf-8; another charset gives an empty string.
Utils::CStringW CUAEventHandler::DecodeAttachment(const Utils::CStringW& contentType, const Utils::CStringW& body)
{
    const int charsetAt = contentType.Find(L"charset=");
    if (charsetAt >= 0) {
        // The 8 is the length of "charset=". Trimming and lower-casing let "charset= UTF-8" match
        // the comparison below.
        Utils::CStringW charset = contentType.Mid(charsetAt + 8);
        charset.Trim().MakeLower();
        if (charset != L"utf-8") {
            Utils::CLogger::GetInstance()->LogError(
                Utils::LOG_CAT_SIGADAP,
                "UAEventHandler::DecodeAttachment : Incorrect Encoding requested - %s. Returning empty string..\n",
                Utils::WideToUtf8(charset).GetString());
            return Utils::CStringW();
        }
    }
    return Utils::NarrowedWideToWideString(body);
}
