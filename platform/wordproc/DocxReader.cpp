// Reads a `.docx` package into the shared content model: the main text, notes, comments,
// text frames, fields (complex and simple), document variables and bibliography sources.
// XML the model does not read stays attached to its position as raw bytes.
#include "DocxSource.h"
#include "VlCodePage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace wordproc {

// The delete is defined here, where DocxSource.h makes the type complete. Deleting through an
// incomplete type would skip its destructor.
void DocxSourceDeleter::operator()(DocxSource *p) const {
    delete p;
}

namespace {

// A toggle element is on by its mere presence, so a missing w:val counts as on. The test for off
// is exact and case-sensitive; a value other than the three listed also reads as on.
bool IsOn(const XmlNode &n) {
    const std::string *v = n.Attr("w:val");
    return !v || !(*v == "0" || *v == "false" || *v == "off");
}

// Rounds up, so a small excess still shows in a message: 1 byte gives "1 MB" and 1048577 bytes
// give "2 MB".
std::string Megabytes(uint64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MB";
}

// What reading one document has left to spend: the parts unpacked, their trees and the
// model made from them are charged as they are made, and the read is refused when it passes
// the bound.
class Budget {
public:
    // The path and the limits are kept by reference and must outlive the budget.
    Budget(const std::string &path, const DocxLimits &limits)
        : path(path), limits(limits), left(limits.maxModelBytes) {}
    void Charge(uint64_t bytes) {
        // Compared before subtracting, because the unsigned balance would otherwise wrap to a huge
        // value. Spending exactly what is left is allowed.
        if (bytes > left)
            Refuse();
        left -= bytes;
    }
    [[noreturn]] void Refuse() const {
        throw WordError(kErrBadDocument, path + " is too large to open: reading it would take more than " +
                                             Megabytes(limits.maxModelBytes) + " of memory");
    }
    // Hands out a pointer to the balance itself, so parsing draws on the same sum as the copies
    // and cells. The result must not outlive the budget.
    XmlLimits Xml() { return {limits.maxDepth, &left}; }
    const std::string &path;
    const DocxLimits &limits;

private:
    uint64_t left;
};

// Turns XML nodes into the cells of a story. The caller runs Block, once or for several nodes in
// turn, and then EndStory, which settles fields left open. Waiting XML, open fields and the
// current table cell persist between Block calls, so an instance must not be shared by stories
// that are read interleaved.
class Builder {
public:
    // `part` names the package part being read: the text frames found in it are kept with it.
    Builder(Model &m, DocxSource &src, Budget &budget, std::string part)
        : m(m), src(src), budget(budget), part(std::move(part)) {}

    // Paragraph containers: the body, tables, rows, cells, block content controls, notes.
    void Block(const XmlTree &t, const XmlNode &n, Story &s, const std::string &note) {
        // Containers are not listed: a node that is neither a paragraph nor excluded is simply
        // descended into, which is how tables, rows and content controls reach their paragraphs.
        // Property blocks hold no text, and deleted or moved-away content must not show up in the
        // story.
        for (const auto &c : n.children) {
            if (c->Is("w:p"))
                Paragraph(t, *c, s, note);
            else if (c->Is("w:tc")) {
                // Tables nest, so the outer cell is restored after the inner one. Without that, a
                // paragraph following a nested table would be recorded as belonging to the nested
                // table's last cell.
                const void *outer = cell;
                cell = c.get();
                Block(t, *c, s, note);
                cell = outer;
            } else if (!c->Is("w:sectPr") && !c->Is("w:tblPr") && !c->Is("w:tcPr") && !c->Is("w:trPr") &&
                       !c->Is("w:sdtPr") && !c->Is("w:del") && !c->Is("w:moveFrom"))
                Block(t, *c, s, note);
        }
    }

private:
    Model &m;
    DocxSource &src;
    Budget &budget;
    std::string part;
    std::vector<Anchor> pending; // XML waiting for the next character
    // Fields open in the story being read, with where their marks stand.
    struct OpenField {
        // Index from Model::NewField; the begin, separator and end cells of one field all carry
        // it.
        uint32_t id;
        std::vector<std::pair<size_t, const XmlNode *>> marks; // cell, the w:fldChar read
        // Format of the run that held the begin mark, reused if EndStory has to turn the marks
        // back into XML.
        uint32_t format;
    };
    // A stack with the innermost field last: a separate or end mark belongs to back().
    std::vector<OpenField> open;
    std::vector<OpenField> unended; // fields whose end never came: their marks are no field
    // The tree the open fields' marks were read from. EndStory cuts their bytes out of it, so a
    // story's nodes have to come from a single tree.
    const XmlTree *tree = nullptr;
    // Serves as an identity for the cell; it is stored in ParaInfo and is null outside tables.
    const void *cell = nullptr; // the table cell being read

    // A copy of bytes of the part, charged to the read.
    std::string Copy(std::string_view v) {
        // Charged before the copy is made, so a refused read never allocates it. The size of an
        // Anchor is added for the record that will usually hold the bytes.
        budget.Charge(v.size() + sizeof(Anchor));
        return std::string(v);
    }

