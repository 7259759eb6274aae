#pragma once
// Composite label formats: "{0}", "{1}", "{2}" in the pattern are replaced by the values at those
// positions ("{1}/{2} {0}" with "Level", "3", "85" gives "3/85 Level").

#include <initializer_list>
#include <string>
#include <string_view>

namespace twinfall {

/// `pattern` with each "{n}" replaced by values[n]; a placeholder without a value stays as written.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace twinfall
