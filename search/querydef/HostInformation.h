// The host record: the settings of one query definition as the host editor of the
// web-database library reads and edits them (CQuery::retrieve_host_information and
// CQuery::save_host_information).
//
// Contract: a plain value object; it owns its DatabaseArray and a copy gets its own
// copies of the entries. Not thread-safe.
#pragma once

#include "KelvaneApi.h"
#include "QueryArrays.h"

#include <memory>
#include <string>

class KELVANE_API HostInformation {
public:
    HostInformation();
    ~HostInformation();
    HostInformation(const HostInformation &other);
    HostInformation &operator=(const HostInformation &other);

    std::string record_name; // REC attribute "name"; read only
    std::string config_file;
    std::string host_name;
    std::string ip_address;
    int port = 0; // carried for the host editor
    std::string library_type;
    std::string library_location;
    std::string description;
    std::string host_url;
    std::string search_prefix;
    std::string retrieve_params;
    std::string link_url;
    std::string promotional_code; // carried for the host editor
    int user_required = 0;
    std::string username;
    int password_required = 0;
    std::string password; // in clear here; protected in the file
    int editor_value_1 = 0;
    int editor_value_2 = 0;
    int editor_value_3 = 0;
    bool search_one_database_at_a_time = false;
    DatabaseArray *databases; // owned

private:
    void copy_from(const HostInformation &other);
};
