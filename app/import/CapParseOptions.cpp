// Parse options of filter tags: defaults, their values in the filter file and
// copying between objects. Filling them from old filter components lives with
// the old format (CapOldFilter.cpp).
#include "CapParseOptions.h"

#include "CapFilterIO.h"
#include "CapStatus.h"

namespace {

// Builds an independent copy of a tag. The options are created anew for the parse method and then
// filled by Assign, so the two tags never share an options object. A source field's Assign calls
// this again for its subfields, so nested definitions are copied to their full depth.
std::unique_ptr<CCapTagDefinition> CloneTag(const CCapTagDefinition &src) {
    auto tag = std::make_unique<CCapTagDefinition>();
    tag->fTag = src.fTag;
    tag->fRemoveTag = src.fRemoveTag;
    tag->fEndsBefore = src.fEndsBefore;
    tag->fEndsAfter = src.fEndsAfter;
    tag->fDestination = src.fDestination;
    tag->fParseMethod = src.fParseMethod;
    tag->fReplaceList = src.fReplaceList;
    if (src.fOptions && tag->CreateParseOptions(src.fParseMethod) == 0 && tag->fOptions)
        tag->fOptions->Assign(*src.fOptions);
    return tag;
}

// Copies every setting of `other` into `self` when `other` is a T; leaves `self` alone
// otherwise.
template <class T> void CopyWhenSameClass(T &self, const CCapBaseType &other) {
    // The cast also accepts classes derived from T; the assignment then takes only the T part, so
    // a CCapNormalParse given a CCapMultiKeyParse receives just fCase.
    if (auto *o = dynamic_cast<const T *>(&other))
        self = *o;
}

} // namespace

int CCapNormalParse::Read(CCapReader &in) {
    return in.Byte(fCase);
}

int CCapNormalParse::Write(CCapWriter &out) const {
    return out.Raw(&fCase, 1);
}

void CCapNormalParse::Assign(const CCapBaseType &other) {
    CopyWhenSameClass(*this, other);
}

CCapMultiKeyParse::CCapMultiKeyParse() {
    fKeySeparator.Assign(";");
    fSpaceChar.Assign(" ");
}

int CCapMultiKeyParse::Read(CCapReader &in) {
    int rc;
    // Stops at the first non-zero status, leaving the settings already read changed. The order
    // must match Write, since the values carry no names here.
    if ((rc = in.Byte(fCase)) || (rc = in.Block(fKeySeparator)) || (rc = in.Block(fSpaceChar)))
        return rc;
    return 0;
}

int CCapMultiKeyParse::Write(CCapWriter &out) const {
    out.Raw(&fCase, 1);
    out.Block(fKeySeparator);
    return out.Block(fSpaceChar);
}

void CCapMultiKeyParse::Assign(const CCapBaseType &other) {
    // The base call comes first so that the case conversion carries over even between different
    // classes: a CCapPeriodicalParse as `other` gives its fCase, while both separators here stay
    // as they were.
    CCapNormalParse::Assign(other);
    CopyWhenSameClass(*this, other);
}

CCapPeriodicalParse::CCapPeriodicalParse() {
    fSpaceChar.Assign(" ");
    fPeriodChar.Assign(".");
}

int CCapPeriodicalParse::Read(CCapReader &in) {
    uint8_t synonym;
    int rc;
    if ((rc = in.Byte(fCase)) || (rc = in.Byte(synonym)) || (rc = in.Block(fSpaceChar)) ||
        (rc = in.Block(fPeriodChar)))
        return rc;
    // Set only once every value was read; after a failure the synonym type is still the former
    // one, though fCase may already be new.
    fSynonymType = synonym;
    return 0;
}

int CCapPeriodicalParse::Write(CCapWriter &out) const {
    // One byte is stored, so only 0 to 255 survive a round trip; 258 would come back as 2.
    uint8_t synonym = static_cast<uint8_t>(fSynonymType & 0xFF);
    out.Raw(&fCase, 1);
    out.Raw(&synonym, 1);
    out.Block(fSpaceChar);
    return out.Block(fPeriodChar);
}

void CCapPeriodicalParse::Assign(const CCapBaseType &other) {
    CCapNormalParse::Assign(other);
    CopyWhenSameClass(*this, other);
}

CCapReprintParse::CCapReprintParse() {
    fNotInFile.Assign("Not In File");
    fInFile.Assign("In File");
    fOnRequest.Assign("On Request");
    fDateBegins.Assign("(");
    fDateEnds.Assign(")");
}

int CCapReprintParse::Read(CCapReader &in) {
    int rc;
    if ((rc = in.Flag(fStatus)))
        return rc;
    // The texts are in the file only when their flag is set. With status 0 and request date 1 the
    // file holds flag, flag, two blocks, and the three status texts keep their present values.
    if (fStatus && ((rc = in.Block(fNotInFile)) || (rc = in.Block(fInFile)) || (rc = in.Block(fOnRequest))))
        return rc;
    if ((rc = in.Flag(fRequestDate)))
        return rc;
    if (fRequestDate && ((rc = in.Block(fDateBegins)) || (rc = in.Block(fDateEnds))))
        return rc;
    return 0;
}

int CCapReprintParse::Write(CCapWriter &out) const {
    out.Flag(fStatus);
    if (fStatus) {
        out.Block(fNotInFile);
        out.Block(fInFile);
        out.Block(fOnRequest);
    }
    out.Flag(fRequestDate);
    if (fRequestDate) {
        out.Block(fDateBegins);
        out.Block(fDateEnds);
    }
    return 0;
}

void CCapReprintParse::Assign(const CCapBaseType &other) {
    CopyWhenSameClass(*this, other);
}

int CCapSourceParse::AddSubfield() {
    return AppendTagDefinition(fSubfields, fSubfieldInfos);
}

int CCapSourceParse::Read(CCapReader &in) {
    Clear();
    if (int rc = ReadTagDefinitions(in, fSubfields, fSubfieldInfos))
        return rc;
    return in.Flag(fInOrder);
}

int CCapSourceParse::Write(CCapWriter &out) const {
    if (int rc = WriteTagDefinitions(out, fSubfields, fSubfieldInfos))
        return rc;
    return out.Flag(fInOrder);
}

void CCapSourceParse::Assign(const CCapBaseType &other) {
    auto *o = dynamic_cast<const CCapSourceParse *>(&other);
    // Must come before Clear, which would otherwise empty the source itself on self-assignment.
    if (!o || o == this)
        return;
    Clear();
    fInOrder = o->fInOrder;
    for (size_t i = 0; i < o->fSubfields.size(); ++i) {
        fSubfields.push_back(CloneTag(*o->fSubfields[i]));
        CCapTagInfo info = o->fSubfieldInfos[i];
        // The copied info still points to the other object's tag, so it is redirected to the
        // clone. The clone lives on the heap, so the pointer stays valid when fSubfields grows.
        info.fDefinition = fSubfields.back().get();
        fSubfieldInfos.push_back(std::move(info));
    }
}
