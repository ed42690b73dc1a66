// Dispatch.h: building automation objects and calling them. CDispatchObject is the base of an
// object that publishes a dispatch map (members by name, each member's dispatch id being its
// 1-based position unless given), DispArgs is what a member handler sees of its arguments, and
// CDispatchDriver is the caller's side: invoke by id or by name, with status codes or with
// exceptions.
//
// Contract: member handlers may throw CComError (its status, code and text reach the caller
// through ExcepInfo as DISP_E_EXCEPTION, or the status itself when it is not DISP_E_EXCEPTION)
// or any std::exception (E_FAIL with its text); nothing escapes Invoke. Objects derived from
// CDispatchObject are created as CBaseObject<Derived> (count 0; the creator takes the first
// reference). Thread: the automation thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ComInterfaces.h"
#include "Variant.h"

namespace vlcom {

// A member handler's view of one call.
class DispArgs {
public:
    DispArgs(std::vector<Variant> &args, Variant *result, uint16_t flags)
        : m_args(args), m_result(result), m_flags(flags) {}

    size_t Count() const { return m_args.size(); }
    uint16_t Flags() const { return m_flags; }
    // The argument's value (a by-reference argument is followed).
    const Variant &operator[](size_t i) const;
    bool IsMissing(size_t i) const { return i >= m_args.size() || m_args[i].IsMissing(); }

    // Coerced argument values; a wrong type throws CComError(DISP_E_TYPEMISMATCH), a missing
    // argument CComError(DISP_E_PARAMNOTFOUND).
    int16_t I2(size_t i) const;
    int32_t I4(size_t i) const;
    bool Bool(size_t i) const;
    double R8(size_t i) const;
    std::u16string Str(size_t i) const;
    std::string Utf8(size_t i) const;
    std::vector<uint8_t> Bytes(size_t i) const;
    // Borrowed (no reference added); null for a null dispatch value.
    IDispatch *Dispatch(size_t i) const;
    // The variable behind a by-reference argument, which the method may rewrite; an argument
    // passed by value throws CComError(DISP_E_TYPEMISMATCH).
    Variant &Out(size_t i);

    void SetResult(Variant v) {
        if (m_result != nullptr)
            *m_result = std::move(v);
    }

private:
    std::vector<Variant> &m_args;
    Variant *m_result;
    uint16_t m_flags;
};

using DispHandler = std::function<void(DispArgs &)>;

// An object with a dispatch map. Derived classes add their members in their constructor.
class CDispatchObject : public IDispatch, public IDispatchInfo {
public:
    // Adds a method; its id is its 1-based position among the members added so far, unless
    // id is given. paramCount -1 accepts any number of arguments; otherwise the call must pass
    // exactly that many (DISP_E_BADPARAMCOUNT).
    DISPID AddMethod(std::string name, int paramCount, DispHandler handler, DISPID id = DISPID_UNKNOWN);
    // Adds a property with a getter and, optionally, a setter (the new value is argument 0).
    DISPID AddProperty(std::string name, DispHandler get, DispHandler put = nullptr,
                       DISPID id = DISPID_UNKNOWN);
    // Further interface identifiers this object answers to in QueryInterface.
    void AddInterface(const Guid &iid) { m_extraIids.push_back(iid); }

    HRESULT QueryInterface(const Guid &iid, void **out) override;
    HRESULT GetIDsOfNames(const std::string &name, DISPID *id) override;
    HRESULT Invoke(DISPID id, uint16_t flags, std::vector<Variant> &args, Variant *result,
                   ExcepInfo *error) override;
    std::vector<Member> GetMembers() override;

protected:
    CDispatchObject() = default;

private:
    struct Entry {
        DISPID id;
        std::string name;
        int paramCount;
        bool isProperty;
        DispHandler get;
        DispHandler put;
    };
    const Entry *Find(DISPID id) const;
    std::vector<Entry> m_entries;
    std::vector<Guid> m_extraIids;
};

// Names compare without regard to case (ASCII letters).
bool NamesEqual(std::string_view a, std::string_view b);

// The caller's side of a dispatch object, in this process or another.
class CDispatchDriver {
public:
    CDispatchDriver() = default;
    // Takes its own reference on p.
    explicit CDispatchDriver(IDispatch *p) { m_p.Share(p); }
    // Adopts p's reference.
    void Attach(IDispatch *p) { m_p.Reset(p); }
    IDispatch *Get() const { return m_p.Get(); }
    explicit operator bool() const { return static_cast<bool>(m_p); }

    HRESULT GetId(const std::string &name, DISPID *id) const;
    HRESULT Invoke(DISPID id, uint16_t flags, std::vector<Variant> &args, Variant *result,
                   ExcepInfo *error) const;
    HRESULT InvokeByName(const std::string &name, uint16_t flags, std::vector<Variant> &args, Variant *result,
                         ExcepInfo *error) const;

    // Method calls that throw CComError on failure and return the result.
    Variant Call(DISPID id, std::vector<Variant> args = {}) const;
    Variant Call(const std::string &name, std::vector<Variant> args = {}) const;

private:
    CBasePtr<IDispatch> m_p;
};

} // namespace vlcom
