// The five plain entry points of the query-definition library, exported with C
// names so that the program can bind them by name after loading libkelvane.so
// (dlopen/dlsym). The classes (CQuery, QueryObjectArray, ...) are exported too.
//
// Contract: texts are 8-bit Windows-1252 std::string values passed by value; no
// exception ever leaves these functions (failures give false and go to the error
// report). Call them on one thread: the name filter is one process-wide value.
// Order of use: initialize_xerces_xml_system, SetConfigFileName (optional),
// initialize_query_array, add_query_object as hosts are added; delete every CQuery,
// then terminate_xerces_xml_system.
#pragma once

#include "KelvaneApi.h"
#include "QueryArrays.h"

#include <string>

extern "C" {

// Starts the XML system; false when it reports an error.
KELVANE_API bool initialize_xerces_xml_system();
// Ends the XML system; every CQuery must be gone.
KELVANE_API void terminate_xerces_xml_system();
// Sets the process-wide name filter ("PMQuery", another name, or empty for all).
KELVANE_API void SetConfigFileName(std::string name);
// Loads the definitions folder into array; true when at least one definition loaded.
KELVANE_API bool initialize_query_array(QueryObjectArray *array, std::string report_folder,
                                        bool write_report);
// Makes a new definition from the template, loads it and gives its index; true when
// it was loaded.
KELVANE_API bool add_query_object(QueryObjectArray *array, int *index, std::string template_name,
                                  std::string report_folder, bool write_report);
}

// Types of the entry points, for callers that bind them by name.
using initialize_xerces_xml_system_fn = bool (*)();
using terminate_xerces_xml_system_fn = void (*)();
using SetConfigFileName_fn = void (*)(std::string);
using initialize_query_array_fn = bool (*)(QueryObjectArray *, std::string, bool);
using add_query_object_fn = bool (*)(QueryObjectArray *, int *, std::string, std::string, bool);
