// File attachment links and the attachment repository: the repository form of a link
// ("file://" + repository + "/" + database name + "/" + Ref ID + "/" + file name) and the
// conversion of a reference's links into repository links.
//
// The database name and the Ref ID come from outside (a database file, an import), so
// each becomes one safe path component: separators, "..", control characters and the
// characters file systems refuse are replaced, and the result is checked to stay inside
// the repository folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

// One path component made safe: never empty, never "." or "..", no separators.
std::string SafePathComponent(const std::string &text);
// "file://" + the repository link of a file of a reference; empty when the result would
// leave the repository.
std::string RepositoryLink(const std::string &repository, const std::string &databaseName,
                           const std::string &refId, const std::string &fileName);
// The path of a "file://" link (the text itself when it has no scheme).
std::string LinkPath(const std::string &link);
std::string LinkFileName(const std::string &link);
bool SameLinkIgnoringCase(const std::string &a, const std::string &b);
std::vector<std::string> SplitLinks(const std::string &field);
std::string JoinLinks(const std::vector<std::string> &links);

// What to do when the repository already holds a file of the name: a new name, or
// replace (the old repository link goes only once the copy succeeded); nullopt-like
// empty name: skip the link.
struct DuplicateChoice {
    std::string name; // empty: the person cancelled
    bool replace = false;
};
using DuplicateNameChooser = std::function<DuplicateChoice(const std::string &fileName)>;

struct LinkConversion {
    std::string field; // the new File Attachments text
    int converted = 0;
    int failed = 0;
};

// Converts the links of one File Attachments text into repository links: each file is
// copied into the repository first and its old link dropped only after the copy
// succeeded; a failed copy leaves the old link and counts as failed.
LinkConversion ConvertLinks(const std::string &field, const std::string &repository,
                            const std::string &databaseName, const std::string &refId,
                            const DuplicateNameChooser &chooseName);
