// BusContract.h: every object that the programs of this system call on each other over the
// session bus, each of its methods with its dispatch id and its argument count, and the web
// publisher's request object with its operations. Both ends of each object register and call
// by these names, so neither a number nor a name can drift apart; an id, once given, never
// changes. The argument count -1 takes any count.
//
// Each table is an X-macro: X(Name, id, arguments). For each object below, the namespace of
// the same name holds the ids (`kName`), the names (`Name<kName>()`) and the whole table
// (`kMethods`), made from the one list.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

// The first twelve methods, the same in the add-in servers of this product and of the sibling.
#define VL_BUS_SERVER_COMMON(X)                                                                              \
    X(SearchLibrary, 1, 3)                                                                                   \
    X(ResolveUnformatted, 2, 4)                                                                              \
    X(FormatBibliography, 3, 2)                                                                              \
    X(EditRefs, 4, 1)                                                                                        \
    X(GetMainWnd, 5, 0)                                                                                      \
    X(GetSelectedRefs, 6, 1)                                                                                 \
    X(Help, 7, 1)                                                                                            \
    X(GetStyleList, 8, 1)                                                                                    \
    X(GetCurrentStyle, 9, 0)                                                                                 \
    X(ValidateStyle, 10, 1)                                                                                  \
    X(ValidateDelimiterPrefs, 11, 2)                                                                         \
    X(SetDelimiterPrefs, 12, 2)

// The main program's add-in server ("Vellicor12.AddinServer"), called by the add-in.
#define VL_BUS_SERVER(X)                                                                                     \
    VL_BUS_SERVER_COMMON(X)                                                                                  \
    X(GetLayoutDefaults, 13, 1)                                                                              \
    X(GetStylePaths, 14, 1)                                                                                  \
    X(SetStyleList, 15, 1)                                                                                   \
    X(EditStyle, 16, 1)                                                                                      \
    X(GetRefTypes, 17, 1)                                                                                    \
    X(GetLibList, 18, 1)                                                                                     \
    X(ImportMDL, 19, 3)                                                                                      \
    X(OpenLibrary, 20, 1)                                                                                    \
    X(GetDefaultLibraryFolder, 21, 0)

// The record set that the main program's SearchLibrary answers with.
#define VL_BUS_RECORD_SET(X)                                                                                 \
    X(GetRow, 1, 2)                                                                                          \
    X(GetRange, 2, 3)                                                                                        \
    X(Find, 3, 3)                                                                                            \
    X(Sort, 4, 2)                                                                                            \
    X(GetCount, 5, 0)                                                                                        \
    X(GetDatabase, 6, 1)                                                                                     \
    X(GetCitation, 7, 2)                                                                                     \
    X(GetPreview, 8, 2)

// The add-in's automation object, which the main program calls. NotifyChangedRecord takes
// six values from this product's object and four from the sibling product's.
#define VL_BUS_ADDIN(X)                                                                                      \
    X(GetMainWnd, 1, 0)                                                                                      \
    X(InsertCitations, 2, -1)                                                                                \
    X(FormatBibliography, 3, 0)                                                                              \
    X(DisplayAddinPrefs, 4, 0)                                                                               \
    X(GetKeyboardBinding, 5, 3)                                                                              \
    X(ImportTravelingLibrary, 6, 0)                                                                          \
    X(NotifyChangedRecord, 7, 6)                                                                             \
    X(NotifyDBStatusChanged, 8, 0)                                                                           \
    X(NotifyChangedStyles, 9, 0)

// The add-in object of an earlier generation: one method, inserting the marked references.
#define VL_BUS_OLDER_ADDIN(X) X(InsertCitations, 1, 0)

// The document sink the add-in passes with a call: the document's name, id and citations.
#define VL_BUS_DOCUMENT_SINK(X)                                                                              \
    X(GetDocName, 1, 0)                                                                                      \
    X(GetDocID, 2, 0)                                                                                        \
    X(GetCitations, 3, 1)

// The format sink of one formatting request: progress, the end, and its registration name.
#define VL_BUS_FORMAT_SINK(X)                                                                                \
    X(OnUpdate, 1, 4)                                                                                        \
    X(OnAbort, 2, 0)                                                                                         \
    X(OnComplete, 3, 1)                                                                                      \
    X(GetMoniker, 4, 0)

