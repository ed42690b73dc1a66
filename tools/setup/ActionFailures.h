// What went wrong in one installer action, each failure a cause in words. An action still
// answers 0 to the installer (a failure never rolls an installation back); the export logs
// every cause as an "ERROR: " line of the install log and hands them to the installer in the
// property kActionErrorProperty, which the runner reports with the action's name and turns
// into its exit status.
#pragma once

#include <string>
#include <utility>
#include <vector>

class ActionFailures {
public:
    // A cause the export still has to log.
    void Add(std::string cause) { m_causes.emplace_back(std::move(cause), false); }
    // A cause already written to the log by the step that met it.
    void AddLogged(std::string cause) { m_causes.emplace_back(std::move(cause), true); }

    bool Empty() const { return m_causes.empty(); }
    // (cause, already logged), in the order met.
    const std::vector<std::pair<std::string, bool>> &Causes() const { return m_causes; }
    // Every cause, joined by "; ".
    std::string Text() const {
        std::string text;
        for (const auto &[cause, logged] : m_causes)
            text += (text.empty() ? "" : "; ") + cause;
        return text;
    }

private:
    std::vector<std::pair<std::string, bool>> m_causes;
};

// Adds to `failures` when there is such a record (callers may pass none).
inline void AddFailure(ActionFailures *failures, const std::string &cause) {
    if (failures)
        failures->Add(cause);
}
inline void AddLoggedFailure(ActionFailures *failures, const std::string &cause) {
    if (failures)
        failures->AddLogged(cause);
}
