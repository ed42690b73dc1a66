// PublishSettings.h: the Web Publisher values that the request handlers read, from the
// store that applies to this instance. Which store applies is the caller's to say (the
// endpoint knows whether it serves the machine-wide service or the user's own server);
// nothing in a request chooses it. "Show Cites" and the stack of withdrawn databases
// always live in the user's own store, where the Web Publisher dialog writes them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vl::wpplugin {

namespace value {
inline constexpr char kOutputStyle[] = "Output Style";
inline constexpr char kAccessPermission[] = "Access Permission";
inline constexpr char kShowCites[] = "Show Cites";
// The most hits one search answers (also when the request asks for all), and the seconds
// one search may take; 0 or missing gives the defaults below.
inline constexpr char kMaxSearchHits[] = "Max Search Hits";
inline constexpr char kSearchSeconds[] = "Search Time Limit";
// Scheme and host of the citation link gateway that "GetURLs" names.
inline constexpr char kLinkGateway[] = "Link Gateway";
} // namespace value

inline constexpr int kDefaultMaxSearchHits = 1000;
inline constexpr int kDefaultSearchSeconds = 20;
inline constexpr char kDefaultLinkGateway[] = "http://link.orvid.com";
inline constexpr char kFallbackStyle[] = "VL11WebPublisher";

enum class WPInstance {
    User,   // the user's own web server
    Shared, // the machine-wide service
};

class IPublishSettings {
public:
    virtual ~IPublishSettings() = default;
    // A value of the instance's store: empty when missing.
    virtual std::string InstanceText(const std::string &name) = 0;
    virtual int InstanceNumber(const std::string &name, int def) = 0;
    // A value of the user's own store.
    virtual std::string UserText(const std::string &name) = 0;
    virtual int UserNumber(const std::string &name, int def) = 0;
    virtual void WriteUserText(const std::string &name, const std::string &text) = 0;
    virtual void WriteUserNumber(const std::string &name, int number) = 0;
};

// The real stores of the Web Publisher settings.
std::unique_ptr<IPublishSettings> NewStorePublishSettings(WPInstance instance);

// Settings held in memory for one run (the dispatch command, tests and benchmarks); a
// missing or empty number reads as its default. Keeps a count of reads and a log of writes.
class CMemoryPublishSettings : public IPublishSettings {
public:
    std::string InstanceText(const std::string &name) override { return Get(instance, name); }
    int InstanceNumber(const std::string &name, int def) override { return Number(instance, name, def); }
    std::string UserText(const std::string &name) override { return Get(user, name); }
    int UserNumber(const std::string &name, int def) override { return Number(user, name, def); }
    void WriteUserText(const std::string &name, const std::string &text) override;
    void WriteUserNumber(const std::string &name, int number) override;

    std::map<std::string, std::string> instance, user;
    std::vector<std::string> writes; // "name=value"
    int reads = 0;

private:
    std::string Get(const std::map<std::string, std::string> &values, const std::string &name);
    int Number(const std::map<std::string, std::string> &values, const std::string &name, int def);
};

} // namespace vl::wpplugin
