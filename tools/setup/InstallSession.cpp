#include "InstallSession.h"

#include <algorithm>
#include <cstring>
#include <vector>

std::string GetInstallerProperty(VlInstallSession *session, const std::string &name) {
    if (!session || !session->getProperty)
        return {};
    char empty[1] = {0};
    unsigned length = 0;
    unsigned status = session->getProperty(session->context, name.c_str(), empty, &length);
    if (status == kSessionOk)
        return {};
    if (status != kSessionMoreData)
        return {};
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    unsigned room = length;
    if (session->getProperty(session->context, name.c_str(), buffer.data(), &room) != kSessionOk)
        return {};
    return std::string(buffer.data(), std::min<size_t>(room, length));
}

void SetInstallerProperty(VlInstallSession *session, const std::string &name, const std::string &value) {
    if (session && session->setProperty)
        session->setProperty(session->context, name.c_str(), value.c_str());
}

bool GetFeatureState(VlInstallSession *session, const std::string &feature, int &installed, int &action) {
    installed = action = kFeatureUnknown;
    if (!session || !session->getFeatureState)
        return false;
    int i = kFeatureUnknown, a = kFeatureUnknown;
    if (session->getFeatureState(session->context, feature.c_str(), &i, &a) != kSessionOk)
        return false;
    installed = i;
    action = a;
    return true;
}

namespace {

unsigned TableGet(void *context, const char *name, char *buffer, unsigned *length) {
    if (!context || !name || !length || !buffer)
        return kSessionInvalid;
    const std::string value = static_cast<CPropertyTable *>(context)->Get(name);
    if (value.size() > *length) {
        *length = static_cast<unsigned>(value.size());
        return kSessionMoreData;
    }
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    *length = static_cast<unsigned>(value.size());
    return kSessionOk;
}

unsigned TableSet(void *context, const char *name, const char *value) {
    if (!context || !name || !*name)
        return kSessionInvalid;
    static_cast<CPropertyTable *>(context)->Set(name, value ? value : "");
    return kSessionOk;
}

} // namespace

CPropertyTable::CPropertyTable() {
    m_session.context = this;
    m_session.getProperty = TableGet;
    m_session.setProperty = TableSet;
    m_session.getFeatureState = [](void *context, const char *feature, int *installed,
                                   int *action) -> unsigned {
        if (!context || !feature || !installed || !action)
            return kSessionInvalid;
        const auto &features = static_cast<CPropertyTable *>(context)->m_features;
        auto it = features.find(feature);
        if (it == features.end())
            return kSessionUnknown;
        *installed = it->second.first;
        *action = it->second.second;
        return kSessionOk;
    };
}

std::string CPropertyTable::Get(const std::string &name) const {
    auto it = m_properties.find(name);
    return it == m_properties.end() ? std::string() : it->second;
}

bool CPropertyTable::SetFromText(const std::string &assignment) {
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0)
        return false;
    Set(assignment.substr(0, eq), assignment.substr(eq + 1));
    return true;
}
