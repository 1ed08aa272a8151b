#pragma once
// IUserProfileDataAdaptor: a source of the user's modes, with the observers
// it keeps for them.
#include "core/base/Array.h"
#include "core/data/UserProfileRecords.h"

class IUserProfileDataObserver {
public:
    virtual ~IUserProfileDataObserver() = default;
};

class IUserProfileDataAdaptor {
public:
    virtual ~IUserProfileDataAdaptor() = default;
    // A copy of every mode held; first and count are not used. 0.
    virtual int GetUserModeList(Utils::CArray<CUserMode>& modes, int first, int count) = 0;
    // Null and an observer held already are ignored.
    virtual void AddUserProfileDataObserver(IUserProfileDataObserver* observer) = 0;
    virtual void RemoveUserProfileDataObserver(IUserProfileDataObserver* observer) = 0;
};
