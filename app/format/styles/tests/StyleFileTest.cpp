// Tests of output style files: the archive header, a new style's bytes, loading of
// older versions with conversion, the template maps and their limits, and saving.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "COutputStyleDoc.h"
#include "ShippedStyles.h"
#include "VlFiles.h"

namespace {

// A fresh folder for one test, removed with all its contents at the end. Declare it before the
// documents that use it: locals are destroyed in reverse order, so the documents go first. The
// path ends with "/", so file names can be appended directly.
struct TempFolder {
    std::string path;
    TempFolder() {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/vlstylesXXXXXX";
        path = std::string(::mkdtemp(pattern)) + "/";
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
};

// Builds the bytes that stand before the body. The fixed part is 16 bytes: two 32-bit magic
// values, two words of 0xFFFF, the kind and the version; the title and comments follow. Kind,
// version and the first magic value can be given wrong values for the error cases.
std::string Header(uint16_t kind, uint16_t version, uint32_t magic1 = kArchiveMagic1) {
    VLArchive ar;
    ar.WriteDWord(magic1);
    ar.WriteDWord(kArchiveMagic2);
    ar.WriteWord(0xFFFF);
    ar.WriteWord(0xFFFF);
    ar.WriteWord(kind);
    ar.WriteWord(version);
    ar.WriteString("Title");
    ar.WriteString("Comments");
    return ar.Buffer();
}

// A document not owned by a window: it must not delete itself.
struct Doc : COutputStyleDoc {
    Doc() { m_bAutoDelete = FALSE; }
};

// Title and comments are the ones Header writes. Other tests rely on this when they cut the header
// off by its length.
std::string NewStyleBytes() {
    Doc doc;
    doc.OnNewDocument();
    doc.GetSummaryTitle() = "Title";
    doc.GetSummaryComments() = "Comments";
    return doc.StoreToBytes();
}

// An encoded template in the layout of `version`.
template <class Style> std::string Blob(const Style &style, int version) {
    VLArchive ar;
    // Serialize both reads and writes, so it is not const. The archive is storing here, and the
    // style is only read.
    const_cast<Style &>(style).Serialize(ar, version);
    return ar.Buffer();
}

// A template map with a single entry: the count, the reference type, a 16-bit length and the
// encoded template. A blob of 65536 bytes or more would not fit the length field.
void WriteMap(VLArchive &ar, uint16_t type, const std::string &blob) {
    ar.WriteWord(1);
    ar.WriteWord(type);
    ar.WriteWord(static_cast<uint16_t>(blob.size()));
    ar.WriteBytes(blob.data(), blob.size());
}

} // namespace

// Walks through the stored body in file order, so a field that is added, dropped or moved makes a
// later read fail. The reads have to stay in this order.
TEST(StyleHeader, NewStyleBytes) {
    std::string bytes = NewStyleBytes();
    const std::string header = Header(0xC005, 6);
    ASSERT_GT(bytes.size(), header.size());
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    VLArchive ar(bytes.substr(header.size()));
    EXPECT_EQ(ar.ReadString(), ""); // associated path
    EXPECT_EQ(ar.ReadByte(), 0);    // not numeric
    CStyleRun run;
    ar >> run;
    EXPECT_EQ(ar.ReadWord(), 0); // first-citation map
    EXPECT_EQ(ar.ReadWord(), 0); // subsequent-citation map
    OSCitationLayout layout;
    layout.Serialize(ar);
    EXPECT_EQ(ar.ReadByte(), 1); // include bibliography
    EXPECT_EQ(ar.ReadWord(), 1); // one reference template
    EXPECT_EQ(ar.ReadWord(), 0xFFFF);
    // The template is an archive inside the archive. Its length comes first, and it is decoded
    // separately at the end of the test.
    uint16_t length = ar.ReadWord();
    std::string blob(length, '\0');
    ar.ReadBytes(blob.data(), length);
    CReferenceListStyle list;
    list.Serialize(ar, 6);
    EXPECT_EQ(list.m_hangingIndent, 720);
    // The tag is 18 characters and its terminating zero, which is stored too.
    char tag[19];
    ar.ReadBytes(tag, 19);
    EXPECT_EQ(std::string(tag, 19), std::string("OSCitationLayoutEx", 19));
    OSCitationLayoutEx ex;
    ex.Serialize(ar);
    EXPECT_TRUE(ar.AtEnd());

    CWorkformStyle generic;
    VLArchive in(blob);
    generic.Serialize(in, 6);
    // Six bytes: the separator, the four-byte marker of field 4 and the first character of its
    // suffix.
    EXPECT_EQ(generic.m_template.GetText().substr(0, 6), std::string("|<\x01\x04>.", 6));
    // The displayed names of the three author fields contain this word, so its absence shows that
    // the default template was converted to markers.
    EXPECT_EQ(generic.m_template.GetText().find("Authors"), std::string::npos);
}

TEST(StyleHeader, Errors) {
    // The body alone, so that each case can put its own header in front of a body that would
    // otherwise load.
    const std::string body = NewStyleBytes().substr(Header(0xC005, 6).size());
    struct Case {
        const char *name;
        std::string bytes;
        int status;
    } cases[] = {
        {"bad magic", Header(0xC005, 6, 0x12345678) + body, kStyleBadSchema},
        {"wrong kind", Header(0xC004, 6) + body, kStyleBadVersion},
        {"newer version", Header(0xC005, 8) + body, kStyleBadVersion},
        {"truncated header", Header(0xC005, 6).substr(0, 13), kStyleDamaged},
        {"truncated body", Header(0xC005, 6) + body.substr(0, body.size() / 2), kStyleDamaged},
    };
    // The 13-byte header stops one byte into the kind, after 12 bytes of magic values and 0xFFFF
    // words. The wrong kind is refused at version 6, while AnyKindAtVersionSeven loads an
    // arbitrary kind at version 7.
    for (const Case &c : cases) {
        Doc doc;
        EXPECT_FALSE(doc.LoadFromBytes(c.bytes)) << c.name;
        EXPECT_EQ(doc.LastStatus(), c.status) << c.name;
        // A failed load must not leave a partly read document behind, even when the damage comes
        // late in the body.
        EXPECT_TRUE(doc.ReferenceTemplates().empty()) << c.name;
    }
}

TEST(StyleHeader, AnyKindAtVersionSeven) {
    // Version 7: citation block with the extended layout inline, no tag at the end.
    VLArchive ar;
    ar.WriteString("");
    ar.WriteByte(0);
    ar << CStyleRun();
    ar.WriteWord(0);
    ar.WriteWord(0);
    OSCitationLayout().Serialize(ar);
    ar.WriteByte(1); // grouped citations: read as 0
    ar << CStyledString("+");
    // The 2 and the 0 each occur once in the row, so the checks for name format 2 and letter flag
    // 0 below notice a field read from the wrong place.
    for (int v : {1, 2, 1, 1, 0, 1})
        ar.WriteByte(static_cast<uint8_t>(v));
    ar.WriteByte(0); // include bibliography
    ar.WriteWord(0);
    CReferenceListStyle().Serialize(ar, 7);
    Doc doc;
    ASSERT_TRUE(doc.LoadFromBytes(Header(0x1234, 7) + ar.Buffer())) << doc.LastStatus();
    // The document counts as version 6 once it is loaded, whatever version the file had.
    EXPECT_EQ(doc.GetVersion(), 6);
    EXPECT_EQ(doc.m_citationLayoutEx.m_groupedCitations, 0);
    EXPECT_EQ(doc.m_citationLayoutEx.m_groupedSeparator.GetText(), "+");
    EXPECT_EQ(doc.m_citationLayoutEx.m_nameFormat, 2);
    EXPECT_EQ(doc.m_citationLayoutEx.m_addLetter, 0);
    EXPECT_EQ(doc.m_includeBibliography, 0);
    std::string saved = doc.StoreToBytes();
    // The first 16 bytes stop before the title, so this compares magic values, kind and version:
    // the kind 0x1234 is not carried over into the saved file.
    EXPECT_EQ(saved.substr(0, 16), Header(0xC005, 6).substr(0, 16));
}

TEST(StyleLoad, OldVersionsConvert) {
    // A citation template with an old-form periodical and date format.
    CCitationStyle cite;
    cite.m_template = std::string("<\x01\xFB>", 4);
    cite.m_journal.m_punctuation = 2;
    // These values show later which fields a version keeps. The second author group is set here
    // and must come back as a template of its own.
    cite.m_authors[0].m_list.m_abbreviated2 = 1;
    cite.m_authors[0].m_list.m_listFirst2 = 3;
    CWorkformStyle ref;
    ref.m_template = "|ref|";
    ref.m_dates[0].m_otherInfo = 2; // not stored before version 5
    // Each pass writes the body by hand as that version laid it out, loads it, and then checks
    // both the converted values and a second round trip.
    for (int version = 0; version <= 5; ++version) {
        VLArchive ar;
        ar.WriteString("");
        // Version 2 falls between the two conditions: it gets no citation template text here and
        // none in the older block below. That is why an empty template and no numeric flag are
        // expected for it.
        if (version >= 3)
            ar << cite.m_template;
        if (version >= 2) {
            OSCitationLayout layout;
            layout.m_leftDelimiter = "[";
            layout.Serialize(ar);
        } else {
            ar << cite.m_template << CStyledString("[") << CStyledString("]") << CStyledString(",");
            ar.WriteByte(1);
            ar << CStyledString("-");
        }
        // The formats alone, because the template text, where the version has it, was written
        // above.
        cite.SerializeFormats(ar, version);
        WriteMap(ar, 0xFFFF, Blob(ref, version));
        if (version != 0)
            CReferenceListStyle().Serialize(ar, version);
        Doc doc;
        ASSERT_TRUE(doc.LoadFromBytes(Header(0xC005, static_cast<uint16_t>(version)) + ar.Buffer()))
            << version << " " << doc.LastStatus();
        EXPECT_EQ(doc.GetVersion(), 6);
        EXPECT_EQ(doc.m_citationLayout.m_leftDelimiter.GetText(), "[") << version;
        CCitationStyle first;
        ASSERT_TRUE(doc.GetPrimaryCitationStyle(0xFFFF, first)) << version;
        EXPECT_EQ(first.m_template.GetText(), version == 2 ? "" : std::string("<\x01\xFB>", 4)) << version;
        EXPECT_EQ(doc.m_numericCitation, version == 2 ? 0 : 1) << version;
        // Punctuation: none before 2, "periods" in 2 and 3, the value from 4 on.
        EXPECT_EQ(first.m_journal.m_punctuation, version >= 4 ? 2 : 1) << version;
        // The second author group became the subsequent-citation template.
        CCitationStyle later;
        ASSERT_TRUE(doc.GetAlternateCitationStyle(0xFFFF, later)) << version;
        EXPECT_EQ(later.m_authors[0].m_list.m_listFirst, 3);
        CWorkformStyle loaded;
        ASSERT_TRUE(doc.GetWorkformStyle(0xFFFF, loaded)) << version;
        EXPECT_EQ(loaded.m_template.GetText(), "|ref|");
        EXPECT_EQ(loaded.m_dates[0].m_otherInfo, version >= 5 ? 2 : 0) << version;
        // Version 0 has no reference-list layout; version 1 the compact form.
        EXPECT_EQ(doc.m_referenceListStyle.m_title.GetText(), "Reference List");
        // Saved as version 6, and the converted blobs read back the same.
        Doc again;
        ASSERT_TRUE(again.LoadFromBytes(doc.StoreToBytes())) << version;
        CWorkformStyle reread;
        again.GetWorkformStyle(0xFFFF, reread);
        // Comparing the encoded bytes covers every stored field at once, without a check for each.
        EXPECT_EQ(Blob(reread, 6), Blob(loaded, 6));
    }
}

TEST(StyleLoad, VersionSixWithoutExtendedLayout) {
    std::string bytes = NewStyleBytes();
    OSCitationLayoutEx ex;
    // This tail is built only to learn its length. The tag and extended layout are the last things
    // in a version 6 file, so cutting that many bytes leaves a complete file without them.
    VLArchive tail;
    tail.WriteBytes("OSCitationLayoutEx", 19);
    ex.Serialize(tail);
    bytes.resize(bytes.size() - tail.Buffer().size());
    Doc doc;
    EXPECT_TRUE(doc.LoadFromBytes(bytes));
    // With nothing to read, the layout keeps its default, in which the letter is on.
    EXPECT_EQ(doc.m_citationLayoutEx.m_addLetter, 1);
}

TEST(StyleLoad, DamagedTemplateIsReported) {
    VLArchive ar;
    ar.WriteString("");
    ar.WriteByte(0);
    ar << CStyleRun();
    // Only the blob is damaged. Its own map length is right and the rest of the body is complete,
    // so the outer file reads normally and the error must be the one for templates.
    WriteMap(ar, 0xFFFF,
             std::string("\x05"
                         "ab",
                         3)); // text of 5 bytes holding 2
    ar.WriteWord(0);
    OSCitationLayout().Serialize(ar);
    ar.WriteByte(1);
    ar.WriteWord(0);
    CReferenceListStyle().Serialize(ar, 6);
    Doc doc;
    EXPECT_FALSE(doc.LoadFromBytes(Header(0xC005, 6) + ar.Buffer()));
    EXPECT_EQ(doc.LastStatus(), kStyleDamagedTemplate);
}

TEST(StyleMaps, OversizedTemplateIsRefused) {
    Doc doc;
    doc.OnNewDocument();
    CWorkformStyle huge;
    huge.m_template = std::string(70000, 'x');
    // A map entry has a 16-bit length, so an encoded template can hold at most 65535 bytes. The
    // refusal must leave the map without an entry for the type.
    EXPECT_EQ(doc.SetWorkformStyle(1, huge), kStyleBlobTooLarge);
    EXPECT_FALSE(doc.HasWorkformStyle(1));
    CWorkformStyle fits;
    // The limit applies to the whole encoded template, so 60000 characters leave room for the
    // field formats stored after the text.
    fits.m_template = std::string(60000, 'x');
    EXPECT_EQ(doc.SetWorkformStyle(1, fits), kStyleOk);
    Doc again;
    ASSERT_TRUE(again.LoadFromBytes(doc.StoreToBytes()));
    CWorkformStyle back;
    ASSERT_TRUE(again.GetWorkformStyle(1, back));
    EXPECT_EQ(back.m_template.GetLength(), 60000);
}

TEST(StyleMaps, CitationFallbackChain) {
    auto withText = [](const char *text) {
        CCitationStyle s;
        s.m_template = text;
        return s;
    };
    Doc doc;
    doc.OnNewDocument();
    CCitationStyle out;
    // The second argument asks for the first citation of a reference. With no template at all the
    // call returns false, yet still fills the output with a visible placeholder.
    EXPECT_FALSE(doc.GetCitationStyle(1, true, out));
    EXPECT_EQ(out.m_template.GetText(), "NO CITATION DEFINITION");
    EXPECT_EQ(doc.GetDefaultCitationStyle().m_template.GetText(), "NO CITATION DEFINITION");
    doc.SetPrimaryCitationStyle(0xFFFF, withText("generic first"));
    // A later citation takes the generic first template while there is no generic later one.
    EXPECT_TRUE(doc.GetCitationStyle(1, false, out));
    EXPECT_EQ(out.m_template.GetText(), "generic first");
    doc.SetAlternateCitationStyle(0xFFFF, withText("generic later"));
    doc.GetCitationStyle(1, false, out);
    EXPECT_EQ(out.m_template.GetText(), "generic later");
    doc.GetCitationStyle(1, true, out);
    EXPECT_EQ(out.m_template.GetText(), "generic first");
    // For a later citation the order is the type's later template, the type's first, the generic
    // later, the generic first. Here the type's first wins although a generic later template
    // exists.
    doc.SetPrimaryCitationStyle(1, withText("type first"));
    doc.GetCitationStyle(1, false, out);
    EXPECT_EQ(out.m_template.GetText(), "type first") << "a type's own first template serves both";
    doc.SetAlternateCitationStyle(1, withText("type later"));
    doc.GetCitationStyle(1, false, out);
    EXPECT_EQ(out.m_template.GetText(), "type later");
    // Type 2 has no template of its own, so the entries of type 1 must not affect it.
    doc.GetCitationStyle(2, true, out);
    EXPECT_EQ(out.m_template.GetText(), "generic first");
}

TEST(StyleMaps, NumericCitationFlag) {
    Doc doc;
    doc.OnNewDocument();
    CCitationStyle s;
    CStyleRun bold;
    bold.flags = kStyleSuperscript;
    // The marker of the citation number makes up the whole template, which is what sets the flag.
    // Its run must be copied to m_citationNumberRun.
    s.m_template.AppendStyled("<\x01\xFB>", 4, bold);
    doc.SetPrimaryCitationStyle(0xFFFF, s);
    doc.UpdateNumericCitation();
    EXPECT_EQ(doc.m_numericCitation, 1);
    EXPECT_EQ(doc.m_citationNumberRun.flags, kStyleSuperscript);
    // One character in front of the marker is enough for the style to stop counting as numeric.
    s.m_template = CStyledString("x") + s.m_template;
    doc.SetPrimaryCitationStyle(0xFFFF, s);
    doc.UpdateNumericCitation();
    EXPECT_EQ(doc.m_numericCitation, 0);
}

TEST(StyleFile, SaveIsAtomicAndSaveAsKeepsTheOldFile) {
    TempFolder tmp;
    const std::string a = tmp.path + "a.os", b = tmp.path + "b.os";
    {
        // The inner block destroys this document before the file is opened again, so it cannot
        // stand in the way of the open for writing.
        Doc doc;
        doc.OnNewDocument();
        doc.GetSummaryTitle() = "A";
        ASSERT_TRUE(doc.OnSaveDocument(a));
    }
    std::string before;
    ASSERT_TRUE(vl::os::ReadWholeFile(a, before));
    Doc doc;
    int status = 0;
    // Mode 0 opens the style for writing, and it stays open while the second reader tries.
    ASSERT_TRUE(doc.OpenFile(a, 0, &status)) << status;
    EXPECT_FALSE(doc.IsReadOnly());
    // A second reader is kept out while the style is open for writing.
    Doc other;
    EXPECT_FALSE(other.OpenFile(a, kOpenForFormatting, &status));
    doc.m_referenceListStyle.m_title = "Changed";
    // Saving under another name must leave the first file byte for byte as it was, although the
    // document in memory has changed. From then on the document belongs to the new path.
    ASSERT_TRUE(doc.OnSaveDocument(b));
    std::string after;
    ASSERT_TRUE(vl::os::ReadWholeFile(a, after));
    EXPECT_EQ(before, after);
    EXPECT_EQ(doc.GetFile().GetFilePath(), b);
    // Shrinking a file leaves no stale tail.
    doc.m_referenceListStyle.m_title = "";
    ASSERT_TRUE(doc.OnSaveDocument(b));
    std::string bytes;
    ASSERT_TRUE(vl::os::ReadWholeFile(b, bytes));
    Doc check;
    EXPECT_TRUE(check.LoadFromBytes(bytes));
    EXPECT_EQ(check.m_referenceListStyle.m_title.GetText(), "");
    // Goes through the folder after several saves to check that no temporary file is left.
    for (const auto &e : std::filesystem::directory_iterator(tmp.path))
        EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos);
}

