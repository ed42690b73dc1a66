// The arrays through which loaded query definitions and their search fields,
// databases and strategy lines reach the program and the web-database library.
//
// Contract: each element array owns its elements and deletes them with itself; the
// pointers it hands out stay valid until the element is removed or the array is
// destroyed. The element arrays cannot be copied. QueryObjectArray deletes its
// definitions only when made with owns = true (see its comment for assignment).
// Not thread-safe: one thread at a time per array.
#pragma once

#include "KelvaneApi.h"

#include <memory>
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class XercesDOMParser;
XERCES_CPP_NAMESPACE_END

class CQuery;

// What the element arrays share: each owns its elements in a vector, hands out pointers
// to them and cannot be copied.
template <class T> class KELVANE_API OwnedElementArray {
public:
    OwnedElementArray() = default;
    OwnedElementArray(const OwnedElementArray &) = delete;
    OwnedElementArray &operator=(const OwnedElementArray &) = delete;

    int GetSize() const { return static_cast<int>(items_.size()); }

protected:
    // Null when index is negative or not below the count.
    T *ItemAt(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= items_.size())
            return nullptr;
        return items_[static_cast<size_t>(index)].get();
    }
    void Append(T item) { items_.push_back(std::make_unique<T>(std::move(item))); }

    std::vector<std::unique_ptr<T>> items_;
};

// One search field of a host.
struct KELVANE_API FieldInfo {
    std::string label;      // shown to the user
    std::string short_name; // field code sent in a query
    int index = 0;
    std::string field_name; // the key by which fields are found
    std::string host_name;  // host_name of the owning definition
    bool duplicate = false; // another chosen host has this field too
};

class KELVANE_API FieldInfoArray : public OwnedElementArray<FieldInfo> {
public:
    FieldInfoArray();
    ~FieldInfoArray();

    void add_element(const std::string &label, const std::string &short_name, int index,
                     const std::string &field_name, const std::string &host_name);
    // Null when index is negative or not below the count.
    FieldInfo *get_field(int index) const { return ItemAt(index); }
    // Whether some element has the given field's field_name.
    bool find_field(const FieldInfo *field) const;
    // The duplicate flag of the first element with the given field's field_name.
    bool duplicate_field(const FieldInfo *field) const;
    void remove_all();
};

// One database of a host.
struct KELVANE_API DatabaseInfo {
    std::string name;        // as the service knows it
    std::string description; // shown to the user
};

class KELVANE_API DatabaseArray : public OwnedElementArray<DatabaseInfo> {
public:
    void add_element(const std::string &name, const std::string &description);
    // Removes the entry at index; out-of-range indexes are ignored. The second
    // argument is not used.
    void delete_element(int index, int unused = 0);
    void remove_all();

    // Null outside the array.
    DatabaseInfo *GetAt(int index) const { return ItemAt(index); }
};

// One line of a strategy template.
struct KELVANE_API StrategyInfo {
    int connector = 0;
    bool read_only = false;
    std::string field_name;
    bool type = false;
};

class KELVANE_API StrategyInfoArray : public OwnedElementArray<StrategyInfo> {
public:
    void add_element(int connector, bool read_only, const std::string &field_name, bool type);

    // Null outside the array.
    StrategyInfo *GetAt(int index) const { return ItemAt(index); }
};

// The loaded definitions. A definition whose path contains "HSQuery" always goes to
// index 0, so the maker's citation service comes first.
class KELVANE_API QueryObjectArray {
public:
    explicit QueryObjectArray(bool owns = true);
    // When owning, deletes every definition from the last index to the first.
    ~QueryObjectArray();

    // Assignment copies the definition pointers but never the ownership: the copy is
    // a view and deletes nothing, so the same definition is never deleted twice.
    // Definitions this array owned before are deleted unless the copy holds them.
    QueryObjectArray &operator=(const QueryObjectArray &other);
    QueryObjectArray(const QueryObjectArray &) = delete;

    // Makes a definition from the parser's document (the parser gives it up) and
    // returns its index.
    int add_element(XERCES_CPP_NAMESPACE::XercesDOMParser *parser, const std::string &path);
    // The same for a definition made elsewhere; the array takes it over.
    int add_element(std::unique_ptr<CQuery> query, const std::string &path);
    // Throws std::out_of_range outside the array.
    CQuery *get_element(int index) const;
    // Deletes the definition at index whatever the owns flag says, and closes the
    // gap. Throws std::out_of_range outside the array.
    void delete_element(int index);

    int GetSize() const { return static_cast<int>(items_.size()); }
    bool owns() const { return owns_; }
    // Appends a definition; an owning array takes it over.
    void Add(CQuery *query) { items_.push_back(query); }
    // Empties the array, deleting the definitions when it owns them.
    void RemoveAll();

private:
    std::vector<CQuery *> items_;
    bool owns_;
};
