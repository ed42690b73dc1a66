// Links in field texts: web addresses and other URL prefixes, drive paths ("C:\...")
// and UNC paths ("\\server\share"), found as [start, end) character ranges; and the one
// safe way the editor opens a link.
//
// Link fields (33, 35-37) use the long prefix list; the user-defined fields (18-22) the
// short one and a path that ends after its file name. Separators end a link: ";", ",",
// blank, tab, line feed, carriage return, form feed. Paths and "file" URLs extend over
// blanks up to the next separator that is not a blank.
//
// Thread: any (no shared state), except OpenLink, which asks the person.
#pragma once

#include <string>
#include <vector>

#include "CFileAttachmentList.h"

struct LinkSpan {
    bool found = false;
    int start = -1;
    int end = -1;
};

LinkSpan FindLinkPrefix(const std::string &text, int start, const std::vector<std::string> &prefixes);
LinkSpan FindUrlLink(const std::string &text, int start, bool userField);
LinkSpan FindDrivePathLink(const std::string &text, int start);
LinkSpan FindUncPathLink(const std::string &text, int start);
LinkSpan FindPathLink(const std::string &text, int start);
LinkSpan FindNextLink(const std::string &text, int start, bool userField);
// The link covering a character position, and its text.
bool GetLinkAtPosition(const std::string &text, bool userField, int position, std::string *out);
// Every link of a text, in order.
std::vector<LinkSpan> FindAllLinks(const std::string &text, bool userField);
// Whether a field is a link cell: 33-37 (not 34) and 18-22.
bool IsLinkField(int field);
bool IsUserField(int field);

// Opening a link. Texts come from imported data, so only http, https, ftp, file and
// mailto links, "www." addresses, DOIs ("doi:" or "10.nnnn/...") and local paths are
// opened; the attachments' opener (OpenLinkAsked) then asks before a program runs and
// starts the desktop's opener with one argument (no shell).
// What the desktop's opener is given: a URL or an absolute path; empty when refused.
std::string ResolveOpenTarget(const std::string &link, bool *isLocalFile);
LinkOpenResult OpenLink(const std::string &link);
