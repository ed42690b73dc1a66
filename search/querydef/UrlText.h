// Building request URLs from definition templates.
// Definition texts (prefixes, parameters, templates) are copied literally; values
// that come from outside (search terms, record ids, database names) are
// percent-encoded for the place in the URL where they land. Templates are filled
// by plain "%s" replacement: a definition never controls a format string.
//
// Contract: pure functions, safe on any thread; texts are Windows-1252, and encoded
// characters outside ASCII are written as the percent-encoded bytes of their UTF-8
// form. Nothing throws except std::bad_alloc.
#pragma once

#include "KelvaneApi.h"

#include <string>
#include <vector>

namespace kelvane {

enum class UrlPlace { Path, Query };

// Where text appended to url_so_far lands: the query once a "?" or "#" was written.
KELVANE_API UrlPlace url_place_after(const std::string &url_so_far);

// A value encoded for its place: letters, digits, "-._~" and ",:@" stay, "/" stays in
// a query, everything else becomes %XX. A whole value of "." or ".." in a path is
// encoded too, so that it cannot step out of its path segment.
KELVANE_API std::string encode_url_value(const std::string &value, UrlPlace place);

// Caller-composed URL text (a formatted search mixing encoded terms with connectors
// and field codes): only characters that can never stand in a URL are encoded
// (controls, space, non-ASCII, quotation marks, "<>\^`{|}#"); "%" and the URL
// delimiters are kept.
KELVANE_API std::string encode_url_loose(const std::string &text);

// Fills "%s" placeholders in order with the values as given; "%%" gives "%"; any
// other "%" is kept. Placeholders beyond the values become empty, values beyond the
// placeholders are ignored. With no values the template comes back unchanged.
KELVANE_API std::string fill_template(const std::string &tmpl, const std::vector<std::string> &values);

// As fill_template, but each value is first encoded for the place where its
// placeholder stands, given the URL text that precedes the template.
KELVANE_API std::string fill_url_template(const std::string &url_before, const std::string &tmpl,
                                          const std::vector<std::string> &values);

} // namespace kelvane
