#include "RefTypesXml.h"

#include "ServerInterfaces.h"
#include "VlCodePage.h"
#include "XmlPersist.h"

#include <memory>

namespace penroost {

namespace {

class FieldPersist : public XMLPersistBase {
public:
    explicit FieldPersist(RefTypeField *f) : m_f(f) {}
    void Attribute(CXMLPersistParser &, const char16_t *name, const char16_t *value) override {
        if (!name)
            return;
        const std::u16string_view n(name);
        if (n == u"tag")
            m_f->tag = value;
        else if (n == u"name")
            m_f->name = value;
    }

private:
    RefTypeField *m_f;
};

class TypePersist : public ItemListPersist {
public:
    explicit TypePersist(RefType *t)
        : ItemListPersist(u"FIELD",
                          [t](CXMLPersistParser &p) {
                              t->fields.emplace_back();
                              p.PushHandler(new FieldPersist(&t->fields.back()));
                          }),
          m_t(t) {}
    void Attribute(CXMLPersistParser &, const char16_t *name, const char16_t *value) override {
        if (!name)
            return;
        const std::u16string_view n(name);
        if (n == u"name")
            m_t->name = value;
        else if (n == u"id")
            m_t->id = DecimalValue(value);
    }

private:
    RefType *m_t;
};

class TypeMapPersist : public XMLPersistBase {
public:
    explicit TypeMapPersist(std::map<std::u16string, RefType> *m) : m_m(m) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (name != u"REFTYPE") {
            PushUnknownElementHandler(p);
            return;
        }
        RefType &fresh = (*m_m)[u""];
        fresh = RefType();
        p.PushHandler(new TypePersist(&fresh));
    }
    void EndChild(CXMLPersistParser &, const std::u16string &name) override {
        if (name != u"REFTYPE")
            return;
        auto it = m_m->find(u"");
        if (it == m_m->end())
            return;
        RefType done = std::move(it->second);
        m_m->erase(it);
        if (!done.name.empty()) // a type without a name is dropped
            (*m_m)[done.name] = std::move(done);
    }

private:
    std::map<std::u16string, RefType> *m_m;
};

constexpr std::u16string_view kRecordNames[] = {u"Abstract",
                                                u"Address",
                                                u"Authors_Primary",
                                                u"Authors_Secondary",
                                                u"Authors_Series",
                                                u"Availability",
                                                u"Date_Primary",
                                                u"Date_Secondary",
                                                u"End_Page",
                                                u"ISSN_ISBN",
                                                u"Issue",
                                                u"Keywords",
                                                u"Misc_1",
                                                u"Misc_2",
                                                u"Misc_3",
                                                u"Notes",
                                                u"Periodical",
                                                u"Pub_Place",
                                                u"Publisher",
                                                u"Ref_ID",
                                                u"Ref_Type",
                                                u"Reprint",
                                                u"Start_Page",
                                                u"Title_Primary",
                                                u"Title_Secondary",
                                                u"Title_Series",
                                                u"User_Def_1",
                                                u"User_Def_2",
                                                u"User_Def_3",
                                                u"User_Def_4",
                                                u"User_Def_5",
                                                u"Volume",
                                                u"Web_URL",
                                                u"Web_URL_Link1",
                                                u"Web_URL_Link2",
                                                u"Web_URL_Link3",
                                                u"Web_URL_Link4",
                                                u"ZZ_JournalFull",
                                                u"ZZ_JournalStdAbbrev",
                                                u"ZZ_JournalUser1",
                                                u"ZZ_JournalUser2",
                                                u"ZZ_WorkformID"};

bool IsListField(std::u16string_view name) {
    return name == u"Authors_Primary" || name == u"Authors_Secondary" || name == u"Authors_Series" ||
           name == u"Keywords";
}

void AppendStyledString(CStyledString &to, const CStyledString &from) {
    from.ForEachRun([&](const CWideStyleRun &run, std::u16string_view slice) {
        to.AppendStyled(slice, static_cast<int32_t>(slice.size()), run);
    });
}

class RecordPersist : public XMLPersistBase {
public:
    explicit RecordPersist(MDLRecord *r) : m_r(r) {}
    void StartChild(CXMLPersistParser &p, const std::u16string &name) override {
        if (FindName(kRecordNames, std::size(kRecordNames), name) < 0) {
            PushUnknownElementHandler(p);
            return;
        }
        if (IsListField(name))
            PushStyledStringHandler(p, m_r->listBuffer);
        else
            PushStyledStringHandler(p, m_r->fields[name]);
    }
    void EndChild(CXMLPersistParser &, const std::u16string &name) override {
        if (!IsListField(name) || m_r->listBuffer.IsEmpty())
            return;
        CStyledString &entry = m_r->fields[name];
        if (!entry.IsEmpty())
            entry += u"; ";
        AppendStyledString(entry, m_r->listBuffer);
        m_r->listBuffer = CStyledString();
    }

private:
    MDLRecord *m_r;
};

std::unique_ptr<XMLRefTypes> gTypes;

} // namespace

int ParseRefTypes(std::string_view text, XMLRefTypes &out) {
    CXMLPersistParser parser;
    return parser.Parse(text, new WrapperPersist<TypeMapPersist>(u"REFTYPES", &out.types));
}

int ParseMDLRecord(std::string_view text, MDLRecord &out) {
    CXMLPersistParser parser;
    return parser.Parse(text, new WrapperPersist<RecordPersist>(u"MDL", &out));
}

void ResetRefTypes() {
    gTypes.reset();
}

const RefType &GetRefType(const std::u16string &name) {
    if (!gTypes)
        gTypes = std::make_unique<XMLRefTypes>();
    if (gTypes->types.empty()) {
        if (ServerFactory factory = CurrentServerFactory()) {
            WT::TCounted<WT::IServer> server = WT::TCounted<WT::IServer>::Adopt(factory());
            if (server) {
                std::u16string xml;
                server->GetRefTypes(xml);
                server.Reset();
                if (!xml.empty())
                    ParseRefTypes(vl::os::WideToUtf8(xml), *gTypes);
            }
        }
    }
    auto it = gTypes->types.find(name);
    if (it != gTypes->types.end())
        return it->second;
    auto generic = gTypes->types.find(u"Generic");
    if (generic != gTypes->types.end())
        return generic->second;
    // Kept outside the table, so that a table still empty asks the server again next time.
    static const RefType kEmptyGeneric{u"Generic", 0, {}};
    return kEmptyGeneric;
}

void MDLRecordToFields(const MDLRecord &record, std::vector<CStyledString> &out) {
    const auto typeIt = record.fields.find(u"Ref_Type");
    const RefType &type =
        GetRefType(typeIt == record.fields.end() ? std::u16string() : typeIt->second.Text());
    for (const RefTypeField &f : type.fields) {
        const auto value = record.fields.find(f.tag);
        if (value == record.fields.end())
            continue;
        out.emplace_back(f.name);
        out.push_back(value->second);
    }
}

} // namespace penroost
