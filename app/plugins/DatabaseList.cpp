// Database lists: the program's list, private lists with their own view, and searching.
#include "plugins/DatabaseList.h"

#include "TRTEFieldChoices.h"
#include "TRTEResultType.h"
#include "database/access/CDBHDatabase.h"
#include "database/access/CDBHDatabaseList.h"
#include "database/access/TAllDBView.h"
#include "database/model/TDBMBracket.h"
#include "plugins/DatabaseService.h"
#include "plugins/RecordService.h"
#include "plugins/ServiceXml.h"

#include <strings.h>

namespace KWServices {

namespace {

// A member of a private list: the database under the list's own member id, so that the
// program's ids of a shared database stay as they are.
class CServiceMember : public CDBHDatabaseWrapper {
public:
    CServiceMember(TDBMDataBase *engine, int id) : m_id(id) { fEngine = engine; }
    int GetId() const override { return m_id; }
    void SetId(int id) override { m_id = id; }

private:
    int m_id;
};

// A member leaves the list when its database closes (the program closed it, or the last
// object that used it did), so that the view never reads a database that is gone.
class CPrivateDatabaseSet : public CServiceDatabaseSet, public IDatabaseEventClient {
public:
    static constexpr int kMaxMembers = 14;

    CPrivateDatabaseSet() : m_view(std::make_unique<TMultiDataBase>()) {}
    ~CPrivateDatabaseSet() override {
        for (auto &[id, m] : m_members)
            m_view->RemoveMember(m.wrapper.get());
    }

    int Add(CDBHDatabase *handle, uint16_t &id) override {
        if (!handle || !handle->GetDatabase())
            return CDBHDatabaseList::kCannotOpen;
        for (uint16_t i = 1; i <= kMaxMembers; ++i) {
            if (m_members.count(i))
                continue;
            Slot m{handle, handle->GetDatabase(), std::make_unique<CServiceMember>(handle->GetDatabase(), i)};
            if (int rc = m_view->AddMember(m.wrapper.get()); rc != 0)
                return rc;
            m_members.emplace(i, std::move(m));
            m_order.push_back(i);
            id = i;
            return 0;
        }
        id = 0xFFFF;
        return CDBHDatabaseList::kFull;
    }

    int Remove(uint16_t id) override {
        auto it = m_members.find(id);
        if (it == m_members.end())
            return CDBHDatabaseList::kUnknownId;
        m_view->RemoveMember(it->second.wrapper.get());
        m_members.erase(it);
        std::erase(m_order, id);
        return 0;
    }

    std::vector<std::pair<uint16_t, CDBHDatabase *>> Members() override {
        std::vector<std::pair<uint16_t, CDBHDatabase *>> out;
        for (uint16_t id : m_order)
            out.emplace_back(id, m_members[id].handle);
        return out;
    }

    CDBHDatabase *Member(uint16_t id) override {
        auto it = m_members.find(id);
        return it == m_members.end() ? nullptr : it->second.handle;
    }

    int IdOf(CDBHDatabase *handle) override {
        for (auto &[id, m] : m_members)
            if (m.handle == handle || (handle && m.engine == handle->GetDatabase()))
                return id;
        return -1;
    }

    TDBMDataBase *View() override { return m_view.get(); }

    void OnDatabaseClosed(TDBMDataBase *db) override {
        std::vector<uint16_t> gone;
        for (auto &[id, m] : m_members)
            if (m.engine == db)
                gone.push_back(id);
        for (uint16_t id : gone)
            Remove(id);
    }

private:
    struct Slot {
        CDBHDatabase *handle = nullptr;
        TDBMDataBase *engine = nullptr;
        std::unique_ptr<CServiceMember> wrapper;
    };
    std::unique_ptr<TMultiDataBase> m_view;
    std::map<uint16_t, Slot> m_members;
    std::vector<uint16_t> m_order;
};

class CProgramDatabaseSet : public CServiceDatabaseSet {
public:
    explicit CProgramDatabaseSet(CDBHDatabaseList &list) : m_list(list) {}

    // The program's list owns its handles: a database joins it only by being opened in the
    // program, so adding one that is not there is refused.
    int Add(CDBHDatabase *handle, uint16_t &id) override {
        int found = IdOf(handle);
        if (found < 0)
            return CDBHDatabaseList::kCannotOpen;
        id = uint16_t(found);
        return 0;
    }

