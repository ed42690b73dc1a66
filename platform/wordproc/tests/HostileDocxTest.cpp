// Packages made to hurt the reader: elements nested far past any document, text boxes in
// text boxes, parts that unpack to more than a document may cost, member names longer than
// any buffer, relationships that climb out of the package, fields that never end, and saves
// over owner-only documents and planted links.
#include "Docx.h"
#include "DocxPackage.h"
#include "DocxSource.h"
#include "FileHostTest.h"
#include "RawXml.h"
#include "WordModel.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace wordproc;

namespace {

const std::string kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                       "xmlns:v=\"urn:schemas-microsoft-com:vml\"";

std::string Repeat(std::string_view s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// A document whose body is `body`, with the two relationships parts a reader looks for.
std::vector<std::pair<std::string, std::optional<std::string>>> Parts(const std::string &body,
                                                                      const std::string &docRels = "") {
    const std::string rel =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    return {
        {"[Content_Types].xml",
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels",
         rel + "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
               "2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels", rel + docRels + "</Relationships>"},
        {"word/document.xml", "<w:document " + kW + "><w:body>" + body + "</w:body></w:document>"},
    };
}

// The main text's XML of the package at `path`; "" (with the failure reported) when the
// package does not read.
std::string SavedDocumentXml(const std::string &path) {
    DocxPackage p;
    std::string error;
    if (!p.Read(path, error)) {
        ADD_FAILURE() << error;
        return "";
    }
    return *p.Part("word/document.xml");
}

size_t Occurrences(const std::string &text, const std::string &needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

class HostileDocx : public test::FileHostTest {
protected:
    std::string Write(const std::string &name, const std::string &body, const std::string &docRels = "") {
        const std::string path = (dir / name).string();
        WritePackage(path, nullptr, Parts(body, docRels));
        return path;
    }
    // The message of the refusal, "" when the document opened.
    std::string Refusal(const std::string &path, const DocxLimits &limits = {}) {
        Model model;
        try {
            ReadDocx(path, model, limits);
            return "";
        } catch (const WordError &e) {
            EXPECT_EQ(e.Code(), kErrBadDocument) << e.what();
            return e.what();
        }
    }
};

// A subtree far deeper than the stack could follow is freed without recursion.
TEST(RawXml, DeepTreeIsParsedAndFreedWithoutRecursion) {
    const size_t depth = 300000;
    std::string xml = Repeat("<a>", depth) + Repeat("</a>", depth);
    XmlLimits limits;
    limits.maxDepth = depth;
    {
        XmlTree tree;
        std::string error;
        ASSERT_TRUE(tree.Parse(xml, error, limits)) << error;
    }
    XmlTree tree;
    std::string error;
    EXPECT_FALSE(tree.Parse(xml, error)); // the default bound
    EXPECT_EQ(tree.Fault(), XmlFault::TooDeep);
    EXPECT_NE(error.find("nested more than 1000 deep"), std::string::npos) << error;
}

TEST(RawXml, DocumentTypeDeclarationsAreRefused) {
    const std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY l \"lol\"><!ENTITY l2 "
                               "\"&l;&l;&l;&l;&l;&l;&l;&l;&l;&l;\">]><a>&l2;</a>";
    XmlTree tree;
    std::string error;
    EXPECT_FALSE(tree.Parse(laughs, error));
    EXPECT_EQ(tree.Fault(), XmlFault::Doctype);
}

TEST(RawXml, BudgetIsChargedAndRefusedWhenSpent) {
    const std::string xml = "<a>" + Repeat("<b x=\"1\">text</b>", 1000) + "</a>";
    uint64_t budget = 1 << 20;
    XmlLimits limits;
    limits.budget = &budget;
    XmlTree tree;
    std::string error;
    ASSERT_TRUE(tree.Parse(xml, error, limits)) << error;
    EXPECT_LT(budget, uint64_t(1 << 20) - 1000 * sizeof(XmlNode));
    uint64_t little = 10000;
    limits.budget = &little;
    XmlTree small;
    EXPECT_FALSE(small.Parse(xml, error, limits));
    EXPECT_EQ(small.Fault(), XmlFault::TooLarge);
}

// Each of these nests one element in another far past any document: the read ends with a
// refusal naming the nesting, never with the stack overflowed.
TEST_F(HostileDocx, DeepNestingIsRefused) {
    struct Row {
        const char *what;
        std::string open, close;
        size_t depth;
    };
    const Row rows[] = {
        {"hyperlinks", "<w:hyperlink>", "</w:hyperlink>", 200000},
        {"content controls", "<w:sdt><w:sdtContent>", "</w:sdtContent></w:sdt>", 200000},
        {"unknown elements", "<x>", "</x>", 1000000},
        {"tables", "<w:tbl><w:tr><w:tc>", "<w:p/></w:tc></w:tr></w:tbl>", 20000},
        {"text boxes", "<w:p><w:r><w:pict><v:textbox><w:txbxContent>",
         "<w:p/></w:txbxContent></v:textbox></w:pict></w:r></w:p>", 20000},
    };
    for (const Row &row : rows) {
        const std::string body =
            "<w:p>" + Repeat(row.open, row.depth) + Repeat(row.close, row.depth) + "</w:p>";
        const std::string message = Refusal(Write("deep.docx", body));
        EXPECT_NE(message.find("nested more than 1000 deep"), std::string::npos)
            << row.what << ": " << message;
        EXPECT_NE(message.find("word/document.xml"), std::string::npos) << row.what << ": " << message;
    }
    // Nesting a document may have opens, and writes back as it was read.
    const std::string body = "<w:p>" + Repeat("<w:hyperlink>", 300) + "<w:r><w:t>deep</w:t></w:r>" +
                             Repeat("</w:hyperlink>", 300) + "</w:p>";
    const std::string path = Write("fine.docx", body);
    auto doc = app->GetDocuments()->Open(path);
    EXPECT_EQ(doc->Content()->Text(), u"deep\r");
    doc->Content()->InsertAfter(u"more");
    const std::string out = (dir / "out.docx").string();
    doc->SaveAs(out);
    EXPECT_NE(SavedDocumentXml(out).find(Repeat("<w:hyperlink>", 300)), std::string::npos);
}

// Text boxes nested in text boxes: each box's text is held once, by its own story, so the
// cost grows with the text and not with its square.
TEST_F(HostileDocx, NestedTextBoxesCostTheirTextOnce) {
    const size_t depth = 100; // about 700 levels of XML
    const std::string text = "<w:r><w:t>" + std::string(2000, 'x') + "</w:t></w:r>";
    std::string body = "<w:p>";
    for (size_t i = 0; i < depth; ++i)
        body += text + "<w:r><w:pict><v:textbox><w:txbxContent><w:p>";
    body += text;
    for (size_t i = 0; i < depth; ++i)
        body += "</w:p></w:txbxContent></v:textbox></w:pict></w:r>";
    body += "</w:p>";
    const std::string path = Write("boxes.docx", body);
    // 200,000 characters of text: a copy of each box's bytes in each box around it would be
    // ten million more.
    DocxLimits limits;
    limits.maxModelBytes = 12 << 20;
    EXPECT_EQ(Refusal(path, limits), "");
    auto doc = app->GetDocuments()->Open(path);
    size_t frames = 0;
    for (auto s = doc->GetStoryRanges()->Item(wdTextFrameStory); s; s = s->NextStoryRange()) {
        ++frames;
        // Its own text, the character of the box inside it (but the innermost), its mark.
        EXPECT_EQ(s->Text().size(), frames < depth ? 2002u : 2001u) << frames;
    }
    EXPECT_EQ(frames, depth);
    // Saved unchanged, every box is written back once.
    const std::string out = (dir / "out.docx").string();
    doc->Content()->InsertAfter(u"x");
    doc->SaveAs(out);
    EXPECT_EQ(Occurrences(SavedDocumentXml(out), "<w:txbxContent>"), depth);
}

// A part that unpacks to far more than its package, and documents past the model's bound,
// are refused before the memory is spent, saying they are too large.
TEST_F(HostileDocx, DocumentsPastTheBoundsAreRefusedAsTooLarge) {
    const std::string paragraphs =
        Repeat("<w:p><w:r><w:t>Some text of a paragraph.</w:t></w:r></w:p>", 20000);
    const std::string path = Write("wide.docx", paragraphs);
    EXPECT_EQ(Refusal(path), "");
    struct Row {
        const char *what;
        DocxLimits limits;
        const char *says;
    };
    DocxLimits model, part;
    model.maxModelBytes = 4 << 20;
    part.maxPartSize = 100000;
    for (const Row &row : {Row{"model", model, "is too large to open: reading it would take more than 4 MB"},
                           Row{"part", part, "its part word/document.xml is too large to open"}}) {
        const std::string message = Refusal(path, row.limits);
        EXPECT_NE(message.find(row.says), std::string::npos) << row.what << ": " << message;
    }
}

// A package whose directory gives sizes past the bounds (written raw, as a hostile package
// would be): refused as too large, not as damaged or as holding no document.
TEST_F(HostileDocx, SizesPastTheBoundsAreNamedTooLarge) {
    auto write = [&](const std::string &name, uint64_t claimed) {
        const std::string path = (dir / name).string();
        zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
        for (const auto &[part, bytes] : Parts("<w:p/>")) {
            zip_fileinfo zi{};
            const bool lie = part == "word/document.xml";
            // Stored raw: the bytes as they are, the size and check as the directory says.
            EXPECT_EQ(zipOpenNewFileInZip2_64(zf, part.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                              Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1, 1),
                      ZIP_OK);
            std::string packed(compressBound(static_cast<uLong>(bytes->size())), '\0');
            z_stream z{};
            deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes->data()));
            z.avail_in = static_cast<uInt>(bytes->size());
            z.next_out = reinterpret_cast<Bytef *>(packed.data());
            z.avail_out = static_cast<uInt>(packed.size());
            deflate(&z, Z_FINISH);
            packed.resize(z.total_out);
            deflateEnd(&z);
            zipWriteInFileInZip(zf, packed.data(), static_cast<unsigned>(packed.size()));
            const uLong crc =
                crc32(0, reinterpret_cast<const Bytef *>(bytes->data()), static_cast<uInt>(bytes->size()));
            zipCloseFileInZipRaw64(zf, lie ? claimed : bytes->size(), crc);
        }
        zipClose(zf, nullptr);
        return path;
    };
    struct Row {
        uint64_t claimed;
        int32_t code;
        const char *says;
    };
    const Row rows[] = {
        {(uint64_t(3) << 30), kErrFile, "its member word/document.xml is too large to open (3072 MB"},
        {(uint64_t(3) << 29), kErrBadDocument, "its part word/document.xml is too large to open (1536 MB"},
    };
    for (const Row &row : rows) {
        Model m;
        try {
            ReadDocx(write("big.docx", row.claimed), m);
            ADD_FAILURE() << row.claimed << " was read";
        } catch (const WordError &e) {
            EXPECT_EQ(e.Code(), row.code) << e.what();
            EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos) << e.what();
        }
    }
}

