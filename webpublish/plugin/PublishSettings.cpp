// The Web Publisher settings read from the user store or the shared store.
#include "PublishSettings.h"

#include "ProductSettings.h"
#include "WPStores.h"

#include <cstdlib>

namespace vl::wpplugin {

namespace {

// Answers publish settings from the shared or the user store, and gives the same interface an
// in-memory form. A flag fixed at construction picks the store for the instance reads, while the
// user reads and writes go to the user store whatever the flag says. The in-memory form keeps two
// maps, and its reads pass through one lookup that counts them.
class CStorePublishSettings final : public IPublishSettings {
public:
    explicit CStorePublishSettings(WPInstance instance) : m_shared(instance == WPInstance::Shared) {}

    std::string InstanceText(const std::string &name) override {
        return m_shared ? webpublish::ReadSharedSoapValue(name) : webpublish::ReadUserSoapValue(name);
    }
    int InstanceNumber(const std::string &name, int def) override {
        if (!m_shared)
            return UserNumber(name, def);
        // The shared store answers "0" for a missing number; 0 reads as the default.
        int number = std::atoi(webpublish::ReadSharedSoapNumber(name).c_str());
        // A shared value of "0", or text without leading digits, ends as def here, so a caller
        // can't tell a stored 0 from a missing number.
        return number == 0 ? def : number;
    }
    std::string UserText(const std::string &name) override { return webpublish::ReadUserSoapValue(name); }
    int UserNumber(const std::string &name, int def) override {
        return settings::product::GetInt(webpublish::kSoapSection, name, def);
    }
    void WriteUserText(const std::string &name, const std::string &text) override {
        webpublish::WriteProfileString(name, text);
    }
    void WriteUserNumber(const std::string &name, int number) override {
        settings::product::WriteInt(webpublish::kSoapSection, name, number);
    }

private:
    bool m_shared;
};

} // namespace

std::unique_ptr<IPublishSettings> NewStorePublishSettings(WPInstance instance) {
    return std::make_unique<CStorePublishSettings>(instance);
}

void CMemoryPublishSettings::WriteUserText(const std::string &name, const std::string &text) {
    user[name] = text;
    // The log keeps the order of the writes, including repeated writes of one name, while the map
    // holds just the last value.
    writes.push_back(name + "=" + text);
}

void CMemoryPublishSettings::WriteUserNumber(const std::string &name, int number) {
    // Going through the text form gives a number one log entry, such as "Censored DB Count=2".
    WriteUserText(name, std::to_string(number));
}

std::string CMemoryPublishSettings::Get(const std::map<std::string, std::string> &values,
                                        const std::string &name) {
    // Counted before the lookup, so a read of a missing name counts too.
    ++reads;
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

int CMemoryPublishSettings::Number(const std::map<std::string, std::string> &values, const std::string &name,
                                   int def) {
    std::string text = Get(values, name);
    // Unlike the shared store, a stored "0" is returned as 0 and not as def; the caller has to
    // handle it.
    return text.empty() ? def : std::atoi(text.c_str());
}

} // namespace vl::wpplugin