    int Remove(uint16_t id) override {
        if (!Member(id))
            return CDBHDatabaseList::kUnknownId;
        CloseProgramDatabase(id);
        return 0;
    }

    std::vector<std::pair<uint16_t, CDBHDatabase *>> Members() override {
        std::vector<std::pair<uint16_t, CDBHDatabase *>> out;
        m_list.BeginEnum(0);
        WORD_ID id = 0;
        CDBHDatabase *handle = nullptr;
        while (m_list.GetNext(id, handle) == 0)
            out.emplace_back(id, handle);
        return out;
    }

    CDBHDatabase *Member(uint16_t id) override {
        if (id == CDBHDatabaseList::kAllDatabases)
            return nullptr;
        CDBHDatabase *handle = nullptr;
        return m_list.GetDatabase(id, handle) == 0 ? handle : nullptr;
    }

    int IdOf(CDBHDatabase *handle) override {
        if (!handle)
            return -1;
        WORD_ID id = m_list.GetDatabaseIdOf(handle->GetDatabase());
        return id == CDBHDatabaseList::kNoId || id == CDBHDatabaseList::kAllDatabases ? -1 : id;
    }

    TDBMDataBase *View() override { return m_list.GetAllDatabasesView(); }

private:
    CDBHDatabaseList &m_list;
};

std::string DisplayName(CDBHDatabase &handle) {
    TDBMString name;
    handle.GetDisplayName(name);
    return name;
}

} // namespace

std::unique_ptr<CServiceDatabaseSet> NewPrivateDatabaseSet() {
    return std::make_unique<CPrivateDatabaseSet>();
}

std::unique_ptr<CServiceDatabaseSet> NewProgramDatabaseSet(CDBHDatabaseList &list) {
    return std::make_unique<CProgramDatabaseSet>(list);
}

IDatabaseList *MakeDatabaseList() {
    return new Kestrelwood::CBaseObject<IDatabaseListImp>(NewPrivateDatabaseSet(), false);
}

IDatabaseListImp::IDatabaseListImp(std::unique_ptr<CServiceDatabaseSet> set, bool program)
    : m_set(std::move(set)) {
    if (!program)
        return;
    for (auto &[id, handle] : m_set->Members()) {
        IDatabase *object = NewProgramDatabaseObject(0, handle);
        object->Retain();
        m_objects[handle] = object;
    }
}

IDatabaseListImp::~IDatabaseListImp() {
    auto objects = std::move(m_objects);
    for (auto &[handle, object] : objects)
        object->Release();
}

int IDatabaseListImp::MemberIdOf(const std::string &displayName) {
    for (auto &[memberId, handle] : m_set->Members())
        if (RecordIdNamesDatabase(displayName, DisplayName(*handle)))
            return memberId;
    return -1;
}

uint32_t IDatabaseListImp::RecordOfId(const std::string &id) {
    uint32_t recNum = 0;
    ThrowServiceError(
        ParseRecordIdXml(id, recNum, [&](const std::string &name) { return MemberIdOf(name); }));
    return recNum;
}

std::string IDatabaseListImp::MakeRecordId(uint32_t viewRecNum) {
    CDBHDatabase *member = m_set->Member(uint16_t(viewRecNum >> 28));
    Require(member != nullptr);
    return MakeRecordIdXml(DisplayName(*member), viewRecNum);
}

IDatabase *IDatabaseListImp::ObjectOf(uint16_t memberId) {
    CDBHDatabase *handle = m_set->Member(memberId);
    auto it = handle ? m_objects.find(handle) : m_objects.end();
    return it == m_objects.end() ? nullptr : it->second;
}

ServiceErrorCodes IDatabaseListImp::Add(IDatabase *database) {
    if (!database)
        return kServiceGeneric;
    return RunService([&] {
        CDBHDatabase &handle = static_cast<IDatabaseImp *>(database)->Handle();
        uint16_t id = 0;
        ThrowServiceError(m_set->Add(&handle, id));
        CDBHDatabase *member = m_set->Member(id);
        database->Retain();
        IDatabase *&slot = m_objects[member];
        if (slot)
            slot->Release();
        slot = database;
    });
}

ServiceErrorCodes IDatabaseListImp::Remove(IDatabase *database) {
    if (!database)
        return kServiceGeneric;
    return RunService([&] {
        CDBHDatabase &handle = static_cast<IDatabaseImp *>(database)->Handle();
        int id = m_set->IdOf(&handle);
        Require(id >= 0);
        CDBHDatabase *member = m_set->Member(uint16_t(id));
        IDatabase *object = nullptr;
        if (auto it = m_objects.find(member); it != m_objects.end()) {
            object = it->second;
            m_objects.erase(it);
        }
        m_set->Remove(uint16_t(id));
        if (object)
            object->Release();
    });
}

int IDatabaseListImp::GetCount(ServiceErrorCodes *status) {
    return RunServiceCount(status, [&] { return int(m_set->Members().size()); });
}

ServiceErrorCodes IDatabaseListImp::GetItem(int index, IDatabase **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        auto members = m_set->Members();
        Require(index >= 0 && size_t(index) < members.size());
        auto it = m_objects.find(members[size_t(index)].second);
        SetOut<IDatabase>(out, it == m_objects.end() ? nullptr : it->second);
    });
}

