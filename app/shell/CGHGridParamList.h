// The grid parameter objects of the reference-list document, one per list id: what a
// list's grid keeps between its windows (row count, widths, selection). Import, the
// duplicate check and retrieval set a list's row count through it.
//
// Ownership: the map owns its objects. Thread: user-interface thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "ui_grid.h"

class CGridHandler : public CGXGridParam {};

class CGHGridParamList {
public:
    // A new object for an id that has none; null when the id already has one.
    CGridHandler *Add(uint16_t id) {
        auto &slot = m_map[id];
        if (slot)
            return nullptr;
        slot = std::make_unique<CGridHandler>();
        return slot.get();
    }
    CGridHandler *Lookup(uint16_t id) const {
        auto it = m_map.find(id);
        return it == m_map.end() ? nullptr : it->second.get();
    }
    void Remove(uint16_t id) { m_map.erase(id); }

private:
    std::map<uint16_t, std::unique_ptr<CGridHandler>> m_map;
};
