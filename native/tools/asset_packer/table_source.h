#pragma once

#include <string>
#include <string_view>

#include "tools/asset_packer/packed_site.h"

namespace quarn::tools {

// Where the emitted function lives: `::<namespace_name>::<function_name>()` returning the table.
struct TableFunction {
  std::string namespace_name;
  std::string function_name;
};

// C++ source that defines the packed site as constant data and the function returning its table.
std::string table_source(const PackedSite& site, const TableFunction& function);

// A C++ string literal with exactly these bytes (every unusual byte as a three-digit octal escape).
std::string cpp_string_literal(std::string_view bytes);

}  // namespace quarn::tools
