// Index keys by sort method (MakeCollationKey), the locale's sort key, and the
// program-wide sort state: the current language sort and the two 256-byte
// tables (collation rank, upper case) built from the user's collation locale.
// Text is Windows-1252; it is converted to UTF-8 only to ask the locale.
#include <algorithm>
#include <clocale>
#include <cstring>
#include <cwctype>
#include <locale.h>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <vector>

#include "CLanguageSort.h"
#include "SortCodePages.h"

CLanguageSort *gLanguageSort = nullptr;
uint16_t gSortMethod = 0;
uint16_t gSortLanguage = 0;
uint8_t gLocaleCollationRanks[256];
uint8_t gLocaleUpperCase[256];

namespace {

locale_t gSortLocale = nullptr; // LC_COLLATE and LC_CTYPE of the sort
std::once_flag gLocaleOnce;
std::mutex gLocaleMutex;

void AppendUtf8(std::string &out, uint32_t u) {
    if (u < 0x80) {
        out.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (u >> 6)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

std::string Utf8FromWestern(const uint8_t *s, size_t n) {
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i)
        AppendUtf8(out, SortCodePages::kWestern[s[i]].fUnicode);
    return out;
}

// The locale's transform of a Windows-1252 text, as a byte string.
std::string Transform(const uint8_t *s, size_t n) {
    std::string utf8 = Utf8FromWestern(s, n);
    size_t need = strxfrm_l(nullptr, utf8.c_str(), 0, gSortLocale);
    std::string out(need + 1, '\0');
    strxfrm_l(out.data(), utf8.c_str(), out.size(), gSortLocale);
    out.resize(need);
    return out;
}

// Copies a key into dest[0..n), cutting it to n - 1 bytes.
void CopyKey(char *dest, int n, const std::string &key) {
    size_t len = std::min(key.size(), static_cast<size_t>(n - 1));
    std::memcpy(dest, key.data(), len);
    dest[len] = 0;
}

uint8_t UpperOf(uint8_t c) {
    if (c == 0)
        return 0;
    wint_t u = SortCodePages::kWestern[c].fUnicode;
    wint_t up = towupper_l(u, gSortLocale);
    if (up == u)
        return c;
    for (int k = 1; k < 256; ++k)
        if (SortCodePages::kWestern[k].fUnicode == up)
            return static_cast<uint8_t>(k);
    return c;
}

// Builds both tables from gSortLocale (caller holds gLocaleMutex).
void BuildLocaleTables() {
    std::vector<std::string> texts(256);
    for (int c = 1; c < 256; ++c) {
        uint8_t b = static_cast<uint8_t>(c);
        texts[static_cast<size_t>(c)] = Utf8FromWestern(&b, 1);
    }
    std::vector<int> order(256);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return strcoll_l(texts[static_cast<size_t>(a)].c_str(), texts[static_cast<size_t>(b)].c_str(),
                         gSortLocale) < 0;
    });
    for (int i = 0; i < 256; ++i)
        gLocaleCollationRanks[order[static_cast<size_t>(i)]] = static_cast<uint8_t>(i <= 5 ? i : i - 1);
    gLocaleCollationRanks[5] = 255;
    for (int c = 0; c < 256; ++c)
        gLocaleUpperCase[c] = UpperOf(static_cast<uint8_t>(c));
}

bool UseLocale(const char *name) {
    locale_t loc = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, name, nullptr);
    if (!loc)
        return false;
    std::lock_guard<std::mutex> lock(gLocaleMutex);
    if (gSortLocale)
        freelocale(gSortLocale);
    gSortLocale = loc;
    BuildLocaleTables();
    return true;
}

// The user's collation locale from the environment, else C.UTF-8, else C.
void EnsureLocale() {
    std::call_once(gLocaleOnce, [] {
        if (!UseLocale("") && !UseLocale("C.UTF-8"))
            UseLocale("C");
    });
}

} // namespace

bool SetSortLocale(const char *localeName) {
    EnsureLocale();
    return localeName && UseLocale(localeName);
}

void InitLanguageSorting() {
    EnsureLocale();
    if (!gLanguageSort)
        gLanguageSort = new CLanguageSort(1);
}

void FreeLanguageSorting() {
    delete gLanguageSort;
    gLanguageSort = nullptr;
}

void MakeLocaleSortKey(char *dest, int n, const char *source, int flags) {
    if (!dest || n <= 0)
        return;
    EnsureLocale();
    const auto *s = reinterpret_cast<const uint8_t *>(source ? source : "");
    // Drop the lead bytes, keeping the codes after them, and cut to n characters.
    std::vector<uint8_t> text;
    for (int i = 0; s[i] && static_cast<int>(text.size()) < n;) {
        if (s[i] >= 128 && s[i + 1]) {
            text.push_back(s[i + 1]);
            i += 2;
        } else {
            text.push_back(s[i++]);
        }
    }
    if (flags & 2) // case does not count
        for (uint8_t &c : text)
            c = gLocaleUpperCase[c];
    std::lock_guard<std::mutex> lock(gLocaleMutex);
    CopyKey(dest, n, Transform(text.data(), text.size()));
}

int MakeCollationKey(char *text, int size, int method, int language, const uint8_t *rankTable,
                     const uint8_t *upperTable) {
    EnsureLocale();
    if (!text || size <= 0)
        return method >= 0 && method <= 2 ? 0 : method - 2;
    switch (method) {
    case 0: {
        if (!rankTable || !upperTable)
            return 0;
        int i = 0;
        for (; i < size && text[i]; ++i)
            text[i] = static_cast<char>(rankTable[upperTable[static_cast<uint8_t>(text[i])]]);
        return i;
    }
    case 1: {
        size_t len = strnlen(text, static_cast<size_t>(size));
        std::vector<uint8_t> upper(text, text + len);
        for (uint8_t &c : upper)
            c = gLocaleUpperCase[c];
        if (static_cast<size_t>(size) < 4 * len + 3)
            upper.resize(static_cast<size_t>(std::max(0, (size - 3) / 4)));
        std::lock_guard<std::mutex> lock(gLocaleMutex);
        // Never longer than the buffer, unlike a bare strxfrm into a short buffer.
        CopyKey(text, size, Transform(upper.data(), upper.size()));
        return 0;
    }
    case 2: {
        std::vector<char> encoded(static_cast<size_t>(size) + 1);
        std::vector<char> source(text, text + strnlen(text, static_cast<size_t>(size)));
        source.push_back(0);
        EncodeFontCodesAsBytes(encoded.data(), size, source.data());
        if (!gLanguageSort) {
            static CLanguageSort fallback(1);
            fallback.MakeSortKey(text, size, encoded.data(), 2);
        } else {
            gLanguageSort->MakeSortKey(text, size, encoded.data(), 2);
        }
        return 0;
    }
    default:
        return method - 2;
    }
}
