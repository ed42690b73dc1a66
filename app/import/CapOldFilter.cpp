// Filters of versions 0 and 100: their fixed-size layouts read into the
// old-filter image, the components of their items, and the conversion of the
// image into the current model (one database, one reference type per old
// reference definition in use, one tag per old item and reference type).
//
// Version 100 after the header (0xFF, int16 100); T n is a text field of n
// bytes (length byte, then the characters), B n raw bytes:
//   T41 name; I16 tag item count; I16 subfield item count;
//   tag format (119): T11 first text; I16 column of the second; T11 second;
//     I16 delimiter count; 8 x (I16 column, I16 count, I16 kind); I16; I16; B41
//   separator (3): I16 item index + 1; U8 separator ends a reference
//   reference types (3536): B5 set; 33 x (I16 identifier count; 5 x T21)
//   32 conversions (12 bytes each, unused)
//   40 subfield items and 60 tag items (117 bytes each): T41 tag; U8 kind; B5
//     set; B4; B33 kind per type; B33 exclusion per type
//   replacement list (794): I16 count; 12 x (T21 from; T21 to; U8 to end;
//     T21 with; I16 number)
//   components of the subfield items, then of the tag items, by item kind.
// Version 0 (no header): the same up to the separator, then B2 set and 9
// definitions, 32 conversions, 20 subfield items and 35 tag items of 48 bytes
// (T41 tag; U8 kind; B2 set; B4), no replacement list, then the components in
// their version-0 form (replacement lists of I16 count and 8 x 34 bytes).
#include "CapOldFilter.h"

#include <algorithm>
#include <array>
#include <new>
#include <sys/stat.h>

#include "CapFilterIO.h"
#include "CapParseOptions.h"
#include "CapStatus.h"

// One replacement of an old filter and the list of them.
struct CCapVer100NoiseType {
    std::string fFrom, fTo, fWith;
    uint8_t fToFieldEnd = 0;
    int16_t fNumber = 0;
};

class CCapVer100NoiseArrayType {
public:
    std::vector<CCapVer100NoiseType> fItems;
};

namespace {

// Groups the old item kinds by the byte layout of their component, so ReadOld needs one case per
// group. kNone marks a kind without component bytes in the version asked for.
enum Family { kNull, kAuth, kKeyword, kTitle, kJournal, kYear, kPage, kVolume, kSource, kReprint, kNone };

// Kinds 0 to 18 give the same family in both versions; 19 to 43 have one only in version 100. Kind
// 26 is kAuth for 100 but kNone for 0. With version 100 every kind from 0 to 43 finds a family,
// and readComponents relies on that for the components it makes.
Family FamilyOf(int kind, int version) {
    if (kind == 0)
        return kNull;
    if (kind == 1 || kind == 2 || (version == 100 && kind == 26))
        return kAuth;
    if (kind == 3)
        return kKeyword;
    if ((kind >= 4 && kind <= 6) || kind == 15 || (version == 100 && (kind == 25 || kind == 27)))
        return kTitle;
    if (kind == 7 || (version == 100 && kind >= 40 && kind <= 43))
        return kJournal;
    if (kind == 8 || kind == 16 || kind == 17 || (version == 100 && kind == 30))
        return kYear;
    if (kind == 9 || kind == 10)
        return kPage;
    if (kind >= 11 && kind <= 13)
        return kVolume;
    if (version == 100 &&
        ((kind >= 19 && kind <= 24) || kind == 28 || kind == 29 || (kind >= 31 && kind <= 39)))
        return kVolume;
    if (kind == 14)
        return kSource;
    if (kind == 18)
        return kReprint;
    return kNone;
}

// Reads the fixed-size fields of the old layouts.
class OldReader {
public:
    explicit OldReader(CCapReader &in) : fIn(in) {}
    // Takes exactly n bytes from the file, however long the text is. n counts the length byte,
    // which leaves room for n - 1 characters.
    int Text(int n, std::string &out) {
        std::vector<uint8_t> b(static_cast<size_t>(n));
        if (int rc = fIn.Raw(b.data(), n))
            return rc;
        // A length byte beyond the field is cut to what was read: in an 11-byte field a length of
        // 200 gives 10 characters. Without the limit, assign would run past the buffer.
        int len = std::min<int>(b[0], n - 1);
        out.assign(reinterpret_cast<char *>(b.data()) + 1, static_cast<size_t>(len));
        return 0;
    }
    int Bytes(int n, uint8_t *out) { return fIn.Raw(out, n); }
    int Skip(int n) {
        std::vector<uint8_t> b(static_cast<size_t>(n));
        return fIn.Raw(b.data(), n);
    }
    int Byte(uint8_t &v) { return fIn.Byte(v); }
    int Short(int16_t &v) { return fIn.Int16(v); }
    // Reads every slot, used or not, because the fields behind the list start at a fixed distance.
    // Version 100 takes 2 + 12 * 66 = 794 bytes, version 0 takes 2 + 8 * 34 = 274.
    int Replacements(int version, CCapVer100NoiseArrayType &list) {
        int16_t count;
        if (int rc = Short(count))
            return rc;
        int slots = version == 100 ? 12 : 8;
        int textSize = version == 100 ? 21 : 11;
        list.fItems.clear();
        for (int i = 0; i < slots; ++i) {
            CCapVer100NoiseType item;
            int rc;
            if ((rc = Text(textSize, item.fFrom)) || (rc = Text(textSize, item.fTo)) ||
                (rc = Byte(item.fToFieldEnd)) || (rc = Text(textSize, item.fWith)))
                return rc;
            if (version == 100 && (rc = Short(item.fNumber)))
                return rc;
            // The count comes from the file, so it is limited to the slots there are: 3 keeps
            // slots 0 to 2, a negative count keeps none, and 50 keeps all of them.
            if (i < std::clamp<int>(count, 0, slots))
                list.fItems.push_back(std::move(item));
        }
        return 0;
    }

private:
    CCapReader &fIn;
};

} // namespace