// The server sink a library program keeps in the running-object table for the add-in.
#define VL_BUS_SERVER_SINK(X)                                                                                \
    X(OnChangePrefs, 1, 0)                                                                                   \
    X(OnDocumentClosed, 2, 1)                                                                                \
    X(OnRequestExit, 3, 0)

// The sibling desktop program's add-in server and record set, which the add-in calls.
#define VL_BUS_SIBLING_SERVER(X)                                                                             \
    VL_BUS_SERVER_COMMON(X)                                                                                  \
    X(GetStylePaths, 13, 3)                                                                                  \
    X(SelectStyle, 14, 1)                                                                                    \
    X(GetLibList, 15, 1)                                                                                     \
    X(ExportToLibrary, 16, 3)                                                                                \
    X(OpenLibrary, 17, 1)                                                                                    \
    X(GetDefaultLibraryFolder, 18, 0)                                                                        \
    X(IsLibraryOpen, 19, 0)                                                                                  \
    X(GetRefTypes, 20, 1)                                                                                    \
    X(GetFigureLayout, 21, 2)                                                                                \
    X(GetRecordPreview, 22, 2)
#define VL_BUS_SIBLING_RECORD_SET(X)                                                                         \
    VL_BUS_RECORD_SET(X)                                                                                     \
    X(GetFigure, 9, 2)

// The main program's tagged-file import objects, which the tagged-file dispatcher and other
// programs drive: the file object imports a tagged file, the reference object one reference's
// text at a time, the stream object the bytes of a tagged file as they arrive. The import
// servers of the older generations and of the sibling take the file object's calls in the
// same order.
#define VL_BUS_IMPORT_COMMON(X)                                                                              \
    X(Initialize, 1, 0)                                                                                      \
    X(SetTargetDatabase, 2, 1)                                                                               \
    X(SetImportFormat, 3, 1)
#define VL_BUS_IMPORT_FILE(X)                                                                                \
    VL_BUS_IMPORT_COMMON(X)                                                                                  \
    X(SetImportFile, 4, 1)                                                                                   \
    X(BeginImport, 5, 0)                                                                                     \
    X(ProcessFile, 6, 0)                                                                                     \
    X(EndImport, 7, 0)                                                                                       \
    X(GetProgressMax, 8, 0)                                                                                  \
    X(GetProgressValue, 9, 0)
#define VL_BUS_IMPORT_REFERENCE(X)                                                                           \
    VL_BUS_IMPORT_COMMON(X)                                                                                  \
    X(BeginImport, 4, 0)                                                                                     \
    X(ProcessReference, 5, 1)                                                                                \
    X(EndImport, 6, 0)
#define VL_BUS_IMPORT_STREAM(X)                                                                              \
    VL_BUS_IMPORT_COMMON(X)                                                                                  \
    X(BeginImport, 4, 0)                                                                                     \
    X(ProcessData, 5, 1)                                                                                     \
    X(EndImport, 6, 0)

// The import server of this product's seventh generation: one call imports a tagged file
// (program, database, tagged file, capture definition, edit and show switches).
#define VL_BUS_OLDER_IMPORT(X) X(ImportTaggedFile, 2, 6)

// The web publisher's request object, which the public web service calls with each SOAP
// request (the envelope, a copy of the reply, the port), and its main-window property.
#define VL_BUS_REQUEST_OBJECT(X)                                                                             \
    X(SoapHandler, 1, 3)                                                                                     \
    X(GetMainWnd, 2, 0)

// The web service's operations, by the names the SOAP messages carry: X(Name, id, public),
// public 1 when the public web service offers the operation, 0 when only the program's own
// callers (the Web Publisher) use it.
#define VL_BUS_WEB_OPERATIONS(X)                                                                             \
    X(GetPublishedDatabases, 1, 1)                                                                           \
    X(SearchAndReturnIDs, 2, 1)                                                                              \
    X(FormatRecords, 3, 1)                                                                                   \
    X(ReadRecord, 4, 1)                                                                                      \
    X(WriteRecord, 5, 1)                                                                                     \
    X(CreateRecord, 6, 1)                                                                                    \
    X(DeleteRecord, 7, 1)                                                                                    \
    X(SearchAndReturnRecords, 8, 1)                                                                          \
    X(FormatXMLRecords, 9, 0)                                                                                \
    X(GetFieldInfo, 10, 1)                                                                                   \
    X(GetReferenceTypes, 11, 1)                                                                              \
    X(FormatBibliography, 12, 1)                                                                             \
    X(FormatBibliographyFromXML, 13, 0)                                                                      \
    X(Export, 14, 1)                                                                                         \
    X(ExportFromXML, 15, 0)                                                                                  \
    X(GetSearchableFields, 16, 1)                                                                            \
    X(GetOutputStyles, 17, 1)                                                                                \
    X(GetURLs, 18, 1)                                                                                        \
    X(CloseAllDBs, 19, 0)

