// The bases of a host's object-model classes over the parts of a document: a collection
// (the variables, the bookmarks, the stories) holds the document; one part known by its name
// (a variable, a bookmark) holds the name too, and is looked up by it at each call, so that
// it answers "deleted" once the part has gone.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace wordproc {

template <class Doc> class PartsOf {
public:
    explicit PartsOf(std::shared_ptr<Doc> doc) : m_doc(std::move(doc)) {}

protected:
    std::shared_ptr<Doc> m_doc;
};

template <class Doc> class NamedPartOf : public PartsOf<Doc> {
public:
    NamedPartOf(std::shared_ptr<Doc> doc, std::u16string name)
        : PartsOf<Doc>(std::move(doc)), m_name(std::move(name)) {}

protected:
    std::u16string m_name;
};

} // namespace wordproc