    // Appends one cell. What info means depends on the character: a paragraph index for a
    // paragraph mark, a field id for field marks, an object index for object-like characters, and
    // 0 for plain text.
    void Push(Story &s, char16_t ch, uint32_t format, uint32_t info) {
        budget.Charge(2 * sizeof(Cell)); // the cells grow by doubling
        Cell c{ch, format, info, 0};
        // XML met since the last cell is attached to this one, which keeps its place in the text.
        // EndStory reads anchors 0 as "none", so index 0 of anchorLists has to be an entry that no
        // cell needs. The clear is required because a moved-from vector has unspecified contents.
        if (!pending.empty()) {
            m.anchorLists.push_back(std::move(pending));
            pending.clear();
            c.anchors = static_cast<uint32_t>(m.anchorLists.size() - 1);
        }
        s.cells.push_back(c);
    }
    uint32_t Object(const XmlTree &t, const XmlNode *n, std::string raw) {
        ObjectInfo o;
        o.raw = std::move(raw);
        // Points into the parsed tree without owning it, so the tree must live as long as the
        // model uses the object. Content control marks pass null and rely on their raw bytes.
        o.node = n;
        m.objects.push_back(std::move(o));
        (void)t;
        return static_cast<uint32_t>(m.objects.size() - 1);
    }
    void Text(Story &s, const std::string &utf8, uint32_t format) {
        // Most text is ASCII: it needs no conversion.
        if (std::all_of(utf8.begin(), utf8.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            // An ASCII byte has the same value as its UTF-16 unit, so it can be widened directly.
            for (char c : utf8)
                Push(s, static_cast<char16_t>(c), format, 0);
            return;
        }
        // One cell is made per UTF-16 unit, so a character outside the basic plane takes two
        // cells.
        for (char16_t ch : vl::os::Utf8ToWide(utf8))
            Push(s, ch, format, 0);
    }

    // Reads the content first and adds the paragraph mark last. The mark's info leads to the
    // properties, the note id and the enclosing table cell, so an empty paragraph still yields one
    // cell.
    void Paragraph(const XmlTree &t, const XmlNode &p, Story &s, const std::string &note) {
        ParaInfo info;
        info.node = &p;
        info.noteId = note;
        info.cell = cell;
        for (const auto &c : p.children) {
            if (c->Is("w:pPr"))
                info.pPr = Copy(t.Whole(*c));
            else
                Inline(t, *c, s, note);
        }
        // Notes that this node now has a counterpart in the model.
        src.boundParagraphs.insert(&p);
        // XML still waiting at the end of the paragraph lands on the mark, and so stays inside its
        // paragraph.
        Push(s, kParagraphMark, 0, m.NewParagraph(info));
    }

    // Returns the index of a run format, with 0 standing for a run without properties.
    uint32_t Format(const XmlTree &t, const XmlNode *rPr) {
        if (!rPr)
            return 0;
        RunFormat f;
        // The complete bytes are kept beside the parsed fields, so details that the fields do not
        // express are not lost.
        f.raw = Copy(t.Whole(*rPr));
        // Each property either sets a field or goes to f.other as raw XML; w:rFonts without
        // w:ascii and w:sz without a value take the second way. Sizes are stored in half-points,
        // so a w:sz of 24 gives 12 points. A w:u without a value counts as underlined.
        for (const auto &c : rPr->children) {
            const std::string *val = c->Attr("w:val");
            if (c->Is("w:b"))
                f.font.Bold = IsOn(*c);
            else if (c->Is("w:i"))
                f.font.Italic = IsOn(*c);
            else if (c->Is("w:caps"))
                f.font.AllCaps = IsOn(*c);
            else if (c->Is("w:smallCaps"))
                f.font.SmallCaps = IsOn(*c);
            else if (c->Is("w:noProof"))
                f.noProof = IsOn(*c);
            else if (c->Is("w:vanish"))
                f.font.Hidden = IsOn(*c);
            else if (c->Is("w:u"))
                f.font.Underline = !val || *val != "none";
            else if (c->Is("w:vertAlign") && val) {
                // Both flags are set from the one value, so "baseline" clears both and they can
                // never be on together.
                f.font.Superscript = *val == "superscript";
                f.font.Subscript = *val == "subscript";
            } else if (c->Is("w:rFonts") && c->Attr("w:ascii"))
                f.font.Name = vl::os::Utf8ToWide(*c->Attr("w:ascii"));
            else if (c->Is("w:sz") && val)
                f.font.Size = std::atof(val->c_str()) / 2;
            else
                f.other.emplace_back(c->name, Copy(t.Whole(*c)));
        }
        return m.InternFormat(f);
    }

    // Handles one child of a paragraph. What becomes text is pushed as cells; what does not, such
    // as a tracked deletion, ends in the last branch as an anchor, so its text never enters the
    // story.
    void Inline(const XmlTree &t, const XmlNode &n, Story &s, const std::string &note) {
        if (n.Is("w:r")) {
            Run(t, n, s, note);
        } else if (n.Is("w:fldSimple")) {
            // A simple field is laid out in the same cells as a complex one: begin, code,
            // separator, result, end. It stays off the open stack because both its ends are pushed
            // right here and it cannot be left unended.
            FieldInfo f;
            if (const std::string *lock = n.Attr("w:fldLock"))
                f.locked = *lock == "1" || *lock == "true" || *lock == "on";
            const uint32_t id = m.NewField(f);
            // The element has no format of its own, so its marks and code borrow that of its first
            // direct run, or 0 when there is none.
            const XmlNode *firstRun = n.Child("w:r");
            const uint32_t format = firstRun ? Format(t, firstRun->Child("w:rPr")) : 0;
            Push(s, kFieldBegin, format, id);
            if (const std::string *code = n.Attr("w:instr"))
                Text(s, *code, format);
            // Pushed even when w:instr is missing; the field then has an empty code and keeps its
            // result.
            Push(s, kFieldSeparator, format, id);
            for (const auto &c : n.children)
                Inline(t, *c, s, note);
            Push(s, kFieldEnd, format, id);
        } else if (n.Is("w:sdt")) {
            const XmlNode *content = n.Child("w:sdtContent");
            // Without content there is nothing to place between two marks, so the whole control is
            // kept as a single anchor.
            if (!content) {
                pending.push_back({Anchor::Paragraph, Copy(t.Whole(n)), u"", ""});
                return;
            }
            // The start object holds the bytes from the control's start tag through the start tag
            // of its content, properties included. The end object holds the rest, from the
            // content's end tag on. Start bytes, content and end bytes in that order make up the
            // whole control again.
            Push(s, kContentControlStart, 0,
                 Object(t, nullptr, Copy(t.Slice(n.startBeg, content->startEnd))));
            for (const auto &c : content->children)
                Inline(t, *c, s, note);
            Push(s, kContentControlEnd, 0, Object(t, nullptr, Copy(t.Slice(content->endBeg, n.endEnd))));
        } else if (n.Is("w:hyperlink") || n.Is("w:smartTag") || n.Is("w:customXml") || n.Is("w:ins") ||
                   n.Is("w:moveTo") || n.Is("w:dir") || n.Is("w:bdo")) {
            // Equal offsets mean the element closed itself and has no end tag. It is kept whole,
            // since splitting it would leave a start without an end.
            if (n.endBeg == n.endEnd) {
                pending.push_back({Anchor::Paragraph, Copy(t.Whole(n)), u"", ""});
                return;
            }
            // The wrapper is split into start and end tag, kept as separate anchors around its
            // children. The children are read as ordinary text, so linked and inserted runs are
            // part of the story.
            pending.push_back({Anchor::Paragraph, Copy(t.StartTag(n)), u"", ""});
            for (const auto &c : n.children) {
                if (c->Is("w:smartTagPr") || c->Is("w:customXmlPr"))
                    pending.push_back({Anchor::Paragraph, Copy(t.Whole(*c)), u"", ""});
                else
                    Inline(t, *c, s, note);
            }
            // Waits for whatever cell follows, so the end tag stands after the last child's
            // characters. If nothing else follows in the paragraph, that cell is the paragraph
            // mark.
            pending.push_back({Anchor::Paragraph, Copy(t.EndTag(n)), u"", ""});
        } else if (n.Is("w:bookmarkStart") && s.type == wdMainTextStory) {
            // Only main-text bookmarks get typed anchors with name and id. In other stories the
            // same elements fall through to the last branch and are kept as plain XML.
            const std::string *name = n.Attr("w:name");
            const std::string *id = n.Attr("w:id");
            pending.push_back({Anchor::BookmarkStart, Copy(t.Whole(n)),
                               name ? vl::os::Utf8ToWide(*name) : u"", id ? *id : ""});
        } else if (n.Is("w:bookmarkEnd") && s.type == wdMainTextStory) {
            // The end element carries no name here, so the id is what ties it to its start.
            const std::string *id = n.Attr("w:id");
            pending.push_back({Anchor::BookmarkEnd, Copy(t.Whole(n)), u"", id ? *id : ""});
        } else {
            pending.push_back({Anchor::Paragraph, Copy(t.Whole(n)), u"", ""});
        }
    }

    // The format is worked out once and given to all cells and anchors of the run. Children are
    // handled in order, since one run may mix text, marks and objects.
    void Run(const XmlTree &t, const XmlNode &r, Story &s, const std::string &note) {
        const uint32_t format = Format(t, r.Child("w:rPr"));
        for (const auto &cp : r.children) {
            const XmlNode &c = *cp;
            if (c.Is("w:rPr"))
                continue;
            // Field code and visible text are pushed alike; the field marks around them tell which
            // is which.
            if (c.Is("w:t") || c.Is("w:instrText")) {
                Text(s, c.text, format);
            } else if (c.Is("w:tab")) {
                Push(s, u'\t', format, 0);
            } else if (c.Is("w:br") || c.Is("w:cr")) {
                // Unlike a tab, a break keeps its bytes in an object, because its attributes, such
                // as the break type, do not fit in the character.
                Push(s, kLineBreak, format, Object(t, &c, Copy(t.Whole(c))));
            } else if (c.Is("w:fldChar")) {
                // Complex fields arrive as separate marks, possibly in different runs and
                // paragraphs, so their state lives in the open stack across calls.
                const std::string *type = c.Attr("w:fldCharType");
                if (type && *type == "begin") {
                    FieldInfo f;
                    if (const std::string *lock = c.Attr("w:fldLock"))
                        f.locked = *lock == "1" || *lock == "true" || *lock == "on";
                    // The field data is decoded from Base64; other children of the begin mark are
                    // kept as raw XML.
                    for (const auto &d : c.children) {
                        if (d->Is("w:fldData"))
                            f.data = Base64Decode(d->text);
                        else
                            f.beginExtra += Copy(t.Whole(*d));
                    }
                    const uint32_t id = m.NewField(f);
                    // The position is taken before Push, when the cell count equals the index the
                    // mark is about to get: with 5 cells present, the mark becomes cell 5.
                    // Recording it after the push would make EndStory drop the following cell
                    // instead.
                    open.push_back({id, {{s.cells.size(), &c}}, format});
                    tree = &t;
                    Push(s, kFieldBegin, format, id);
                } else if (type && *type == "separate" && !open.empty()) {
                    open.back().marks.push_back({s.cells.size(), &c});
                    Push(s, kFieldSeparator, format, open.back().id);
                } else if (type && *type == "end" && !open.empty()) {
                    // Once the end has come, the entry is dropped together with its recorded
                    // positions, so EndStory leaves this field's marks alone.
                    Push(s, kFieldEnd, format, open.back().id);
                    open.pop_back();
                } else {
                    // A separate or end mark with no open field, or a mark of unknown type, makes
                    // no cell and stays as XML with its run format.
                    pending.push_back({Anchor::InRun, Copy(t.Whole(c)), u"", "", format});
                }
            } else if (c.Is("w:footnoteReference") || c.Is("w:endnoteReference") ||
                       c.Is("w:commentReference")) {
                // Ties the reference to its note: noteStory says which story to look in, and
                // noteId equals the id that ReadNotes gives the note.
                const uint32_t o = Object(t, &c, Copy(t.Whole(c)));
                m.objects[o].noteStory = c.Is("w:footnoteReference")  ? wdFootnotesStory
                                         : c.Is("w:endnoteReference") ? wdEndnotesStory
                                                                      : wdCommentsStory;
                if (const std::string *id = c.Attr("w:id"))
                    m.objects[o].noteId = *id;
                Push(s, kNoteReference, format, o);
            } else if (c.Is("w:footnoteRef") || c.Is("w:endnoteRef") || c.Is("w:annotationRef")) {
                // The mark inside the note itself. It uses the same character as a reference, but
                // noteStory and noteId are left at their defaults because it points nowhere.
                Push(s, kNoteReference, format, Object(t, &c, Copy(t.Whole(c))));
            } else if (c.Is("w:drawing") || c.Is("w:pict") || c.Is("w:object") ||
                       c.Is("mc:AlternateContent") || c.Is("w:sym") || c.Is("w:noBreakHyphen") ||
                       c.Is("w:softHyphen") || c.Is("w:ruby")) {
                // An object holding text boxes is written from the tree, its boxes from their
                // stories: a copy of its bytes would hold every nested box's text once more.
                std::vector<const XmlNode *> boxes;
                TextBoxes(c, boxes);
                const uint32_t o = Object(t, &c, boxes.empty() ? Copy(t.Whole(c)) : std::string());
                // Needs wp:inline as a direct child of the drawing; an anchored, floating picture
                // does not count.
                m.objects[o].inlinePicture = c.Is("w:drawing") && c.Child("wp:inline");
                // Only the relationship id is noted now. ReadDocx turns it into a path later,
                // because the relationships are read after the main text.
                if (m.objects[o].inlinePicture)
                    if (const std::string *id = BlipLink(c))
                        links.push_back({o, *id});
                // Reading the boxes can append further objects to the model, so this one is
                // addressed by index. Waiting XML is not taken by the boxes, since they are read
                // with a Builder of their own, and it goes to the object character below.
                Frames(t, c, o, note);
                Push(s, kObjectChar, format, o);
            } else {
                pending.push_back({Anchor::InRun, Copy(t.Whole(c)), u"", "", format});
            }
        }
    }

    // The relationship id a picture's image links to, none for an embedded-only picture.
    static const std::string *BlipLink(const XmlNode &n) {
        // The search is depth-first and does not look inside a blip. One without r:link gives
        // null, and the search then goes on with the nodes after it.
        if (n.Is("a:blip"))
            return n.Attr("r:link");
        for (const auto &c : n.children)
            if (const std::string *id = BlipLink(*c))
                return id;
        return nullptr;
    }

public:
    // Linked pictures read: their object and the relationship id of the file they link to.
    std::vector<std::pair<uint32_t, std::string>> links;

    // Ends the reading of a story. A field begun and never ended in it is no field: its
    // marks become the XML they were read from, kept where they stood, so that no field
    // spans the rest of the story (and every field after it).
    void EndStory(Story &s) {
        // With no field open the cells are already final. XML still waiting stays in pending.
        if (open.empty())
            return;
        std::vector<std::tuple<size_t, const XmlNode *, uint32_t>> drop; // cell, node, format
        for (const OpenField &f : open)
            for (const auto &[cell, node] : f.marks)
                drop.emplace_back(cell, node, f.format);
        open.clear();
        // The marks were gathered field by field, so nesting can leave them out of order: an outer
        // field at 0 and 6 with an inner one at 3 gives 0, 6, 3. The pass below needs them
        // ascending. Each mark has its own cell, so the node pointers never decide the order.
        std::sort(drop.begin(), drop.end());
        std::vector<Anchor> carry;
        // Cells before the first dropped mark keep their places. From there w is the next slot to
        // write and d the next mark to drop.
        size_t w = std::get<0>(drop.front()), d = 0;
        // Compacts in place. For the cells A, begin, B, C the mark at 1 goes into carry, B moves
        // to 1 and takes the carried XML, C moves to 2, and the erase trims the list to w = 3.
        for (size_t i = w; i < s.cells.size(); ++i) {
            Cell c = s.cells[i];
            if (d < drop.size() && std::get<0>(drop[d]) == i) {
                // XML attached to the dropped mark stood before it, so it is carried first and the
                // mark's own bytes follow.
                if (c.anchors)
                    carry.insert(carry.end(), m.anchorLists[c.anchors].begin(),
                                 m.anchorLists[c.anchors].end());
                carry.push_back(
                    {Anchor::InRun, Copy(tree->Whole(*std::get<1>(drop[d]))), u"", "", std::get<2>(drop[d])});
                ++d;
                continue;
            }
            // The next surviving cell takes the carried XML ahead of its own anchors, which keeps
            // document order. Adjacent dropped marks share one such list.
            if (!carry.empty()) {
                if (c.anchors)
                    carry.insert(carry.end(), m.anchorLists[c.anchors].begin(),
                                 m.anchorLists[c.anchors].end());
                m.anchorLists.push_back(std::move(carry));
                carry.clear();
                c.anchors = static_cast<uint32_t>(m.anchorLists.size() - 1);
            }
            s.cells[w++] = c;
        }
        if (!carry.empty()) // nothing followed (a story always ends with a mark)
            pending.insert(pending.begin(), carry.begin(), carry.end());
        s.cells.erase(w, s.cells.size());
    }

private:
    // Collects the outermost boxes only. A box nested in another is found when the inner Builder
    // reads the outer one's content; descending here would list it twice.
    static void TextBoxes(const XmlNode &n, std::vector<const XmlNode *> &out) {
        for (const auto &c : n.children) {
            if (c->Is("w:txbxContent"))
                out.push_back(c.get());
            else
                TextBoxes(*c, out);
        }
    }

    // Text boxes inside an object: each is a text frame story. An object written twice
    // (a drawing and its fallback) fills its fallback's boxes from the same stories.
    void Frames(const XmlTree &t, const XmlNode &obj, uint32_t object, const std::string &) {
        // For alternate content the boxes come from the first choice that has any, and the
        // fallback's are gathered separately. Other objects have a primary list only.
        std::vector<const XmlNode *> primary, fallback;
        if (obj.Is("mc:AlternateContent")) {
            for (const auto &c : obj.children) {
                if (c->Is("mc:Choice") && primary.empty())
                    TextBoxes(*c, primary);
                else if (c->Is("mc:Fallback"))
                    TextBoxes(*c, fallback);
            }
        } else {
            TextBoxes(obj, primary);
        }
        // Boxes are paired by position: with two primary boxes and one fallback box, the first
        // story gets two holes and the second gets one.
        for (size_t i = 0; i < primary.size(); ++i) {
            budget.Charge(sizeof(Story));
            Story &frame = m.EnsureStory(wdTextFrameStory);
            frame.part = part;
            frame.holes.push_back(primary[i]);
            if (i < fallback.size())
                frame.holes.push_back(fallback[i]);
            // The story's address is kept in the object; model.stories holds pointers, so adding
            // stories later does not move it.
            m.objects[object].frames.push_back(&frame);
            // A fresh Builder keeps the surrounding story's open fields, waiting XML and table
            // cell out of the box. Its own fields are settled before the outer reading goes on.
            Builder inner(m, src, budget, part);
            inner.Block(t, *primary[i], frame, "");
            inner.EndStory(frame);
            // A box without paragraphs still gets one paragraph mark, so the story is not empty.
            if (frame.cells.empty())
                frame.cells = m.MakeCells(u"\r", 0);
        }
    }
};

} // namespace

// A "../" past the package's root stays at the root, as it does in a file system.
std::string PartPath(const std::string &base, const std::string &target) {
    // A leading slash means the path counts from the package root, where part names are written
    // without it.
    if (!target.empty() && target[0] == '/')
        return target.substr(1);
    // When base has no slash, rfind gives npos, and adding 1 wraps to 0, so the directory is
    // empty.
    std::string dir = base.substr(0, base.rfind('/') + 1);
    std::string_view t = target;
    // Only leading steps up are resolved. From "word/document.xml", the target
    // "../customXml/item1.xml" first reduces "word/" to an empty directory and gives
    // "customXml/item1.xml".
    while (t.starts_with("../")) {
        t.remove_prefix(3);
        if (dir.empty())
            continue;
        dir.pop_back();
        dir.erase(dir.rfind('/') + 1);
    }
    return dir + std::string(t);
}

namespace {

// Relationships lie in a _rels folder beside their part: "word/document.xml" gives
// "word/_rels/document.xml.rels". A part at the root works too, as npos + 1 is 0.
std::string RelsName(const std::string &part) {
    const size_t slash = part.rfind('/');
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

// The page width less the side margins of a section's properties, twips.
void ReadPageWidth(const XmlNode *sectPr, Model &model) {
    const XmlNode *size = sectPr ? sectPr->Child("w:pgSz") : nullptr;
    const XmlNode *margins = sectPr ? sectPr->Child("w:pgMar") : nullptr;
    // Without a page size the model keeps the width it had.
    if (!size || !size->Attr("w:w"))
        return;
    auto value = [](const XmlNode *n, const char *name) {
        const std::string *v = n ? n->Attr(name) : nullptr;
        return v ? std::atoi(v->c_str()) : 0;
    };
    // A page 12240 wide with side margins of 1440 each gives 9360. A missing margin counts as 0.
    model.pageTextWidth = value(size, "w:w") - value(margins, "w:left") - value(margins, "w:right");
}

// The file name of the template the settings attach (through their relationships), else
// the word processor's normal template.
std::string FileNameOf(const std::string &target) {
    // Cuts at both kinds of slash, since a target may be a URL or a Windows path. A target ending
    // in a separator gives an empty name, which the caller has to check for.
    std::string name = target;
    for (const char *sep : {"/", "\\"}) {
        const size_t at = name.rfind(sep);
        if (at != std::string::npos)
            name = name.substr(at + 1);
    }
    return name;
}

// The unpacked bytes of a part, charged to the read; none when absent or damaged. A part
// larger than a part may be is refused before it is unpacked.
std::optional<std::string> PartBytes(const DocxPackage &pkg, const std::string &name, Budget &budget) {
    // The size is known before unpacking, so both the part limit and the budget can refuse before
    // memory is used. The limit is passed on to the unpacking as well.
    const std::optional<uint64_t> size = pkg.PartSize(name);
    if (!size)
        return std::nullopt;
    if (*size > budget.limits.maxPartSize)
        throw WordError(kErrBadDocument, budget.path + ": its part " + name + " is too large to open (" +
                                             Megabytes(*size) + "; a part may hold " +
                                             Megabytes(budget.limits.maxPartSize) + ")");
    budget.Charge(*size);
    return pkg.Part(name, budget.limits.maxPartSize);
}

// Reads and parses a part; false when it is absent or cannot be unpacked. `required` parts
// that are not well-formed are refused, the others left out.
bool ReadPart(const DocxPackage &pkg, const std::string &name, XmlPart &part, Budget &budget,
              bool required = true) {
    auto bytes = PartBytes(pkg, name, budget);
    if (!bytes)
        return false;
    std::string error;
    // The size and depth faults throw even for an optional part, because they concern the limits
    // of the whole read. The required flag decides only about the remaining faults, such as
    // malformed XML.
    if (!part.tree.Parse(std::move(*bytes), error, budget.Xml())) {
        if (part.tree.Fault() == XmlFault::TooLarge)
            budget.Refuse();
        if (part.tree.Fault() == XmlFault::TooDeep)
            throw WordError(kErrBadDocument, budget.path + ": its part " + name + " holds " + error +
                                                 ", more than a document is read with");
        if (!required)
            return false;
        throw WordError(kErrBadDocument, name + " is not well-formed: " + error);
    }
    // Set only after a successful parse; callers use it as the name under which stories and
    // sources are kept.
    part.name = name;
    return true;
}

// All notes of one type share a story. Their paragraphs are told apart by the note id passed to
// Block, which is also the id the references carry.
void ReadNotes(Model &m, DocxSource &src, XmlPart &part, int type, Budget &budget) {
    Story &s = m.EnsureStory(type);
    s.part = part.name;
    const char *tag = NoteTagsOf(type).note;
    Builder b(m, src, budget, part.name);
    for (const auto &c : part.tree.Root()->children) {
        if (!c->Is(tag))
            continue;
        const std::string *kind = c->Attr("w:type");
        if (kind && *kind != "normal")
            continue; // separators belong to the layout, not to the text
        const std::string *id = c->Attr("w:id");
        NoteInfo n;
        // A note without an id is kept under an empty one.
        n.id = id ? *id : "";
        n.startTag = std::string(part.tree.StartTag(*c));
        if (const std::string *author = c->Attr("w:author"))
            n.author = vl::os::Utf8ToWide(*author);
        n.node = c.get();
        s.notes.push_back(n);
        src.boundNotes.insert(c.get());
        // The count before reading is compared with the count after, to notice a note that
        // produced no cells.
        const size_t before = s.cells.size();
        b.Block(part.tree, *c, s, n.id);
        if (s.cells.size() == before) { // a note without paragraphs still ends with a mark
            ParaInfo p;
            p.noteId = n.id;
            s.cells.push_back({kParagraphMark, 0, m.NewParagraph(p), 0});
        }
    }
    // Called once after the last note, because the recorded mark positions are indexes into the
    // shared cell list.
    b.EndStory(s);
}

// The section properties of a body in document order: those ending a section in a paragraph's
// properties, then the body's own for the last section.
void SectionProperties(const XmlNode &n, std::vector<const XmlNode *> &out) {
    // Runs are not searched, which also keeps out whatever lies in text boxes within them. Earlier
    // section properties held in a tracked change are no longer in force and are skipped.
    for (const auto &c : n.children) {
        if (c->Is("w:sectPr"))
            out.push_back(c.get());
        else if (!c->Is("w:sectPrChange") && !c->Is("w:del") && !c->Is("w:moveFrom") && !c->Is("w:r"))
            SectionProperties(*c, out);
    }
}

// The story type of a section's header or footer reference.
int HeaderStoryType(const XmlNode &ref) {
    const bool header = ref.Is("w:headerReference");
    const std::string *kind = ref.Attr("w:type");
    // Any kind other than "even" and "first", including a missing one, means the primary header or
    // footer.
    if (kind && *kind == "even")
        return header ? wdEvenPagesHeaderStory : wdEvenPagesFooterStory;
    if (kind && *kind == "first")
        return header ? wdFirstPageHeaderStory : wdFirstPageFooterStory;
    return header ? wdPrimaryHeaderStory : wdPrimaryFooterStory;
}

// The headers and footers the sections name, each part read once into a story of its type,
// in the order the sections name them. A part that cannot be read is left out of the text
// and kept in the package as it was.
void ReadHeaders(Model &m, DocxSource &src, const std::string &mainName, const XmlPart &docRels,
                 Budget &budget) {
    const XmlNode *body = src.document.tree.Root()->Child("w:body");
    if (!body || !docRels.Present())
        return;
    // Restricted to internal header and footer relationships, so a reference naming another kind
    // of part finds nothing and is skipped.
    std::map<std::string, std::string> partOf; // relationship id -> part name
    for (const auto &c : docRels.tree.Root()->children) {
        const std::string *id = c->Attr("Id");
        const std::string *type = c->Attr("Type");
        const std::string *target = c->Attr("Target");
        const std::string *mode = c->Attr("TargetMode");
        if (id && type && target && !(mode && *mode == "External") &&
            (type->ends_with("/header") || type->ends_with("/footer")))
            partOf[*id] = PartPath(mainName, *target);
    }
    std::vector<const XmlNode *> sections;
    SectionProperties(*body, sections);
    std::set<std::string> read;
    for (const XmlNode *sect : sections)
        for (const auto &ref : sect->children) {
            if (!ref->Is("w:headerReference") && !ref->Is("w:footerReference"))
                continue;
            const std::string *id = ref->Attr("r:id");
            auto it = id ? partOf.find(*id) : partOf.end();
            // The name is inserted before the part is read, so one that fails is not tried again.
            // If two sections name the same part, it becomes a single story with the type of the
            // first reference.
            if (it == partOf.end() || !read.insert(it->second).second)
                continue;
            XmlPart part;
            if (!ReadPart(src.package, it->second, part, budget, false) ||
                !(part.tree.Root()->Is("w:hdr") || part.tree.Root()->Is("w:ftr")))
                continue;
            // Moved into src before building, because the model keeps pointers to the tree's nodes
            // and src is what outlives this loop.
            src.headers.push_back(std::move(part));
            const XmlPart &kept = src.headers.back();
            budget.Charge(sizeof(Story));
            // A new story each time, since several sections may each have their own header of the
            // same type.
            Story &s = m.NewStory(HeaderStoryType(*ref));
            s.part = kept.name;
            Builder b(m, src, budget, kept.name);
            b.Block(kept.tree, *kept.tree.Root(), s, "");
            b.EndStory(s);
            if (s.cells.empty())
                s.cells = m.MakeCells(u"\r", 0);
        }
}

// The settings must have been read, as their root is used unchecked. The element gives only a
// relationship id; the target is looked up in the settings part's own relationships.
std::u16string AttachedTemplateName(const DocxSource &src, const std::string &settingsName, Budget &budget) {
    const XmlNode *at = src.settings.tree.Root()->Child("w:attachedTemplate");
    const std::string *id = at ? at->Attr("r:id") : nullptr;
    XmlPart rels;
    if (id && ReadPart(src.package, RelsName(settingsName), rels, budget))
        for (const auto &c : rels.tree.Root()->children) {
            const std::string *rid = c->Attr("Id");
            const std::string *target = c->Attr("Target");
            if (rid && target && *rid == *id) {
                std::string t = *target;
                // file:///C:\path\Name.dotx and percent escapes of blanks
                for (size_t p; (p = t.find("%20")) != std::string::npos;)
                    t.replace(p, 3, " ");
                const std::string name = FileNameOf(t);
                if (!name.empty())
                    return vl::os::Utf8ToWide(name);
            }
        }
    // Reached when there is no attached template, no relationships part, no matching id or no
    // usable file name.
    return u"Normal.dotm";
}

} // namespace

// Reads the main text first, then the parts its relationships name, the headers, the styles, the
// settings and the bibliography. One budget covers them all. The returned source owns the trees
// that model nodes point into, so it must live as long as they are used. A WordError may leave the
// model partly filled.
DocxSourcePtr ReadDocx(const std::string &path, Model &model, const DocxLimits &limits) {
    RemoveStaleTemporaries(path);
    DocxSourcePtr src(new DocxSource);
    std::string error;
    if (!src->package.Read(path, error))
        throw WordError(kErrFile, path + ": " + error);
    Budget budget(path, limits);
    // The main part is named by the package relationships.
    std::string mainName = "word/document.xml";
    XmlPart rels;
    if (ReadPart(src->package, "_rels/.rels", rels, budget))
        for (const auto &c : rels.tree.Root()->children) {
            // Types are matched by their ending, which fits both the transitional and the strict
            // relationship namespaces. Without a match the usual name set above stands.
            const std::string *type = c->Attr("Type");
            const std::string *target = c->Attr("Target");
            if (type && target && type->ends_with("/officeDocument"))
                mainName = PartPath("", *target);
        }
    if (!ReadPart(src->package, mainName, src->document, budget) ||
        !src->document.tree.Root()->Is("w:document"))
        throw WordError(kErrBadDocument, path + " holds no word-processing document");
    src->documentRelsName = RelsName(mainName);

    // Kept alive past the main text, because its list of linked pictures is needed when the
    // relationships are read.
    Builder b(model, *src, budget, mainName);
    Story &main = model.Main();
    main.part = mainName;
    main.cells.clear();
    if (const XmlNode *body = src->document.tree.Root()->Child("w:body"))
        b.Block(src->document.tree, *body, main, "");
    b.EndStory(main);
    // Checked after EndStory, so a body without paragraphs, or no body at all, still ends up with
    // one paragraph mark.
    if (main.cells.empty())
        main.cells = model.MakeCells(u"\r", 0);

    // Uses the body's own section properties, which belong to the last section.
    if (const XmlNode *body = src->document.tree.Root()->Child("w:body"))
        ReadPageWidth(body->Child("w:sectPr"), model);

    XmlPart docRels;
    std::string stylesXml, themeXml;
    if (ReadPart(src->package, src->documentRelsName, docRels, budget)) {
        for (const auto &c : docRels.tree.Root()->children) {
            const std::string *type = c->Attr("Type");
            const std::string *target = c->Attr("Target");
            const std::string *mode = c->Attr("TargetMode");
            if (!type || !target)
                continue;
            // Tested before the external check, since a subdocument is normally linked as an
            // external file and would be skipped there.
            if (type->ends_with("/subDocument"))
                model.masterDocument = true;
            if (mode && *mode == "External") {
                // One relationship may serve several pictures, so the whole list is searched.
                // Other external targets name no part in the package and are passed over.
                if (const std::string *id = c->Attr("Id"); id && type->ends_with("/image"))
                    for (const auto &[o, link] : b.links)
                        if (link == *id)
                            model.objects[o].linkedPath = PathOfFileUrl(*target);
                continue;
            }
            const std::string name = PartPath(mainName, *target);
            // A part that is absent or cannot be unpacked makes the condition false, and the
            // remaining type tests then fail as well, so it is skipped quietly.
            if (type->ends_with("/footnotes") && ReadPart(src->package, name, src->footnotes, budget))
                ReadNotes(model, *src, src->footnotes, wdFootnotesStory, budget);
            else if (type->ends_with("/endnotes") && ReadPart(src->package, name, src->endnotes, budget))
                ReadNotes(model, *src, src->endnotes, wdEndnotesStory, budget);
            else if (type->ends_with("/comments") && ReadPart(src->package, name, src->comments, budget))
                ReadNotes(model, *src, src->comments, wdCommentsStory, budget);
            else if (type->ends_with("/settings"))
                ReadPart(src->package, name, src->settings, budget);
            else if (type->ends_with("/styles"))
                stylesXml = PartBytes(src->package, name, budget).value_or("");
            else if (type->ends_with("/theme"))
                themeXml = PartBytes(src->package, name, budget).value_or("");
        }
    }
    ReadHeaders(model, *src, mainName, docRels, budget);
    // A damaged styles or theme part leaves the defaults: they only give fonts and formats.
    model.styleSheet = StyleSheet();
    // Carries the pointer to the shared balance, so the style and theme trees are charged too.
    XmlLimits styleLimits = budget.Xml();
    // Read only after the loop, because relationships may list styles and theme in either order
    // and both are needed together. An absent part is passed as an empty string.
    model.styleSheet.Read(stylesXml, themeXml, styleLimits);
    if (src->settings.Present())
        model.attachedTemplate = AttachedTemplateName(*src, src->settings.name, budget);
    if (src->settings.Present())
        if (const XmlNode *vars = src->settings.tree.Root()->Child("w:docVars"))
            for (const auto &v : vars->children) {
                // A variable without a value is kept with an empty one; one without a name is
                // skipped.
                const std::string *name = v->Attr("w:name");
                const std::string *val = v->Attr("w:val");
                if (v->Is("w:docVar") && name)
                    model.variables.emplace_back(vl::os::Utf8ToWide(*name),
                                                 val ? vl::os::Utf8ToWide(*val) : u"");
            }
    // The bibliography sources live in a custom XML part whose root is b:Sources.
    for (const auto &e : src->package.Entries()) {
        // Accepts names like "customXml/item1.xml" and leaves out "customXml/itemProps1.xml".
        // Relationship parts lie under "customXml/_rels/" and fail the prefix test.
        if (e.name.rfind("customXml/item", 0) != 0 || e.name.find("Props") != std::string::npos ||
            !e.name.ends_with(".xml"))
            continue;
        XmlPart part;
        if (!ReadPart(src->package, e.name, part, budget, false))
            continue;
        const XmlNode *root = part.tree.Root();
        // Only the ending of the name is compared, so the namespace prefix does not matter.
        if (!root->name.ends_with("Sources"))
            continue;
        for (const auto &c : root->children) {
            if (!c->name.ends_with("Source"))
                continue;
            Source s;
            for (const auto &d : c->children)
                if (d->name.ends_with(":Tag") || d->name == "Tag")
                    s.Tag = vl::os::Utf8ToWide(d->text);
            // The complete element is kept beside the tag, so fields that are not parsed stay
            // available.
            s.XML = std::string(part.tree.Whole(*c));
            budget.Charge(s.XML.size());
            model.sources.push_back(std::move(s));
        }
        part.name = e.name;
        // The first part with such a root is taken and the search stops there.
        src->sources = std::move(part);
        break;
    }
    // Done last, since reading itself fills the stories: a freshly read document must count as
    // unchanged. The version still goes up, because the content is new.
    for (auto &s : model.stories) {
        s->dirty = false;
        s->version++;
    }
    model.changed = false;
    return src;
}

namespace {
// A digit's value is its position here, which encoding uses as an index and decoding finds by
// search.
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

// Each 3 bytes become 4 digits of 6 bits: "Man" gives "TWFu". The casts to uint8_t keep bytes
// above 0x7F from being sign-extended into the neighbouring bits.
std::string Base64Encode(const std::string &in) {
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size so that the unsigned arithmetic cannot wrap for inputs shorter than
    // 3 bytes.
    for (; i + 2 < in.size(); i += 3) {
        const uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
        out += {kB64[v >> 18], kB64[(v >> 12) & 63], kB64[(v >> 6) & 63], kB64[v & 63]};
    }
    // One byte left gives two digits and two pads, "M" becoming "TQ=="; two bytes left give three
    // digits and one pad, "Ma" becoming "TWE=". Input divisible by 3 takes neither branch.
    if (i + 1 == in.size()) {
        const uint32_t v = uint8_t(in[i]) << 16;
        out += {kB64[v >> 18], kB64[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        const uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
        out += {kB64[v >> 18], kB64[(v >> 12) & 63], kB64[(v >> 6) & 63], '='};
    }
    return out;
}

// Collects 6 bits per digit and emits a byte once 8 are there. For "TQ==", 19 and 16 give 12 bits
// with value 1232; shifted right by 4 that is 77, "M", and the 4 spare bits are dropped. Old bits
// may run off the top of acc harmlessly, as they were already emitted.
std::string Base64Decode(std::string_view in) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        // A zero byte is excluded first, because strchr would match it with the table's terminator
        // and yield 64 as a digit.
        const char *p = c ? std::strchr(kB64, c) : nullptr;
        if (!p)
            continue; // blanks, line breaks and padding
        acc = (acc << 6) | static_cast<uint32_t>(p - kB64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

} // namespace wordproc
