// File sets: a data file and its indexes created, opened and closed together from one
// description (IFIL), the ISAM entries that tie each index to its data file and segments, the
// copy of the description stored in the data file, and the record schema.
#include <algorithm>
#include <array>
#include <cstring>

#include "kf_expr.h"
#include "kf_internal.h"
#include "kf_isam.h"

namespace {

int Isam(int code, int fileNo) {
    KfSetIsamError(code, fileNo);
    return code;
}

std::string Limit(const std::string &name) {
    return name.size() > 255 ? std::string() : name;
}

std::string DataName(const IFIL &set, const std::string &dataExt) {
    if (set.dataMode & SUPERFILE)
        return Limit(set.dataFileName);
    return Limit(set.dataFileName + dataExt);
}

std::string IndexName(const IFIL &set, size_t i, const std::string &indexExt) {
    const std::string &own = set.indexes[i].fileName;
    if (!own.empty())
        return Limit(own);
    return Limit(set.dataFileName + indexExt);
}

std::vector<uint8_t> CollatingTable(const std::vector<uint16_t> &seq) {
    std::vector<uint8_t> t(512, 0);
    for (size_t b = 0; b < 256 && b < seq.size(); ++b)
        KfPut16(t.data() + 2 * b, seq[b]);
    return t;
}

int ApplyIndexExtras(KfEngineContext &c, int idxNo, const KfIndexDesc &d) {
    if (!d.altSequence.empty()) {
        KfFileControl *owner = KfNodeOwner(c, KfBlock(c, idxNo));
        if (!owner->hdr.resourceAnchor) {
            int rc = KfEnableResources(owner->fileNo);
            if (rc && rc != KF_RESOURCES_ENABLED)
                return rc;
        }
        std::vector<uint8_t> t = CollatingTable(d.altSequence);
        if (int rc = KfSetCollatingTable(idxNo, t.data()))
            return rc;
    }
    if (d.padding >= 0) {
        char chars[2] = {char(d.padding), 0};
        if (int rc = KfSetPadding(idxNo, chars))
            return rc;
    }
    return 0;
}

// Opens or creates the indexes of a set whose data file is open at dataNo.
int IndexesOf(KfEngineContext &c, IFIL &set, int dataNo, const std::string &indexExt, bool create,
              std::vector<int> &opened) {
    for (auto [first, count] : KfIndexFileGroups(set)) {
        int no = dataNo + 1 + int(first);
        const KfIndexDesc &d = set.indexes[first];
        std::string name = IndexName(set, first, indexExt);
        int rc = create ? KfCreateIndexFile(no, name.c_str(), d.keyLength, d.keyType, d.duplicates,
                                            int(count - 1), set.indexExtension, set.indexMode)
                        : KfOpenFile(no, name.c_str(), set.indexMode);
        if (rc)
            return Isam(rc, no);
        opened.push_back(no);
        KfFileControl *host = KfBlock(c, no);
        if (!create && host->hdr.members != count - 1)
            return Isam(KF_MEMBER_COUNT, no);
        for (size_t m = 0; m < count; ++m) {
            const KfIndexDesc &md = set.indexes[first + m];
            if (create && m > 0) {
                rc = KfCreateIndexMember(no, md.keyLength, md.keyType, md.duplicates, int(m));
                if (rc)
                    return Isam(rc, no + int(m));
            }
            if (int r = KfDefineIndexSegments(int(first + m), set))
                return r;
            if (create)
                if (int r = ApplyIndexExtras(c, no + int(m), md))
                    return Isam(r, no + int(m));
            KfBlock(c, no + int(m))->isamKind = set.openFileNumber == dataNo ? 3 : 3;
        }
    }
    return 0;
}

void CloseAll(std::vector<int> &opened, bool remove) {
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        if (remove)
            KfDeleteFile(*it);
        else
            KfCloseFile(*it, 0);
    }
    opened.clear();
}

// Natural lengths of the schema types by type / 8.
const uint16_t kNaturalLength[14] = {0, 1, 1, 1, 2, 2, 4, 4, 4, 4, 4, 4, 8, 10};

} // namespace

std::string KfFileSetExtension(const char *given, const std::string &fallback) {
    std::string e = given ? given : "";
    if (e.empty())
        return fallback;
    if (e.find_first_not_of(' ') == std::string::npos)
        return "";
    return e;
}

