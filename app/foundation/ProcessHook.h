// One value of type T per process, told apart by a tag type and made on first use, so code
// run at another file's start-up may fill it safely: the hooks, providers and openers a
// higher layer sets and a lower one reads without knowing who answers. The tag, a declared
// but never defined struct, keeps two values of the same type apart. Thread: set at
// start-up or in tests, read on the UI thread.
//
//     struct NativeCreatorTag;
//     ProcessSlot<CDBHNativeCreator, NativeCreatorTag>() = std::move(creator);
#pragma once

#include <utility>

template <class T, class Tag = T> T &ProcessSlot() {
    static T slot;
    return slot;
}

// The same value behind a setter and a getter.
template <class T, class Tag = T> class ProcessHook {
public:
    static void Set(T value) { ProcessSlot<T, Tag>() = std::move(value); }
    static const T &Get() { return ProcessSlot<T, Tag>(); }
};
