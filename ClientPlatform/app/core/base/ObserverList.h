#pragma once
// A list of observers held by pointer, not owned: each is listed at most
// once. The caller guards the list with its own lock.
#include <algorithm>
#include <vector>

namespace Utils {

// Appends the observer unless it is null or already listed.
template <class T>
void AddObserver(std::vector<T*>& list, T* observer)
{
    if (observer && std::find(list.begin(), list.end(), observer) == list.end())
        list.push_back(observer);
}

// Removes the observer; nothing when it is not listed.
template <class T>
void RemoveObserver(std::vector<T*>& list, T* observer)
{
    const auto found = std::find(list.begin(), list.end(), observer);
    if (found != list.end())
        list.erase(found);
}

} // namespace Utils
