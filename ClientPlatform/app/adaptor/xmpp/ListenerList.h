#pragma once
// The XMPP layers' listener and observer lists: held by pointer, not owned,
// a listener added twice is listed (and called) twice. The owner guards the
// list with its lock and calls a copy of it, so that a listener may add or
// remove listeners while it is called.
#include <algorithm>
#include <vector>

namespace Strophe {

// Appends the listener; null is ignored.
template <class T>
void AppendListener(std::vector<T*>& list, T* listener)
{
    if (listener)
        list.push_back(listener);
}

// Removes the first entry of the listener.
template <class T>
void RemoveFirstListener(std::vector<T*>& list, T* listener)
{
    const auto found = std::find(list.begin(), list.end(), listener);
    if (found != list.end())
        list.erase(found);
}

} // namespace Strophe
