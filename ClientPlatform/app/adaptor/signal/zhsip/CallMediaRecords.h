#pragma once
// The user agent's media records of one call operation: built from the
// call's media session by the media connection helper, handed to the line
// manager (which copies them) and freed when the operation ends, on every
// path.
#include "adaptor/signal/zhsip/UAMediaConnectionHelper.h"
#include "media/MediaSession.h"

#include <cstdint>

class CCallMediaRecords {
public:
    CCallMediaRecords() = default;
    ~CCallMediaRecords() { CUAMediaConnectionHelper::FreeUAFormats(m_records, m_count); }
    CCallMediaRecords(const CCallMediaRecords&) = delete;
    CCallMediaRecords& operator=(const CCallMediaRecords&) = delete;

    // False when there is no session, the helper fails or it yields no
    // records.
    bool Build(CUAMediaConnectionHelper& helper, const Utils::CMediaSession* session)
    {
        CUAMediaConnectionHelper::FreeUAFormats(m_records, m_count);
        m_count = 0;
        if (session == nullptr || helper.GetUAFormats(session->GetConnections(), m_records, m_count) != 0)
            return false;
        return m_records != nullptr;
    }

    const ZHSIP::sLMMediaConnection* Records() const { return m_records; }
    int32_t Count() const { return m_count; }

private:
    ZHSIP::sLMMediaConnection* m_records = nullptr;
    int32_t m_count = 0;
};
