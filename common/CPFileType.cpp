// The extension -> file-type code table of CP::CFileType: built-in rows
// registered in a fixed order on first use, further rows added by Register.
#include "CPFileType.h"

#include "CPException.h"
#include "CPStringConverter.h"

#include <cwctype>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Kestrelwood::CP {
namespace {

struct Row {
    const char (&code)[5];
    const char16_t *extension;
};

// The built-in rows in registration order; the first code of an extension wins.
// "so" is the shared-library extension of this system, next to "dll" and "bundle".
const Row kBuiltIn[] = {
    {"BMPf", u"bmp"}, {"GIFf", u"gif"},  {"JPEG", u"jpg"}, {"JPEG", u"jpeg"}, {"PNGf", u"png"},
    {"TIFF", u"tif"}, {"TIFF", u"tiff"}, {"EMFf", u"mf"},  {"EMFf", u"emf"},  {"ICOf", u"ico"},
    {"PICT", u"pct"}, {"W8BN", u"doc"},  {"WDBN", u"doc"}, {"DOTt", u"dot"},  {"XLS8", u"xls"},
    {"XLS5", u"xls"}, {"XLS4", u"xls"},  {"XLS3", u"xls"}, {"shlb", u"dll"},  {"shlb", u"bundle"},
    {"RTF ", u"rtf"}, {"TEXT", u"txt"},  {"PDF ", u"pdf"}, {"ODT ", u"odt"},  {"shlb", u"so"},
    {"????", u"???"},
};

struct Table {
    std::mutex mutex;
    std::map<std::u16string, std::vector<uint32_t>> codes;
    bool loaded = false;
};

Table &GetTable() {
    static Table table;
    return table;
}

std::u16string Normalise(const char16_t *extension) {
    std::u16string ext(extension);
    if (!ext.empty() && ext[0] == u'.')
        ext.erase(0, 1);
    for (char16_t &c : ext)
        c = static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
    return ext;
}

void RegisterLocked(Table &table, uint32_t code, const char16_t *extension) {
    table.codes[Normalise(extension)].push_back(code);
}

void LoadLocked(Table &table) {
    if (table.loaded)
        return;
    table.loaded = true;
    for (const Row &row : kBuiltIn)
        RegisterLocked(table, MakeFileTypeCode(row.code), row.extension);
}

} // namespace

CFileType::CFileType() : m_code(kFileTypeUnknown) {
    Table &table = GetTable();
    std::lock_guard lock(table.mutex);
    LoadLocked(table);
}

CFileType::CFileType(const char *extension) : CFileType() {
    if (!extension)
        return;
    CStringConverter converter(extension, CStringConverter::kModeAnsi);
    std::u16string wide = converter.GetWide();
    SetFromExtension(wide.c_str());
}

void CFileType::SetFromExtension(const char16_t *extension) {
    if (!extension)
        return;
    Table &table = GetTable();
    std::lock_guard lock(table.mutex);
    LoadLocked(table);
    auto it = table.codes.find(Normalise(extension));
    if (it == table.codes.end())
        it = table.codes.find(u"???");
    m_code = (it != table.codes.end() && !it->second.empty()) ? it->second.front() : kFileTypeUnknown;
}

void CFileType::Register(uint32_t code, const char16_t *extension) {
    if (!extension)
        throw CException(CException::kBadParams);
    Table &table = GetTable();
    std::lock_guard lock(table.mutex);
    LoadLocked(table);
    RegisterLocked(table, code, extension);
}

} // namespace Kestrelwood::CP
