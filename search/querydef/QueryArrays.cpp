// The definition arrays and the host record's value semantics.

#include "QueryArrays.h"

#include "HostInformation.h"
#include "Query.h"

#include <algorithm>
#include <stdexcept>

// ---- FieldInfoArray ----

FieldInfoArray::FieldInfoArray() = default;
FieldInfoArray::~FieldInfoArray() {
    remove_all();
}

void FieldInfoArray::add_element(const std::string &label, const std::string &short_name, int index,
                                 const std::string &field_name, const std::string &host_name) {
    Append(FieldInfo{label, short_name, index, field_name, host_name});
}

bool FieldInfoArray::find_field(const FieldInfo *field) const {
    if (!field)
        return false;
    return std::any_of(items_.begin(), items_.end(),
                       [&](const auto &f) { return f->field_name == field->field_name; });
}

bool FieldInfoArray::duplicate_field(const FieldInfo *field) const {
    if (!field)
        return false;
    for (const auto &f : items_)
        if (f->field_name == field->field_name)
            return f->duplicate;
    return false;
}

void FieldInfoArray::remove_all() {
    while (!items_.empty())
        items_.pop_back();
}

// ---- DatabaseArray ----

void DatabaseArray::add_element(const std::string &name, const std::string &description) {
    Append(DatabaseInfo{name, description});
}

void DatabaseArray::delete_element(int index, int) {
    if (index < 0 || index >= GetSize())
        return;
    items_.erase(items_.begin() + index);
}

void DatabaseArray::remove_all() {
    items_.clear();
}

// ---- StrategyInfoArray ----

void StrategyInfoArray::add_element(int connector, bool read_only, const std::string &field_name, bool type) {
    Append(StrategyInfo{connector, read_only, field_name, type});
}

// ---- QueryObjectArray ----

QueryObjectArray::QueryObjectArray(bool owns) : owns_(owns) {}

QueryObjectArray::~QueryObjectArray() {
    RemoveAll();
}

QueryObjectArray &QueryObjectArray::operator=(const QueryObjectArray &other) {
    if (this == &other)
        return *this;
    if (owns_) {
        for (CQuery *q : items_)
            if (std::find(other.items_.begin(), other.items_.end(), q) == other.items_.end())
                delete q;
    }
    items_ = other.items_;
    owns_ = false;
    return *this;
}

int QueryObjectArray::add_element(XERCES_CPP_NAMESPACE::XercesDOMParser *parser, const std::string &path) {
    return add_element(std::make_unique<CQuery>(parser), path);
}

int QueryObjectArray::add_element(std::unique_ptr<CQuery> query, const std::string &path) {
    // The maker's citation service always comes first.
    if (path.find("HSQuery") != std::string::npos) {
        items_.insert(items_.begin(), query.get());
        query.release();
        return 0;
    }
    items_.push_back(query.get());
    query.release();
    return GetSize() - 1;
}

CQuery *QueryObjectArray::get_element(int index) const {
    if (index < 0 || index >= GetSize())
        throw std::out_of_range("QueryObjectArray index out of range");
    return items_[static_cast<size_t>(index)];
}

void QueryObjectArray::delete_element(int index) {
    if (index < 0 || index >= GetSize())
        throw std::out_of_range("QueryObjectArray index out of range");
    delete items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
}

void QueryObjectArray::RemoveAll() {
    if (owns_)
        while (!items_.empty()) {
            delete items_.back();
            items_.pop_back();
        }
    items_.clear();
}

// ---- HostInformation ----

HostInformation::HostInformation() : databases(new DatabaseArray) {}

HostInformation::~HostInformation() {
    delete databases;
}

HostInformation::HostInformation(const HostInformation &other) : databases(new DatabaseArray) {
    copy_from(other);
}

HostInformation &HostInformation::operator=(const HostInformation &other) {
    if (this != &other)
        copy_from(other);
    return *this;
}

void HostInformation::copy_from(const HostInformation &o) {
    record_name = o.record_name;
    config_file = o.config_file;
    host_name = o.host_name;
    ip_address = o.ip_address;
    port = o.port;
    library_type = o.library_type;
    library_location = o.library_location;
    description = o.description;
    host_url = o.host_url;
    search_prefix = o.search_prefix;
    retrieve_params = o.retrieve_params;
    link_url = o.link_url;
    promotional_code = o.promotional_code;
    user_required = o.user_required;
    username = o.username;
    password_required = o.password_required;
    password = o.password;
    editor_value_1 = o.editor_value_1;
    editor_value_2 = o.editor_value_2;
    editor_value_3 = o.editor_value_3;
    search_one_database_at_a_time = o.search_one_database_at_a_time;
    databases->remove_all();
    for (int i = 0; o.databases && i < o.databases->GetSize(); ++i)
        databases->add_element(o.databases->GetAt(i)->name, o.databases->GetAt(i)->description);
}