// A member name longer than any fixed buffer is read whole, and written back the same.
TEST_F(HostileDocx, LongMemberNamesAreReadWhole) {
    for (size_t length : {1023u, 1024u, 1025u, 5000u}) {
        auto parts = Parts("<w:p><w:r><w:t>named</w:t></w:r></w:p>");
        const std::string name = "word/" + std::string(length - 5, 'n');
        parts.emplace_back(name, "long");
        const std::string path = (dir / "long.docx").string();
        WritePackage(path, nullptr, parts);
        auto doc = app->GetDocuments()->Open(path);
        doc->Content()->InsertAfter(u"!");
        doc->Save();
        doc->Close();
        DocxPackage p;
        std::string error;
        ASSERT_TRUE(p.Read(path, error)) << error;
        ASSERT_TRUE(p.Has(name)) << length;
        EXPECT_EQ(*p.Part(name), "long");
        for (const auto &e : p.Entries())
            EXPECT_TRUE(e.name.size() < 64 || e.name == name) << e.name.size();
    }
}

TEST(PartPath, TargetsResolveInsideThePackage) {
    struct Row {
        const char *base, *target, *path;
    };
    const Row rows[] = {
        {"word/document.xml", "footnotes.xml", "word/footnotes.xml"},
        {"word/document.xml", "../customXml/item1.xml", "customXml/item1.xml"},
        {"word/document.xml", "/word/styles.xml", "word/styles.xml"},
        {"", "word/document.xml", "word/document.xml"},
        // More steps up than folders: the root stays the root.
        {"word/document.xml", "../../settings.xml", "settings.xml"},
        {"", "../../../../x.xml", "x.xml"},
        {"a/b/c.xml", "../../../d.xml", "d.xml"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(PartPath(row.base, row.target), row.path) << row.base << " + " << row.target;
}

TEST_F(HostileDocx, RelationshipsClimbingOutOfThePackageReadAtItsRoot) {
    const std::string rels =
        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/settings\" Target=\"../../../settings.xml\"/>";
    auto parts = Parts("<w:p><w:r><w:t>climb</w:t></w:r></w:p>", rels);
    parts.emplace_back("settings.xml",
                       "<w:settings " + kW +
                           "><w:docVars><w:docVar w:name=\"V\" w:val=\"1\"/></w:docVars></w:settings>");
    const std::string path = (dir / "climb.docx").string();
    WritePackage(path, nullptr, parts);
    auto doc = app->GetDocuments()->Open(path);
    EXPECT_EQ(doc->GetVariables()->Item(u"V")->Value(), u"1");
}

// Field begins that never end are no fields: the read and every field query stay linear,
// and the document is written back as it was.
TEST_F(HostileDocx, FieldsThatNeverEndAreNoFields) {
    const std::string begin =
        "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> X </w:instrText></w:r>";
    const std::string closed = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE "
                               "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                               "<w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    const std::string body = "<w:p>" + Repeat(begin, 5000) + closed + "<w:r><w:t>tail</w:t></w:r></w:p>";
    const std::string path = Write("open.docx", body);
    auto doc = app->GetDocuments()->Open(path);
    auto fields = doc->GetFields();
    ASSERT_EQ(fields->Count(), 1);
    EXPECT_EQ(fields->Item(1)->Code()->Text(), u" PAGE ");
    EXPECT_EQ(doc->Content()->Text().substr(0, 6), u" X  X ");
    // Edited elsewhere and saved, the stray begins are written back where they stood.
    doc->Content()->InsertAfter(u"!");
    doc->Save();
    doc->Close();
    EXPECT_EQ(Occurrences(SavedDocumentXml(path), "fldCharType=\"begin\""), 5001u);
}

// Whether a position lies inside a field, from the field index, answers as reading the
// story's text does, at every position of nested, adjacent and unended fields.
TEST_F(HostileDocx, InsideFieldAgreesWithTheStoryText) {
    const std::string b = "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>";
    const std::string s = "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>";
    const std::string e = "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
    auto t = [](const char *x) { return std::string("<w:r><w:t>") + x + "</w:t></w:r>"; };
    const std::string body = "<w:p>" + t("a") + b + t("c") + b + t("d") + s + t("r") + e + s + t("q") + e +
                             t("x") + b + t("y") + e + b + e + "<w:fldSimple w:instr=\" SEQ \">" + t("1") +
                             "</w:fldSimple>" + t("z") + "</w:p><w:p>" + t("next") + "</w:p>";
    auto doc = app->GetDocuments()->Open(Write("nested.docx", body));
    auto content = doc->Content();
    for (int pos = content->Start(); pos <= content->End(); ++pos) {
        auto r = doc->GetRange(pos, pos);
        EXPECT_EQ(r->StartsInsideField(), r->Range::StartsInsideField()) << pos;
    }
}

// A save keeps the document's mode, never writes through a link planted beside it, and
// leaves no temporary file behind.
TEST_F(HostileDocx, SaveKeepsTheModeAndFollowsNoPlantedLink) {
    const std::string path = Write("private.docx", "<w:p><w:r><w:t>secret</w:t></w:r></w:p>");
    const std::string victim = (dir / "victim.txt").string();
    std::ofstream(victim) << "untouched";
    int saves = 0;
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0604)}) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        std::filesystem::remove(path + ".vltmp");
        std::filesystem::create_symlink(victim, path + ".vltmp");
        auto doc = app->GetDocuments()->Open(path);
        doc->GetVariables()->Add(u"X" + std::u16string(1, static_cast<char16_t>(u'0' + saves++)), u"Y");
        doc->Save();
        doc->Close();
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << std::oct << mode;
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        std::ifstream in(victim);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "untouched");
    }
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        EXPECT_TRUE(!entry.path().string().ends_with(".vltmp") || entry.is_symlink()) << entry.path();
    // A new document gets the mode the umask gives.
    const mode_t mask = ::umask(027);
    const std::string fresh = (dir / "fresh.docx").string();
    WritePackage(fresh, nullptr, Parts("<w:p/>"));
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace
