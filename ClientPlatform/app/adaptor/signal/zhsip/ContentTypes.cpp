#include "adaptor/signal/zhsip/ContentTypes.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"
#include "sipua/msg/ContentTypeTexts.h"

#include <cstring>
#include <string>

namespace {

struct SInfoContentName {
    int32_t code;
    const char* mimeName;
};

const SInfoContentName kInfoContentNames[] = {
    {eINFO_CONTENT_MEDIA_CONTROL, "application/media_control+xml"},
    {eINFO_CONTENT_FROLT, "application/frolt+xml"},
    {eINFO_CONTENT_VIVAD, "application/vivad"},
    {eINFO_CONTENT_CCMP, "application/ccmp+xml"},
    {eINFO_CONTENT_DTMF_RELAY, "application/dtmf-relay"},
};

// Blanks and control characters at either end removed.
std::string TrimmedContentName(const char* text)
{
    std::string name = text != nullptr ? text : "";
    const auto blank = [](char ch) { return static_cast<unsigned char>(ch) < '!'; };
    while (!name.empty() && blank(name.back()))
        name.pop_back();
    size_t begin = 0;
    while (begin < name.size() && blank(name[begin]))
        ++begin;
    return name.substr(begin);
}

} // namespace

int32_t ContentTypeToCode(const char* mimeName)
{
    const std::string name = TrimmedContentName(mimeName);
    if (name == "application/media_control+xml")
        return eINFO_CONTENT_MEDIA_CONTROL;
    if (name == "application/vivad")
        return eINFO_CONTENT_VIVAD;
    return eINFO_CONTENT_OTHER;
}

int32_t ContentCodeToType(int32_t code, Utils::CStringA& mimeName)
{
    for (const SInfoContentName& entry : kInfoContentNames) {
        if (entry.code == code) {
            mimeName = entry.mimeName;
            return 0;
        }
    }
    return 1;
}

ContentTypeList::ContentTypeList() = default;

ContentTypeList::~ContentTypeList() = default;

void ContentTypeList::Add(int32_t contentTypeId)
{
    m_ids.Add(contentTypeId);
    const char* name = ZHSIP::ContentTypeText(contentTypeId);
    Utils::CLogger::GetInstance()->LogInfo(Utils::LOG_CAT_SIGADAP, "Adding header value: '%s'.",
                                           name != nullptr ? name : "");
}

ZHSIP::CLinkedList* ContentTypeList::Flatten()
{
    m_flattened.reset();
    m_entries.clear();
    if (m_ids.GetCount() == 0)
        return nullptr;
    for (unsigned i = 0; i < m_ids.GetCount(); ++i)
        m_entries.push_back(ZHSIP::sAcceptEntry{ZHSIP::kAcceptEntryContentType, *m_ids.GetAt(static_cast<int>(i))});
    m_flattened = std::make_unique<ZHSIP::CLinkedList>();
    for (ZHSIP::sAcceptEntry& entry : m_entries)
        m_flattened->Insert(&entry, -1);
    return m_flattened.get();
}
