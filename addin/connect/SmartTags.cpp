/*
 * Delimited citations in a text are reported as smart tags, and the action on such a tag runs the
 * format command. CCiteRecognizer scans the text and commits spans to the site; CCiteAction
 * answers queries about names and captions and acts in InvokeVerb. Both take the tag type from
 * TagName, so the type recognized and the type acted on stay the same. Tag and verb queries accept
 * only id 1.
 */
#include "SmartTags.h"

#include "CommandTable.h"
#include "HostAccess.h"
#include "ReformattingTasks.h"
#include "TempCitationParser.h"

namespace penroost {

namespace {

// The verb of the action: its name and caption, as one text split at line feeds.
constexpr char16_t kVerbStrings[] = u"QVFormatBibliographyDlg\nFormat Bibliography...";

vlcom::HRESULT TagName(int id, std::u16string *out) {
    if (id != 1)
        return vlcom::E_INVALIDARG;
    if (!out)
        return vlcom::E_POINTER;
    *out = kCitationSmartTagType;
    return vlcom::S_OK;
}

} // namespace

vlcom::HRESULT CCiteRecognizer::SmartTagName(int id, std::u16string *out) { return TagName(id, out); }

vlcom::HRESULT CCiteRecognizer::SmartTagDownloadURL(int id, std::u16string *out) {
    if (id != 1 || !out)
        return vlcom::E_INVALIDARG;
    out->clear();
    return vlcom::S_OK;
}

vlcom::HRESULT CCiteRecognizer::Recognize(const std::u16string *text, ISmartTagRecognizerSite &site) {
    std::u16string type;
    if (SmartTagName(1, &type) != vlcom::S_OK)
        return vlcom::E_OUTOFMEMORY;
    vlcom::HRESULT result = vlcom::S_OK;
    const vlcom::HRESULT guarded = ComEntryGuard([&] {
        const TempCitationParser fresh;
        TempCitationParserUse use(fresh);
        // Only the first character of each delimiter is searched for, with braces standing in when
        // a delimiter is empty.
        const char16_t left = fresh.LeftDelimiter.empty() ? u'{' : fresh.LeftDelimiter[0];
        const char16_t right = fresh.RightDelimiter.empty() ? u'}' : fresh.RightDelimiter[0];
        if (!text)
            return;
        size_t pos = 0;
        while (pos < text->size()) {
            const size_t l = text->find(left, pos);
            if (l == std::u16string::npos)
                break;
            const size_t r = text->find(right, l + 1);
            // Without a right delimiter after this point no later left one can be closed either,
            // so the scan ends.
            if (r == std::u16string::npos)
                break;
            const size_t length = r - l + 1;
            // Positions are handed over counting from 1: in "ab {Smith} c", l = 3 and r = 9 commit
            // start 4 and length 7. A longer span than allowed is passed over and the scan goes on
            // behind it.
            if (length <= kMaxCitationSpan)
                result = site.CommitSmartTag(type, static_cast<int>(l) + 1, static_cast<int>(length));
            // Equal delimiters would find the same character again; step past the right one then.
            pos = left == right ? r + 1 : r;
        }
    });
    // A failure caught by the guard takes precedence over what the site returned.
    return guarded == vlcom::S_OK ? result : guarded;
}

vlcom::HRESULT CCiteAction::SmartTagName(int id, std::u16string *out) { return TagName(id, out); }

vlcom::HRESULT CCiteAction::SmartTagCaption(int id, std::u16string *out) {
    if (id != 1)
        return vlcom::E_INVALIDARG;
    if (!out)
        return vlcom::E_POINTER;
    *out = u"In-Text Citation";
    return vlcom::S_OK;
}

void CCiteAction::LoadVerbStrings() {
    // The strings are split on first use; a name already present means that this was done.
    if (!m_verbName.empty())
        return;
    const std::u16string all = kVerbStrings;
    const size_t lf = all.find(u'\n');
    m_verbName = all.substr(0, lf);
    m_verbCaption = lf == std::u16string::npos ? std::u16string() : all.substr(lf + 1);
}

// The member pointer picks the name or the caption, so both queries share the same checks and
// loading.
vlcom::HRESULT CCiteAction::VerbString(int verb, const std::u16string CCiteAction::*which, std::u16string *out) {
    LoadVerbStrings();
    if (verb != 1)
        return vlcom::E_INVALIDARG;
    if (!out)
        return vlcom::E_POINTER;
    *out = this->*which;
    return vlcom::S_OK;
}

vlcom::HRESULT CCiteAction::VerbCaptionFromID(int verb, std::u16string *out) {
    return VerbString(verb, &CCiteAction::m_verbCaption, out);
}

vlcom::HRESULT CCiteAction::VerbNameFromID(int verb, std::u16string *out) {
    return VerbString(verb, &CCiteAction::m_verbName, out);
}

// The verb id is ignored, as there is only one command to run.
vlcom::HRESULT CCiteAction::InvokeVerb(int) {
    return ComEntryGuard([] { RunSmartTagFormatCommand(); });
}

} // namespace penroost
