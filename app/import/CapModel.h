// The import filter model: one CCapService owns a tree of small records (text
// style, tag format, reference format, common tags, databases with reference
// types, tags with parse options and replacements). Each record reads itself
// from a filter file, writes itself to the raw stream and clears itself; the
// byte layout of those values is in CapService.cpp.
//
// Contract: the service owns every record below it. Tag infos point at tag
// definitions of the same service; the tags are held by pointer, so growing an
// array never moves them, and an info becomes invalid only when its tag is
// removed. Read and write return 0 or an import status (CapStatus.h). Counts
// are 16-bit in the file; adding beyond 32,767 elements is refused. One
// thread at a time (the user-interface thread).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CapBuffer.h"
#include "CapCharSet.h"

class CCapReader;
class CCapWriter;
class CCapService;
class CCapBaseType;
class TCompressedFile;

class CCapHeaderType {
public:
    virtual ~CCapHeaderType() = default;
    void Clear() {}
    int8_t fMarker = 0;
    int16_t fVersion = 0;
};

class CCapProperties {
public:
    CCapProperties();
    virtual ~CCapProperties() = default;
    int Read(CCapReader &in);
    // Stamps the modified values (and the created ones while stampCreation).
    int Write(CCapWriter &out);
    void Clear() {}

    int32_t fReadOnly = 0;
    std::string fCreatedBy;
    int64_t fCreated = 0;
    int16_t fCreatedPlatform = 0;
    int16_t fCreatedVersion = 201;
    std::string fModifiedBy;
    int64_t fModified = 0;
    int16_t fModifiedPlatform = 0;
    int16_t fModifiedVersion = 201;
    std::string fDescription;
    int32_t fStampCreation = 1;
    // When not 0, the time written as the modified time instead of now (files
    // that must come out the same on every run). Not saved.
    int64_t fFixedTime = 0;
};

class CCapTextAttribute {
public:
    virtual ~CCapTextAttribute() = default;
    int Read(CCapReader &in);
    int Write(CCapWriter &out) const;
    void Clear() {}
    CCapBuffer fStart;
    CCapBuffer fStop;
};

class CCapTextStyle {
public:
    enum { kBold = 0, kItalic, kUnderline, kSuperscript, kSubscript, kStyles };
    virtual ~CCapTextStyle() = default;
    int Read(CCapReader &in);
    int Write(CCapWriter &out) const;
    void Clear() {
        for (auto &a : fAttributes)
            a.Clear();
    }
    int32_t fAnsi = 1;
    CCapTextAttribute fAttributes[kStyles];
};

class CCapRefFormat {
public:
    virtual ~CCapRefFormat() = default;
    int Read(CCapReader &in);
    int Write(CCapWriter &out) const;
    void Clear() { fSeparator.Clear(); }
    CCapCharRun fSeparator;
    int32_t fSeparatorIsTag = 0;
    int32_t fSeparatorBegins = 1;
};

class CCapReplace {
public:
    virtual ~CCapReplace() = default;
    int Read(CCapReader &in);
    int Write(CCapWriter &out) const;
    void Clear() {}
    int32_t fForward = 1;
    CCapBuffer fFindFrom;
    CCapBuffer fFindTo;
    int32_t fToFieldEnd = 0;
    CCapBuffer fReplaceWith;
    int16_t fNumberToReplace = 0;
};

class CCapReplaceList {
public:
    virtual ~CCapReplaceList() = default;
    int Read(CCapReader &in);
    int Write(CCapWriter &out) const;
    void Clear() { fItems.clear(); }
    std::vector<CCapReplace> fItems;
};

// Parse methods of a tag.
enum CapParseMethod {
    kParseNone = 0,
    kParseNormal,
    kParseMultiKey,
    kParseAuthor,
    kParsePeriodical,
    kParseReprint,
    kParseSource,
    kParsePages,
    kParseDate
};

class CCapTagDefinition {
public:
    CCapTagDefinition();
    CCapTagDefinition(const CCapTagDefinition &) = delete;
    CCapTagDefinition &operator=(const CCapTagDefinition &) = delete;
    virtual ~CCapTagDefinition();
    int Read(CCapReader &in);
    int Write(CCapWriter &out) const;
    void Clear();
    // Gives the tag the options object of `method` (none for methods without
    // options); 0, or 6020.
    int CreateParseOptions(int method);

    CCapBuffer fTag;
    int32_t fRemoveTag = 1;
    CCapBuffer fEndsBefore;
    CCapBuffer fEndsAfter;
    int fDestination = 0; // 0 none, -1 the source field
    uint8_t fParseMethod = 0;
    std::unique_ptr<CCapBaseType> fOptions;
    CCapReplaceList fReplaceList;
};

// The view one reference type has of one tag definition.
class CCapTagInfo {
public:
    virtual ~CCapTagInfo() = default;
    int Read(CCapReader &in);
    int Write(CCapWriter &out) const;
    void Clear() {}
    const CCapBuffer &GetTag() const;
    int GetDestination() const;
    // With toDefinition and a link the definition takes the value and the own
    // value is cleared; else a value equal to the definition's clears the own
    // value and any other becomes it.
    void SetTag(const CCapBuffer &text, bool toDefinition);
    void SetDestination(int field, bool toDefinition);

    int32_t fInclude = 1;
    CCapBuffer fTagOverride;
    int fDestinationOverride = 0;
    CCapTagDefinition *fDefinition = nullptr; // not owned
};

// Appends an empty tag definition and the info that views it, both lists at most
// CCapBuffer::kMaxLength long; 1, or 0 when it cannot.
int AppendTagDefinition(std::vector<std::unique_ptr<CCapTagDefinition>> &tags,
                        std::vector<CCapTagInfo> &infos);
// Reads a counted list of tag definitions followed by their infos, as a filter file holds
// them; the lists are filled through AppendTagDefinition.
int ReadTagDefinitions(CCapReader &in, std::vector<std::unique_ptr<CCapTagDefinition>> &tags,
                       std::vector<CCapTagInfo> &infos);
// Writes the count, the tag definitions and then their infos.
int WriteTagDefinitions(CCapWriter &out, const std::vector<std::unique_ptr<CCapTagDefinition>> &tags,
                        const std::vector<CCapTagInfo> &infos);

class CCapRefTypeDefinition {
public:
    virtual ~CCapRefTypeDefinition() = default;
    int Read(CCapReader &in, const CCapService &service);
    int Write(CCapWriter &out) const;
    void Clear();
    // Appends an empty tag and its info; 1, or 0 when it cannot.
    int AddTag();
    int AddCommonInfo();
    int TagCount() const { return static_cast<int>(fTags.size()); }

    int fRefType = 0;
    CCapCharRun fIdentifier;
    std::vector<std::unique_ptr<CCapTagDefinition>> fTags;
    std::vector<CCapTagInfo> fTagInfos;
    std::vector<CCapTagInfo> fCommonInfos;
};

class CCapDatabase {
public:
    virtual ~CCapDatabase() = default;
    int Read(CCapReader &in, const CCapService &service);
    int Write(CCapWriter &out) const;
    void Clear();
    int AddRefType(const CCapService &service);
    CCapRefTypeDefinition *GetDefaultRefType() const;
    int RefTypeCount() const { return static_cast<int>(fRefTypes.size()); }

    std::string fName;
    CCapCharRun fIdentifier;
    std::vector<std::unique_ptr<CCapRefTypeDefinition>> fRefTypes;
    int16_t fDefaultRefType = 0;
};

class CCapService {
public:
    static constexpr int kVersion = 201;

    CCapService() = default;
    CCapService(const CCapService &) = delete;
    CCapService &operator=(const CCapService &) = delete;
    virtual ~CCapService() = default;

    // Reads a filter file; 0 or a status (the service is cleared on failure).
    virtual int Load(const std::string &path);
    virtual void Clear();
    // Writes the filter file; 0 or a status.
    virtual int Save(const std::string &path, bool asNew);
    // The raw stream of the tree, written to / read from.
    int WriteModel(std::FILE *file);
    int ReadModel(TCompressedFile &file, int &bitPosition);

    int AddDatabase();
    int AddCommonTag();
    // Adds a common tag `tag` read into field `destination` by parse method `method`,
    // with that method's default options; nullptr when no tag can be added.
    CCapTagDefinition *AddCommonTag(const char *tag, int destination, int method);
    CCapRefTypeDefinition *GetRefType(int database, int refType) const;
    int CommonTagCount() const { return static_cast<int>(fCommonTags.size()); }
    int DatabaseCount() const { return static_cast<int>(fDatabases.size()); }
    void SetModified(bool modified = true) { fModified = modified ? 1 : 0; }

    CCapHeaderType fHeader;
    CCapProperties fProperties;
    CCapTextStyle fTextStyle;
    CCapCharRun fTagFormat;
    CCapRefFormat fRefFormat;
    std::vector<std::unique_ptr<CCapTagDefinition>> fCommonTags;
    std::vector<std::unique_ptr<CCapDatabase>> fDatabases;
    int16_t fDefaultDatabase = 0;
    int32_t fModified = 0;
    std::string fPath;
    std::string fServiceName;
};

// Compresses a raw stream file into a filter file; 0 or a status.
int CompressFilterFile(const std::string &rawPath, const std::string &targetPath);
