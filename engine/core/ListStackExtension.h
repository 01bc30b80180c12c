#pragma once
// A list used as a stack: the newest item is the last one.
#include <optional>
#include <vector>

class ListStackExtension {
public:
    template <typename T>
    static void Push(std::vector<T>& theList, T item) {
        theList.push_back(std::move(item));
    }
    // Removes and returns the last item; absent for an empty list.
    template <typename T>
    static std::optional<T> Pop(std::vector<T>& theList) {
        if (theList.empty()) return std::nullopt;
        std::optional<T> item(std::move(theList.back()));
        theList.pop_back();
        return item;
    }
};