// A style file is read whole, so one past the bound is refused before any of it is read:
// here a real style followed by trailing bytes (a sparse file, so the disk holds none).
TEST(StyleFile, FileLargerThanTheBoundIsRefusedUnread) {
    TempFolder tmp;
    const std::string path = tmp.path + "big.os";
    {
        Doc doc;
        doc.OnNewDocument();
        doc.GetSummaryTitle() = "Big";
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    struct Case {
        uint64_t size;
        int status;
    };
    // The bound itself is still accepted and one byte more is not. The 64-bit operand matters in
    // the last case, since 3 shifted by 30 does not fit a 32-bit int.
    for (const Case c : {Case{kMaxStyleFileBytes, kStyleOk}, Case{kMaxStyleFileBytes + 1, kStyleFileTooLarge},
                         Case{uint64_t(3) << 30, kStyleFileTooLarge}}) {
        // truncate also lengthens a file, filling it with zeros. The sizes only grow, so the style
        // at the front stays intact for each case.
        ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.size)), 0);
        Doc doc;
        int status = -1;
        EXPECT_EQ(doc.OpenFile(path, kOpenForFormatting, &status), c.status == kStyleOk) << c.size;
        // A successful open may leave the status untouched, so the initial -1 counts as success
        // here.
        EXPECT_EQ(status == -1 ? kStyleOk : status, c.status) << c.size;
        if (c.status != kStyleOk)
            EXPECT_NE(StyleStatusText(status).find("larger than 64 MB"), std::string::npos);
    }
}