// The component of an old item: the settings of every component class of the
// old layouts, of which each kind family uses its own.
class CCapVer100Component : public CCapBaseType {
public:
    CCapVer100Component(Family family, int kind) : fFamily(family), fKind(kind) {}
    // Does nothing, like Write below: the old layouts depend on the version, which this signature
    // does not carry, so reading goes through ReadOld.
    int Read(CCapReader &) override { return 0; }
    int Write(CCapWriter &) const override { return 0; }
    // Null and source components have no remove byte in their layout. fRemove would still hold its
    // default of 1 for them, so 0 is returned instead.
    int IsTagRemoved() const override { return fFamily == kNull || fFamily == kSource ? 0 : fRemove; }
    // The pointer leads into fEnds and holds only while the component lives and fEnds stays
    // unchanged. ConvertOldTag just tests it for null and copies fEnds itself.
    const uint8_t *GetEndsWith() const override {
        return fFamily == kNull || fFamily == kSource ? nullptr
                                                      : reinterpret_cast<const uint8_t *>(fEnds.c_str());
    }
    const CCapVer100NoiseArrayType *GetReplaceItems() const override {
        return fFamily == kNull ? nullptr : &fReplacements;
    }
    // Reads the component's bytes in the layout of `version` (0 or 100).
    int ReadOld(OldReader &r, int version);

    Family fFamily;
    int fKind;
    uint8_t fRemove = 1;
    // What a nonzero value asks for depends on the family: kCaseSentence for titles, kCaseTitle
    // for keywords and journals, kCaseAuthor for authors. The other families do not read it.
    uint8_t fCase = 0;
    std::string fEnds;
    uint8_t fForm = 0, fSpaceFlag = 0, fPeriodFlag = 0;
    std::string fSpaceText, fKeySeparator, fAuthorSeparator, fInFile, fOnRequest;
    int16_t fSeparatorFlag = 0;
    int16_t fSubfieldCount = 0;
    uint8_t fAnyOrder = 0;
    // Positions in the filter's subfield item list, counted from 1; the first fSubfieldCount
    // entries are in use. Version 0 fills 20 of the 40.
    std::array<int16_t, 40> fSubfields{};
    CCapVer100NoiseArrayType fReplacements;
};

