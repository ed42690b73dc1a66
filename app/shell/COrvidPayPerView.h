// Citation-index record links: a reference imported from the citation-index service
// carries "scheme:value" in its URL tag (the service's scheme and record number). These
// operations tell such links from web links, build the link gateway's request for the
// record (or a search made of the reference's tags) and open it in the browser.
//
// Values from the reference are percent-encoded into the request, and a link's scheme
// must be letters and digits, so imported text cannot change the request's address.
// The open operations show nothing; callers show GetErrorText of the code.
#pragma once

#include <istream>
#include <string>

class CMenu;

class COrvidPayPerView {
public:
    static constexpr int kOk = 0;
    static constexpr int kLaunchFailed = 32081; // "An error occurred launching the URL."
    static constexpr int kNoRecordKey = 32083;  // "Cannot link to the Orvid record without a UT number."

    bool GetLinkState(bool &available, bool &enabled) const;
    // Names, greys or removes the citation-index link command in the menu.
    void UpdateCitationIndexLinkMenu(CMenu &menu, bool available, bool enabled) const;
    static bool IsServiceLink(const std::string &text);
    int OpenRecordByKey(const std::string &key) const;
    int OpenRecordByLink(const std::string &link) const;
    // The reference's tagged text is the stream's whole content.
    int OpenRecordFromStream(std::istream &stream) const;
    int OpenRecordFromVuzText(const std::string &taggedText) const;
    static void GetErrorText(int code, std::string &text);
    static std::string GetLinkMenuText() { return "Orvid Hollisk Link"; }

    // ---- the pieces, open for the reference windows and tests ----
    // Base URL and key format of the link gateway from the link-out host setting
    // (written with the default when missing or unusable).
    static void GetLinkOutHost(std::string &baseUrl, std::string &keyFormat);
    // The service link of a tagged text's "UR  - " value; false when it has none.
    static bool ExtractServiceLink(const std::string &taggedText, std::string &scheme, std::string &value);
    static std::string GetVuzTagValue(const std::string &tag, const std::string &text);
    // The request that opening would launch; empty with the code in `code` otherwise.
    std::string BuildRequestFromVuzText(const std::string &taggedText, int &code) const;
    std::string BuildRequestByLink(const std::string &link, int &code) const;
};

// Percent-encodes every byte but letters, digits and "-._~".
std::string PercentEncode(const std::string &text);
