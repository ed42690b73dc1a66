// The bibliography section of the per-user settings.
#include "BibSettings.h"

#include <map>

namespace {
// An id needs an entry here to be stored at all: without one the readers return their default and
// the writers return -1. The ids 7359, 7369 and 7380 have none.
const std::map<unsigned, const char *> kNames = {
    {7350, "FontName"},
    {7351, "FontSize"},
    {7352, "RefsToInclude"},
    {7353, "Destination"},
    {7354, "ShowRecordNumber"},
    {7355, "ShowNotes"},
    {7356, "ShowAbstract"},
    {7357, "ShowReprint"},
    {7358, "ShowKeywords"},
    {7360, "MarginLeft"},
    {7361, "MarginRight"},
    {7362, "MarginTop"},
    {7363, "MarginBottom"},
    {7364, "NumberPages"},
    {7365, "PageNumberStart"},
    {7366, "FirstPageSpecial"},
    {7367, "PageNumberAlignment"},
    {7368, "PageNumberLocation"},
    {7370, "RefTitle"},
    {7371, "RefIndentFirst"},
    {7372, "RefIndentHanging"},
    {7373, "RefSpaceLine"},
    {7374, "RefSpaceAfter"},
    {7375, "RefNumEnable"},
    {7376, "RefNumStart"},
    {7377, "RefNumPrefix"},
    {7378, "RefNumSuffix"},
    {7379, "RefNumAlign"},
    // The start number's character style; without a name of its own it was never kept.
    {7381, "RefNumStyle"},
    {7515, "SB_REFSTOINCLUDE"},
    {7516, "SB_TERMORDER"},
    {7517, "SB_TERMBEFORE"},
    {7518, "SB_TERMAFTER"},
    {7519, "SB_REFLISTTYPE"},
    {7520, "SB_REPEATTERMS"},
    {7521, "SB_RECYCLENUMBERS"},
    {7522, "SB_CNTBOLD"},
    {7523, "SB_CNTITALIC"},
    {7524, "SB_CNTUNDER"},
    {7525, "SB_TERMBOLD"},
    {7526, "SB_TERMITALIC"},
    {7527, "SB_TERMUNDER"},
    {7528, "SB_TERMUPPER"},
    {7529, "SB_RECNUMBOLD"},
    {7530, "SB_RECNUMITALIC"},
    {7531, "SB_RECNUMUNDER"},
    {7532, "SB_SUBJTERMCNT"},
    {7533, "SB_RECNUMLIST"},
    {7534, "SB_ONSAMELINE"},
};
} // namespace

// An unknown id gives an empty string instead of null, so callers can test the first character
// directly.
const char *BibSettingName(unsigned id) {
    auto it = kNames.find(id);
    return it == kNames.end() ? "" : it->second;
}

CBibSettings &CBibSettings::Get() {
    static CBibSettings settings;
    return settings;
}

// Values already read into a page are not read again, so this belongs before the set-up pages are
// constructed. A null store brings back the current user's root on next use.
void CBibSettings::SetStore(std::shared_ptr<vl::settings::Store> store, std::string keyPath) {
    m_store = std::move(store);
    m_key = std::move(keyPath);
}

vl::settings::Store &CBibSettings::Store() {
    if (!m_store)
        m_store = vl::settings::Store::ForRoot(vl::settings::Root::CurrentUser);
    return *m_store;
}

// A value of another type counts as missing. Negative numbers survive the unsigned storage: -360
// is kept as 4294966936 and the cast turns it back.
int CBibSettings::GetInt(unsigned id, int defaultValue) {
    vl::settings::Value v;
    if (!*BibSettingName(id) || Store().GetValue(m_key, BibSettingName(id), v) != 0 ||
        v.type != vl::settings::ValueType::Number)
        return defaultValue;
    return static_cast<int>(v.number);
}

int CBibSettings::WriteInt(unsigned id, int value) {
    // An id without a name is refused before the store is touched, so no value with an empty name
    // is created.
    if (!*BibSettingName(id))
        return -1;
    return Store().SetValue(m_key, BibSettingName(id),
                            vl::settings::Value::Number(static_cast<uint32_t>(value)));
}

// A stored empty string is returned as it is; the default stands in just for a missing value, one
// of another type or an id without a name.
std::string CBibSettings::GetString(unsigned id, const std::string &defaultValue) {
    vl::settings::Value v;
    if (!*BibSettingName(id) || Store().GetValue(m_key, BibSettingName(id), v) != 0 ||
        v.type != vl::settings::ValueType::String)
        return defaultValue;
    return v.text;
}

int CBibSettings::WriteString(unsigned id, const std::string &value) {
    if (!*BibSettingName(id))
        return -1;
    return Store().SetValue(m_key, BibSettingName(id), vl::settings::Value::String(value));
}
