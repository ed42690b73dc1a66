// The import filter preview of the filter chooser.
#include "CapFilterPreview.h"

#include "CapEditDefDlg.h"
#include "CapModel.h"
#include "CapUIIds.h"
#include "CapUIStrings.h"

#include <ctime>

// Builds the chooser's plain preview text: a filter file is loaded into a temporary object, and
// its name, description, creation and modification stamps and access mode are joined line by line.
// Both stamps take their time from CapFilterTimeText, which converts to local time and strips the
// line break that asctime_r appends. A time that cannot be converted comes back empty and leaves
// the rest of the preview intact.
std::string CapFilterTimeText(int64_t stamp) {
    const std::time_t when = static_cast<std::time_t>(stamp);
    std::tm local{};
    char buf[64] = "";
    if (!localtime_r(&when, &local) || !asctime_r(&local, buf))
        return {};
    std::string text = buf;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string CapFilterPreviewText(const std::string &path) {
    CCapService filter;
    if (path.empty() || filter.Load(path) != 0)
        return {};
    const CCapProperties &p = filter.fProperties;
    std::string name = filter.fServiceName;
    // Asterisks at the end of the stored name are not shown, so "Name**" appears as "Name"; one
    // inside the name stays.
    while (!name.empty() && name.back() == '*')
        name.pop_back();
    auto stamp = [](const std::string &by, int64_t when, int platform, int version) {
        std::string line = by.empty() ? std::string() : by + ", ";
        line += CapFilterTimeText(when);
        line += ", " + (platform ? CapUIText(capui::kTxtMacintosh) : std::string("Windows/DOS"));
        return line + ", version " + CCapDefPropertiesDlg::VersionText(version);
    };
    std::string text = name + "\n";
    if (!p.fDescription.empty())
        text += p.fDescription + "\n";
    text += "\nCreated: " + stamp(p.fCreatedBy, p.fCreated, p.fCreatedPlatform, p.fCreatedVersion);
    text += "\nLast modified: " + stamp(p.fModifiedBy, p.fModified, p.fModifiedPlatform, p.fModifiedVersion);
    text += "\nFile access: " + std::string(p.fReadOnly ? "Read only" : CapUIText(capui::kTxtReadWrite));
    return text;
}