// Consumes exactly the bytes of one component. Components follow each other with no size or marker
// between them, so one byte too many or too few shifts everything read afterwards. The order of
// the reads in each case is the order in the file and cannot be rearranged.
int CCapVer100Component::ReadOld(OldReader &r, int version) {
    bool v100 = version == 100;
    int rc = 0;
    uint8_t unused;
    switch (fFamily) {
    case kNull: {
        int16_t v;
        // The value is dropped, but its two bytes have to be consumed to reach the next component.
        return r.Short(v);
    }
    case kAuth:
        if ((rc = r.Byte(fRemove)) || (rc = r.Byte(unused)) || (rc = r.Byte(fCase)) ||
            (rc = r.Skip(v100 ? 301 : 171)) || (rc = r.Short(fSeparatorFlag)) ||
            (rc = r.Text(21, fAuthorSeparator)) || (rc = r.Skip(7 * 21)) ||
            (rc = r.Replacements(version, fReplacements)))
            return rc;
        // Version 100 adds the ending text behind the replacement list; for version 0 fEnds stays
        // empty. The keyword and title cases do the same.
        return v100 ? r.Text(11, fEnds) : 0;
    case kKeyword:
        if ((rc = r.Byte(fRemove)) || (rc = r.Byte(unused)) || (rc = r.Byte(fCase)) ||
            (rc = r.Text(11, fSpaceText)) || (rc = r.Skip(11)) || (rc = r.Text(11, fKeySeparator)) ||
            (rc = r.Replacements(version, fReplacements)))
            return rc;
        return v100 ? r.Text(11, fEnds) : 0;
    case kTitle:
        if ((rc = r.Byte(fRemove)) || (rc = r.Byte(fCase)) || (rc = r.Replacements(version, fReplacements)))
            return rc;
        return v100 ? r.Text(11, fEnds) : 0;
    case kJournal:
        if ((rc = r.Byte(fRemove)) || (rc = r.Byte(fCase)) || (rc = r.Text(11, fEnds)) ||
            (rc = r.Byte(fForm)) || (rc = r.Byte(fSpaceFlag)) || (rc = r.Byte(fPeriodFlag)) ||
            (rc = r.Text(11, fSpaceText)))
            return rc;
        return r.Replacements(version, fReplacements);
    case kYear:
        if ((rc = r.Byte(fRemove)))
            return rc;
        if (v100 && (rc = r.Text(11, fEnds)))
            return rc;
        return r.Replacements(version, fReplacements);
    case kPage:
    case kVolume:
        if ((rc = r.Byte(fRemove)) || (rc = r.Text(11, fEnds)))
            return rc;
        return r.Replacements(version, fReplacements);
    case kSource: {
        int slots = v100 ? 40 : 20;
        if ((rc = r.Short(fSubfieldCount)) || (rc = r.Byte(fAnyOrder)))
            return rc;
        for (int i = 0; i < slots; ++i)
            if ((rc = r.Short(fSubfields[static_cast<size_t>(i)])))
                return rc;
        // Limited to the slots of this version, so that ConvertOldSubfields can use the count as
        // its bound when it indexes fSubfields.
        fSubfieldCount = static_cast<int16_t>(std::clamp<int>(fSubfieldCount, 0, slots));
        return r.Replacements(version, fReplacements);
    }
    case kReprint:
        if ((rc = r.Byte(fRemove)) || (rc = r.Text(11, fInFile)) || (rc = r.Text(11, fOnRequest)) ||
            (rc = r.Byte(unused)))
            return rc;
        if (!v100)
            return 0;
        if ((rc = r.Replacements(version, fReplacements)))
            return rc;
        return r.Text(11, fEnds);
    default:
        return 0;
    }
}

namespace {

struct OldItem {
    std::string tag;
    uint8_t kind = 0;
    uint8_t types[5] = {};
    uint8_t kinds[33] = {};
    uint8_t exclusions[33] = {};
    std::unique_ptr<CCapVer100Component> component;

    // Type t is bit t % 8 of byte t / 8: type 10 is bit 2 of byte 1, type 33 is bit 1 of byte 4.
    // The range test keeps the index inside the five bytes. Version 0 fills just the first two,
    // and the rest stay 0.
    bool UsedBy(int type) const { return type >= 1 && type <= 33 && (types[type / 8] >> (type % 8)) & 1; }
    // A zero entry falls back to the item's own kind. Version 0 has no such table, so there each
    // type gives the item's kind. The type must lie in 1 to 33, as it is not checked here.
    int KindFor(int type) const { return kinds[type - 1] ? kinds[type - 1] : kind; }
};

struct OldDelimiter {
    int16_t column = 0, count = 0, kind = 0;
};

} // namespace

// The old-filter image.
class CCapVer100Filter {
public:
    int Read(CCapReader &in, int version);
    void RemoveTagItem(int index);

