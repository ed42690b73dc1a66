// The citation smart tags: CCiteRecognizer marks every temporary citation of a text the host
// hands it (the span from a left delimiter to the first right delimiter after it), and
// CCiteAction offers one verb on those tags, formatting the document's citations. The
// background formatter's smart-tag task finds the marked spans by the same type name.
//
// A span longer than 5,120 characters is not a citation anyone typed; it is skipped and the
// scan goes on after it, so later citations of the same text are still tagged.
//
// Thread: user-interface thread (the host calls recognizers and actions there).
#pragma once

#include "ComTypes.h"

#include <string>

namespace penroost {

inline constexpr size_t kMaxCitationSpan = 5120;

// Where a recognizer commits its tags (the host's recognizer site).
class ISmartTagRecognizerSite {
public:
    virtual ~ISmartTagRecognizerSite() = default;
    // `start` is the 1-based position of the span's first character in the text.
    virtual vlcom::HRESULT CommitSmartTag(const std::u16string &typeName, int start, int length) = 0;
};

class CCiteRecognizer {
public:
    static const char16_t *ProgId() { return u"SmartInstantFormatter.CiteRecognizer"; }
    static const char16_t *Name() { return u"Pnrt Citation Recognizer"; }
    static const char16_t *Desc() { return u"This marks citations to support instant formatting features."; }
    static int SmartTagCount() { return 1; }
    // The citation type name for tag 1; E_INVALIDARG for another id, E_POINTER without `out`.
    static vlcom::HRESULT SmartTagName(int id, std::u16string *out);
    // S_OK and no address for tag 1; E_INVALIDARG otherwise (also without `out`).
    static vlcom::HRESULT SmartTagDownloadURL(int id, std::u16string *out);
    // Tags the temporary citations of `text` in the active product's delimiters; the result
    // of the last commit (S_OK when none). A null text tags nothing.
    vlcom::HRESULT Recognize(const std::u16string *text, ISmartTagRecognizerSite &site);
};

class CCiteAction {
public:
    static const char16_t *ProgId() { return u"SmartInstantFormatter.CiteAction"; }
    static const char16_t *Name() { return u"Pnrt Citation Actions"; }
    static const char16_t *Desc() { return u"Actions to process in-text citations"; }
    static int SmartTagCount() { return 1; }
    static vlcom::HRESULT SmartTagName(int id, std::u16string *out);
    static vlcom::HRESULT SmartTagCaption(int id, std::u16string *out);
    static int VerbCount(const std::u16string &) { return 1; }
    static int VerbID(const std::u16string &, int) { return 1; }
    vlcom::HRESULT VerbCaptionFromID(int verb, std::u16string *out);
    vlcom::HRESULT VerbNameFromID(int verb, std::u16string *out);
    // Formats the document's citations through the smart tag's command, whatever the verb.
    vlcom::HRESULT InvokeVerb(int verb);
    static vlcom::HRESULT IsCaptionDynamic() { return vlcom::S_FALSE; }
    static vlcom::HRESULT ShowSmartTagIndicator() { return vlcom::S_OK; }

private:
    void LoadVerbStrings();
    vlcom::HRESULT VerbString(int verb, const std::u16string CCiteAction::*which, std::u16string *out);
    std::u16string m_verbName, m_verbCaption;
};

} // namespace penroost
