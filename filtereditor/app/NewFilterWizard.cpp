// The new-filter wizard's checks and the filter it builds.
#include "NewFilterWizard.h"

#include <filesystem>
#include <system_error>

#include "OstrelHiddenChars.h"
#include "OstrelStrings.h"
#include "ui_types.h"

namespace fs = std::filesystem;

namespace {

// Checks the new-filter wizard's answers and puts the accepted ones straight into a filter
// document that the wizard owns; the path alone is kept beside it. A refused answer leaves the
// earlier value in place. Warn's constant false lets a check show its message and refuse in one
// statement.
bool Warn(const std::string &text) {
    OstrelMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool IsCapExtension(const std::string &ext) {
    if (ext.size() != 4 || ext[0] != '.')
        return false;
    // The comparison ignores case, so ".CAP" and ".Cap" pass; the length test has already ruled
    // out ".ca" and ".capx".
    for (size_t i = 1; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(ext[i])) != "cap"[i - 1])
            return false;
    return true;
}

} // namespace

CNewServiceWizard::CNewServiceWizard() : m_model(std::make_unique<COstrelCapDoc>()) {
    m_model->OnNewDocument();
    // Two pilcrows mean one blank line between references, stored as kind 2.
    m_model->SetReferenceSeparator(2, std::string(2, ostrel::kPilcrow));
}

CNewServiceWizard::~CNewServiceWizard() = default;

bool CNewServiceWizard::SetFilePath(const std::string &name, bool typed) {
    if (name.empty())
        return Warn(OstrelString(kStrNeedFileName));
    if (!typed) {
        m_path = name;
        return true;
    }
    std::error_code ec;
    // A full path is needed before the folder test: a bare "news" has no parent folder of its own.
    // The error code form reports failure without an exception.
    fs::path p = fs::absolute(fs::path(name), ec);
    if (ec)
        return Warn(OstrelString(kStrNeedFileName));
    if (!p.has_extension())
        p += ".cap";
    else if (!IsCapExtension(p.extension().string()))
        return Warn(OstrelString(kStrBadExtension));
    const fs::path folder = p.parent_path();
    if (!fs::is_directory(folder, ec))
        return Warn(FormatOstrelString(kStrPathMissing, {folder.string() + "/"}));
    // Asked after ".cap" has been added, so the question concerns the name that will really be
    // written.
    if (fs::exists(p, ec) && OstrelMessageBox(FormatOstrelString(kStrFileExists, {p.string()}),
                                              MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    m_path = p.string();
    return true;
}

bool CNewServiceWizard::SetName(const std::string &name, const std::string &description) {
    if (name.empty())
        return Warn(OstrelString(kStrNeedServiceName));
    m_model->SetServiceName(name, description);
    return true;
}

void CNewServiceWizard::SetContainsAnsi(bool ansi) {
    m_model->SetContainsAnsi(ansi);
}

bool CNewServiceWizard::SetSeparator(Separator kind, int blankLines, const std::string &text, bool atStart) {
    if (kind == kBlankLines) {
        if (blankLines < 1 || blankLines > 9)
            return Warn("Please enter an integer between 1 and 9.");
        // One end of line more than there are blank lines between references.
        m_model->SetReferenceSeparator(2, std::string(static_cast<size_t>(blankLines) + 1, ostrel::kPilcrow));
        return true;
    }
    // The numbers follow the format page's list: a tag gives 3 (first) or 4 (last), a marker 0
    // (begin) or 1 (end).
    const int docKind = kind == kTag ? (atStart ? 3 : 4) : (atStart ? 0 : 1);
    m_model->SetReferenceSeparator(docKind, text);
    return true;
}

void CNewServiceWizard::SetTagFormat(bool tagged, const std::string &text) {
    // Untagged text stores an empty format, which also clears one left from an earlier pass
    // through the wizard.
    m_model->SetTagFormat(tagged ? text : std::string());
}
