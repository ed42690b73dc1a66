// ZorlTwoGenerationMemo: a memo of answers by text, held to a number of entries without being
// emptied when it is full. New answers go to the young generation; when it holds its limit it
// becomes the old one and the old one is dropped. An answer found in the old generation moves
// back to the young one, so the answers asked often (the common words of a vocabulary) stay
// while the rare ones leave: a lookup costs the same however many distinct texts were asked.
//
// Contract: at most 2 x limit entries (and those dropped until taken, when kept). Pointers from Find and Emplace stay valid until the next
// Find, Emplace, Erase or Clear. Rotate reports whether entries were dropped (a holder whose
// answers others rely on then tells them). Thread: that of its owner.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

template <class V> class ZorlTwoGenerationMemo {
public:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, V, Hash, std::equal_to<>>;

    // Whether a rotation keeps the generation it drops, for TakeDropped (off: destroyed).
    void KeepDropped(bool keep) { fKeepDropped = keep; }
    // The entries the rotations dropped since the last call (kept while KeepDropped is on).
    Map TakeDropped() { return std::exchange(fDropped, Map()); }
    // The number of entries each generation may hold (at least 1).
    void SetLimit(size_t entries) { fLimit = entries ? entries : 1; }
    size_t Limit() const { return fLimit; }

    // The answer kept for `text`, or null; one found in the old generation is made young.
    V *Find(std::string_view text) {
        if (auto it = fYoung.find(text); it != fYoung.end())
            return &it->second;
        auto old = fOld.find(text);
        if (old == fOld.end())
            return nullptr;
        auto node = fOld.extract(old);
        MakeRoom();
        return &fYoung.insert(std::move(node)).position->second;
    }
    // Finds without moving the entry (for checks that must not change what is kept).
    V *Peek(std::string_view text) {
        if (auto it = fYoung.find(text); it != fYoung.end())
            return &it->second;
        if (auto it = fOld.find(text); it != fOld.end())
            return &it->second;
        return nullptr;
    }
    // Keeps `value` for `text` (replacing what was kept); the kept value.
    V &Emplace(std::string_view text, V value) {
        if (V *known = Peek(text)) {
            *known = std::move(value);
            return *known;
        }
        MakeRoom();
        return fYoung.emplace(std::string(text), std::move(value)).first->second;
    }
    void Erase(std::string_view text) {
        if (auto it = fYoung.find(text); it != fYoung.end())
            fYoung.erase(it);
        else if (auto old = fOld.find(text); old != fOld.end())
            fOld.erase(old);
    }
    void Clear() {
        // Assigning empty maps gives their buckets back as well.
        fYoung = {};
        fOld = {};
        fDropped = {};
    }
    size_t size() const { return fYoung.size() + fOld.size(); }
    bool empty() const { return fYoung.empty() && fOld.empty(); }
    size_t bucket_count() const { return fYoung.bucket_count() + fOld.bucket_count(); }
    // How many times entries were dropped to make room.
    uint64_t Rotations() const { return fRotations; }

private:
    void MakeRoom() {
        if (fYoung.size() < fLimit)
            return;
        if (fKeepDropped)
            fDropped.merge(fOld);
        fOld = std::move(fYoung);
        fYoung = Map();
        ++fRotations;
    }

    Map fYoung, fOld, fDropped;
    size_t fLimit = 1;
    bool fKeepDropped = false;
    uint64_t fRotations = 0;
};
