#pragma once
// CDataManager: byte strings kept under numeric IDs, so that the user agent
// passes a tuple's ID instead of its bytes. The event manager stores every
// event payload here; its consumer reads the payload back by ID, which
// deletes the tuple.
//
// Every tuple operation runs under the manager's processing token; the
// manager calls nothing that takes another token. IDs count up from 1 and
// wrap after 2147483647, skipping IDs that stored tuples still hold. The
// count runs once per process: neither another user's start nor a new
// manager starts it again, so an ID that a queue still remembers never names
// a newer tuple.
#include "sipua/events/UserMask.h"
#include "sipua/support/GenericManager.h"
#include "sipua/support/ModuleTexts.h"

#include <cstdint>
#include <map>
#include <vector>

class CDataManager : public CGenericManager {
public:
    static constexpr int32_t kMaxTupleLength = 8192;

    // No bytes, or a length outside 1 to kMaxTupleLength.
    static constexpr uint32_t kInvalidData =
        ZHSIP::MakeFailureCode(ZHSIP::kDataManagerModule, 0, ZHSIP::kDataInvalidData);
    static constexpr uint32_t kTupleNotFound =
        ZHSIP::MakeFailureCode(ZHSIP::kDataManagerModule, 0, ZHSIP::kDataTupleNotFound);
    // The caller's buffer is smaller than the tuple.
    static constexpr uint32_t kInsufficientSpace =
        ZHSIP::MakeFailureCode(ZHSIP::kDataManagerModule, 0, ZHSIP::kDataInsufficientSpace);

    typedef std::map<int32_t, std::vector<uint8_t>> TupleMap;

    // Registers the data manager's result texts when the module registry exists.
    CDataManager();
    // Stops processing and frees every tuple.
    ~CDataManager() override;

    // Generic forms without a user: Init succeeds, Shutdown is obsolete and
    // only answers the general failure.
    uint32_t Init() override;
    uint32_t Shutdown() override;

    // Adds the user. The general failure for a user outside 0 to 31.
    uint32_t Init(int32_t user);
    // Removes the user: the general failure while other users remain. The
    // last user stops processing and frees every tuple: success.
    uint32_t Shutdown(int32_t user);

    // Stores a copy of the bytes and writes its ID.
    uint32_t CreateDataTuple(const void* bytes, int32_t length, int32_t* id);
    // Copies the tuple into the buffer, writes its length and deletes it. A
    // length given below the tuple's gets the tuple's length and
    // kInsufficientSpace; the tuple then stays. No terminator is added.
    uint32_t ConsumeDataTuple(int32_t id, void* buffer, int32_t* length);
    uint32_t GetDataTupleLength(int32_t id, int32_t* length);

    // The ID after lastId that no tuple of the map holds: lastId + 1, 1 after
    // 2147483647, and on while the ID is taken.
    static int32_t NextFreeId(int32_t lastId, const TupleMap& tuples);

private:
    ZHSIP::CUserMask m_users;
    // Written under the token, except the whole map's release at shutdown.
    TupleMap m_tuples;
};
