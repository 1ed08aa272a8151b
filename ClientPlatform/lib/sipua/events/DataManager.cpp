#include "sipua/events/DataManager.h"

#include "sipua/events/TokenScope.h"

#include "sipua/support/ModuleRegistry.h"

#include "core/base/LogCategories.h"
#include "core/base/Logger.h"

#include <cstring>
#include <limits>
#include <mutex>

namespace {

using Utils::Log;

// The last tuple ID given in this process.
std::mutex lastTupleIdLock;
int32_t lastTupleId = 0;

} // namespace

CDataManager::CDataManager()
{
    ZHSIP::RegisterModule(ZHSIP::kDataManagerTexts);
}

CDataManager::~CDataManager()
{
    StopProcessing();
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CDataManager::Shutdown: This version of Shutdown() is obsolete!!\n");
}

uint32_t CDataManager::Init()
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CDataManager::Init().\n");
    return ZHSIP::kSuccessCode;
}

uint32_t CDataManager::Shutdown()
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CDataManager::Shutdown: This version of Shutdown() is obsolete!!\n");
    return ZHSIP::kGeneralFailureCode;
}

uint32_t CDataManager::Init(int32_t user)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CDataManager::Init\n");
    if (!ZHSIP::CUserMask::IsValidUser(user)) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CDataManager::Init: invalid user %d\n", user);
        return ZHSIP::kGeneralFailureCode;
    }
    m_users.Add(user);
    return ZHSIP::kSuccessCode;
}

uint32_t CDataManager::Shutdown(int32_t user)
{
    Log()->LogInfo(Utils::LOG_CAT_ZHSIP, "CDataManager::Shutdown(%d).\n", user);
    if (!ZHSIP::CUserMask::IsValidUser(user)) {
        Log()->LogError(Utils::LOG_CAT_ZHSIP, "CDataManager::Shutdown: invalid user %d\n", user);
        return ZHSIP::kGeneralFailureCode;
    }
    if (m_users.RemoveAndCheckOthers(user))
        return ZHSIP::kGeneralFailureCode;
    StopProcessing();
    m_tuples.clear();
    return ZHSIP::kSuccessCode;
}

uint32_t CDataManager::CreateDataTuple(const void* bytes, int32_t length, int32_t* id)
{
    Log()->LogDebug(Utils::LOG_CAT_ZHSIP, "CDataManager::CreateDataTuple\n");
    if (bytes == nullptr || id == nullptr || length < 1 || length > kMaxTupleLength)
        return kInvalidData;
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    const auto* first = static_cast<const uint8_t*>(bytes);
    std::lock_guard<std::mutex> lock(lastTupleIdLock);
    lastTupleId = NextFreeId(lastTupleId, m_tuples);
    m_tuples.emplace(lastTupleId, std::vector<uint8_t>(first, first + length));
    *id = lastTupleId;
    return ZHSIP::kSuccessCode;
}

uint32_t CDataManager::ConsumeDataTuple(int32_t id, void* buffer, int32_t* length)
{
    Log()->LogDebug(Utils::LOG_CAT_ZHSIP, "CDataManager::ConsumeDataTuple - by DATA_ID <%d>\n", id);
    if (length == nullptr)
        return kInvalidData;
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    const auto found = m_tuples.find(id);
    if (found == m_tuples.end())
        return kTupleNotFound;
    const int32_t size = static_cast<int32_t>(found->second.size());
    if (*length < size) {
        *length = size;
        return kInsufficientSpace;
    }
    if (buffer == nullptr)
        return kInvalidData;
    std::memcpy(buffer, found->second.data(), found->second.size());
    *length = size;
    m_tuples.erase(found);
    return ZHSIP::kSuccessCode;
}

uint32_t CDataManager::GetDataTupleLength(int32_t id, int32_t* length)
{
    if (length == nullptr)
        return kInvalidData;
    CTokenScope token(*this, true);
    if (!token.Held())
        return token.Result();
    const auto found = m_tuples.find(id);
    if (found == m_tuples.end())
        return kTupleNotFound;
    *length = static_cast<int32_t>(found->second.size());
    return ZHSIP::kSuccessCode;
}

int32_t CDataManager::NextFreeId(int32_t lastId, const TupleMap& tuples)
{
    int32_t id = lastId;
    do
        id = id == std::numeric_limits<int32_t>::max() || id < 0 ? 1 : id + 1;
    while (tuples.count(id) != 0);
    return id;
}
