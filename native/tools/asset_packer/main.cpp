// asset_packer <site folder> <output.cpp> <namespace> <function>
// Turns the built front end into C++ source holding it as a constant asset table.
#include <fstream>
#include <iostream>

#include "tools/asset_packer/packed_site.h"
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
  auto site = quarn::tools::pack_site(*files);
  if (!site) {
    std::cerr << "asset_packer: " << site.error().message << "\n";
    return 1;
  }
  const std::string source = quarn::tools::table_source(*site, {argv[3], argv[4]});
  std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
  output << source;
  output.close();
  if (!output) {
    std::cerr << "asset_packer: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
