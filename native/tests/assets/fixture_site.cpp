/*
 * Reads a file of the fixture folder named by QUARN_FIXTURE_SITE whole and in binary mode, so
 * bytes come back unaltered.
 */
#include "tests/assets/fixture_site.h"

#include <fstream>
#include <iterator>

namespace quarn::app::testing {

std::string fixture_file(std::string_view relative_path) {
  std::ifstream stream(std::string(QUARN_FIXTURE_SITE) + "/" + std::string(relative_path),
                       std::ios::binary);
  // A file that fails to open yields an empty range and so an empty string, not an error.
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace quarn::app::testing
