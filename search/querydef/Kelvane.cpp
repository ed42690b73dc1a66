// The C entry points of the query-definition library (see Kelvane.h): starting and
// ending the XML system, the name filter, and loading through CQueryFactory.

#include "Kelvane.h"

#include "QueryFactory.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

XERCES_CPP_NAMESPACE_USE

extern "C" {

bool initialize_xerces_xml_system() {
    try {
        XMLPlatformUtils::Initialize();
        return true;
    } catch (...) {
        return false;
    }
}

void terminate_xerces_xml_system() {
    try {
        XMLPlatformUtils::Terminate();
    } catch (...) {
    }
}

void SetConfigFileName(std::string name) {
    try {
        kelvane::set_name_filter(name);
    } catch (...) {
    }
}

bool initialize_query_array(QueryObjectArray *array, std::string report_folder, bool write_report) {
    if (!array)
        return false;
    try {
        CQueryFactory factory;
        return factory.initialize_query_array(array, report_folder, write_report);
    } catch (...) {
        return false;
    }
}

bool add_query_object(QueryObjectArray *array, int *index, std::string template_name,
                      std::string report_folder, bool write_report) {
    if (!array)
        return false;
    try {
        CQueryFactory factory;
        return factory.add_query_object(array, index, template_name, report_folder, write_report);
    } catch (...) {
        return false;
    }
}
}
