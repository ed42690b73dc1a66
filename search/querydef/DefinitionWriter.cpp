// Serialising a definition document and replacing its file (see DefinitionWriter.h).

#include "DefinitionWriter.h"

#include "AnsiText.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <xercesc/dom/DOM.hpp>

// Turns a definition's DOM tree into UTF-8 XML text and puts a text in place of a file on disk.
// serialize_definition writes up to three levels of elements below the root, with open_tag
// supplying names and attributes and first_child_text the content. replace_file fills a temporary
// file and renames it over the target, so the old content stays until the new one is complete.
XERCES_CPP_NAMESPACE_USE

namespace kelvane {
namespace {

// Leaves the tag open, because the caller still has to choose between ">" and "/>".
void open_tag(std::string &out, const DOMElement *element) {
    out += "<" + to_utf8(element->getNodeName());
    DOMNamedNodeMap *attrs = element->getAttributes();
    for (XMLSize_t i = 0; attrs && i < attrs->getLength(); ++i) {
        DOMNode *attr = attrs->item(i);
        out += " " + to_utf8(attr->getNodeName()) + "=\"" + xml_escape(to_utf8(attr->getNodeValue())) + "\"";
    }
}

// Looks at the first child only; if that is missing or is an element, the result is false and
// `out` stays as it was.
bool first_child_text(const DOMNode *node, std::string &out) {
    const DOMNode *child = node->getFirstChild();
    if (!child)
        return false;
    auto type = child->getNodeType();
    if (type != DOMNode::TEXT_NODE && type != DOMNode::CDATA_SECTION_NODE)
        return false;
    out = xml_escape(to_utf8(child->getNodeValue()));
    return true;
}

template <typename Visit> void each_child_element(const DOMNode *parent, Visit visit) {
    for (DOMNode *n = parent->getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == DOMNode::ELEMENT_NODE)
            visit(static_cast<const DOMElement *>(n));
}

} // namespace

std::string serialize_definition(DOMDocument *doc) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    DOMElement *root = doc ? doc->getDocumentElement() : nullptr;
    // Without a document or root the name is empty and the result is still a complete, empty REC
    // element.
    out +=
        "<REC name=\"" + (root ? xml_escape(to_utf8(root->getAttribute(u"name"))) : std::string()) + "\">\n";
    if (root) {
        each_child_element(root, [&](const DOMElement *level1) {
            open_tag(out, level1);
            bool has1 = level1->hasChildNodes();
            out += has1 ? ">" : "/>\n";
            each_child_element(level1, [&](const DOMElement *level2) {
                open_tag(out, level2);
                bool has2 = level2->hasChildNodes();
                out += has2 ? ">" : "/>\n";
                each_child_element(level2, [&](const DOMElement *level3) {
                    open_tag(out, level3);
                    std::string text;
                    if (first_child_text(level3, text))
                        out += ">" + text + "</" + to_utf8(level3->getNodeName()) + ">\n";
                    else
                        out += "/>\n";
                });
                std::string text;
                if (first_child_text(level2, text))
                    out += text;
                if (has2)
                    out += "</" + to_utf8(level2->getNodeName()) + ">\n";
            });
            if (has1)
                out += "</" + to_utf8(level1->getNodeName()) + ">\n";
        });
    }
    out += "</REC>\n";
    return out;
}

bool replace_file(const std::string &path, const std::string &text) {
    // The temporary file sits beside the target, because rename cannot cross file systems.
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0)
        return false;
    // The new file keeps the mode of the one it replaces.
    struct stat old {};
    // mkstemp creates a file only its owner can use, so the mode is set explicitly; a new target
    // gets 0644.
    mode_t mode = stat(path.c_str(), &old) == 0 ? (old.st_mode & 0777) : 0644;
    bool ok = fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        // write may take only part: if 4096 of 10000 bytes go out, the next round sends 5904 from
        // offset 4096.
        ssize_t w = write(fd, text.data() + done, text.size() - done);
        if (w <= 0)
            ok = false;
        else
            done += static_cast<size_t>(w);
    }
    // Flushed before the rename, so that the target's name is not given to data that has yet to
    // reach the disk.
    ok = ok && fsync(fd) == 0;
    // close stands first so that the descriptor is released even when an earlier step failed.
    ok = (close(fd) == 0) && ok;
    if (ok && std::rename(name.data(), path.c_str()) == 0)
        return true;
    // Every failure after mkstemp ends here, with the temporary file removed and the target as it
    // was.
    unlink(name.data());
    return false;
}

} // namespace kelvane
