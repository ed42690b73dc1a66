// Character facts of the four 8-bit character sets under the sort tables. Each set is
// listed once, as the Unicode value of each code in its upper half (the lower halves are
// ASCII in all four); every other fact is derived from the tables of letters below, which
// hold each character once whatever set it stands in: its base letter and accent
// (canonical decomposition; stroke letters by hand), ligature expansion and case partner.
// A code's case partner is the code of the partner's Unicode value in the same set, or
// the code itself when the set has none. Undefined codes stand for themselves.
#include "SortCodePages.h"

#include <string_view>

namespace {

constexpr uint8_t kNoAccent = 2, kAcute = 3;

// Accented Latin letters, in groups by accent class from acute on (acute, grave,
// circumflex, diaeresis, tilde, ring, stroke, caron, cedilla, ogonek, dot above, double
// acute, breve): the base letter and the upper- and lower-case forms stand at the same
// place in the three lines.
// clang-format off
constexpr std::string_view    kAccentedBases = "ACEILNORSUYZ AEIOU AEIOU AEIOUY ANO AU DLO CDELNRSTZ CST AE Z OU A";
constexpr std::u16string_view kAccentedUpper = u"ÁĆÉÍĹŃÓŔŚÚÝŹ ÀÈÌÒÙ ÂÊÎÔÛ ÄËÏÖÜŸ ÃÑÕ ÅŮ ĐŁØ ČĎĚĽŇŘŠŤŽ ÇŞŢ ĄĘ Ż ŐŰ Ă";
constexpr std::u16string_view kAccentedLower = u"áćéíĺńóŕśúýź àèìòù âêîôû äëïöüÿ ãñõ åů đłø čďěľňřšťž çşţ ąę ż őű ă";
// clang-format on
static_assert(kAccentedBases.size() == kAccentedUpper.size() &&
              kAccentedBases.size() == kAccentedLower.size());

// The accent class of the letter at place i of the lines above.
constexpr uint8_t AccentAt(size_t i) {
    uint8_t accent = kAcute;
    for (size_t k = 0; k < i; ++k)
        accent += kAccentedBases[k] == ' ';
    return accent;
}

// Ligatures and their two-letter expansion (lower case; the upper-case form expands in
// upper case). 0 where the ligature has no upper-case form.
struct Ligature {
    char16_t upper, lower;
    char expand[3];
};

constexpr Ligature kLigatures[] = {
    {u'Æ', u'æ', "ae"}, {u'Œ', u'œ', "oe"}, {0, u'ß', "ss"}, {0, u'ﬁ', "fi"}, {0, u'ﬂ', "fl"},
};

// Other letters, by case: partners at the same place. The dotless i has the ASCII I
// as its upper case.
constexpr std::u16string_view kPairedUpper = u"ÐÞЁЂЃЄЅІЇЈЉЊЋЌЎЏАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯҐI";
constexpr std::u16string_view kPairedLower = u"ðþёђѓєѕіїјљњћќўџабвгдежзийклмнопрстуфхцчшщъыьэюяґı";
static_assert(kPairedUpper.size() == kPairedLower.size());
constexpr std::u16string_view kUpperOnly = u"Ω";
constexpr std::u16string_view kLowerOnly = u"ªµºƒπ";
constexpr std::u16string_view kModifierLetters = u"ˆˇ"; // letters without case

constexpr char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// The facts of one character; fUpper and fLower are still to be placed, and `partner`
// receives the Unicode value of its other case (0 when none).
constexpr TCodePageChar Facts(char16_t u, char16_t &partner) {
    constexpr auto npos = std::u16string_view::npos;
    const auto letter = [&](uint8_t flags, char base = 0, uint8_t accent = kNoAccent, char e1 = 0,
                            char e2 = 0) { return TCodePageChar{u, base, accent, e1, e2, 0, 0, flags}; };
    constexpr uint8_t upper = kCharLetter | kCharUpper, lower = kCharLetter | kCharLower;
    partner = 0;
    if (const size_t i = kAccentedUpper.find(u); u != ' ' && i != npos)
        return partner = kAccentedLower[i], letter(upper, kAccentedBases[i], AccentAt(i));
    if (const size_t i = kAccentedLower.find(u); u != ' ' && i != npos)
        return partner = kAccentedUpper[i], letter(lower, kAccentedBases[i], AccentAt(i));
    for (const Ligature &l : kLigatures) {
        if (l.upper && u == l.upper)
            return partner = l.lower, letter(upper, 0, kNoAccent, Upper(l.expand[0]), Upper(l.expand[1]));
        if (u == l.lower)
            return partner = l.upper, letter(lower, 0, kNoAccent, l.expand[0], l.expand[1]);
    }
    if (const size_t i = kPairedUpper.find(u); i != npos)
        return partner = kPairedLower[i], letter(upper);
    if (const size_t i = kPairedLower.find(u); i != npos)
        return partner = kPairedUpper[i], letter(lower);
    if (kUpperOnly.find(u) != npos)
        return letter(upper);
    if (kLowerOnly.find(u) != npos)
        return letter(lower);
    return letter(kModifierLetters.find(u) != npos ? kCharLetter : 0);
}

// An ASCII code: letters are their own base with the other case as partner, digits are
// digits, and the rest stand for themselves.
constexpr TCodePageChar Ascii(uint8_t c) {
    const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
    const uint8_t up = lower ? c - 32 : c, down = upper ? c + 32 : c;
    const uint8_t flags = upper                  ? kCharLetter | kCharUpper
                          : lower                ? kCharLetter | kCharLower
                          : c >= '0' && c <= '9' ? kCharDigit
                                                 : 0;
    return {c, upper || lower ? static_cast<char>(up) : '\0', 2, 0, 0, up, down, flags};
}

struct CodePage {
    TCodePageChar chars[256];
};

// The whole set from the Unicode values of its upper half.
constexpr CodePage WithAscii(std::u16string_view upper) {
    CodePage page{};
    if (upper.size() != 128)
        throw "an upper half has 128 codes"; // fails the constant evaluation
    for (int c = 0; c < 128; ++c)
        page.chars[c] = Ascii(static_cast<uint8_t>(c));
    char16_t partners[128] = {};
    for (int c = 0; c < 128; ++c)
        page.chars[128 + c] = Facts(upper[c], partners[c]);
    for (int c = 128; c < 256; ++c) {
        TCodePageChar &ch = page.chars[c];
        int other = c;
        for (int k = 0; partners[c - 128] && k < 256; ++k)
            if (page.chars[k].fUnicode == partners[c - 128]) {
                other = k;
                break;
            }
        const bool lower = (ch.fFlags & kCharLower) != 0;
        ch.fUpper = static_cast<uint8_t>(lower ? other : c);
        ch.fLower = static_cast<uint8_t>(lower ? c : other);
    }
    return page;
}

// The upper halves, code 0x80 first; invisible and undefined codes are escaped.
// clang-format off
constexpr std::u16string_view kWesternUpper = u"€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯°±²³´µ¶·¸¹º»¼½¾¿ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞßàáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ";
constexpr std::u16string_view kMacRomanUpper = u"ÄÅÇÉÑÖÜáàâäãåçéèêëíìîïñóòôöõúùûü†°¢£§•¶ß®©™´¨≠ÆØ∞±≤≥¥µ∂∑∏π∫ªºΩæø¿¡¬√ƒ≈∆«»…\u00A0ÀÃÕŒœ–—“”‘’÷◊ÿŸ⁄€‹›ﬁﬂ‡·‚„‰ÂÊÁËÈÍÎÏÌÓÔ\uF8FFÒÚÛÙıˆ˜¯˘˙˚¸˝˛ˇ";
constexpr std::u16string_view kEastEuropeanUpper = u"€\u0081‚\u0083„…†‡\u0088‰Š‹ŚŤŽŹ\u0090‘’“”•–—\u0098™š›śťžź\u00A0ˇ˘Ł¤Ą¦§¨©Ş«¬\u00AD®Ż°±˛ł´µ¶·¸ąş»Ľ˝ľżŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢßŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙";
constexpr std::u16string_view kCyrillicUpper = u"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•–—\u0098™љ›њќћџ\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕїАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";
// clang-format on

constexpr CodePage kWesternPage = WithAscii(kWesternUpper);
constexpr CodePage kMacRomanPage = WithAscii(kMacRomanUpper);
constexpr CodePage kEastEuropeanPage = WithAscii(kEastEuropeanUpper);
constexpr CodePage kCyrillicPage = WithAscii(kCyrillicUpper);

} // namespace

namespace SortCodePages {

const TCodePageChar (&kWestern)[256] = kWesternPage.chars;
const TCodePageChar (&kMacRoman)[256] = kMacRomanPage.chars;
const TCodePageChar (&kEastEuropean)[256] = kEastEuropeanPage.chars;
const TCodePageChar (&kCyrillic)[256] = kCyrillicPage.chars;

} // namespace SortCodePages