std::vector<std::pair<size_t, size_t>> KfIndexFileGroups(const IFIL &set) {
    std::vector<std::pair<size_t, size_t>> groups;
    for (size_t i = 0; i < set.indexes.size(); ++i) {
        if (i == 0 || !set.indexes[i].fileName.empty())
            groups.push_back({i, 1});
        else
            groups.back().second++;
    }
    return groups;
}

int KfDefineIndexSegments(int keyNumber, const IFIL &set) {
    KfEngineContext &c = KfCtx();
    int dataNo = set.openFileNumber;
    KfFileControl *data = KfBlock(c, dataNo);
    if (!data || keyNumber < 0 || size_t(keyNumber) >= set.indexes.size())
        return Isam(KF_BAD_DESCRIPTION, dataNo);
    const KfIndexDesc &d = set.indexes[size_t(keyNumber)];
    int idxNo = dataNo + 1 + keyNumber;
    KfFileControl *idx = KfBlock(c, idxNo);
    if (d.segments.size() > 12)
        return Isam(KF_TOO_MANY_SEGMENTS, idxNo);
    if (data->indexList.size() <= size_t(keyNumber))
        data->indexList.resize(size_t(keyNumber) + 1, -1);
    data->indexList[size_t(keyNumber)] = idxNo;
    idx->isamData = dataNo;
    idx->isamEmpty = d.emptyChar;
    idx->isamNullMode = d.nullKeyMode | KfHasCondExpr(dataNo, keyNumber);
    idx->isamKey = keyNumber;
    idx->isamIndexName = d.indexName;
    idx->segOffset.clear();
    idx->segLength.clear();
    idx->segMode.clear();
    idx->isamVarPart = false;
    int sum = 0;
    for (const KfKeySegment &s : d.segments) {
        idx->segOffset.push_back(s.offset);
        idx->segLength.push_back(s.length);
        idx->segMode.push_back(s.mode);
        sum += s.length;
        int kind = s.mode & 0x10F;
        if (kind == 3)
            data->serialFieldOffset = s.offset + 1;
        if (kind == 4 || kind == 5)
            idx->isamVarPart = true;
        if (kind >= 12 && kind <= 15 && data->IsVariable()) {
            int16_t savedErr = c.isamError, savedFile = c.isamFile;
            if (KfFieldsBeyondFixed(dataNo, s.offset + 1, 0) == 1)
                idx->isamVarPart = true;
            c.isamError = savedErr;
            c.isamFile = savedFile;
        }
    }
    if (sum != d.keyLength - (d.duplicates ? 4 : 0))
        return Isam(KF_SEGMENT_LENGTHS, idxNo);
    idx->curSlot.assign(size_t(d.keyLength), 0);
    idx->workSlot.assign(size_t(d.keyLength), 0);
    idx->curValid = idx->workValid = false;
    return 0;
}

int KfCreateFileSet(IFIL &set, const char *dataExtGiven, const char *indexExtGiven, long, const char *,
                    const char *) {
    KfEngineContext &c = KfCtx();
    c.isamError = 0;
    c.isamFile = 0;
    if (set.indexes.size() > 32)
        return Isam(KF_TOO_MANY_INDEXES, set.dataFileNumber);
    if (set.dataFileName.empty())
        return Isam(KF_BAD_DESCRIPTION, set.dataFileNumber);
    std::string dataExt = KfFileSetExtension(dataExtGiven, c.dataExtension);
    std::string indexExt = KfFileSetExtension(indexExtGiven, c.indexExtension);
    int dataNo = KfFindFreeFileNumbers(set.dataFileNumber, int(set.indexes.size()), set.dataMode);
    if (dataNo < 0)
        return Isam(-dataNo, set.dataFileNumber);
    std::vector<int> created;
    int rc = KfCreateDataFile(dataNo, DataName(set, dataExt).c_str(), set.recordLength, set.dataExtension,
                              set.dataMode);
    if (rc)
        return Isam(rc, dataNo);
    created.push_back(dataNo);
    set.openFileNumber = int16_t(dataNo);
    KfFileControl *data = KfBlock(c, dataNo);
    data->isamKind = 3;
    data->firstField = set.firstField;
    data->lastField = set.lastField;
    std::vector<int> indexes;
    rc = IndexesOf(c, set, dataNo, indexExt, true, indexes);
    if (rc == 0 && !(set.dataMode & KF_MODE_NO_RESOURCES))
        rc = KfStoreFileSetDescription(dataNo, set, dataExt.c_str(), indexExt.c_str());
    if (rc) {
        int16_t err = c.isamError ? c.isamError : int16_t(rc),
                file = c.isamError ? c.isamFile : int16_t(dataNo);
        CloseAll(indexes, true);
        CloseAll(created, true);
        set.openFileNumber = -1;
        return Isam(err, file);
    }
    c.isamError = 0;
    return 0;
}