namespace vlbus {

// One method of an object: its name, its dispatch id and its argument count (for a web
// operation, 1 when the public web service offers it).
struct Method {
    const char *name;
    int32_t id;
    int arguments;
};

// The method of `table` with the name, or null.
template <size_t N> constexpr const Method *Find(const Method (&table)[N], std::string_view name) {
    for (const Method &m : table)
        if (name == m.name)
            return &m;
    return nullptr;
}

// True when no two methods of the table share an id or a name.
template <size_t N> constexpr bool Distinct(const Method (&table)[N]) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (table[i].id == table[j].id || std::string_view(table[i].name) == table[j].name)
                return false;
    return true;
}

#define VL_BUS_ID(Name, id, arguments) k##Name = id,
#define VL_BUS_ENTRY(Name, id, arguments) Method{#Name, id, arguments},
#define VL_BUS_OBJECT(Object, TABLE)                                                                         \
    namespace Object {                                                                                       \
    enum Id : int32_t { TABLE(VL_BUS_ID) };                                                                  \
    inline constexpr Method kMethods[] = {TABLE(VL_BUS_ENTRY)};                                              \
    static_assert(Distinct(kMethods), "two methods of " #Object " share an id or a name");                   \
    constexpr const Method &Of(Id id) {                                                                      \
        for (const Method &m : kMethods)                                                                     \
            if (m.id == id)                                                                                  \
                return m;                                                                                    \
        return kMethods[0];                                                                                  \
    }                                                                                                        \
    constexpr const char *NameOf(Id id) {                                                                    \
        return Of(id).name;                                                                                  \
    }                                                                                                        \
    }

VL_BUS_OBJECT(Server, VL_BUS_SERVER)
VL_BUS_OBJECT(RecordSet, VL_BUS_RECORD_SET)
VL_BUS_OBJECT(Addin, VL_BUS_ADDIN)
VL_BUS_OBJECT(OlderAddin, VL_BUS_OLDER_ADDIN)
VL_BUS_OBJECT(DocumentSink, VL_BUS_DOCUMENT_SINK)
VL_BUS_OBJECT(FormatSink, VL_BUS_FORMAT_SINK)
VL_BUS_OBJECT(ServerSink, VL_BUS_SERVER_SINK)
VL_BUS_OBJECT(SiblingServer, VL_BUS_SIBLING_SERVER)
VL_BUS_OBJECT(SiblingRecordSet, VL_BUS_SIBLING_RECORD_SET)
VL_BUS_OBJECT(ImportFile, VL_BUS_IMPORT_FILE)
VL_BUS_OBJECT(ImportReference, VL_BUS_IMPORT_REFERENCE)
VL_BUS_OBJECT(ImportStream, VL_BUS_IMPORT_STREAM)
VL_BUS_OBJECT(OlderImport, VL_BUS_OLDER_IMPORT)
VL_BUS_OBJECT(RequestObject, VL_BUS_REQUEST_OBJECT)
VL_BUS_OBJECT(WebOperations, VL_BUS_WEB_OPERATIONS)

// Registers `handler` on the dispatch object under the method's name, id and argument
// count (`arguments` in place of the table's where the object takes another count).
template <class Object, class Id, class Handler>
void Register(Object &object, Id id, Handler &&handler, int arguments = -2) {
    const Method &m = Of(id);
    object.AddMethod(m.name, arguments == -2 ? m.arguments : arguments, std::forward<Handler>(handler), m.id);
}

#undef VL_BUS_OBJECT
#undef VL_BUS_ENTRY
#undef VL_BUS_ID

} // namespace vlbus
