// Writes the shared content model as a `.docx` package. Parts the model did not change are
// copied as stored; in the parts it changed, every paragraph nothing touched is written from
// the bytes it was read from, and only changed and new paragraphs are made anew.
#include "DocxSource.h"
#include "VlCodePage.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace wordproc {

namespace {

constexpr const char *kXmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
constexpr const char *kRootNs =
    " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\""
    " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\""
    " xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\"";
constexpr const char *kCtBase = "application/vnd.openxmlformats-officedocument.wordprocessingml.";

// Schema order of the run properties this writer makes or keeps.
constexpr const char *kRPrOrder[] = {"w:rStyle",
                                     "w:rFonts",
                                     "w:b",
                                     "w:bCs",
                                     "w:i",
                                     "w:iCs",
                                     "w:caps",
                                     "w:smallCaps",
                                     "w:strike",
                                     "w:dstrike",
                                     "w:outline",
                                     "w:shadow",
                                     "w:emboss",
                                     "w:imprint",
                                     "w:noProof",
                                     "w:snapToGrid",
                                     "w:vanish",
                                     "w:webHidden",
                                     "w:color",
                                     "w:spacing",
                                     "w:w",
                                     "w:kern",
                                     "w:position",
                                     "w:sz",
                                     "w:szCs",
                                     "w:highlight",
                                     "w:u",
                                     "w:effect",
                                     "w:bdr",
                                     "w:shd",
                                     "w:fitText",
                                     "w:vertAlign",
                                     "w:rtl",
                                     "w:cs",
                                     "w:em",
                                     "w:lang",
                                     "w:eastAsianLayout",
                                     "w:specVanish",
                                     "w:oMath"};

int RPrRank(const std::string &name) {
    for (size_t i = 0; i < std::size(kRPrOrder); ++i)
        if (name == kRPrOrder[i])
            return static_cast<int>(i);
    return static_cast<int>(std::size(kRPrOrder));
}

std::string Utf8(std::u16string_view w) {
    return vl::os::WideToUtf8(w);
}

std::string Attr(std::u16string_view w) {
    std::string out;
    AppendEscaped(out, Utf8(w), true);
    return out;
}

bool IsXmlChar(char16_t c) {
    return c >= 0x20 || c == u'\t';
}

struct NewPart {
    std::string name, contentType, relType, target;
    std::string id = {}; // the relationship id, when the part's referrer needs it beforehand
    bool external = false; // a relationship to a file outside the package: no part of its own
};

class Writer {
public:
    Writer(Model &m, const DocxSource *src) : m(m), src(src) {}

    std::vector<std::pair<std::string, std::optional<std::string>>> parts;
    std::vector<NewPart> added;

    void Run() {
        if (!src || std::any_of(m.stories.begin(), m.stories.end(), [](const auto &s) { return s->dirty; }))
            Prepare();
        WriteDocument();
        for (int type : {wdFootnotesStory, wdEndnotesStory, wdCommentsStory})
            WriteNotes(type);
        WriteHeaders();
        WriteSettings();
        WriteStyles();
        WriteSources();
        WritePackageParts();
    }

private:
    Model &m;
    const DocxSource *src;
    std::map<const Story *, std::vector<uint8_t>> inCode;
    std::map<const XmlNode *, std::pair<Story *, int>> paraAt; // bound paragraph -> its mark
    std::map<const Story *, const XmlTree *> treeOf;
    std::map<const XmlNode *, Story *> mirrorOf;
    int nextShape = 1;
    // Relationship ids of each picture written: its image part, its linked file.
    std::map<const PictureInfo *, std::pair<std::string, std::string>> pictureIds;

    void Prepare() {
        for (auto &sp : m.stories) {
            Story &s = *sp;
            auto &code = inCode[&s];
            code.assign(s.cells.size(), 0);
            FieldCodeTracker fields;
            for (size_t i = 0; i < s.cells.size(); ++i) {
                const char16_t ch = s.cells[i].ch;
                fields.Step(ch);
                code[i] = fields.InCode();
                if (ch == kParagraphMark && m.paras[s.cells[i].info].node)
                    paraAt[m.paras[s.cells[i].info].node] = {&s, static_cast<int>(i)};
            }
            if (src)
                if (const XmlPart *part = src->PartNamed(s.part))
                    treeOf[&s] = &part->tree;
            for (size_t h = 1; h < s.holes.size(); ++h)
                mirrorOf[s.holes[h]] = &s;
        }
    }

