// The model listing; see OstrelDump.h.
#include "OstrelDump.h"

#include "CapModel.h"
#include "CapParseOptions.h"
#include "OstrelHiddenChars.h"

namespace {

// Walks a filter model from the top down and appends one indented line per item to a single
// growing string. DumpFilterModel drives the walk in the model's own order, so two models that
// differ only in the order of their tags or databases give different listings. Tag and Entry write
// the nested parts, and Tag calls itself for the subfields of a source tag. Nothing in the model
// is changed. The pointers held in the model's lists are dereferenced without a test and must not
// be null.
class Dumper {
public:
    std::string fOut;

    void Line(int depth, const std::string &text) {
        // Two spaces per level, so depth 3 indents by six. A negative depth would convert to a
        // huge count and make append throw, so depth must be 0 or more.
        fOut.append(static_cast<size_t>(depth) * 2, ' ');
        fOut += text;
        fOut += '\n';
    }
    // The full view is copied with its length, so a zero byte inside the buffer does not cut the
    // text short.
    static std::string Q(const CCapBuffer &b) { return "\"" + DisplayText(std::string(b.View())) + "\""; }
    static std::string Q(const std::string &s) { return "\"" + DisplayText(s) + "\""; }
    // Patterns need their own conversion because wildcards and sets are held as structured runs,
    // not as characters.
    static std::string P(const CCapCharRun &run) { return "\"" + PatternToText(run) + "\""; }

    void Entry(int depth, const char *what, const CCapTagInfo &info) {
        Line(depth, std::string(what) + " include=" + std::to_string(info.fInclude) + " tag=" +
                        Q(info.fTagOverride) + " field=" + std::to_string(info.fDestinationOverride));
    }

    void Tag(int depth, const char *what, const CCapTagDefinition &tag) {
        Line(depth, std::string(what) + " " + Q(tag.fTag) + " field=" + std::to_string(tag.fDestination) +
                        " method=" + std::to_string(tag.fParseMethod) +
                        " remove=" + std::to_string(tag.fRemoveTag) + " before=" + Q(tag.fEndsBefore) +
                        " after=" + Q(tag.fEndsAfter));
        // The cast chain stops at the first type that fits, so a new options class derived from
        // one tested here must be placed before its base. A tag with null options fails every cast
        // and gets no options line.
        const CCapBaseType *o = tag.fOptions.get();
        if (auto *k = dynamic_cast<const CCapMultiKeyParse *>(o))
            Line(depth + 1, "keys case=" + std::to_string(k->fCase) + " separator=" + Q(k->fKeySeparator) +
                                " space=" + Q(k->fSpaceChar));
        else if (auto *j = dynamic_cast<const CCapPeriodicalParse *>(o))
            Line(depth + 1, "periodical case=" + std::to_string(j->fCase) +
                                " synonym=" + std::to_string(j->fSynonymType) + " space=" + Q(j->fSpaceChar) +
                                " period=" + Q(j->fPeriodChar));
        else if (auto *n = dynamic_cast<const CCapNormalParse *>(o))
            Line(depth + 1, "normal case=" + std::to_string(n->fCase));
        else if (auto *r = dynamic_cast<const CCapReprintParse *>(o))
            Line(depth + 1, "reprint status=" + std::to_string(r->fStatus) + " " + Q(r->fNotInFile) + " " +
                                Q(r->fInFile) + " " + Q(r->fOnRequest) +
                                " date=" + std::to_string(r->fRequestDate) + " " + Q(r->fDateBegins) + " " +
                                Q(r->fDateEnds));
        else if (auto *s = dynamic_cast<const CCapSourceParse *>(o)) {
            Line(depth + 1, "source in-order=" + std::to_string(s->fInOrder));
            for (size_t i = 0; i < s->fSubfields.size(); ++i) {
                // Subfields are full tag definitions, so the recursion prints their options and
                // replacements too, two levels below the owning tag; their entries sit one level
                // deeper.
                Tag(depth + 2, "subfield", *s->fSubfields[i]);
                // Entries pair with subfields by index, but the entry list may be the shorter one;
                // a subfield beyond its end is listed without an entry.
                if (i < s->fSubfieldInfos.size())
                    Entry(depth + 3, "entry", s->fSubfieldInfos[i]);
            }
        }
        // Replacements are printed in list order for every kind of tag, after the options and
        // subfields.
        for (const CCapReplace &item : tag.fReplaceList.fItems)
            Line(depth + 1,
                 "replace forward=" + std::to_string(item.fForward) + " from=" + Q(item.fFindFrom) +
                     " to=" + Q(item.fFindTo) + " to-end=" + std::to_string(item.fToFieldEnd) +
                     " with=" + Q(item.fReplaceWith) + " count=" + std::to_string(item.fNumberToReplace));
    }
};

} // namespace

std::string DumpFilterModel(const CCapService &service) {
    Dumper d;
    const CCapProperties &p = service.fProperties;
    d.Line(0, "filter " + Dumper::Q(service.fServiceName) + " maker=" + std::to_string(p.fReadOnly));
    d.Line(1, "description " + Dumper::Q(p.fDescription));
    d.Line(1, "created-by " + Dumper::Q(p.fCreatedBy) + " modified-by " + Dumper::Q(p.fModifiedBy));
    d.Line(1, "ansi " + std::to_string(service.fTextStyle.fAnsi));
    for (const CCapTextAttribute &a : service.fTextStyle.fAttributes)
        d.Line(1, "style " + Dumper::Q(a.fStart) + " " + Dumper::Q(a.fStop));
    d.Line(1, "tag-format " + Dumper::P(service.fTagFormat));
    d.Line(1, "separator " + Dumper::P(service.fRefFormat.fSeparator) +
                  " is-tag=" + std::to_string(service.fRefFormat.fSeparatorIsTag) +
                  " begins=" + std::to_string(service.fRefFormat.fSeparatorBegins));
    // Definitions of the common tags are printed once here; each reference type later lists only
    // its own entries for them, to be matched by position.
    for (const auto &tag : service.fCommonTags)
        d.Tag(1, "common", *tag);
    d.Line(1, "default-database " + std::to_string(service.fDefaultDatabase));
    for (const auto &db : service.fDatabases) {
        d.Line(1, "database " + Dumper::Q(db->fName) + " identifier=" + Dumper::P(db->fIdentifier) +
                      " default-type=" + std::to_string(db->fDefaultRefType));
        for (const auto &type : db->fRefTypes) {
            d.Line(2, "reftype " + std::to_string(type->fRefType) +
                          " identifier=" + Dumper::P(type->fIdentifier));
            // These entries are printed without a tag text, so the first common-entry line of a
            // type has to be read against the first common line above.
            for (const CCapTagInfo &info : type->fCommonInfos)
                d.Entry(3, "common-entry", info);
            for (size_t i = 0; i < type->fTags.size(); ++i) {
                d.Tag(3, "tag", *type->fTags[i]);
                // The same guard as for subfields: a tag without a matching entry still appears,
                // just with no entry line below it.
                if (i < type->fTagInfos.size())
                    d.Entry(4, "entry", type->fTagInfos[i]);
            }
        }
    }
    return d.fOut;
}
