#pragma once
// The one-touch dial manager's tests, and those of its users: a button
// source whose answers the test sets.
#include "manager/onetouchdial/IOneTouchDialDataAdaptor.h"

#include <vector>

namespace OneTouchTest {

// A source that records what it is asked and answers a set result.
class CScriptedSource : public IOneTouchDialDataAdaptor {
public:
    int UpdateOneTouchButtonInfo(const COneTouchButton& button) override
    {
        sent.push_back(button);
        return result;
    }
    void AddOneTouchDialDataObserver(IOneTouchDialDataObserver* observer) override { observers.push_back(observer); }
    void RemoveOneTouchDialDataObserver(IOneTouchDialDataObserver*) override { observers.pop_back(); }

    int result = 0;
    std::vector<COneTouchButton> sent;
    std::vector<IOneTouchDialDataObserver*> observers;
};

} // namespace OneTouchTest
