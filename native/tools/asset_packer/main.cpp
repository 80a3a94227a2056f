// asset_packer <site folder> <output.cpp> <namespace> <function>
// Turns the built front end into C++ source holding it as a constant asset table.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/asset_packer/packed_site.h"
#include "tools/asset_packer/packing_stamp.h"
#include "tools/asset_packer/site_files.h"
#include "tools/asset_packer/table_source.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: asset_packer <site folder> <output.cpp> <namespace> <function>\n";
    return 2;
  }
  auto files = quarn::tools::read_site_files(argv[1]);
  if (!files) {
    std::cerr << "asset_packer: " << files.error().message << "\n";
    return 1;
  }
  auto packer = quarn::tools::read_whole_file("/proc/self/exe");
  if (!packer) {
    std::cerr << "asset_packer: " << packer.error().message << "\n";
    return 1;
  }
  const quarn::tools::TableFunction function{argv[3], argv[4]};
  const std::string stamp = quarn::tools::packing_stamp(*files, *packer, function);
  if (quarn::tools::source_has_stamp(argv[2], stamp)) return 0;

  auto site = quarn::tools::pack_site(*files);
  if (!site) {
    std::cerr << "asset_packer: " << site.error().message << "\n";
    return 1;
  }
  const std::string source =
      quarn::tools::stamp_line(stamp) + quarn::tools::table_source(*site, function);
  // Written beside and moved into place, so that an interrupted run never leaves a stamped source
  // that is cut short.
  const std::filesystem::path target = argv[2];
  std::filesystem::path partial = target;
  partial += ".partial";
  std::ofstream output(partial, std::ios::binary | std::ios::trunc);
  output << source;
  output.close();
  std::error_code error;
  if (output) std::filesystem::rename(partial, target, error);
  if (!output || error) {
    std::cerr << "asset_packer: cannot write " << target.string() << "\n";
    return 1;
  }
  return 0;
}
