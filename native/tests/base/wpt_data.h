#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace quarn::testing {

// Loads a JSON file of the web-platform-tests data from the test data folder. Lone UTF-16
// surrogate escapes, which some entries use on purpose and the JSON reader rejects, become
// U+FFFD; the entries that hold them are non-ASCII cases that the suites skip anyway.
nlohmann::json load_wpt_json(const std::string& file_name);

}  // namespace quarn::testing
