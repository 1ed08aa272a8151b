/*
 * Keeps the ownership and error handling around the record conversions, while the UAMedia
 * functions do the field-by-field work. A single conversion in either direction first drops both
 * kept results, then stores the new one and returns a plain pointer to it, which dies with the
 * next conversion. The batch conversion instead hands its array over to the caller, who must give
 * it back with the same count. Copying and freeing are static and leave the kept results alone.
 */
#include "adaptor/signal/zhsip/UAMediaConnectionHelper.h"

#include "adaptor/signal/zhsip/ConnectionToRecord.h"
#include "adaptor/signal/zhsip/RecordCopy.h"
#include "adaptor/signal/zhsip/RecordText.h"
#include "adaptor/signal/zhsip/RecordToConnection.h"
#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <utility>

// Deleting the record alone is not relied on for its format arrays and lists; FreeRecord releases
// them first.
void CUAMediaConnectionHelper::SRecordDeleter::operator()(ZHSIP::sLMMediaConnection* record) const
{
    if (record != nullptr)
        UAMedia::FreeRecord(*record);
    delete record;
}

CUAMediaConnectionHelper::CUAMediaConnectionHelper(QuadZeroesForHold quadZeroesForHold)
    : m_quadZeroesForHold(std::move(quadZeroesForHold))
{
}

CUAMediaConnectionHelper::~CUAMediaConnectionHelper() = default;

Utils::CBaseMediaConnection* CUAMediaConnectionHelper::CreateMediaConnection(const ZHSIP::sLMMediaConnection* record)
{
    // Both results go before the argument is looked at, so even a null record invalidates pointers
    // returned earlier. The argument must not be the helper's own current record, which would be
    // deleted here before it is read.
    m_connection.reset();
    m_record.reset();
    if (record == nullptr) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_SIGADAP,
                                                "CUAMediaConnectionHelper::CreateMediaConnection: no media record\n");
        return nullptr;
    }
    m_connection = UAMedia::MakeConnection(*record);
    // An unknown media type is logged as information, not as an error, and the null connection is
    // returned below.
    if (!m_connection) {
        Utils::CLogger::GetInstance()->LogInfo(
            Utils::LOG_CAT_SIGADAP, "CUAMediaConnectionHelper::CreateMediaConnection: unknown media type <%s>\n",
            RecordText::Get(record->szMediaType).c_str());
    }
    return m_connection.get();
}

ZHSIP::sLMMediaConnection* CUAMediaConnectionHelper::GetUAFormat(const Utils::CBaseMediaConnection* connection)
{
    // The connection passed in must not be the one this helper currently keeps, since it is
    // deleted here before FillRecord reads it.
    m_connection.reset();
    m_record.reset();
    if (connection == nullptr) {
        Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_SIGADAP,
                                                "CUAMediaConnectionHelper::GetUAFormat: no media connection\n");
        return nullptr;
    }
    // The function is tested before the call because calling an empty std::function throws. It is
    // asked at each conversion, so a changed setting applies from the next one.
    const bool quadZeroesForHold = m_quadZeroesForHold && m_quadZeroesForHold();
    m_record.reset(new ZHSIP::sLMMediaConnection);
    UAMedia::FillRecord(*connection, quadZeroesForHold, *m_record);
    return m_record.get();
}

int CUAMediaConnectionHelper::GetUAFormats(const Utils::CArray<Utils::CBaseMediaConnection*>& connections,
                                           ZHSIP::sLMMediaConnection*& records, int32_t& count)
{
    // The outputs are cleared first, so the early returns below leave null and 0 behind.
    records = nullptr;
    count = 0;
    const int32_t total = static_cast<int32_t>(connections.GetCount());
    if (total <= 0)
        return 1;
    // Each record is filled in place: the same record as GetUAFormat's,
    // without making it first and copying it.
    m_connection.reset();
    m_record.reset();
    // Asked once for the whole batch, so that its records all signal hold in the same way.
    const bool quadZeroesForHold = m_quadZeroesForHold && m_quadZeroesForHold();
    auto* made = new ZHSIP::sLMMediaConnection[total];
    for (int32_t i = 0; i < total; ++i) {
        const Utils::CBaseMediaConnection* connection = *connections.GetAt(i);
        if (connection == nullptr) {
            Utils::CLogger::GetInstance()->LogError(Utils::LOG_CAT_SIGADAP,
                                                    "CUAMediaConnectionHelper::GetUAFormat: no media connection\n");
            // The whole array is freed, including records not filled yet. With three connections
            // and a null second one, record 0 is filled, records 1 and 2 are untouched, and all
            // three pass through FreeRecord.
            FreeUAFormats(made, total);
            return 1;
        }
        UAMedia::FillRecord(*connection, quadZeroesForHold, made[i]);
    }
    // The array is handed out only once every record is filled, so the caller never receives a
    // partial one.
    records = made;
    count = total;
    return 0;
}

void CUAMediaConnectionHelper::FreeUAFormats(ZHSIP::sLMMediaConnection*& records, int32_t count)
{
    // The count must be the one GetUAFormats returned, as the array does not carry its own length.
    // A null array skips the loop, and delete[] accepts null.
    for (int32_t i = 0; records != nullptr && i < count; ++i)
        UAMedia::FreeRecord(records[i]);
    delete[] records;
    records = nullptr;
}

void CUAMediaConnectionHelper::AddTIASBandwidth(int32_t bandwidth, ZHSIP::COwnedList<Utils::CStringW>& bandwidths)
{
    UAMedia::AddTIASBandwidth(bandwidth, bandwidths);
}

// The current record is kept, so a pointer from GetUAFormat stays valid while one from
// CreateMediaConnection does not.
void CUAMediaConnectionHelper::ClearMediaConnection()
{
    m_connection.reset();
}

int CUAMediaConnectionHelper::CopyUAMediaConnection(ZHSIP::sLMMediaConnection* destination,
                                                    const ZHSIP::sLMMediaConnection* source)
{
    if (destination == nullptr || source == nullptr)
        return 1;
    UAMedia::CopyRecord(*destination, *source);
    return 0;
}

// Only the contents are freed; the record itself stays with its owner, which deletes it afterwards
// if it came from new.
void CUAMediaConnectionHelper::FreeUAMediaConnection(ZHSIP::sLMMediaConnection& record)
{
    UAMedia::FreeRecord(record);
}
