// Names given numbers of their own, from 0xC000 up in the order they are first registered:
// the registered clipboard formats and the registered window messages.
#pragma once

#include "ui_types.h"

#include <map>
#include <string>

class UiRegisteredNames {
public:
    // The number of `name`, given it now when it has none yet.
    UINT Register(const std::string &name) {
        auto [it, added] = m_ids.try_emplace(name, 0);
        if (added)
            it->second = kFirstId + static_cast<UINT>(m_ids.size() - 1);
        return it->second;
    }
    // The name registered as `id`; empty when none is.
    std::string NameOf(UINT id) const {
        for (const auto &[name, given] : m_ids)
            if (given == id)
                return name;
        return {};
    }

private:
    static constexpr UINT kFirstId = 0xC000;
    std::map<std::string, UINT> m_ids;
};