    CCapHeaderType fHeader;
    std::string fServiceName;
    int16_t fTagItemCount = 0, fSubfieldItemCount = 0;
    std::string fFirstText, fSecondText;
    int16_t fSecondColumn = 0;
    std::vector<OldDelimiter> fDelimiters;
    int fSeparatorIndex = -1;
    uint8_t fSeparatorEnds = 0;
    uint8_t fRefTypes[5] = {};
    std::vector<std::vector<std::string>> fIdentifiers; // per reference type 1..33
    std::vector<OldItem> fSubfieldItems, fTagItems;
};

// Reads the image strictly in file order. The tables have a fixed size, so all their slots are
// taken whatever the counts say; components are stored just for the items in use. A failure leaves
// the image half filled, and ReadOldFilter then drops it.
int CCapVer100Filter::Read(CCapReader &in, int version) {
    OldReader r(in);
    bool v100 = version == 100;
    int rc;
    int16_t delimiterCount, separator;
    if ((rc = r.Text(41, fServiceName)) || (rc = r.Short(fTagItemCount)) ||
        (rc = r.Short(fSubfieldItemCount)) || (rc = r.Text(11, fFirstText)) ||
        (rc = r.Short(fSecondColumn)) || (rc = r.Text(11, fSecondText)) || (rc = r.Short(delimiterCount)))
        return rc;
    for (int i = 0; i < 8; ++i) {
        OldDelimiter d;
        if ((rc = r.Short(d.column)) || (rc = r.Short(d.count)) || (rc = r.Short(d.kind)))
            return rc;
        if (i < std::clamp<int>(delimiterCount, 0, 8))
            fDelimiters.push_back(d);
    }
    if ((rc = r.Skip(2 + 2 + 41)) || (rc = r.Short(separator)) || (rc = r.Byte(fSeparatorEnds)))
        return rc;
    // The file counts from 1, so a stored 0 becomes -1 and means no separator. ConvertOldFilter
    // checks the upper end against the tag item count.
    fSeparatorIndex = separator - 1;
    int definitions = v100 ? 33 : 9;
    if ((rc = r.Bytes(v100 ? 5 : 2, fRefTypes)))
        return rc;
    // Sized for 33 types in both versions, although version 0 fills only 9, so that
    // ConvertOldFilter can index it with each type it finds in use.
    fIdentifiers.assign(33, {});
    for (int i = 0; i < definitions; ++i) {
        int16_t count;
        if ((rc = r.Short(count)))
            return rc;
        for (int k = 0; k < 5; ++k) {
            std::string id;
            if ((rc = r.Text(21, id)))
                return rc;
            if (k < std::clamp<int>(count, 0, 5))
                fIdentifiers[static_cast<size_t>(i)].push_back(id);
        }
    }
    if ((rc = r.Skip(32 * 12)))
        return rc;
    auto readItems = [&](int n, std::vector<OldItem> &items) {
        for (int i = 0; i < n; ++i) {
            OldItem item;
            int rc2;
            if ((rc2 = r.Text(41, item.tag)) || (rc2 = r.Byte(item.kind)) ||
                (rc2 = r.Bytes(v100 ? 5 : 2, item.types)) || (rc2 = r.Skip(4)))
                return rc2;
            if (v100 && ((rc2 = r.Bytes(33, item.kinds)) || (rc2 = r.Bytes(33, item.exclusions))))
                return rc2;
            items.push_back(std::move(item));
        }
        return 0;
    };
    if ((rc = readItems(v100 ? 40 : 20, fSubfieldItems)) || (rc = readItems(v100 ? 60 : 35, fTagItems)))
        return rc;
    CCapVer100NoiseArrayType unusedList;
    if (v100 && (rc = r.Replacements(version, unusedList)))
        return rc;
    // Both counts must be limited before readComponents takes them as bounds over the item lists:
    // a tag item count of 75 in version 100 becomes 60.
    fSubfieldItemCount = static_cast<int16_t>(std::clamp<int>(fSubfieldItemCount, 0, v100 ? 40 : 20));
    fTagItemCount = static_cast<int16_t>(std::clamp<int>(fTagItemCount, 0, v100 ? 60 : 35));
    auto readComponents = [&](int n, std::vector<OldItem> &items) {
        for (int i = 0; i < n; ++i) {
            OldItem &item = items[static_cast<size_t>(i)];
            // Tested for items in use only, so an odd kind in a slot beyond the count does not
            // stop the load.
            if (item.kind > 43)
                return static_cast<int>(kCapNoMemory); // no component class for the kind
            Family family = FamilyOf(item.kind, 100);
            item.component.reset(new (std::nothrow) CCapVer100Component(family, item.kind));
            if (!item.component)
                return static_cast<int>(kCapNoMemory);
            Family oldFamily = v100 ? family : FamilyOf(item.kind, 0);
            if (oldFamily == kNone)
                continue; // version 0 keeps no bytes for kinds 19 to 43
            // ReadOld picks the layout by fFamily, so the family for the file's version is set for
            // the read. It is put back before rc2 is tested, so that it holds after a failure too.
            item.component->fFamily = oldFamily;
            int rc2 = item.component->ReadOld(r, version);
            item.component->fFamily = family;
            if (rc2)
                return rc2;
        }
        return 0;
    };
    if ((rc = readComponents(fSubfieldItemCount, fSubfieldItems)) ||
        (rc = readComponents(fTagItemCount, fTagItems)))
        return rc;
    return 0;
}

