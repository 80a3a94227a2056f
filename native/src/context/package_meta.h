#pragma once

#include <string>

#include "base/result.h"
#include "base/semver.h"

namespace quarn::context {

struct PackageMeta {
  std::string name;
  SemVer version;
  std::string authors;
  std::string description;
  std::string source_package;  // the package the executable is built from
};

// The package information, with the version text parsed as a semantic version.
Result<PackageMeta> package_meta();

}  // namespace quarn::context
