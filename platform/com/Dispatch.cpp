// Dispatch.cpp: the dispatch map of CDispatchObject, argument coercion for member handlers, and
// the client-side driver.
#include "Dispatch.h"

namespace vlcom {

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

const Variant &DispArgs::operator[](size_t i) const {
    if (i >= m_args.size())
        throw CComError(DISP_E_PARAMNOTFOUND);
    return m_args[i].Deref();
}

template <class T, class F> static T Coerce(const DispArgs &a, size_t i, F f) {
    if (a.IsMissing(i))
        throw CComError(DISP_E_PARAMNOTFOUND);
    T out{};
    HRESULT hr = (a[i].*f)(out);
    if (Failed(hr))
        throw CComError(hr);
    return out;
}

int16_t DispArgs::I2(size_t i) const {
    return Coerce<int16_t>(*this, i, &Variant::ToI2);
}
int32_t DispArgs::I4(size_t i) const {
    return Coerce<int32_t>(*this, i, &Variant::ToI4);
}
bool DispArgs::Bool(size_t i) const {
    return Coerce<bool>(*this, i, &Variant::ToBool);
}
double DispArgs::R8(size_t i) const {
    return Coerce<double>(*this, i, &Variant::ToR8);
}
std::u16string DispArgs::Str(size_t i) const {
    return Coerce<std::u16string>(*this, i, &Variant::ToStr);
}
std::string DispArgs::Utf8(size_t i) const {
    return Coerce<std::string>(*this, i, &Variant::ToUtf8);
}
std::vector<uint8_t> DispArgs::Bytes(size_t i) const {
    // A byte array that is not one is an invalid argument, as the archive readers report it.
    if (IsMissing(i))
        throw CComError(DISP_E_PARAMNOTFOUND);
    std::vector<uint8_t> out;
    if (Failed((*this)[i].ToBytes(out)))
        throw CComError(E_INVALIDARG);
    return out;
}

IDispatch *DispArgs::Dispatch(size_t i) const {
    if (IsMissing(i))
        throw CComError(DISP_E_PARAMNOTFOUND);
    const Variant &v = (*this)[i];
    if (v.Type() == VT_DISPATCH)
        return v.GetDispatch();
    if (v.Type() == VT_EMPTY || v.Type() == VT_NULL)
        return nullptr;
    throw CComError(DISP_E_TYPEMISMATCH);
}

Variant &DispArgs::Out(size_t i) {
    if (i >= m_args.size())
        throw CComError(DISP_E_PARAMNOTFOUND);
    Variant *target = m_args[i].RefTarget();
    if (target == nullptr)
        throw CComError(DISP_E_TYPEMISMATCH,
                        "Argument " + std::to_string(i + 1) + " must be passed by reference.");
    return target->Deref();
}

DISPID CDispatchObject::AddMethod(std::string name, int paramCount, DispHandler handler, DISPID id) {
    if (id == DISPID_UNKNOWN)
        id = static_cast<DISPID>(m_entries.size() + 1);
    m_entries.push_back({id, std::move(name), paramCount, false, std::move(handler), nullptr});
    return id;
}

DISPID CDispatchObject::AddProperty(std::string name, DispHandler get, DispHandler put, DISPID id) {
    if (id == DISPID_UNKNOWN)
        id = static_cast<DISPID>(m_entries.size() + 1);
    m_entries.push_back({id, std::move(name), 0, true, std::move(get), std::move(put)});
    return id;
}

HRESULT CDispatchObject::QueryInterface(const Guid &iid, void **out) {
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
        *out = static_cast<IDispatch *>(this);
    } else if (iid == IID_IDispatchInfo) {
        *out = static_cast<IDispatchInfo *>(this);
    } else {
        for (const Guid &g : m_extraIids)
            if (g == iid)
                *out = static_cast<IDispatch *>(this);
    }
    if (*out == nullptr)
        return E_NOINTERFACE;
    static_cast<IDispatch *>(this)->AddRef();
    return S_OK;
}