// The items behind the index move down by one and the count follows, so indexes and references
// into fTagItems taken before the call no longer hold.
void CCapVer100Filter::RemoveTagItem(int index) {
    if (index < 0 || index >= fTagItemCount)
        return;
    fTagItems.erase(fTagItems.begin() + index);
    --fTagItemCount;
}

// ---- conversion ----

int KindToDestination(int kind) {
    // Indexed by the old kind, with one entry for each of 0 to 43. Several kinds share a
    // destination (7 and 40 to 43 all give 11), so the kind cannot be recovered from the result.
    static const int table[] = {0,  4,  14, 7,  3, 13, 3,  11, 5,  9,  10, 12, 16, 17, -1,
                                6,  12, 15, 8,  2, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27,
                                28, 29, 30, 31, 5, 5,  5,  28, 28, 28, 11, 11, 11, 11};
    return kind >= 0 && kind <= 43 ? table[kind] : 0;
}

int KindToParseMethod(int kind) {
    // Has to stay in step with FamilyOf, because the options made for this method are filled by a
    // ConvertOld that looks for certain families. Kinds 1, 2 and 26 all give 3 and are kAuth; 7
    // and 40 to 43 give 4 and are kJournal.
    static const int table[] = {0, 3, 3, 2, 1, 1, 1, 4, 8, 7, 7, 1, 1, 1, 6, 1, 1, 1, 5, 1, 1, 1,
                                1, 1, 1, 1, 3, 1, 1, 1, 8, 1, 1, 1, 8, 8, 8, 8, 8, 8, 4, 4, 4, 4};
    return kind >= 0 && kind <= 43 ? table[kind] : 0;
}

int64_t GetFileTime(const std::string &path, bool created) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    return created ? static_cast<int64_t>(st.st_ctime) : static_cast<int64_t>(st.st_mtime);
}

