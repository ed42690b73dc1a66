/*
 * Orders citation keys, derives style names and builds the RTF that shows a citation among its
 * neighbouring words. For the RTF, PlaceInStory turns a document range into offsets within the
 * story's text, the word moves widen those offsets, and BuildContextRtf assembles the three
 * pieces. Each piece of document text passes through AppendRtfEscaped, so that its braces and
 * backslashes cannot be read as RTF.
 */
#include "TextHelpers.h"

#include <algorithm>

namespace penroost {

namespace {

bool IsWordSpace(char16_t c) {
    // 0x0B is the vertical tab and 0xA0 the no-break space; both end a word here.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x0B || c == 0xA0;
}

// The word processor's word moves over a story's text: back over the spaces before a word
// and the word itself; forward over a word and the spaces after it.
size_t WordsBack(const std::u16string &text, size_t pos, int words) {
    // In "one two three", one word back from offset 8 first skips the blank to 7 and then the
    // letters to 4, the start of "two".
    while (words-- > 0 && pos > 0) {
        while (pos > 0 && IsWordSpace(text[pos - 1]))
            --pos;
        while (pos > 0 && !IsWordSpace(text[pos - 1]))
            --pos;
    }
    return pos;
}

size_t WordsForward(const std::u16string &text, size_t pos, int words) {
    // Starting on a space, the first round moves over the spaces alone and still counts as a word:
    // in " a b", one word forward from 0 ends at 1.
    while (words-- > 0 && pos < text.size()) {
        while (pos < text.size() && !IsWordSpace(text[pos]))
            ++pos;
        while (pos < text.size() && IsWordSpace(text[pos]))
            ++pos;
    }
    return pos;
}

struct Colour {
    int r, g, b;
};
// 1 black, 2 blue, 3 cyan, 4 green, 5 magenta, 6 red, 7 yellow, 8 white, then the dark
// shades and two greys.
constexpr Colour kColours[16] = {{0, 0, 0},     {0, 0, 255},   {0, 255, 255},   {0, 255, 0},
                                 {255, 0, 255}, {255, 0, 0},   {255, 255, 0},   {255, 255, 255},
                                 {0, 0, 128},   {0, 128, 128}, {0, 128, 0},     {128, 0, 128},
                                 {128, 0, 0},   {128, 128, 0}, {128, 128, 128}, {192, 192, 192}};

// Widens byte by byte, which is right for ASCII only.
void Append(std::u16string &out, const std::string &ascii) {
    out.append(ascii.begin(), ascii.end());
}

} // namespace

bool CompareCitationKeys(const CitationKey &a, const CitationKey &b) {
    if (a.first != b.first)
        return a.first < b.first;
    if (a.second != b.second)
        return a.second < b.second;
    return a.text < b.text; // code-unit order; a prefix sorts first
}

std::u16string StyleNameFromTemplateName(const std::u16string &name) {
    std::u16string out = name;
    // Requires at least one character before the extension, so the result is not emptied. The tail
    // is compared in lower case: "X.DOT" gives "X".
    if (out.size() > 4) {
        std::u16string tail = out.substr(out.size() - 4);
        std::transform(tail.begin(), tail.end(), tail.begin(),
                       [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; });
        if (tail == u".dot")
            out.resize(out.size() - 4);
    }
    const size_t paren = out.find(u" (");
    if (paren != std::u16string::npos)
        out.resize(paren);
    return out;
}

void AppendRtfEscaped(std::u16string &target, const std::u16string &source) {
    for (char16_t c : source) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            target += u'\\';
            target += c;
        } else if (c < 32) {
            // Tabs and line breaks become blanks too, so the context runs on as a single
            // paragraph.
            target += u' ';
        } else {
            target += c;
        }
    }
}

std::u16string BuildContextRtf(const std::u16string &before, const std::u16string &after,
                               const std::u16string &highlighted) {
    // The lone semicolon after colortbl fills entry 0, the default colour. The first of kColours
    // is therefore entry 1, and cf6 below selects the sixth, {255, 0, 0}.
    std::u16string rtf = u"{\\urtf1 {\\colortbl;";
    for (const Colour &c : kColours)
        Append(rtf, "\\red" + std::to_string(c.r) + "\\green" + std::to_string(c.g) + "\\blue" +
                        std::to_string(c.b) + ";");
    rtf += u"}";
    AppendRtfEscaped(rtf, before);
    // The inner group confines the colour to the highlighted text; after its closing brace the
    // default colour returns.
    rtf += u"{\\cf6 ";
    AppendRtfEscaped(rtf, highlighted);
    rtf += u"}";
    AppendRtfEscaped(rtf, after);
    rtf += u"}";
    return rtf;
}

StoryPlace PlaceInStory(const wordproc::Range &range) {
    // Works on a duplicate because WholeStory widens the range it is called on, and the caller's
    // range must stay as it is.
    auto story = range.Duplicate();
    story->WholeStory();
    StoryPlace place;
    place.text = story->Text();
    const size_t origin = static_cast<size_t>(story->Start());
    // Document positions become offsets by subtracting the story's start: with a story starting at
    // 100, a range at 130 to 140 gives 30 and 40. The limit matters because substr throws for a
    // start beyond the text.
    place.start = std::min(place.text.size(), static_cast<size_t>(range.Start()) - origin);
    place.end = std::min(place.text.size(), static_cast<size_t>(range.End()) - origin);
    return place;
}

std::u16string BuildCitationContextRtf(const wordproc::Range &citation) {
    const auto [text, start, end] = PlaceInStory(citation);
    const size_t from = WordsBack(text, start, 5);
    const size_t to = WordsForward(text, end, 50);
    // The dots are added even when the context begins at the start of the story.
    const std::u16string before = u"... " + text.substr(from, start - from);
    return BuildContextRtf(before, text.substr(end, to - end), citation.Text());
}

} // namespace penroost
