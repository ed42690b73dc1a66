// Run-time class records: derivation test and the by-name registry of creatable
// classes (document templates and dynamically created views use it).
#include "ui_object.h"

#include <map>
#include <mutex>

namespace {
std::map<std::string, const CRuntimeClass *> &Registry() {
    static std::map<std::string, const CRuntimeClass *> reg;
    return reg;
}
std::mutex &RegistryLock() {
    static std::mutex m;
    return m;
}
} // namespace

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass *base) const {
    for (const CRuntimeClass *c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

void CRuntimeClass::Register(const CRuntimeClass *cls) {
    std::lock_guard lock(RegistryLock());
    Registry()[cls->m_lpszClassName] = cls;
}

const CRuntimeClass *CRuntimeClass::FromName(const std::string &name) {
    std::lock_guard lock(RegistryLock());
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

const CRuntimeClass *CObject::GetThisClass() {
    static const CRuntimeClass rc{"CObject", nullptr, nullptr};
    return &rc;
}