TEST(StyleFile, UseCountKeepsTheDocumentOpen) {
    TempFolder tmp;
    ASSERT_EQ(WriteShippedStyles(tmp.path), 0);
    // Made with new, and not as a Doc, because the last release deletes it. A Doc turns automatic
    // deletion off.
    auto *doc = new COutputStyleDoc;
    int status = 0;
    ASSERT_TRUE(doc->OpenFile(tmp.path + "Footnote.os", kOpenForFormatting, &status));
    // Opening for formatting gives a read-only document, in contrast to mode 0.
    EXPECT_TRUE(doc->IsReadOnly());
    {
        CStyleDocRef hold(doc);
        // The holder is the only user, so the end of this block releases the last use, and the
        // pointer must not be used after it.
        EXPECT_EQ(doc->GetUseCount(), 1);
    } // the last release deletes the document (checked under the sanitizers)
}

TEST(ShippedStyles, LoadAndClassify) {
    const std::string folder = VL_SHIPPED_STYLES;
    for (const ShippedStyle &s : ShippedStyles()) {
        Doc doc;
        int status = 0;
        ASSERT_TRUE(doc.OpenFile(folder + "/" + s.fileName, kOpenForFormatting, &status))
            << s.fileName << " " << status;
        EXPECT_EQ(doc.GetSummaryTitle(), s.title);
        CWorkformStyle ref;
        EXPECT_TRUE(doc.GetWorkformStyle(0xFFFF, ref)) << s.fileName;
        CCitationStyle cite;
        // Asks for type 1, so a style with only a generic citation template passes through the
        // fallback.
        EXPECT_TRUE(doc.GetCitationStyle(1, true, cite)) << s.fileName;
        // The shipped file is what the generator writes today.
        Doc fresh;
        // A fresh document gets the same title and build step as the shipped file. The comparison
        // is by bytes, so a change in the defaults or in the storing code also requires the
        // shipped files to be written again.
        fresh.OnNewDocument();
        fresh.GetSummaryTitle() = s.title;
        s.build(fresh);
        std::string onDisk;
        ASSERT_TRUE(vl::os::ReadWholeFile(folder + "/" + s.fileName, onDisk));
        EXPECT_EQ(fresh.StoreToBytes(), onDisk) << s.fileName << ": run vl-mkstyles content/Styles";
    }
}
