// Loading and saving filters. The file is the raw stream below, compressed
// with the Huffman-coded file (a 4-byte bit count, a 574-byte code tree, then
// the coded bits); decoding of the raw stream starts at bit 4624.
//
// Raw stream, version 201 (typed values of CapFilterIO.h):
//   raw 1 marker 0xFF; int16 version 201; text service name;
//   properties: flag read-only; text created by; int32 created; int16 created
//     platform; int16 created version; text modified by; int32 modified; int16
//     modified platform; int16 modified version; text description;
//   text style: flag ANSI; 5 x (block start, block stop): bold, italic,
//     underline, superscript, subscript;
//   run tag format; run separator; flag separator is a tag; flag separator
//     begins a reference;
//   int16 common tag count c, c tags; int16 database count d, d databases;
//   int16 default database.
// Run: int16 set count; per set: int16 kind; block characters (kinds 0 and 9
//   only); int16 count.
// Tag: flag remove tag; block tag; block ends before replace; block ends after
//   replace; int16 destination; raw 1 parse method; options (CapParseOptions.h);
//   int16 replace count; per item: raw 1 forward; block find from; block find
//   to; flag to field end; block replace with; int16 number to replace.
// Tag info: flag include; block tag override; int16 destination override.
// Database: text name; run identifier; int16 type count r; r types; int16
//   default type.
// Reference type: raw 2 type (int16); run identifier; int16 tag count n; n tags;
//   n tag infos; one tag info per common tag (their number is not stored).
#include <cerrno>
#include <cstdio>
#include <new>
#include <unistd.h>
#include <vector>

#include "CapFilterIO.h"
#include "CapFolders.h"
#include "CapModel.h"
#include "CapOldFilter.h"
#include "CapStatus.h"
#include "TCompressedFile.h"
#include "VlFiles.h"

namespace {

constexpr int kWorkBuffer = 32767;

// Closes a stdio file when the scope ends.
struct FileCloser {
    std::FILE *f;
    ~FileCloser() {
        if (f)
            std::fclose(f);
    }
};

} // namespace

int CompressFilterFile(const std::string &rawPath, const std::string &targetPath) {
    std::FILE *raw = std::fopen(rawPath.c_str(), "rb");
    if (!raw)
        return kCapTempOpenError;
    FileCloser closeRaw{raw};
    std::vector<uint8_t> work;
    try {
        work.resize(kWorkBuffer);
    } catch (const std::bad_alloc &) {
        return kCapNoMemory;
    }
    TCodeTable codes;
    TDecodeTree tree;
    BuildCodeTables(rawPath.c_str(), codes, tree);
    TCompressedFile out;
    int bits = 0;
    if (!out.OpenForWrite(targetPath.c_str(), kWorkBuffer, codes, tree, &bits))
        return kCapFilterCreateError;
    for (;;) {
        size_t got = std::fread(work.data(), 1, work.size(), raw);
        if (got > 0) {
            int encoded = 0;
            out.Encode(&bits, work.data(), static_cast<int>(got), &encoded);
            if (encoded != static_cast<int>(got)) {
                out.Close();
                return kCapFilterCreateError;
            }
        }
        if (got < work.size())
            break;
    }
    if (std::ferror(raw)) {
        out.Close();
        return kCapTempOpenError;
    }
    return out.Close() ? 0 : kCapFilterCreateError;
}

int CCapService::WriteModel(std::FILE *file) {
    CCapWriter out(file);
    fHeader.fMarker = static_cast<int8_t>(0xFF);
    fHeader.fVersion = kVersion;
    uint8_t marker = 0xFF;
    out.Raw(&marker, 1);
    out.Int16(fHeader.fVersion);
    out.Text(fServiceName);
    int rc;
    if ((rc = fProperties.Write(out)) || (rc = fTextStyle.Write(out)) || (rc = fTagFormat.Write(out)) ||
        (rc = fRefFormat.Write(out)))
        return rc;
    out.Int16(CommonTagCount());
    for (const auto &tag : fCommonTags)
        if ((rc = tag->Write(out)))
            return rc;
    out.Int16(DatabaseCount());
    for (const auto &db : fDatabases)
        if ((rc = db->Write(out)))
            return rc;
    out.Int16(fDefaultDatabase);
    return out.Failed() ? kCapTempCreateError : 0;
}

