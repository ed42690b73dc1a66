// One process-wide value that a higher layer sets and a lower one reads: a hook, a
// provider, an opener the windows call without knowing who answers. Tag keeps hooks of
// the same value type apart. Thread: set at start-up or in tests, read on the UI thread.
#pragma once

#include <utility>

template <class T, class Tag = T> class ProcessHook {
public:
    static void Set(T value) { Slot() = std::move(value); }
    static const T &Get() { return Slot(); }

private:
    static T &Slot() {
        static T value;
        return value;
    }
};
