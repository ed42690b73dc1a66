// Records, record lists and reference types of the database objects.
#include "plugins/RecordService.h"

#include "CExportLo.h"
#include "ExportOutput.h"
#include "XmlRecordImport.h"
#include "XmlRecords.h"
#include "database/access/CDBHDatabase.h"
#include "database/model/TDBMBracket.h"
#include "database/model/TDBMDataBase.h"
#include "database/model/TDBMDefinition.h"
#include "plugins/DatabaseList.h"
#include "plugins/DatabaseService.h"
#include "plugins/ServiceXml.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace KWServices {

int ExternalToInternalRefType(int id) {
    return RefTypeFromXml(id);
}

int InternalToExternalRefType(int refType) {
    return RefTypeToXml(refType);
}

// ---- records ----

IRecordImp::IRecordImp(IDatabaseImp *database) : m_database(database) {
    m_database->Retain();
}

IRecordImp::~IRecordImp() {
    m_database->Release();
}

ServiceErrorCodes IRecordImp::GetId(IString **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        SetOut<IString>(out, NewServiceString(m_database->MakeRecordId(m_reference.GetRecNum().Get())));
    });
}

ServiceErrorCodes IRecordImp::GetDatabase(IDatabase **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] { SetOut<IDatabase>(out, m_database); });
}

ServiceErrorCodes IRecordImp::GetXml(IString **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        CExportMemFile memory;
        CExportLo writer;
        writer.Init(&m_database->Handle(), &memory, CExportLo::kXml);
        Require(writer.ExportReference(m_reference, 1) && writer.Finish() && !memory.Failed());
        SetOut<IString>(out, NewServiceString(memory.GetBytes()));
    });
}

ServiceErrorCodes IRecordImp::SetXml(const char *xml) {
    if (!xml)
        return kServiceGeneric;
    return RunService([&] {
        CXmlRecordImport reader;
        std::string error;
        Require(reader.ReadRecordInto(m_database->Handle(), m_reference, xml, std::strlen(xml), error));
    });
}

// ---- record lists ----

IRecordListImp::IRecordListImp(IDatabaseImp *database) : m_database(database) {
    m_database->Retain();
}

IRecordListImp::IRecordListImp(IDatabaseListImp *list) : m_list(list) {
    m_list->Retain();
}

IRecordListImp::~IRecordListImp() {
    if (m_database)
        m_database->Release();
    if (m_list)
        m_list->Release();
}

TDBMDataBase &IRecordListImp::Source() const {
    if (m_database)
        return m_database->Handle();
    TDBMDataBase *view = m_list->Set().View();
    Require(view != nullptr);
    return *view;
}

int IRecordListImp::GetCount(ServiceErrorCodes *status) {
    if (status)
        *status = kServiceOk;
    return int(m_numbers.size());
}

ServiceErrorCodes IRecordListImp::GetItemId(int index, IString **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        Require(index >= 0 && size_t(index) < m_numbers.size());
        uint32_t n = m_numbers[size_t(index)];
        SetOut<IString>(out,
                        NewServiceString(m_database ? m_database->MakeRecordId(n) : m_list->MakeRecordId(n)));
    });
}

ServiceErrorCodes IRecordListImp::GetDatabaseOf(const char *id, IDatabase **out) {
    if (!id || !out)
        return kServiceGeneric;
    if (m_list)
        return m_list->GetDatabaseOfRecord(id, out);
    return RunService([&] { SetOut<IDatabase>(out, m_database); });
}

ServiceErrorCodes IRecordListImp::Sort(const char *sortXml) {
    if (!sortXml)
        return kServiceGeneric;
    return RunService([&] {
        SortKey keys[3];
        ParseSortXml(sortXml, keys);
        int32_t order[6];
        for (int i = 0; i < 3; ++i) {
            order[2 * i] = keys[i].id;
            order[2 * i + 1] = keys[i].ascending ? 1 : 0;
        }
        TDBMDataBase &db = Source();
        db.ApplySortOrder(order);
        using Line = std::array<char, TDBMDataBase::kListLineSize>;
        std::vector<std::pair<Line, uint32_t>> entries(m_numbers.size());
        {
            TDBMReadBracket read(db);
            Require(read.IsOpen());
            for (size_t i = 0; i < m_numbers.size(); ++i) {
                entries[i].first.fill(0);
                entries[i].second = m_numbers[i];
                db.GetListLine(m_numbers[i], entries[i].first.data());
            }
        }
        std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) {
            return std::memcmp(a.first.data(), b.first.data(), a.first.size()) < 0;
        });
        for (size_t i = 0; i < entries.size(); ++i)
            m_numbers[i] = entries[i].second;
    });
}

