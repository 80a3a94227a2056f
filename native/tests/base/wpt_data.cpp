#include "wpt_data.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quarn::testing {
namespace {

bool is_escape_at(const std::string& text, std::size_t i, char low, char high) {
  if (i + 6 > text.size() || text[i] != '\\' || (text[i + 1] != 'u' && text[i + 1] != 'U'))
    return false;
  const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 2])));
  const char second = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 3])));
  return first == 'D' && second >= low && second <= high;
}

std::string replace_lone_surrogates(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out.append(text, i, 2);
      i += 2;
    } else if (is_escape_at(text, i, '8', 'B')) {
      if (is_escape_at(text, i + 6, 'C', 'F')) {
        out.append(text, i, 12);
        i += 12;
      } else {
        out += "\\uFFFD";
        i += 6;
      }
    } else if (is_escape_at(text, i, 'C', 'F')) {
      out += "\\uFFFD";
      i += 6;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

nlohmann::json load_wpt_json(const std::string& file_name) {
  std::ifstream file(std::string(QUARN_TESTDATA_DIR) + "/wpt/" + file_name);
  if (!file) throw std::runtime_error("cannot open test data " + file_name);
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(replace_lone_surrogates(text.str()));
}

}  // namespace quarn::testing