namespace {

void CopyNormalised(CCapBuffer &out, const std::string &text) {
    out.Assign(text);
    out.NormaliseLineBreaks();
}

// Merges the two texts and the delimiters, which the file keeps apart with their start columns,
// into one run in column order.
void ConvertOldTagFormat(CCapCharRun &run, const CCapVer100Filter &image) {
    std::vector<CCapCharSet> sets;
    if (!image.fFirstText.empty()) {
        CCapCharSet s(CCapCharSet::kLiteral, image.fFirstText, static_cast<int>(image.fFirstText.size()));
        s.fColumn = 0;
        sets.push_back(s);
    }
    if (!image.fSecondText.empty()) {
        CCapCharSet s(CCapCharSet::kLiteral, image.fSecondText, static_cast<int>(image.fSecondText.size()));
        s.fColumn = image.fSecondColumn;
        sets.push_back(s);
    }
    for (const OldDelimiter &d : image.fDelimiters) {
        CCapCharSet s;
        s.fKind = d.kind;
        s.FillPredefined();
        s.fCount = d.count;
        s.fColumn = d.column;
        sets.push_back(s);
    }
    // The sort must be stable: sets with the same column keep the order first text, second text,
    // delimiters.
    std::stable_sort(sets.begin(), sets.end(),
                     [](const CCapCharSet &a, const CCapCharSet &b) { return a.fColumn < b.fColumn; });
    run.Clear();
    int end = 0;
    for (size_t i = 0; i < sets.size(); ++i) {
        CCapCharSet &s = sets[i];
        if (i == 0) {
            end = s.fColumn + s.fCount;
        } else if (s.fColumn > end) {
            // Columns that no set covers are filled with kAny, so that later sets keep their
            // place. With "AB" at column 0, end is 2; a delimiter of count 1 at column 5 adds a
            // gap of 3 at column 2 and moves end to 6.
            CCapCharSet gap(CCapCharSet::kAny, "", s.fColumn - end);
            gap.fColumn = end;
            run.Add(gap);
            end = s.fColumn + s.fCount;
        } else {
            end += s.fCount;
        }
        // Done after the columns are worked out, since these refer to the text as stored.
        // Normalising can change the length, so the count is taken again.
        if (s.fKind == CCapCharSet::kLiteral) {
            s.fChars.NormaliseLineBreaks();
            s.fCount = static_cast<int16_t>(s.fChars.Length());
        }
        run.Add(s);
    }
}

// Declared ahead because ConvertOldSubfields and ConvertOldTag call each other. Skipping kind 14
// below keeps the nesting to one level.
int ConvertOldTag(CCapTagDefinition &tag, const OldItem &item, const CCapVer100Filter &image);

int ConvertOldSubfields(CCapSourceParse &options, const CCapVer100Component &source,
                        const CCapVer100Filter &image) {
    for (int k = 0; k < source.fSubfieldCount; ++k) {
        int index = source.fSubfields[static_cast<size_t>(k)] - 1;
        if (index < 0 || index >= image.fSubfieldItemCount)
            continue; // an index beyond the subfield items names nothing
        const OldItem &sub = image.fSubfieldItems[static_cast<size_t>(index)];
        if (sub.kind == 14)
            continue; // a source inside a source would never end
        if (!options.AddSubfield())
            return kCapNoMemory;
        if (int rc = ConvertOldTag(*options.fSubfields.back(), sub, image))
            return rc;
        CCapTagInfo &info = options.fSubfieldInfos.back();
        // Subfields take the kind entered for type 33. With an own kind of 4 (destination 3) and
        // an entry of 1 (destination 4), the override becomes 4; equal destinations store 0.
        int dest = KindToDestination(sub.KindFor(33));
        info.fDestinationOverride = dest == options.fSubfields.back()->fDestination ? 0 : dest;
    }
    return 0;
}

// The tag's own destination comes from the item's general kind; a kind that differs by reference
// type goes into the override, which the caller sets. The image is needed just for the subfields
// of source items.
int ConvertOldTag(CCapTagDefinition &tag, const OldItem &item, const CCapVer100Filter &image) {
    const CCapVer100Component *c = item.component.get();
    tag.fRemoveTag = c ? c->IsTagRemoved() : 1;
    CopyNormalised(tag.fTag, item.tag);
    tag.fEndsBefore.AssignBytes(nullptr, 0);
    CopyNormalised(tag.fEndsAfter, c && c->GetEndsWith() ? c->fEnds : std::string());
    tag.fDestination = KindToDestination(item.kind);
    tag.fParseMethod = static_cast<uint8_t>(KindToParseMethod(item.kind));
    // The options object has to exist before ConvertOld can fill it and before subfields can be
    // added to a source.
    if (int rc = tag.CreateParseOptions(tag.fParseMethod))
        return rc;
    if (tag.fOptions && c) {
        tag.fOptions->ConvertOld(*c, item.kind);
        if (item.kind == 14)
            if (auto *source = dynamic_cast<CCapSourceParse *>(tag.fOptions.get()))
                if (int rc = ConvertOldSubfields(*source, *c, image))
                    return rc;
    }
    if (const CCapVer100NoiseArrayType *list = c ? c->GetReplaceItems() : nullptr)
        for (const CCapVer100NoiseType &n : list->fItems) {
            CCapReplace r;
            r.fForward = 1;
            CopyNormalised(r.fFindFrom, n.fFrom);
            CopyNormalised(r.fFindTo, n.fTo);
            r.fToFieldEnd = n.fToFieldEnd;
            CopyNormalised(r.fReplaceWith, n.fWith);
            r.fNumberToReplace = n.fNumber;
            tag.fReplaceList.fItems.push_back(std::move(r));
        }
    return 0;
}

// Expects a cleared service with its path set. The image is changed as well, since the separator
// item may be taken out. On failure the service stays partly filled.
int ConvertOldFilter(CCapService &service, CCapVer100Filter &image) {
    service.fHeader = image.fHeader;
    service.fServiceName = image.fServiceName;
    CCapProperties &p = service.fProperties;
    // A trailing '*' in the name marks a filter that may be changed; others become read-only and
    // get the status text as their maker.
    bool writable = !image.fServiceName.empty() && image.fServiceName.back() == '*';
    p.fReadOnly = writable ? 0 : 1;
    p.fCreatedBy = writable ? std::string() : CapStatusText(kCapMakerFilter);
    p.fCreated = GetFileTime(service.fPath, false);
    p.fCreatedPlatform = 0;
    p.fCreatedVersion = image.fHeader.fVersion;
    p.fModifiedBy = p.fCreatedBy;
    p.fModified = p.fCreated;
    p.fModifiedPlatform = p.fCreatedPlatform;
    p.fModifiedVersion = p.fCreatedVersion;

    ConvertOldTagFormat(service.fTagFormat, image);
    // The reference separator: the separator item's tag text.
    bool hasSeparator = image.fSeparatorIndex >= 0 && image.fSeparatorIndex < image.fTagItemCount;
    CCapRefFormat &format = service.fRefFormat;
    format.fSeparator.Clear();
    format.fSeparatorIsTag = 0;
    if (hasSeparator) {
        const OldItem &sep = image.fTagItems[static_cast<size_t>(image.fSeparatorIndex)];
        format.fSeparator.SetLiteral(sep.tag);
        format.fSeparatorIsTag = sep.kind != 0;
        // The separator also counts as a tag when another item with the same tag text has a kind,
        // so all items are searched before one is removed.
        for (int i = 0; i < image.fTagItemCount && !format.fSeparatorIsTag; ++i) {
            const OldItem &item = image.fTagItems[static_cast<size_t>(i)];
            format.fSeparatorIsTag = item.kind != 0 && item.tag == sep.tag;
        }
        // An item of kind 0 served as separator alone and would otherwise become a tag of the
        // types that use it. The removal comes last because sep refers into the list.
        if (sep.kind == 0)
            image.RemoveTagItem(image.fSeparatorIndex);
    }
    format.fSeparatorBegins = image.fSeparatorEnds == 0;

    if (!service.AddDatabase())
        return kCapNoMemory;
    CCapDatabase &db = *service.fDatabases.back();
    db.fName = image.fServiceName;
    for (int type = 1; type <= 33; ++type) {
        if (!((image.fRefTypes[type / 8] >> (type % 8)) & 1))
            continue;
        if (!db.AddRefType(service))
            return kCapNoMemory;
        CCapRefTypeDefinition &rt = *db.fRefTypes.back();
        rt.fRefType = type;
        const auto &ids = image.fIdentifiers[static_cast<size_t>(type - 1)];
        // Of up to five identifiers the last one in use is taken: with a count of 3, the third.
        if (!ids.empty())
            rt.fIdentifier.SetLiteral(ids.back());
        // An item used by several types is converted anew for each, so every type owns its tags.
        for (int i = 0; i < image.fTagItemCount; ++i) {
            const OldItem &item = image.fTagItems[static_cast<size_t>(i)];
            if (!item.UsedBy(type))
                continue;
            if (!rt.AddTag())
                return kCapNoMemory;
            if (int rc = ConvertOldTag(*rt.fTags.back(), item, image))
                return rc;
            CCapTagInfo &info = rt.fTagInfos.back();
            info.fInclude = item.exclusions[type - 1] == 0;
            int dest = KindToDestination(item.KindFor(type));
            info.fDestinationOverride = dest == rt.fTags.back()->fDestination ? 0 : dest;
        }
    }
    db.fDefaultRefType = 0;
    service.fDefaultDatabase = 0;
    return 0;
}

} // namespace

