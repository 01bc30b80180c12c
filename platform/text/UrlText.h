#pragma once
// The escapes of URL parts: %XX decoding and query parameters.
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The text with its %XX escapes decoded; an escape that is not two hex digits stays as it is. With
// `plusIsSpace` a '+' is a space, as in form-encoded queries.
std::string percentDecode(std::string_view s, bool plusIsSpace = false);

// The decoded value of the first parameter called `name` in a query ("a=1&b=2", without its '?'),
// empty for a bare "name"; absent when none is called so.
std::optional<std::string> queryParameter(std::string_view query, std::string_view name,
                                          bool plusIsSpace = false);

} // namespace plat
