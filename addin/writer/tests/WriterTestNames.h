// The office's names the Writer tests use unqualified.
#pragma once

#include <com/sun/star/uno/Reference.hxx>

namespace penroost {

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

} // namespace penroost