static int OpenSet(KfEngineContext &c, IFIL &set, const std::string &dataExt, const std::string &indexExt,
                   int reuseDataNo) {
    if (set.indexes.size() > 32)
        return Isam(KF_TOO_MANY_INDEXES, set.dataFileNumber);
    int dataNo = reuseDataNo;
    std::vector<int> opened;
    if (dataNo < 0) {
        set.openFileNumber = -1;
        dataNo = KfFindFreeFileNumbers(set.dataFileNumber, int(set.indexes.size()), set.dataMode);
        if (dataNo < 0)
            return Isam(-dataNo, set.dataFileNumber);
        if (int rc = KfOpenFile(dataNo, DataName(set, dataExt).c_str(), set.dataMode))
            return Isam(rc, dataNo);
    }
    opened.push_back(dataNo);
    KfFileControl *data = KfBlock(c, dataNo);
    // Callers size their record buffers by the description: a header that claims a longer
    // fixed part than described cannot be the file that was created for it.
    if (set.recordLength > 0 && data->hdr.recordLength > uint16_t(set.recordLength)) {
        int rc = KfDamaged(c, data, 701);
        CloseAll(opened, false);
        set.openFileNumber = -1;
        return Isam(rc, dataNo);
    }
    if (data->IsVariable())
        set.dataMode |= KF_MODE_VARIABLE;
    data->isamKind = reuseDataNo >= 0 ? 1 : 3;
    data->firstField = set.firstField;
    data->lastField = set.lastField;
    data->indexList.clear();
    set.openFileNumber = int16_t(dataNo);
    std::vector<int> indexes;
    int rc = IndexesOf(c, set, dataNo, indexExt, false, indexes);
    if (rc) {
        int16_t err = c.isamError, file = c.isamFile;
        CloseAll(indexes, false);
        CloseAll(opened, false);
        set.openFileNumber = -1;
        return Isam(err ? err : int16_t(rc), file);
    }
    c.isamError = 0;
    return 0;
}

int KfOpenFileSet(IFIL &set, const char *dataExt, const char *indexExt, const char *) {
    KfEngineContext &c = KfCtx();
    c.isamError = 0;
    c.isamFile = 0;
    return OpenSet(c, set, KfFileSetExtension(dataExt, c.dataExtension),
                   KfFileSetExtension(indexExt, c.indexExtension), -1);
}