HRESULT CDispatchObject::GetIDsOfNames(const std::string &name, DISPID *id) {
    if (id == nullptr)
        return E_POINTER;
    for (const Entry &e : m_entries) {
        if (NamesEqual(e.name, name)) {
            *id = e.id;
            return S_OK;
        }
    }
    *id = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

const CDispatchObject::Entry *CDispatchObject::Find(DISPID id) const {
    for (const Entry &e : m_entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

HRESULT CDispatchObject::Invoke(DISPID id, uint16_t flags, std::vector<Variant> &args, Variant *result,
                                ExcepInfo *error) {
    const Entry *e = Find(id);
    if (e == nullptr)
        return DISP_E_MEMBERNOTFOUND;
    const DispHandler *handler = nullptr;
    if (e->isProperty) {
        if (flags & DISPATCH_PROPERTYPUT) {
            if (!e->put)
                return DISP_E_MEMBERNOTFOUND;
            if (args.size() != 1)
                return DISP_E_BADPARAMCOUNT;
            handler = &e->put;
        } else if (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) {
            if (!args.empty())
                return DISP_E_BADPARAMCOUNT;
            handler = &e->get;
        }
    } else if (flags & DISPATCH_METHOD) {
        if (e->paramCount >= 0 && args.size() != static_cast<size_t>(e->paramCount))
            return DISP_E_BADPARAMCOUNT;
        handler = &e->get;
    }
    if (handler == nullptr || !*handler)
        return DISP_E_MEMBERNOTFOUND;

    // The object stays alive while its own method runs, even when the method drops the last
    // outside reference.
    CBasePtr<IDispatch> keep;
    keep.Share(static_cast<IDispatch *>(this));
    if (result != nullptr)
        result->Clear();
    DispArgs a(args, result, flags);
    try {
        (*handler)(a);
        return S_OK;
    } catch (const CComError &err) {
        if (err.Status() != DISP_E_EXCEPTION && err.Code() == 0 && err.Text() == HResultText(err.Status()))
            return err.Status();
        if (error != nullptr) {
            error->code = err.Code();
            error->scode = err.Status();
            error->description = err.Text();
            error->source = e->name;
        }
        return DISP_E_EXCEPTION;
    } catch (const std::exception &ex) {
        if (error != nullptr) {
            error->code = 0;
            error->scode = E_FAIL;
            error->description = ex.what();
            error->source = e->name;
        }
        return DISP_E_EXCEPTION;
    } catch (...) {
        if (error != nullptr) {
            error->code = 0;
            error->scode = E_FAIL;
            error->description = HResultText(E_FAIL);
            error->source = e->name;
        }
        return DISP_E_EXCEPTION;
    }
}

std::vector<IDispatchInfo::Member> CDispatchObject::GetMembers() {
    std::vector<Member> out;
    for (const Entry &e : m_entries)
        out.push_back({e.id, e.name});
    return out;
}

HRESULT CDispatchDriver::GetId(const std::string &name, DISPID *id) const {
    if (!m_p)
        return E_POINTER;
    return m_p->GetIDsOfNames(name, id);
}

HRESULT CDispatchDriver::Invoke(DISPID id, uint16_t flags, std::vector<Variant> &args, Variant *result,
                                ExcepInfo *error) const {
    if (!m_p)
        return E_POINTER;
    return m_p->Invoke(id, flags, args, result, error);
}

HRESULT CDispatchDriver::InvokeByName(const std::string &name, uint16_t flags, std::vector<Variant> &args,
                                      Variant *result, ExcepInfo *error) const {
    DISPID id;
    HRESULT hr = GetId(name, &id);
    if (Failed(hr))
        return hr;
    return Invoke(id, flags, args, result, error);
}

static Variant CallOrThrow(HRESULT hr, Variant &result, const ExcepInfo &info) {
    if (hr == DISP_E_EXCEPTION)
        throw CComError(DISP_E_EXCEPTION, info.description, info.code);
    if (Failed(hr))
        throw CComError(hr);
    return std::move(result);
}

Variant CDispatchDriver::Call(DISPID id, std::vector<Variant> args) const {
    Variant result;
    ExcepInfo info;
    HRESULT hr = Invoke(id, DISPATCH_METHOD, args, &result, &info);
    return CallOrThrow(hr, result, info);
}

Variant CDispatchDriver::Call(const std::string &name, std::vector<Variant> args) const {
    Variant result;
    ExcepInfo info;
    HRESULT hr = InvokeByName(name, DISPATCH_METHOD, args, &result, &info);
    return CallOrThrow(hr, result, info);
}

} // namespace vlcom
