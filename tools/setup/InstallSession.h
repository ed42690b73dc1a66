// The installer session an action is given: a handle through which the action reads and
// sets installer properties and asks for feature states. The handle is a plain C record of
// callbacks, so the runner and the action library share no C++ types across the library
// boundary. Property texts are UTF-8 and property names case-sensitive.
#pragma once

#include <map>
#include <string>

extern "C" {

// Status codes of the session callbacks.
enum : unsigned {
    kSessionOk = 0,
    kSessionMoreData = 234, // the buffer is too small; *length holds the text's length
    kSessionInvalid = 87,   // a null handle, name or length
    kSessionUnknown = 1605, // no such feature
};

// Feature states, as installed now and as requested by the run.
enum : int {
    kFeatureUnknown = -1,
    kFeatureAbsent = 2,
    kFeatureLocal,
    kFeatureSource,
};

struct VlInstallSession {
    void *context;
    // Copies the property's text with its terminator into `buffer` of `*length` characters
    // plus one; when it does not fit, sets `*length` to the text's length and answers
    // kSessionMoreData. A property never set reads as the empty text.
    unsigned (*getProperty)(void *context, const char *name, char *buffer, unsigned *length);
    unsigned (*setProperty)(void *context, const char *name, const char *value);
    unsigned (*getFeatureState)(void *context, const char *feature, int *installed, int *action);
};

} // extern "C"

// The property's text; empty on every failure (the first call asks with an empty buffer,
// the second with the length the session reported plus one).
std::string GetInstallerProperty(VlInstallSession *session, const std::string &name);
void SetInstallerProperty(VlInstallSession *session, const std::string &name, const std::string &value);
// False for an unknown feature or a failing session; the states are then kFeatureUnknown.
bool GetFeatureState(VlInstallSession *session, const std::string &feature, int &installed, int &action);

// A session over a table of properties and feature states (the runner's, and the tests').
class CPropertyTable {
public:
    CPropertyTable();
    CPropertyTable(const CPropertyTable &) = delete;
    CPropertyTable &operator=(const CPropertyTable &) = delete;

    void Set(const std::string &name, const std::string &value) { m_properties[name] = value; }
    std::string Get(const std::string &name) const;
    bool Has(const std::string &name) const { return m_properties.count(name) != 0; }
    void Erase(const std::string &name) { m_properties.erase(name); }
    void SetFeature(const std::string &feature, int installed, int action) {
        m_features[feature] = {installed, action};
    }

    // "NAME=VALUE": false (nothing set) when there is no '=' or the name is empty.
    bool SetFromText(const std::string &assignment);

    VlInstallSession *Session() { return &m_session; }
    const std::map<std::string, std::string> &Properties() const { return m_properties; }

private:
    VlInstallSession m_session;
    std::map<std::string, std::string> m_properties;
    std::map<std::string, std::pair<int, int>> m_features;
};