    // ---- paragraphs ----

    std::string RPr(uint32_t index) {
        const RunFormat &f = m.formats[index];
        if (!f.raw.empty())
            return f.raw;
        std::vector<std::pair<int, std::string>> parts;
        const Font &font = f.font;
        if (!font.Name.empty())
            parts.push_back({RPrRank("w:rFonts"), "<w:rFonts w:ascii=\"" + Attr(font.Name) + "\" w:hAnsi=\"" +
                                                      Attr(font.Name) + "\" w:cs=\"" + Attr(font.Name) +
                                                      "\"/>"});
        // The properties that are on or off: an empty element when on.
        const std::pair<bool, const char *> toggles[] = {
            {font.Bold, "w:b"},       {font.Italic, "w:i"},
            {font.AllCaps, "w:caps"}, {font.SmallCaps, "w:smallCaps"},
            {f.noProof, "w:noProof"}, {font.Hidden, "w:vanish"},
        };
        for (const auto &[on, name] : toggles)
            if (on)
                parts.push_back({RPrRank(name), "<" + std::string(name) + "/>"});
        if (font.Size > 0)
            parts.push_back(
                {RPrRank("w:sz"),
                 "<w:sz w:val=\"" + std::to_string(static_cast<int>(font.Size * 2 + 0.5)) + "\"/>"});
        if (font.Underline)
            parts.push_back({RPrRank("w:u"), "<w:u w:val=\"single\"/>"});
        if (font.Superscript || font.Subscript)
            parts.push_back({RPrRank("w:vertAlign"), std::string("<w:vertAlign w:val=\"") +
                                                         (font.Superscript ? "superscript" : "subscript") +
                                                         "\"/>"});
        for (const auto &[name, raw] : f.other)
            parts.push_back({RPrRank(name), raw});
        if (parts.empty())
            return {};
        std::stable_sort(parts.begin(), parts.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        std::string out = "<w:rPr>";
        for (const auto &p : parts)
            out += p.second;
        return out + "</w:rPr>";
    }

    XmlTree::Hook HookFor(const XmlTree *tree) {
        return [this, tree](const XmlNode &n, std::string &out) { return Hook(tree, n, out); };
    }

    bool Hook(const XmlTree *tree, const XmlNode &n, std::string &out) {
        if (n.Is("w:p")) {
            if (!src->boundParagraphs.count(&n))
                return false;
            auto it = paraAt.find(&n);
            if (it != paraAt.end())
                EmitGroup(*it->second.first, it->second.second, out);
            return true; // a paragraph no longer in its story is left out
        }
        if (n.Is("w:txbxContent")) {
            auto it = mirrorOf.find(&n);
            if (it == mirrorOf.end() || !it->second->dirty)
                return false;
            out.append(tree->StartTag(n));
            EmitAll(*it->second, nullptr, out);
            out.append(tree->EndTag(n));
            return true;
        }
        return false;
    }

    int ParagraphStart(const Story &s, int mark) const {
        int i = mark - 1;
        while (i >= 0 && s.cells[i].ch != kParagraphMark)
            --i;
        return i + 1;
    }

    bool Bound(const Story &s, int mark) const {
        const XmlNode *node = m.paras[s.cells[mark].info].node;
        return node != nullptr;
    }

    // A paragraph read from the file, with the new paragraphs made before it (and after it
    // when no later paragraph of its note was read).
    void EmitGroup(Story &s, int mark, std::string &out) {
        const std::string &note = m.paras[s.cells[mark].info].noteId;
        int from = ParagraphStart(s, mark);
        std::vector<int> before;
        for (int i = from - 1; i >= 0; i = ParagraphStart(s, i) - 1) {
            if (s.cells[i].ch != kParagraphMark || Bound(s, i) || m.paras[s.cells[i].info].noteId != note)
                break;
            before.push_back(i);
        }
        for (auto it = before.rbegin(); it != before.rend(); ++it)
            EmitParagraph(s, *it, out);
        EmitParagraph(s, mark, out);
        std::vector<int> after;
        bool later = false;
        for (int i = mark + 1; i < static_cast<int>(s.cells.size()); ++i) {
            if (s.cells[i].ch != kParagraphMark)
                continue;
            if (m.paras[s.cells[i].info].noteId != note)
                continue;
            if (Bound(s, i)) {
                later = true;
                break;
            }
            after.push_back(i);
        }
        if (!later)
            for (int i : after)
                EmitParagraph(s, i, out);
    }

    // Every paragraph of a story (of one note when `note` is given).
    void EmitAll(Story &s, const std::string *note, std::string &out) {
        for (int i = 0; i < static_cast<int>(s.cells.size()); ++i)
            if (s.cells[i].ch == kParagraphMark && (!note || m.paras[s.cells[i].info].noteId == *note))
                EmitParagraph(s, i, out);
    }

    // A picture inserted here: an inline drawing of its image part, at its size at 96 pixels
    // to the inch, no wider than the text.
    void WritePicture(const PictureInfo &p, std::string &out) {
        auto [it, fresh] = pictureIds.try_emplace(&p);
        if (fresh) {
            const std::string rels = src ? src->package.Part(src->documentRelsName).value_or("") : "";
            int n = static_cast<int>(pictureIds.size());
            auto taken = [&](const std::string &id) { return rels.find("\"" + id + "\"") != std::string::npos; };
            std::string name;
            while (taken("rIdVlPic" + std::to_string(n)) || taken("rIdVlLink" + std::to_string(n)) ||
                   (src && src->package.Has(name = "word/media/vlpicture" + std::to_string(n) + "." + p.extension)))
                ++n;
            if (p.saved || !p.linked) {
                name = "word/media/vlpicture" + std::to_string(n) + "." + p.extension;
                it->second.first = "rIdVlPic" + std::to_string(n);
                parts.push_back({name, p.bytes});
                added.push_back({name, "image/" + p.extension, std::string(kRelBase) + "image",
                                 name.substr(5), it->second.first});
            }
            if (p.linked) {
                it->second.second = "rIdVlLink" + std::to_string(n);
                added.push_back({"", "", std::string(kRelBase) + "image", FileUrlOf(p.path), it->second.second, true});
            }
        }
        // A linked picture saved too carries both references; a linked-only one its link alone.
        std::string blip;
        if (!it->second.first.empty())
            blip += " r:embed=\"" + it->second.first + "\"";
        if (!it->second.second.empty())
            blip += " r:link=\"" + it->second.second + "\"";
        constexpr long long kEmuPerPixel = 9525, kEmuPerTwip = 635;
        long long cx = p.width * kEmuPerPixel, cy = p.height * kEmuPerPixel;
        const long long widest = static_cast<long long>(m.pageTextWidth) * kEmuPerTwip;
        if (widest > 0 && cx > widest) {
            cy = cy * widest / cx;
            cx = widest;
        }
        const std::string ext = "cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"";
        const std::string id = std::to_string(1000 + nextShape++);
        const std::string file = Attr(vl::os::Utf8ToWide(std::filesystem::path(p.path).filename().string()));
        // The drawing declares every prefix it uses: a document read from a file may not.
        out += "<w:drawing><wp:inline xmlns:r=\"" + std::string(kNsRel) + "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/"
               "wordprocessingDrawing\" distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\"><wp:extent " +
               ext + "/><wp:docPr id=\"" + id + "\" name=\"Picture " + id + "\" descr=\"" + file +
               "\"/><wp:cNvGraphicFramePr><a:graphicFrameLocks "
               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" noChangeAspect=\"1\"/>"
               "</wp:cNvGraphicFramePr><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/"
               "main\"><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
               "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr>"
               "<pic:cNvPr id=\"0\" name=\"" +
               file + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip" + blip +
               "/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" "
               "y=\"0\"/><a:ext " +
               ext +
               "/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
               "</a:graphicData></a:graphic></wp:inline></w:drawing>";
    }

    void WriteObject(Story &s, const ObjectInfo &o, std::string &out) {
        if (o.picture) {
            WritePicture(*o.picture, out);
            return;
        }
        if (o.node && treeOf.count(&s)) {
            treeOf[&s]->WriteNode(*o.node, out, HookFor(treeOf[&s]));
            return;
        }
        if (!o.raw.empty() || o.frames.empty()) {
            out += o.raw;
            return;
        }
        // A text frame made here: a text box shape holding the frame's story.
        out +=
            "<w:pict><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
            "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" "
            "o:connecttype=\"rect\"/></v:shapetype><v:shape id=\"VlTextFrame" +
            std::to_string(nextShape++) +
            "\" type=\"#_x0000_t202\" style=\"width:200pt;height:60pt\"><v:textbox><w:txbxContent>";
        for (Story *frame : o.frames)
            EmitAll(*frame, nullptr, out);
        out += "</w:txbxContent></v:textbox></v:shape></w:pict>";
    }

    void EmitParagraph(Story &s, int mark, std::string &out) {
        const ParaInfo &p = m.paras[s.cells[mark].info];
        const XmlTree *tree = treeOf.count(&s) ? treeOf[&s] : nullptr;
        if (p.node && !p.dirty && tree) {
            out.append(tree->StartTag(*p.node));
            tree->WriteChildren(*p.node, out, HookFor(tree));
            out.append(tree->EndTag(*p.node));
            return;
        }
        const std::string_view start = p.node && tree ? tree->StartTag(*p.node) : std::string_view("<w:p>");
        if (start.ends_with("/>"))
            out += std::string(start.substr(0, start.size() - 2)) + ">";
        else
            out.append(start);
        out += p.pPr;

        const auto &code = inCode[&s];
        bool runOpen = false;
        uint32_t runFormat = 0;
        std::u16string text;
        bool textInCode = false;
        auto closeText = [&] {
            if (text.empty())
                return;
            const char *tag = textInCode ? "w:instrText" : "w:t";
            out += std::string("<") + tag + " xml:space=\"preserve\">";
            AppendEscaped(out, Utf8(text), false);
            out += std::string("</") + tag + ">";
            text.clear();
        };
        auto closeRun = [&] {
            closeText();
            if (runOpen)
                out += "</w:r>";
            runOpen = false;
        };
        auto openRun = [&](uint32_t format) {
            if (runOpen && runFormat == format)
                return;
            closeRun();
            out += "<w:r>" + RPr(format);
            runOpen = true;
            runFormat = format;
        };
        for (int i = ParagraphStart(s, mark); i <= mark; ++i) {
            const Cell &c = s.cells[i];
            if (c.anchors)
                for (const Anchor &a : m.anchorLists[c.anchors]) {
                    closeRun();
                    if (a.kind == Anchor::InRun)
                        out += "<w:r>" + RPr(a.format) + a.raw + "</w:r>";
                    else if (!a.raw.empty())
                        out += a.raw;
                    else if (a.kind == Anchor::BookmarkStart)
                        out += "<w:bookmarkStart w:id=\"" + a.id + "\" w:name=\"" + Attr(a.name) + "\"/>";
                    else if (a.kind == Anchor::BookmarkEnd)
                        out += "<w:bookmarkEnd w:id=\"" + a.id + "\"/>";
                }
            if (i == mark)
                break;
            switch (c.ch) {
            case kFieldBegin: {
                openRun(c.format);
                closeText();
                const FieldInfo &f = m.fields[c.info];
                out += "<w:fldChar w:fldCharType=\"begin\"";
                if (f.locked)
                    out += " w:fldLock=\"true\"";
                if (f.data.empty() && f.beginExtra.empty()) {
                    out += "/>";
                } else {
                    out += ">";
                    if (!f.data.empty())
                        out += "<w:fldData xml:space=\"preserve\">" + Base64Encode(f.data) + "</w:fldData>";
                    out += f.beginExtra + "</w:fldChar>";
                }
                break;
            }
            case kFieldSeparator:
                openRun(c.format);
                closeText();
                out += "<w:fldChar w:fldCharType=\"separate\"/>";
                break;
            case kFieldEnd:
                openRun(c.format);
                closeText();
                out += "<w:fldChar w:fldCharType=\"end\"/>";
                break;
            case kContentControlStart:
            case kContentControlEnd:
                closeRun();
                out += m.objects[c.info].raw;
                break;
            case u'\t':
                openRun(c.format);
                closeText();
                out += code[i] ? "<w:instrText xml:space=\"preserve\">\t</w:instrText>" : "<w:tab/>";
                break;
            default:
                if (c.info &&
                    (c.ch == kObjectChar || c.ch == kNoteReference || c.ch == kLineBreak || c.ch < 0x20)) {
                    openRun(c.format);
                    closeText();
                    WriteObject(s, m.objects[c.info], out);
                } else if (c.ch == kLineBreak) {
                    openRun(c.format);
                    closeText();
                    out += "<w:br/>";
                } else if (IsXmlChar(c.ch)) {
                    if (!runOpen || runFormat != c.format || textInCode != (code[i] != 0)) {
                        if (runOpen && runFormat == c.format)
                            closeText();
                        else
                            openRun(c.format);
                        textInCode = code[i] != 0;
                    }
                    text.push_back(c.ch);
                }
            }
        }
        closeRun();
        out += "</w:p>";
    }

    // ---- parts ----

    // A part read from the package must be written again when a story read from it, or a
    // text frame whose boxes it holds, changed.
    bool PartChanged(const std::string &name) const {
        return std::any_of(m.stories.begin(), m.stories.end(),
                           [&](const auto &s) { return s->dirty && s->part == name; });
    }

    // The header and footer parts read, each written again only when its text changed.
    void WriteHeaders() {
        if (!src)
            return;
        for (const XmlPart &part : src->headers) {
            if (!PartChanged(part.name))
                continue;
            std::string out;
            out.reserve(part.tree.Bytes().size() + part.tree.Bytes().size() / 8);
            part.tree.Write(out, HookFor(&part.tree));
            parts.push_back({part.name, std::move(out)});
        }
    }

    void WriteDocument() {
        std::string out;
        if (src) {
            if (!m.Main().dirty && !PartChanged(src->document.name))
                return;
            out.reserve(src->document.tree.Bytes().size() + src->document.tree.Bytes().size() / 8);
            src->document.tree.Write(out, HookFor(&src->document.tree));
            parts.push_back({src->document.name, std::move(out)});
            return;
        }
        out = std::string(kXmlDecl) + "<w:document" + kRootNs + "><w:body>";
        EmitAll(m.Main(), nullptr, out);
        out +=
            "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"1440\" w:right=\"1440\" "
            "w:bottom=\"1440\" w:left=\"1440\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>"
            "</w:body></w:document>";
        parts.push_back({"word/document.xml", std::move(out)});
    }

    void WriteNotes(int type) {
        Story *s = m.FindStory(type);
        if (!s || !(s->dirty || (!s->part.empty() && PartChanged(s->part))))
            return;
        const char *tag = NoteTagsOf(type).note;
        const char *rootTag = NoteTagsOf(type).root;
        auto newNotes = [&](std::string &out) {
            for (const NoteInfo &n : s->notes) {
                if (n.node)
                    continue;
                if (type == wdCommentsStory)
                    out += std::string("<") + tag + " w:id=\"" + n.id + "\" w:author=\"" + Attr(n.author) +
                           "\" w:initials=\"P\">";
                else
                    out += std::string("<") + tag + " w:id=\"" + n.id + "\">";
                EmitAll(*s, &n.id, out);
                out += std::string("</") + tag + ">";
            }
        };
        const XmlPart *part = src ? const_cast<DocxSource *>(src)->NotesPart(type) : nullptr;
        std::string out;
        if (part && part->Present()) {
            const XmlTree &t = part->tree;
            auto inner = HookFor(&t);
            t.Write(out, [&](const XmlNode &n, std::string &o) {
                if (&n == t.Root()) {
                    o.append(t.StartTag(n));
                    t.WriteChildren(n, o, [&](const XmlNode &c, std::string &o2) {
                        if (src->boundNotes.count(&c)) {
                            const bool kept = std::any_of(s->notes.begin(), s->notes.end(),
                                                          [&](const NoteInfo &ni) { return ni.node == &c; });
                            if (!kept)
                                return true;
                        }
                        return inner(c, o2);
                    });
                    newNotes(o);
                    o.append(t.EndTag(n));
                    return true;
                }
                return false;
            });
            parts.push_back({part->name, std::move(out)});
            return;
        }
        out = std::string(kXmlDecl) + "<" + rootTag + kRootNs + ">";
        if (type != wdCommentsStory)
            out += std::string("<") + tag +
                   " w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></" + tag + "><" +
                   tag +
                   " w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/>"
                   "</w:r></w:p></" +
                   tag + ">";
        newNotes(out);
        out += std::string("</") + rootTag + ">";
        const std::string name = type == wdCommentsStory    ? "comments"
                                 : type == wdFootnotesStory ? "footnotes"
                                                            : "endnotes";
        parts.push_back({"word/" + name + ".xml", std::move(out)});
        added.push_back({"word/" + name + ".xml", std::string(kCtBase) + name + "+xml",
                         std::string(kRelBase) + name, name + ".xml"});
    }

    std::string DocVars() const {
        if (m.variables.empty())
            return {};
        std::string out = "<w:docVars>";
        for (const auto &[name, value] : m.variables)
            out += "<w:docVar w:name=\"" + Attr(name) + "\" w:val=\"" + Attr(value) + "\"/>";
        return out + "</w:docVars>";
    }

    // A new document's style sheet, so that the file shows the fonts the document had in
    // memory; a document read from a file keeps its own part untouched.
    void WriteStyles() {
        if (src)
            return;
        auto narrow = [](const std::string &v) {
            std::string out;
            AppendEscaped(out, v, true);
            return out;
        };
        std::string out = std::string(kXmlDecl) + "<w:styles" + kRootNs + ">";
        for (const StyleDef &s : m.styleSheet.styles) {
            out += "<w:style w:type=\"" + s.type + "\"";
            if (s.id == m.styleSheet.defaultParagraphStyle)
                out += " w:default=\"1\"";
            out += " w:styleId=\"" + narrow(s.id) + "\"><w:name w:val=\"" + Attr(s.name) + "\"/>";
            if (!s.basedOn.empty())
                out += "<w:basedOn w:val=\"" + narrow(s.basedOn) + "\"/>";
            out += s.pPr + s.rPr + "</w:style>";
        }
        out += "</w:styles>";
        parts.push_back({"word/styles.xml", std::move(out)});
        added.push_back({"word/styles.xml", std::string(kCtBase) + "styles+xml",
                         std::string(kRelBase) + "styles", "styles.xml"});
    }

    void WriteSettings() {
        const bool present = src && src->settings.Present();
        if (!m.variablesDirty && (present || m.variables.empty()))
            return;
        std::string out;
        if (!present) {
            out = std::string(kXmlDecl) + "<w:settings" + kRootNs + ">" + DocVars() + "</w:settings>";
            parts.push_back({"word/settings.xml", std::move(out)});
            added.push_back({"word/settings.xml", std::string(kCtBase) + "settings+xml",
                             std::string(kRelBase) + "settings", "settings.xml"});
            return;
        }
        const XmlTree &t = src->settings.tree;
        const XmlNode *root = t.Root();
        const XmlNode *vars = root->Child("w:docVars");
        // A new w:docVars goes where the settings schema places it: before these.
        static const char *const kAfter[] = {"w:rsids",
                                             "m:mathPr",
                                             "w:attachedSchema",
                                             "w:themeFontLang",
                                             "w:clrSchemeMapping",
                                             "w:doNotIncludeSubdocsInStats",
                                             "w:doNotAutoCompressPictures",
                                             "w:forceUpgrade",
                                             "w:captions",
                                             "w:readModeInkLockDown",
                                             "w:smartTagType",
                                             "sl:schemaLibrary",
                                             "w:shapeDefaults",
                                             "w:doNotEmbedSmartTags",
                                             "w:decimalSymbol",
                                             "w:listSeparator"};
        const XmlNode *before = nullptr;
        if (!vars)
            for (const auto &c : root->children)
                if (std::any_of(std::begin(kAfter), std::end(kAfter),
                                [&](const char *n) { return c->Is(n); })) {
                    before = c.get();
                    break;
                }
        bool placed = false;
        t.Write(out, [&](const XmlNode &n, std::string &o) {
            if (&n == vars) {
                o += DocVars();
                return true;
            }
            if (&n == before && !placed) {
                o += DocVars();
                placed = true;
            }
            if (&n == root && !vars && !before) {
                o.append(t.StartTag(n));
                t.WriteChildren(n, o, nullptr);
                o += DocVars();
                o.append(t.EndTag(n));
                return true;
            }
            return false;
        });
        parts.push_back({src->settings.name, std::move(out)});
    }

    void WriteSources() {
        if (!m.sourcesDirty)
            return;
        std::string body;
        for (const auto &s : m.sources)
            body += s.XML;
        if (src && src->sources.Present()) {
            const XmlTree &t = src->sources.tree;
            std::string out(t.Slice(0, t.Root()->startBeg));
            out.append(t.StartTag(*t.Root()));
            out += body;
            out.append(t.EndTag(*t.Root()));
            parts.push_back({src->sources.name, std::move(out)});
            return;
        }
        int n = 1;
        while (src && src->package.Has("customXml/item" + std::to_string(n) + ".xml"))
            ++n;
        const std::string item = "customXml/item" + std::to_string(n) + ".xml";
        const std::string props = "customXml/itemProps" + std::to_string(n) + ".xml";
        parts.push_back({item, std::string(kXmlDecl) + "<b:Sources SelectedStyle=\"\" xmlns:b=\"" +
                                   kNsBibliography + "\" xmlns=\"" + kNsBibliography + "\">" + body +
                                   "</b:Sources>"});
        parts.push_back(
            {props, std::string(kXmlDecl) +
                        "<ds:datastoreItem ds:itemID=\"{6F1A3E52-0D8B-4C55-9D61-2B7C3C1D9A01}\" "
                        "xmlns:ds=\"http://schemas.openxmlformats.org/officeDocument/2006/customXml\">"
                        "<ds:schemaRefs><ds:schemaRef ds:uri=\"" +
                        kNsBibliography + "\"/></ds:schemaRefs></ds:datastoreItem>"});
        parts.push_back(
            {"customXml/_rels/item" + std::to_string(n) + ".xml.rels",
             std::string(kXmlDecl) +
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"" +
                 kRelBase + "customXmlProps\" Target=\"itemProps" + std::to_string(n) +
                 ".xml\"/></Relationships>"});
        added.push_back(
            {props, "application/vnd.openxmlformats-officedocument.customXmlProperties+xml", "", ""});
        added.push_back({item, "", std::string(kRelBase) + "customXml", "../" + item});
    }

    static void InsertBefore(std::string &text, const std::string &closing, const std::string &what) {
        const size_t at = text.rfind(closing);
        if (at == std::string::npos)
            throw WordError(kErrBadDocument, "the package's " + closing + " list is damaged");
        text.insert(at, what);
    }

    void WritePackageParts() {
        const bool fresh = !src;
        std::string types, rels;
        if (fresh) {
            types = std::string(kXmlDecl) +
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" "
                    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                    "<Override PartName=\"/word/document.xml\" ContentType=\"" +
                    std::string(kCtBase) + "document.main+xml\"/></Types>";
            rels = std::string(kXmlDecl) +
                   "<Relationships "
                   "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>";
            parts.push_back(
                {"_rels/.rels",
                 std::string(kXmlDecl) +
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"" +
                     kRelBase + "officeDocument\" Target=\"word/document.xml\"/></Relationships>"});
        } else {
            if (added.empty())
                return;
            types = src->package.Part("[Content_Types].xml").value_or("");
            rels = src->package.Part(src->documentRelsName)
                       .value_or(std::string(kXmlDecl) +
                                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/"
                                 "package/2006/relationships\"></Relationships>");
        }
        int id = 1;
        for (const NewPart &p : added) {
            if (!p.contentType.empty() && types.find("PartName=\"/" + p.name + "\"") == std::string::npos)
                InsertBefore(types, "</Types>",
                             "<Override PartName=\"/" + p.name + "\" ContentType=\"" + p.contentType +
                                 "\"/>");
            if (!p.relType.empty()) {
                std::string rid = p.id;
                if (rid.empty()) {
                    while (rels.find("Id=\"rIdVl" + std::to_string(id) + "\"") != std::string::npos)
                        ++id;
                    rid = "rIdVl" + std::to_string(id++);
                }
                InsertBefore(rels, "</Relationships>",
                             "<Relationship Id=\"" + rid + "\" Type=\"" + p.relType + "\" Target=\"" +
                                 p.target + (p.external ? "\" TargetMode=\"External\"/>" : "\"/>"));
            }
        }
        // The content types come first in the package, as readers that stream it expect.
        parts.insert(parts.begin(), {"[Content_Types].xml", types});
        parts.push_back({fresh ? "word/_rels/document.xml.rels" : src->documentRelsName, rels});
    }
};

} // namespace

void WriteDocx(const std::string &path, Model &model, const DocxSource *source) {
    Writer w(model, source);
    w.Run();
    WritePackage(path, source ? &source->package : nullptr, w.parts);
}

} // namespace wordproc