int KfOpenFileSetByName(int fileNo, const char *dataName, int mode) {
    KfEngineContext &c = KfCtx();
    c.isamError = 0;
    c.isamFile = 0;
    std::string name = dataName ? dataName : "";
    int dataNo = KfFindFreeFileNumbers(fileNo, 0, 0);
    if (dataNo < 0) {
        Isam(-dataNo, fileNo);
        return -1;
    }
    if (int rc = KfOpenFile(dataNo, name.c_str(), mode)) {
        Isam(rc, dataNo);
        return -1;
    }
    std::vector<uint8_t> slot;
    IFIL set;
    std::string dataExt, indexExt;
    int rc = KfGetDefinition(dataNo, 0, slot);
    if (rc == 0)
        rc = KfDecodeFileSet(slot, (KfBlock(c, dataNo)->hdr.features & 1) != 0, set, dataExt, indexExt);
    if (rc) {
        KfCloseFile(dataNo, 0);
        Isam(rc, dataNo);
        return -1;
    }
    // Index files kept beside the data file follow it when the set is opened elsewhere.
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) {
        std::string dir = name.substr(0, slash + 1);
        size_t oldSlash = set.dataFileName.find_last_of('/');
        std::string oldDir = oldSlash == std::string::npos ? "" : set.dataFileName.substr(0, oldSlash + 1);
        for (KfIndexDesc &d : set.indexes) {
            if (d.fileName.empty())
                continue;
            size_t s = d.fileName.find_last_of('/');
            std::string fdir = s == std::string::npos ? "" : d.fileName.substr(0, s + 1);
            if (fdir.empty() || fdir == oldDir)
                d.fileName = dir + d.fileName.substr(fdir.size());
        }
    }
    std::string base = name;
    if (!dataExt.empty() && base.size() >= dataExt.size() &&
        base.compare(base.size() - dataExt.size(), dataExt.size(), dataExt) == 0)
        base.resize(base.size() - dataExt.size());
    set.dataFileName = base;
    set.dataMode = int16_t(mode | (set.dataMode & KF_MODE_VARIABLE));
    bool numbersFree = true;
    for (size_t i = 1; i <= set.indexes.size(); ++i)
        if (dataNo + int(i) >= c.fileCount || c.files[size_t(dataNo) + i]->state != 'n')
            numbersFree = false;
    int reuse = dataNo;
    if (!set.indexes.empty() && !numbersFree) {
        KfCloseFile(dataNo, 0);
        reuse = -1;
        set.dataFileNumber = int16_t(fileNo);
    }
    if (OpenSet(c, set, dataExt, indexExt, reuse))
        return -1;
    return set.openFileNumber;
}

int KfCloseFileSetByNumber(int dataNo) {
    KfEngineContext &c = KfCtx();
    c.isamError = 0;
    c.isamFile = 0;
    KfFileControl *data = KfFileByNumber(dataNo);
    if (!data)
        return Isam(c.lastError, dataNo);
    std::vector<int> indexes = data->indexList;
    if (int rc = KfCloseFile(dataNo, 0))
        return Isam(rc, dataNo);
    int last = 0, lastFile = 0;
    for (int no : indexes) {
        if (no < 0)
            break;
        KfFileControl *idx = KfBlock(c, no);
        if (!idx || (idx->state != 'y' && idx->state != 'v') || idx->hdr.memberNumber > 0)
            continue;
        if (int rc = KfCloseFile(no, 0)) {
            last = rc;
            lastFile = no;
        }
    }
    c.isamError = int16_t(last);
    c.isamFile = int16_t(lastFile);
    return last;
}

int KfCloseFileSet(IFIL &set) {
    int rc = KfCloseFileSetByNumber(set.openFileNumber);
    if (rc == 0)
        set.openFileNumber = -1;
    return rc;
}

// Flattened description (little-endian), stored in slot 0 of the data file's definition:
//   head (36): name placeholder (4), data file number (2), record length (2), data extension
//     size (2), data mode (2), index count (2), index extension size (2), index mode (2),
//     padding (2), index array placeholder (4), first and last field name placeholders (4 + 4),
//     open file number (2), padding (2)
//   per index (32; 20 in the old form): key length, key type, duplicates, null-key mode, empty
//     character, segment count (2 each), segment placeholder (4), index name placeholder (4),
//     [file name placeholder (4), collating sequence placeholder (4), padding placeholder (4)]
//   per segment (6): offset, length, mode
//   data file name + NUL, first field name (64), last field name (64)
//   per index: index name + NUL, file name + NUL, 512-byte sequence, 4-byte padding slot,
//     each present when its placeholder is non-zero
//   data extension (8), index extension (8)
std::vector<uint8_t> KfEncodeFileSet(const IFIL &set, const std::string &dataExt,
                                     const std::string &indexExt) {
    std::vector<uint8_t> b(36, 0);
    auto put16 = [&](size_t at, int v) { KfPut16(b.data() + at, uint16_t(v)); };
    auto put32 = [&](size_t at, uint32_t v) { KfPut32(b.data() + at, v); };
    put32(0, 1);
    put16(4, set.dataFileNumber);
    put16(6, set.recordLength);
    put16(8, set.dataExtension);
    put16(10, set.dataMode);
    put16(12, int(set.indexes.size()));
    put16(14, set.indexExtension);
    put16(16, set.indexMode);
    put32(20, set.indexes.empty() ? 0 : 1);
    put32(24, set.firstField.empty() ? 0 : 1);
    put32(28, set.lastField.empty() ? 0 : 1);
    put16(32, set.openFileNumber);
    for (const KfIndexDesc &d : set.indexes) {
        size_t at = b.size();
        b.resize(at + 32, 0);
        put16(at, d.keyLength);
        put16(at + 2, d.keyType);
        put16(at + 4, d.duplicates);
        put16(at + 6, d.nullKeyMode);
        put16(at + 8, d.emptyChar);
        put16(at + 10, int(d.segments.size()));
        put32(at + 12, d.segments.empty() ? 0 : 1);
        put32(at + 16, d.indexName.empty() ? 0 : 1);
        put32(at + 20, d.fileName.empty() ? 0 : 1);
        put32(at + 24, d.altSequence.empty() ? 0 : 1);
        put32(at + 28, d.padding < 0 ? 0 : 1);
    }
    for (const KfIndexDesc &d : set.indexes)
        for (const KfKeySegment &s : d.segments) {
            size_t at = b.size();
            b.resize(at + 6);
            put16(at, s.offset);
            put16(at + 2, s.length);
            put16(at + 4, s.mode);
        }
    auto text = [&](const std::string &s) { b.insert(b.end(), s.begin(), s.end()), b.push_back(0); };
    auto area = [&](const std::string &s) {
        size_t at = b.size();
        b.resize(at + 64, 0);
        std::memcpy(b.data() + at, s.data(), std::min<size_t>(s.size(), 63));
    };
    text(set.dataFileName);
    area(set.firstField);
    area(set.lastField);
    for (const KfIndexDesc &d : set.indexes) {
        if (!d.indexName.empty())
            text(d.indexName);
        if (!d.fileName.empty())
            text(d.fileName);
        if (!d.altSequence.empty()) {
            std::vector<uint8_t> t = CollatingTable(d.altSequence);
            b.insert(b.end(), t.begin(), t.end());
        }
        if (d.padding >= 0) {
            size_t at = b.size();
            b.resize(at + 4, 0);
            b[at] = uint8_t(d.padding);
        }
    }
    auto ext = [&](const std::string &e) {
        size_t at = b.size();
        b.resize(at + 8, 0);
        std::memcpy(b.data() + at, e.data(), std::min<size_t>(e.size(), 7));
    };
    ext(dataExt);
    ext(indexExt);
    return b;
}