int CCapService::ReadModel(TCompressedFile &file, int &bitPosition) {
    CCapReader in(file, bitPosition);
    int start = bitPosition;
    uint8_t marker;
    int rc;
    if ((rc = in.Byte(marker)))
        return rc;
    fHeader.fMarker = static_cast<int8_t>(marker);
    if (marker == 0xFF) {
        if ((rc = in.Int16(fHeader.fVersion)))
            return rc;
    } else {
        // The oldest format has no header: the byte belongs to its data.
        fHeader.fVersion = 0;
        bitPosition = start;
    }
    if (fHeader.fVersion >= 0 && fHeader.fVersion <= 199) {
        bitPosition = start;
        return ReadOldFilter(*this, file, bitPosition);
    }
    if (fHeader.fVersion != kVersion)
        return kCapBadVersion;
    if ((rc = in.Text(fServiceName)) || (rc = fProperties.Read(in)) || (rc = fTextStyle.Read(in)) ||
        (rc = fTagFormat.Read(in)) || (rc = fRefFormat.Read(in)))
        return rc;
    if ((rc = ReadOwnedList(in, fCommonTags, [&](CCapTagDefinition &tag) { return tag.Read(in); })) ||
        (rc = ReadOwnedList(in, fDatabases, [&](CCapDatabase &db) { return db.Read(in, *this); })))
        return rc;
    return in.Int16(fDefaultDatabase);
}

int CCapService::Load(const std::string &path) {
    fPath = path;
    if (!vl::os::IsRegularFile(path)) {
        Clear();
        return kCapFilterNotFound;
    }
    TCompressedFile file;
    int bitPosition = 0;
    if (!file.OpenForRead(path.c_str(), 384, &bitPosition)) {
        Clear();
        return kCapFilterOpenError;
    }
    int rc;
    try {
        rc = ReadModel(file, bitPosition);
    } catch (const std::bad_alloc &) {
        rc = kCapNoMemory;
    }
    file.Close();
    if (rc != 0)
        Clear();
    return rc;
}

int CCapService::Save(const std::string &path, bool asNew) {
    if (!fModified && !asNew)
        return 0;
    if (fProperties.fReadOnly)
        return kCapReadOnlyFilter;
    while (!fServiceName.empty() && fServiceName.back() == '*')
        fServiceName.pop_back();
    if (fServiceName.empty())
        return kCapNoFilter;
    fServiceName += '*';
    fProperties.fStampCreation = asNew ? 1 : 0;

    std::string rawPath = "capdef.$$$";
    PrependTempFolder(rawPath);
    int rc;
    {
        std::FILE *raw = CreateTempFile(rawPath);
        if (!raw) {
            fModified = 1;
            return kCapTempCreateError;
        }
        rc = WriteModel(raw);
        if (std::fclose(raw) != 0 && rc == 0)
            rc = kCapTempCreateError;
    }
    if (rc == 0) {
        // The old filter stays whole until the new one is complete: compress
        // into a file beside it, then rename it over the old one.
        std::string partial = path + ".saving." + std::to_string(static_cast<long>(::getpid()));
        rc = CompressFilterFile(rawPath, partial);
        if (rc == 0 && std::rename(partial.c_str(), path.c_str()) != 0)
            rc = kCapFilterCreateError;
        if (rc != 0)
            std::remove(partial.c_str());
    }
    std::remove(rawPath.c_str());
    fModified = rc != 0 ? 1 : 0;
    return rc;
}

// ---- service tree operations ----

void CCapService::Clear() {
    fPath.clear();
    fHeader.Clear();
    fProperties.Clear();
    fTextStyle.Clear();
    fTagFormat.Clear();
    fRefFormat.Clear();
    fCommonTags.clear();
    fDatabases.clear();
    fDefaultDatabase = 0;
}

int CCapService::AddDatabase() {
    if (fDatabases.size() >= static_cast<size_t>(CCapBuffer::kMaxLength))
        return 0;
    std::unique_ptr<CCapDatabase> db(new (std::nothrow) CCapDatabase());
    if (!db)
        return 0;
    fDatabases.push_back(std::move(db));
    return 1;
}

int CCapService::AddCommonTag() {
    if (fCommonTags.size() >= static_cast<size_t>(CCapBuffer::kMaxLength))
        return 0;
    std::unique_ptr<CCapTagDefinition> tag(new (std::nothrow) CCapTagDefinition());
    if (!tag)
        return 0;
    CCapTagDefinition *added = tag.get();
    fCommonTags.push_back(std::move(tag));
    // Every reference type sees the new common tag through one more info.
    for (auto &db : fDatabases)
        for (auto &type : db->fRefTypes) {
            type->AddCommonInfo();
            type->fCommonInfos.back().fDefinition = added;
        }
    return 1;
}

CCapTagDefinition *CCapService::AddCommonTag(const char *tag, int destination, int method) {
    if (!AddCommonTag())
        return nullptr;
    CCapTagDefinition &t = *fCommonTags.back();
    t.fTag.Assign(tag);
    t.fDestination = destination;
    t.fParseMethod = static_cast<uint8_t>(method);
    t.CreateParseOptions(method);
    return &t;
}

CCapRefTypeDefinition *CCapService::GetRefType(int database, int refType) const {
    if (database < 0 || database >= DatabaseCount())
        return nullptr;
    const CCapDatabase &db = *fDatabases[static_cast<size_t>(database)];
    if (refType < 0 || refType >= db.RefTypeCount())
        return nullptr;
    return db.fRefTypes[static_cast<size_t>(refType)].get();
}
