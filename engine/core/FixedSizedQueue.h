#pragma once
// A first-in first-out queue that keeps only its newest `Limit` items. Enqueue and the readers may be
// called from any thread.
#include <deque>
#include <locale>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

template <typename T>
class FixedSizedQueue {
public:
    explicit FixedSizedQueue(int limit = 0) : limit_(limit) {}

    int Limit() const {
        std::lock_guard lock(lockObject);
        return limit_;
    }
    void setLimit(int limit) {
        std::lock_guard lock(lockObject);
        limit_ = limit;
        trim();
    }

    // Appends, then drops the oldest items while more than Limit remain.
    void Enqueue(T obj) {
        std::lock_guard lock(lockObject);
        q.push_back(std::move(obj));
        trim();
    }

    std::size_t Count() const {
        std::lock_guard lock(lockObject);
        return q.size();
    }
    // The items, oldest first.
    std::vector<T> items() const {
        std::lock_guard lock(lockObject);
        return std::vector<T>(q.begin(), q.end());
    }
    // The items, oldest first, joined by "\n".
    std::string ToString() const {
        std::lock_guard lock(lockObject);
        std::ostringstream out;
        out.imbue(std::locale::classic()); // numbers with a decimal point, whatever the process locale
        bool first = true;
        for (const T& item : q) {
            if (!first) out << '\n';
            out << item;
            first = false;
        }
        return out.str();
    }

private:
    void trim() {
        while (!q.empty() && static_cast<long long>(q.size()) > limit_)
            q.pop_front();
    }

    std::deque<T> q;
    mutable std::mutex lockObject;
    int limit_;
};