int KfDecodeFileSet(const std::vector<uint8_t> &b, bool wide, IFIL &set, std::string &dataExt,
                    std::string &indexExt) {
    size_t at = 0;
    auto need = [&](size_t n) { return at + n <= b.size(); };
    auto get16 = [&](size_t p) { return int16_t(KfGet16(b.data() + p)); };
    if (!need(36))
        return KF_BAD_DESCRIPTION;
    set = IFIL();
    set.dataFileNumber = get16(4);
    set.recordLength = get16(6);
    set.dataExtension = get16(8);
    set.dataMode = get16(10);
    int count = get16(12);
    set.indexExtension = get16(14);
    set.indexMode = get16(16);
    set.openFileNumber = -1;
    if (count < 0 || count > 32)
        return KF_BAD_DESCRIPTION;
    at = 36;
    size_t entry = wide ? 32 : 20;
    std::vector<std::array<uint32_t, 3>> present;
    for (int i = 0; i < count; ++i) {
        if (!need(entry))
            return KF_BAD_DESCRIPTION;
        KfIndexDesc d;
        d.keyLength = get16(at);
        d.keyType = get16(at + 2);
        d.duplicates = get16(at + 4);
        d.nullKeyMode = get16(at + 6);
        d.emptyChar = get16(at + 8);
        int segs = get16(at + 10);
        if (segs < 0 || segs > 12)
            return KF_BAD_DESCRIPTION;
        d.segments.resize(size_t(segs));
        uint32_t hasName = KfGet32(b.data() + at + 16);
        std::array<uint32_t, 3> flags{hasName, 0, 0};
        uint32_t hasFile = wide ? KfGet32(b.data() + at + 20) : 0;
        uint32_t hasSeq = wide ? KfGet32(b.data() + at + 24) : 0;
        uint32_t hasPad = wide ? KfGet32(b.data() + at + 28) : 0;
        flags = {hasName, hasFile, (hasSeq ? 1u : 0u) | (hasPad ? 2u : 0u)};
        present.push_back(flags);
        set.indexes.push_back(d);
        at += entry;
    }
    for (KfIndexDesc &d : set.indexes)
        for (KfKeySegment &s : d.segments) {
            if (!need(6))
                return KF_BAD_DESCRIPTION;
            s.offset = get16(at);
            s.length = get16(at + 2);
            s.mode = get16(at + 4);
            at += 6;
        }
    auto text = [&](std::string &out) {
        size_t end = at;
        while (end < b.size() && b[end])
            ++end;
        if (end >= b.size())
            return false;
        out.assign(reinterpret_cast<const char *>(b.data() + at), end - at);
        at = end + 1;
        return true;
    };
    auto area = [&](std::string &out) {
        if (!need(64))
            return false;
        out.assign(reinterpret_cast<const char *>(b.data() + at),
                   strnlen(reinterpret_cast<const char *>(b.data() + at), 64));
        at += 64;
        return true;
    };
    if (!text(set.dataFileName) || !area(set.firstField) || !area(set.lastField))
        return KF_BAD_DESCRIPTION;
    for (size_t i = 0; i < set.indexes.size(); ++i) {
        KfIndexDesc &d = set.indexes[i];
        if (present[i][0] && !text(d.indexName))
            return KF_BAD_DESCRIPTION;
        if (present[i][1] && !text(d.fileName))
            return KF_BAD_DESCRIPTION;
        if (present[i][2] & 1) {
            if (!need(512))
                return KF_BAD_DESCRIPTION;
            d.altSequence.resize(256);
            for (size_t e = 0; e < 256; ++e)
                d.altSequence[e] = KfGet16(b.data() + at + 2 * e);
            at += 512;
        }
        if (present[i][2] & 2) {
            if (!need(4))
                return KF_BAD_DESCRIPTION;
            d.padding = b[at];
            at += 4;
        }
    }
    dataExt.clear();
    indexExt.clear();
    if (need(16)) {
        dataExt.assign(reinterpret_cast<const char *>(b.data() + at),
                       strnlen(reinterpret_cast<const char *>(b.data() + at), 8));
        indexExt.assign(reinterpret_cast<const char *>(b.data() + at + 8),
                        strnlen(reinterpret_cast<const char *>(b.data() + at + 8), 8));
    }
    return 0;
}

int KfStoreFileSetDescription(int dataNo, const IFIL &set, const char *dataExt, const char *indexExt) {
    KfEngineContext &c = KfCtx();
    std::vector<uint8_t> b = KfEncodeFileSet(set, dataExt ? dataExt : "", indexExt ? indexExt : "");
    if (int rc = KfStoreDefinition(dataNo, 0, b.data(), uint32_t(b.size()), 1))
        return Isam(rc, dataNo);
    KfFileControl *f = KfBlock(c, dataNo);
    f->hdr.features |= 1;
    KfMarkUpdated(f);
    return 0;
}

int KfWriteSchema(int dataNo, const std::vector<KfSchemaField> &fields) {
    KfEngineContext &c = KfCtx();
    c.isamError = 0;
    size_t count = fields.size();
    std::vector<uint8_t> layout(16 + 4 * count, 0);
    layout[0] = 2;
    layout[1] = 8;
    layout[2] = 0;
    layout[3] = 32;
    KfPut16(layout.data() + 4, uint16_t(16 + 4 * count));
    KfPut16(layout.data() + 6, uint16_t(count));
    KfPut16(layout.data() + 8, uint16_t(count));
    std::vector<uint8_t> names;
    bool anyName = false;
    for (size_t i = 0; i < count; ++i) {
        uint8_t type = fields[i].type ? fields[i].type : 0x92;
        uint16_t len = fields[i].length;
        if (len == 0) {
            if (type <= 108)
                len = kNaturalLength[std::min(type / 8, 13)];
            else if (type <= 145)
                return Isam(KF_TYPE_NEEDS_LENGTH, dataNo);
        }
        KfPut16(layout.data() + 16 + 4 * i, len);
        layout[16 + 4 * i + 2] = type;
        const std::string &n = fields[i].name;
        // A name is stored behind one length byte (name length + 2): a longer name would make
        // every name after it unreadable.
        if (n.size() > 253)
            return Isam(KF_BAD_DESCRIPTION, dataNo);
        if (n.empty()) {
            names.push_back(1);
        } else {
            anyName = true;
            names.push_back(uint8_t(n.size() + 2));
            names.insert(names.end(), n.begin(), n.end());
            names.push_back(0);
        }
    }
    if (int rc = KfStoreDefinition(dataNo, 1, layout.data(), uint32_t(layout.size()), 1))
        return Isam(rc, dataNo);
    if (!anyName)
        names.clear();
    if (int rc = KfStoreDefinition(dataNo, 2, names.data(), uint32_t(names.size()), 1))
        return Isam(rc, dataNo);
    return 0;
}

