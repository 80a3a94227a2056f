/*
 * Derives the stamp as the base64 SHA-256 of the packer's bytes, the table's namespace and
 * function names, and each file's key and content, all length-framed in that order. The stamp is
 * written as the source's first line, and later runs compare only that line.
 */
#include "tools/asset_packer/packing_stamp.h"

#include <fstream>

#include "tools/asset_packer/script_hash.h"
#include "tools/asset_packer/sha256.h"

namespace quarn::tools {
namespace {

// Each part with its length in front, so that moving bytes between neighbours changes the stamp.
void append_part(std::string& framed, std::string_view part) {
  // For example, parts "ab" and "c" frame to "2:ab1:c", while "a" and "bc" frame to "1:a2:bc", so
  // the two give different digests.
  framed += std::to_string(part.size());
  framed += ':';
  framed += part;
}

}  // namespace

std::string packing_stamp(const std::vector<SiteFile>& files, std::string_view packer,
                          const TableFunction& function) {
  std::string framed;
  append_part(framed, packer);
  append_part(framed, function.namespace_name);
  append_part(framed, function.function_name);
  // Files are framed in the order given, so the same files in another order give a different
  // stamp.
  for (const SiteFile& file : files) {
    append_part(framed, file.key);
    append_part(framed, file.content);
  }
  const Sha256Digest digest = sha256(framed);
  return base64_encode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string stamp_line(std::string_view stamp) {
  return "// Packing stamp " + std::string(stamp) + "\n";
}

bool source_has_stamp(const std::filesystem::path& source, std::string_view stamp) {
  std::ifstream stream(source, std::ios::binary);
  std::string first_line;
  // An empty or missing source has no first line and never matches.
  if (!stream || !std::getline(stream, first_line)) return false;
  // getline drops the newline, so it is added back before comparing with the full stamp line.
  return first_line + "\n" == stamp_line(stamp);
}

}  // namespace quarn::tools