// ---- filling parse options from old components ----

int CCapNormalParse::ConvertOld(const CCapBaseType &old, int) {
    auto *c = dynamic_cast<const CCapVer100Component *>(&old);
    // Of the families that use these options only titles have their case flag honoured; the rest
    // get kCaseNone.
    fCase = c && c->fFamily == kTitle && c->fCase ? kCaseSentence : kCaseNone;
    return 0;
}

int CCapMultiKeyParse::ConvertOld(const CCapBaseType &old, int) {
    auto *c = dynamic_cast<const CCapVer100Component *>(&old);
    if (!c)
        return 0;
    if (c->fFamily == kKeyword) {
        CopyNormalised(fKeySeparator, c->fKeySeparator);
        CopyNormalised(fSpaceChar, c->fSpaceText);
        fCase = c->fCase ? kCaseTitle : kCaseNone;
    } else if (c->fFamily == kAuth) {
        // The author separator text applies only when its flag is set; otherwise the separator is
        // emptied.
        CopyNormalised(fKeySeparator, c->fSeparatorFlag ? c->fAuthorSeparator : std::string());
        fSpaceChar.AssignBytes(nullptr, 0);
        fCase = c->fCase ? kCaseAuthor : kCaseNone;
    }
    return 0;
}

int CCapPeriodicalParse::ConvertOld(const CCapBaseType &old, int kind) {
    auto *c = dynamic_cast<const CCapVer100Component *>(&old);
    if (!c || c->fFamily != kJournal)
        return 0;
    fSpaceChar.Assign(" ");
    fPeriodChar.Assign(".");
    // Without the space flag the defaults " " and "." stay. With it, the stored text replaces the
    // space, and the period too unless the period flag is set.
    if (c->fSpaceFlag) {
        CopyNormalised(fSpaceChar, c->fSpaceText);
        if (!c->fPeriodFlag)
            CopyNormalised(fPeriodChar, c->fSpaceText);
    }
    fCase = c->fCase ? kCaseTitle : kCaseNone;
    // Kind 7 keeps its form in the component; kinds 40 to 43 carry it in the kind itself, so 42
    // gives 2.
    if (kind == 7)
        fSynonymType = c->fForm;
    else if (kind >= 40 && kind <= 43)
        fSynonymType = kind - 40;
    return 0;
}

