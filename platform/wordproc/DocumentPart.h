// The bases of a host's object-model classes over the parts of a document: a collection
// (the variables, the bookmarks, the stories) holds the document; one part known by its name
// (a variable, a bookmark) holds the name too, and is looked up by it at each call, so that
// it answers "deleted" once the part has gone.
#pragma once

#include "WordModel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// A range's pictures as a host finds them: Count and Item answer from the positions of the
// pictures in the range, each read at the call.
class PicturesAt : public InlineShapes {
public:
    int Count() const override { return static_cast<int>(Positions().size()); }
    std::shared_ptr<InlineShape> Item(int index) const override {
        const auto at = Positions();
        if (index < 1 || index > static_cast<int>(at.size()))
            throw WordError(kErrNoMember, "the range has no picture " + std::to_string(index));
        return ShapeAt(at[index - 1]);
    }

protected:
    // The positions of the pictures in the range, in order.
    virtual std::vector<int> Positions() const = 0;
    virtual std::shared_ptr<InlineShape> ShapeAt(int position) const = 0;
};

} // namespace wordproc
