// LockedValue<T>: a value that any thread may set and read whole, under a lock of its own.
#pragma once

#include <mutex>
#include <utility>

template <class T> class LockedValue {
public:
    void Set(T value) {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
    }
    T Get() const {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    mutable std::mutex m_mutex;
    T m_value{};
};
