// Small helpers between the host's UTF-16 strings and UNO's, and for UNO properties.
#pragma once

#include "WordModel.h"
#include "WriterCalls.h"

#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Reference.hxx>
#include <rtl/ustring.hxx>

#include <string>

namespace wordproc::writer {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

inline rtl::OUString ToOU(const std::u16string &s) {
    return rtl::OUString(reinterpret_cast<const sal_Unicode *>(s.data()), static_cast<sal_Int32>(s.size()));
}
inline rtl::OUString ToOU(const std::string &utf8) {
    return rtl::OStringToOUString(rtl::OString(utf8.data(), static_cast<sal_Int32>(utf8.size())),
                                  RTL_TEXTENCODING_UTF8);
}
inline std::u16string FromOU(const rtl::OUString &s) {
    return std::u16string(reinterpret_cast<const char16_t *>(s.getStr()), static_cast<size_t>(s.getLength()));
}
inline std::string Utf8(const rtl::OUString &s) {
    const rtl::OString o = rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8);
    return std::string(o.getStr(), static_cast<size_t>(o.getLength()));
}

// A property of an object, or a default when the object has no such property.
template <typename T>
T Prop(const Reference<css::uno::XInterface> &object, const char *name, T fallback = T()) {
    Reference<css::beans::XPropertySet> props(object, UNO_QUERY);
    if (!props.is())
        return fallback;
    // One call into Writer: asking first whether the property exists would double them.
    T value = fallback;
    try {
        props->getPropertyValue(rtl::OUString::createFromAscii(name)) >>= value;
    } catch (const css::beans::UnknownPropertyException &) {
        return fallback;
    }
    return value;
}

// Runs a call into Writer; what Writer throws becomes the model's WordError: an office that
// went away kWriterGone, a document or object it closed "deleted", a refused argument an
// invalid argument.
template <typename F> auto Guarded(const char *what, F &&call) -> decltype(call()) {
    CallScope scope(what);
    try {
        return call();
    } catch (const css::lang::DisposedException &e) {
        throw CallError(e, kErrDeleted, std::string(what) + ": Writer closed the object");
    } catch (const css::lang::IllegalArgumentException &e) {
        throw CallError(e, kErrInvalidArg, what);
    } catch (const css::uno::Exception &e) {
        throw CallError(e, kErrNoMember, what);
    }
}

} // namespace wordproc::writer