ServiceErrorCodes IDatabaseListImp::GetDatabaseOfRecord(const char *id, IDatabase **out) {
    if (!id || !out)
        return kServiceGeneric;
    return RunService([&] {
        IDatabase *object = ObjectOf(uint16_t(RecordOfId(id) >> 28));
        Require(object != nullptr);
        SetOut<IDatabase>(out, object);
    });
}

ServiceErrorCodes IDatabaseListImp::NewRecordList(IRecordList **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] { SetOut<IRecordList>(out, new Kestrelwood::CBaseObject<IRecordListImp>(this)); });
}

ServiceErrorCodes IDatabaseListImp::GetSearchFields(IStringList **out) {
    if (!out)
        return kServiceGeneric;
    return RunService([&] {
        std::vector<CRetParamInfo> choices;
        AppendCompleteFieldChoices(choices, m_set->View(), false);
        std::vector<std::string> names;
        for (const CRetParamInfo &c : choices)
            names.push_back(c.name);
        SetOut<IStringList>(out, NewServiceStringList(names));
    });
}

ServiceErrorCodes IDatabaseListImp::Search(const char *query, IRecordList **out) {
    if (!query || !out)
        return kServiceGeneric;
    return RunService([&] {
        TDBMDataBase *view = m_set->View();
        Require(view != nullptr && !m_set->Members().empty());
        TDBMReadBracket read(*view);
        Require(read.IsOpen());
        std::vector<CRetParamInfo> choices;
        AppendCompleteFieldChoices(choices, view, false);
        auto find = [&](const std::string &name) -> const CRetParamInfo * {
            for (const CRetParamInfo &c : choices)
                if (c.name == name || c.altName == name)
                    return &c;
            return nullptr;
        };
        std::vector<QueryLine> lines;
        ThrowServiceError(ParseQueryXml(
            query, [&](const std::string &f) { return find(f) != nullptr; }, lines));
        auto *list = new Kestrelwood::CBaseObject<IRecordListImp>(this);
        CServiceHold hold(list);
        if (!lines.empty()) {
            TRTEResultType retrieval;
            ThrowServiceError(retrieval.SetDatabase(view) == 0 ? 0 : kServiceGeneric);
            for (const QueryLine &line : lines) {
                const CRetParamInfo *field = find(line.field);
                ThrowServiceError(retrieval.Params().AddParameter(line.lineNumber, line.connective,
                                                                  field->kind, field->number, line.text,
                                                                  line.lineNumber + 1));
            }
            ThrowServiceError(retrieval.BuildTasks());
            ThrowServiceError(retrieval.Execute());
            int last = int(lines.size());
            uint32_t count = 0;
            ThrowServiceError(retrieval.GetStepHitCount(last, count));
            ThrowServiceError(retrieval.SetCurrentStep(last));
            list->Numbers().reserve(count);
            for (uint32_t i = 0; i < count; ++i) {
                uint32_t recNum = 0;
                ThrowServiceError(retrieval.GetStepHit(i, recNum));
                list->Numbers().push_back(recNum);
            }
        }
        SetOut<IRecordList>(out, list);
    });
}

} // namespace KWServices