ServiceErrorCodes IRecordListImp::AddId(const char *id) {
    if (!id)
        return kServiceGeneric;
    return RunService([&] {
        if (m_list) {
            m_numbers.push_back(m_list->RecordOfId(id));
            return;
        }
        uint32_t recNum = 0;
        ThrowServiceError(ParseRecordIdXml(id, recNum));
        m_numbers.push_back(recNum & 0x0FFFFFFFu);
    });
}

// ---- reference types ----

namespace {

std::vector<int> DefinedTypes(const TDBMDatabaseDef &def) {
    std::vector<int> types;
    for (int type = 0; def.GetNextRefType(type) != 0 && type != 0;)
        types.push_back(type);
    return types;
}

const TDBMDatabaseDef &DefinitionOf(IDatabaseImp &database) {
    const TDBMDatabaseDef *def = database.Handle().GetDatabaseDef();
    Require(def != nullptr);
    return *def;
}

} // namespace

IReferenceTypesImp::IReferenceTypesImp(IDatabaseImp *database) : m_database(database) {
    m_database->Retain();
}

IReferenceTypesImp::~IReferenceTypesImp() {
    m_database->Release();
}

int IReferenceTypesImp::GetCount(ServiceErrorCodes *status) {
    return RunServiceCount(status, [&] { return int(DefinedTypes(DefinitionOf(*m_database)).size()); });
}

ServiceErrorCodes IReferenceTypesImp::GetItem(int index, IReferenceType **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        std::vector<int> types = DefinedTypes(DefinitionOf(*m_database));
        if (index < 0 || size_t(index) >= types.size()) {
            SetOut<IReferenceType>(out, nullptr);
            return;
        }
        int type = types[size_t(index)];
        SetOut<IReferenceType>(out, new Kestrelwood::CBaseObject<IReferenceTypeImp>(m_database, type, type));
    });
}

ServiceErrorCodes IReferenceTypesImp::FindByName(const char *name, IReferenceType **out) {
    if (!name || !out)
        return kServiceGeneric;
    return RunService([&] {
        CDBHDatabase &db = m_database->Handle();
        for (int type : DefinedTypes(DefinitionOf(*m_database))) {
            TDBMString typeName;
            db.GetRefTypeName(typeName, type);
            if (strcasecmp(typeName.c_str(), name) == 0) {
                SetOut<IReferenceType>(
                    out, new Kestrelwood::CBaseObject<IReferenceTypeImp>(m_database, type, type));
                return;
            }
        }
        SetOut<IReferenceType>(out, nullptr);
    });
}

ServiceErrorCodes IReferenceTypesImp::FindById(int id, IReferenceType **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        int type = ExternalToInternalRefType(id);
        Require(DefinitionOf(*m_database).GetRefType(type) != nullptr);
        SetOut<IReferenceType>(out, new Kestrelwood::CBaseObject<IReferenceTypeImp>(m_database, type, id));
    });
}

IReferenceTypeImp::IReferenceTypeImp(IDatabaseImp *database, int refType, int id)
    : m_database(database), m_refType(refType), m_id(id) {
    m_database->Retain();
}

IReferenceTypeImp::~IReferenceTypeImp() {
    m_database->Release();
}

const TDBMRefDefType &IReferenceTypeImp::Definition() const {
    const TDBMRefDefType *type = DefinitionOf(*m_database).GetRefType(m_refType);
    Require(type != nullptr);
    return *type;
}

ServiceErrorCodes IReferenceTypeImp::GetName(IString **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        TDBMString name;
        m_database->Handle().GetRefTypeName(name, m_refType);
        SetOut<IString>(out, NewServiceString(name));
    });
}

ServiceErrorCodes IReferenceTypeImp::GetId(int *out) {
    if (!out)
        return kServiceGeneric;
    *out = m_id;
    return kServiceOk;
}

int IReferenceTypeImp::IsFieldUsed(int field, ServiceErrorCodes *status) {
    return RunServiceCount(status, [&] {
        const TDBMRefDefType &type = Definition();
        return type.HasField(field) && type.IsFieldInUse(field) ? 1 : 0;
    });
}

ServiceErrorCodes IReferenceTypeImp::GetFieldName(int field, IString **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        Require(Definition().HasField(field));
        TDBMString label;
        m_database->Handle().GetFieldLabel(label, m_refType, field);
        SetOut<IString>(out, NewServiceString(label));
    });
}

ServiceErrorCodes IReferenceTypeImp::GetNextField(int after, int *out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        const TDBMRefDefType &type = Definition();
        int field = after;
        while (type.GetNextField(field) != 0 && field != 0)
            if (type.IsFieldInUse(field)) {
                *out = field;
                return;
            }
        *out = 0;
    });
}

} // namespace KWServices
