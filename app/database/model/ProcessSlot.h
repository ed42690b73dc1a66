// One value of type T per process, told apart by a tag type and made on first use, so code
// run at another file's start-up may fill it safely. The database layer keeps in such slots
// the hooks a higher layer fills at start-up (the native database maker, settings readers,
// frame sources); the tag, a declared but never defined struct, keeps two slots of the same
// type apart:
//
//     struct NativeCreatorTag;
//     ProcessSlot<CDBHNativeCreator, NativeCreatorTag>() = std::move(creator);
#pragma once

template <class T, class Tag> T &ProcessSlot() {
    static T slot;
    return slot;
}