int CCapReprintParse::ConvertOld(const CCapBaseType &old, int) {
    auto *c = dynamic_cast<const CCapVer100Component *>(&old);
    if (!c || c->fFamily != kReprint)
        return 0;
    fStatus = 1;
    fNotInFile.AssignBytes(nullptr, 0);
    CopyNormalised(fInFile, c->fInFile);
    CopyNormalised(fOnRequest, c->fOnRequest);
    fRequestDate = 1;
    fDateBegins.AssignBytes(nullptr, 0);
    fDateEnds.AssignBytes(nullptr, 0);
    return 0;
}

int CCapSourceParse::ConvertOld(const CCapBaseType &old, int) {
    // The old flag says that the order is free, the new one that it is fixed, hence the inversion.
    // The subfields are added by ConvertOldSubfields, which has the image they are looked up in.
    if (auto *c = dynamic_cast<const CCapVer100Component *>(&old))
        if (c->fFamily == kSource)
            fInOrder = c->fAnyOrder ? 0 : 1;
    return 0;
}

int ReadOldFilter(CCapService &service, TCompressedFile &file, int &bitPosition) {
    CCapReader in(file, bitPosition);
    std::unique_ptr<CCapVer100Filter> image(new (std::nothrow) CCapVer100Filter());
    if (!image)
        return kCapNoMemory;
    int start = bitPosition;
    uint8_t marker;
    if (int rc = in.Byte(marker))
        return rc;
    image->fHeader.fMarker = static_cast<int8_t>(marker);
    // A version 0 file starts with the length byte of its name, at most 40 in a 41-byte field, so
    // 0xFF can serve as the mark of a header.
    if (marker == 0xFF) {
        if (int rc = in.Int16(image->fHeader.fVersion))
            return rc;
    } else {
        image->fHeader.fVersion = 0;
        // The byte just read belongs to the name, so the position goes back and Read takes it
        // again.
        bitPosition = start;
    }
    // Only the two layouts that were ever written are read.
    if (image->fHeader.fVersion != 0 && image->fHeader.fVersion != 100)
        return kCapBadVersion;
    if (int rc = image->Read(in, image->fHeader.fVersion))
        return rc;
    std::string path = service.fPath; // the converted filter's dates come from its file
    // Cleared only after the image was read in full, so a short or damaged file leaves the service
    // as it was.
    service.Clear();
    service.fPath = path;
    return ConvertOldFilter(service, *image);
}
