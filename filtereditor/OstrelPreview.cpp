// The sample reference and the preview text of tags; see OstrelPreview.h.
#include "OstrelPreview.h"

#include "CapModel.h"
#include "CapParseOptions.h"
#include "OstrelDoc.h"
#include "OstrelLookups.h"
#include "OstrelStrings.h"

namespace {

// Builds the text that a tag, or a list of tags, would produce for one fixed sample reference.
// BaseSample gives the raw value of a field, GetSampleValue swaps its separators for those in the
// tag's parse options, and GetTagPreviewText puts tag text, value and end text together, calling
// itself for the subfields of a source tag. GetTagListPreview joins the tag texts with carriage
// returns and shares line ends that meet. Line feeds are added last, since the merging compares
// bare carriage returns.
const char kFullJournal[] = "Journal of the History of Reading and Libraries";

// The separators in these texts are what GetSampleValue looks for: "; " between the names of 4, 14
// and 24, ";" between the keys of 7. A sample written with other separators would no longer follow
// the tag's settings. Numbers with no sample, such as 0, give an empty text.
std::string BaseSample(int field) {
    switch (field) {
    case 1:
        return "Chapter";
    case 2:
        return "1997-04211-006";
    case 3:
        return "Marginal voices: what annotated copies tell us about readers of the past.";
    case 4:
        return "Hartley,J.M.; Okafor,Ngozi; Lindqvist,Per";
    case 5:
    case 28:
        return "1997";
    case 6:
    case 25:
        return "Readers have long written in the margins of their books. This chapter surveys annotated "
               "copies "
               "held in three university libraries and asks what the notes reveal about how people read. The "
               "notes show readers correcting errors, cross-referencing other works and arguing with the "
               "author. Patterns of annotation changed as books became cheaper. The chapter closes with "
               "advice "
               "for librarians who catalogue annotated copies and for scholars who study them.";
    case 7:
        return "reading;marginal notes;book history;annotated copies;university libraries";
    case 8:
        return "In File";
    case 9:
        return "103";
    case 10:
        return "128";
    case 11:
        return "J.Hist. Read. Libr.";
    case 12:
        return "17";
    case 13:
    case 23:
        return "Readers and Their Books in the Early Modern World.";
    case 14:
    case 24:
        return "Carver, Elaine (Ed); Moreau, Luc (Ed); et.al.";
    case 15:
        return "6";
    case 16:
        return "Leiden, Netherlands";
    case 17:
        return "Harrowgate Academic Press";
    case 26:
        return "0198765432";
    case 27:
        return "English";
    case 32:
        return "University of Aldmoor, Department of Book History, Aldmoor, United Kingdom";
    case 33:
        return "http://www.example.org/margins/chapter6.html";
    default:
        if ((field >= 18 && field <= 22) || (field >= 29 && field <= 31)) {
            std::string label;
            return FormatOstrelString(kStrSampleData, {GetFieldName(field, label, kGenericRefType, false)});
        }
        return {};
    }
}

std::string Text(const CCapBuffer &b) {
    return std::string(b.View());
}

// The end text before parsing wins; the one after parsing counts only when the first is empty.
std::string EndText(const CCapTagDefinition &def) {
    return def.fEndsBefore.IsEmpty() ? Text(def.fEndsAfter) : Text(def.fEndsBefore);
}

std::string WithCrLf(std::string text) {
    ReplaceAll(text, "\r", "\r\n");
    return text;
}

} // namespace

void ReplaceAll(std::string &text, const std::string &find, const std::string &replacement) {
    // An empty replacement leaves the text as it is, so a separator left empty in the options
    // keeps the sample's own.
    if (find.empty() || replacement.empty())
        return;
    for (size_t pos = text.find(find); pos != std::string::npos; pos = text.find(find, pos)) {
        text.replace(pos, find.size(), replacement);
        // Stepping past the inserted text keeps it from being searched again. WithCrLf needs this:
        // "\r\n" contains the "\r" being replaced, and the loop would never end.
        pos += replacement.size();
    }
}

