#include "sipua/support/LMBodyPart.h"

#include "sipua/support/Text.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <atomic>
#include <cstring>

namespace ZHSIP {

namespace {

std::atomic<uint64_t> g_nextAttachmentId{1};

// Copies the text into the record's field, a blank text as an empty one;
// false for a text that does not fit.
bool CopyField(char (&field)[kLMAttachmentTextSize], const CStr& text)
{
    if (text.GetLength() >= kLMAttachmentTextSize)
        return false;
    std::strcpy(field, IsBlank(text.GetText()) ? "" : text.GetText());
    return true;
}

} // namespace

CLMBodyPart::CLMBodyPart(const char* contentType, const void* data, int32_t length, const char* parameterText,
                         const char* secondParameterText)
    : m_id(g_nextAttachmentId.fetch_add(1, std::memory_order_relaxed)), m_contentType(contentType),
      m_parameterText(parameterText), m_secondParameterText(secondParameterText)
{
    m_data.Set(data, length);
}

int32_t CLMBodyPart::GetDetails(sLMAttachment& record) const
{
    Utils::CLogger* log = Utils::CLogger::GetInstance();
    if (!CopyField(record.contentType, m_contentType) || !CopyField(record.parameterText, m_parameterText) ||
        !CopyField(record.secondParameterText, m_secondParameterText)) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "GetDetails: line %d oversize\n", __LINE__);
        return 0;
    }
    const int32_t length = GetLength();
    if (record.size < length) {
        record.size = length;
        return 0;
    }
    if (record.data == nullptr) {
        log->LogError(Utils::LOG_CAT_ZHSIP, "GetDetails: no buffer for %d bytes\n", length);
        return 0;
    }
    std::memcpy(record.data, GetData(), length);
    record.size = length;
    return 1;
}

} // namespace ZHSIP
