#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/asset_packer/site_files.h"
#include "tools/asset_packer/table_source.h"

namespace quarn::tools {

// What a generated table source was packed from: the site's keys and contents, the packer itself
// (its executable's bytes, so that a changed packer packs again) and the table's names. Packing is
// slow (Brotli at best quality), and the compile and link behind it slower still; a source whose
// stamp matches is left untouched, so the build system sees nothing new to compile.
std::string packing_stamp(const std::vector<SiteFile>& files, std::string_view packer,
                          const TableFunction& function);

// The first line of a generated source made with that stamp.
std::string stamp_line(std::string_view stamp);

// Whether the source at the path was made with that stamp; false when it is missing or unreadable.
bool source_has_stamp(const std::filesystem::path& source, std::string_view stamp);

}  // namespace quarn::tools
