#pragma once
// The one-touch dial manager's source of buttons (the profile-manager
// adaptor) and the observer through which the source delivers its lists.
// The manager holds the source without owning it; the adaptor manager sets
// it.
#include "core/base/Array.h"
#include "core/data/ButtonRecords.h"

// Reports of a one-touch button source, on the source's own thread.
class IOneTouchDialDataObserver {
public:
    virtual ~IOneTouchDialDataObserver() = default;
    // The source's whole button list, buttons carrying the source's ids.
    virtual void OnOneTouchDialListUpdated(const Utils::CArray<COneTouchButton>& list) = 0;
};

class IOneTouchDialDataAdaptor {
public:
    virtual ~IOneTouchDialDataAdaptor() = default;
    // Stores a user's change of one button (its "buttonId" is the source's
    // id); 0 on success, a result code otherwise.
    virtual int UpdateOneTouchButtonInfo(const COneTouchButton& button) = 0;
    virtual void AddOneTouchDialDataObserver(IOneTouchDialDataObserver* observer) = 0;
    virtual void RemoveOneTouchDialDataObserver(IOneTouchDialDataObserver* observer) = 0;
};