void AppendOverlapping(std::string &text, const std::string &addition) {
    if (addition.empty())
        return;
    // p runs from the front, so the first match is the longest overlap: "AB\r" and "\rCD" meet at
    // p = 2 and give "AB\rCD". At p = text.size() the rest is empty and matches, which makes a
    // plain append.
    for (size_t p = 0; p <= text.size(); ++p) {
        size_t rest = text.size() - p;
        if (rest <= addition.size() && addition.compare(0, rest, text, p, rest) == 0) {
            // `addition` must not be `text` itself, as this cut would shorten both.
            text.resize(p);
            text += addition;
            return;
        }
    }
}

std::string &GetSampleValue(const CCapTagInfo &entry, std::string &out) {
    int field = entry.GetDestination();
    out = BaseSample(field);
    const CCapBaseType *options = entry.fDefinition ? entry.fDefinition->fOptions.get() : nullptr;
    if (auto *keys = dynamic_cast<const CCapMultiKeyParse *>(options)) {
        if (field == 4 || field == 14 || field == 24) {
            ReplaceAll(out, "; ", Text(keys->fKeySeparator));
        } else if (field == 7) {
            // Spaces go first, so a separator that itself holds a space keeps it: with "_" and ";
            // " the keys begin "reading; marginal_notes; book_history".
            ReplaceAll(out, " ", Text(keys->fSpaceChar));
            ReplaceAll(out, ";", Text(keys->fKeySeparator));
        }
    } else if (auto *journal = dynamic_cast<const CCapPeriodicalParse *>(options); journal && field == 11) {
        if (journal->fSynonymType == 0)
            out = kFullJournal;
        ReplaceAll(out, " ", Text(journal->fSpaceChar));
        ReplaceAll(out, ".", Text(journal->fPeriodChar));
    }
    return out;
}

std::string &GetTagPreviewText(const CCapTagInfo &entry, std::string &out) {
    out.clear();
    if (!entry.fInclude)
        return out;
    const CCapTagDefinition *def = entry.fDefinition;
    int field = entry.GetDestination();
    if (field == kSourceField) {
        auto *source = def ? dynamic_cast<const CCapSourceParse *>(def->fOptions.get()) : nullptr;
        if (!source)
            return out;
        out = Text(entry.GetTag());
        std::string sub;
        for (const CCapTagInfo &info : source->fSubfieldInfos)
            AppendOverlapping(out, GetTagPreviewText(info, sub));
        AppendOverlapping(out, EndText(*def));
        return out;
    }
    out = Text(entry.GetTag());
    std::string sample;
    GetSampleValue(entry, sample);
    // A tag that already holds the start of the sample shares it: "PY 19" and "1997" give "PY
    // 1997". Other values are simply appended.
    if (field == 5 || field == 28)
        AppendOverlapping(out, sample);
    else
        out += sample;
    if (def)
        out += EndText(*def);
    return out;
}

std::string GetTagListPreview(const CCapService &service, const CTagPosition &pos) {
    std::vector<std::string> texts;
    std::string text;
    if (pos.fCommon && pos.fDatabase < 0) {
        for (const auto &def : service.fCommonTags) {
            CCapTagInfo temporary;
            temporary.fDefinition = def.get();
            texts.push_back(GetTagPreviewText(temporary, text));
        }
    } else if (const CCapRefTypeDefinition *type = service.GetRefType(pos.fDatabase, pos.fRefType)) {
        for (const auto *list : {&type->fCommonInfos, &type->fTagInfos})
            for (const CCapTagInfo &info : *list)
                if (info.fInclude)
                    texts.push_back(GetTagPreviewText(info, text));
    }
    std::string preview;
    for (const std::string &t : texts) {
        // A text ending in a carriage return gets no second one here, and a text beginning with
        // one merges below: "A" and "\rB" give "A\rB", with no blank line between them.
        if (!preview.empty())
            AppendOverlapping(preview, "\r");
        AppendOverlapping(preview, t);
    }
    return WithCrLf(preview);
}

std::string GetTagPreview(const CCapTagInfo &entry) {
    std::string text;
    return WithCrLf(GetTagPreviewText(entry, text));
}