namespace {

bool IsVariableField(uint8_t type) {
    return type == 0x92 || type == 0x9A || type == 0xA2 || type == 0xAA;
}

// The field-description array of mode 4; the layout of one description is in kf_isam.h.
std::vector<uint8_t> FieldDescriptions(const std::vector<uint8_t> &layout,
                                       const std::vector<std::string> &names, int alignment) {
    size_t count = KfGet16(layout.data() + 8);
    std::vector<std::pair<uint16_t, uint8_t>> fields; // length, type; repeat counts expanded
    for (size_t off = 16; off + 4 <= layout.size() && fields.size() < count; off += 4)
        for (int r = 0; r <= layout[off + 3] && fields.size() < count; ++r)
            fields.push_back({KfGet16(&layout[off]), layout[off + 2]});
    std::vector<uint8_t> out((fields.size() + 1) * KF_FIELD_DESCRIPTION_SIZE, 0);
    std::vector<uint8_t> block;
    uint64_t d = 0;
    bool known = true; // false once a variable-length field has been passed
    for (size_t i = 0; i < fields.size(); ++i) {
        auto [length, type] = fields[i];
        uint8_t *e = out.data() + i * KF_FIELD_DESCRIPTION_SIZE;
        KfPut32(e, uint32_t(block.size()));
        if (i < names.size())
            block.insert(block.end(), names[i].begin(), names[i].end());
        block.push_back(0);
        uint32_t at = 0xFFFFFFFFu, padding = 0;
        if (known) {
            uint64_t start = IsVariableField(type) ? d : KfAlignSchemaField(d, type, alignment);
            padding = uint32_t(start - d);
            d = start + length;
            if (start < 0xFFFFFFFFu)
                at = uint32_t(start);
            else
                padding = 0;
            known = !IsVariableField(type);
        }
        KfPut32(e + 4, at);
        KfPut32(e + 8, type);
        KfPut32(e + 12, length);
        KfPut32(e + 16, uint32_t(i));
        KfPut32(e + 20, padding);
    }
    KfPut32(out.data() + fields.size() * KF_FIELD_DESCRIPTION_SIZE + 12, 0xFFFFFFFFu);
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

} // namespace

long KfGetSchemaFields(int dataNo, long bufferLength, uint8_t *buffer, int alignment, int mode) {
    KfEngineContext &c = KfCtx();
    c.isamError = 0;
    if (mode < 1 || mode > 4) {
        Isam(KF_BAD_SELECTOR, dataNo);
        return 0;
    }
    KfFileControl *data = KfFileByNumber(dataNo);
    if (!data) {
        Isam(c.lastError, dataNo);
        return 0;
    }
    if (mode != 2 && data->layout.size() < 16) {
        Isam(KF_NO_LAYOUT, dataNo);
        return 0;
    }
    std::vector<uint8_t> names;
    if (mode >= 2) {
        int rc = KfGetDefinition(dataNo, 2, names);
        if (rc && rc != KF_EMPTY_SLOT && rc != KF_RESOURCE_NOT_FOUND && rc != KF_NO_RESOURCES) {
            Isam(rc, dataNo);
            return 0;
        }
        if (rc)
            names.clear();
    }
    std::vector<uint8_t> out;
    if (mode == 4) {
        int a = alignment > 0 ? alignment : (data->layout[1] ? data->layout[1] : 8);
        out = FieldDescriptions(data->layout, KfDecodeFieldNames(names), a);
    } else {
        if (mode & 1) {
            out = data->layout;
            if (alignment > 0)
                out[1] = uint8_t(alignment);
        }
        if (mode & 2)
            out.insert(out.end(), names.begin(), names.end());
    }
    if (buffer && bufferLength >= long(out.size()) && !out.empty())
        std::memcpy(buffer, out.data(), out.size());
    return long(out.size());
}
