/*
 * Builds the package information from the shared product and version constants; it fails only when
 * the version text is not a valid semantic version.
 */
#include "src/context/package_meta.h"

#include "src/context/app_settings.h"

namespace quarn::context {

Result<PackageMeta> package_meta() {
  auto version = parse_semver(kVersionText);
  if (!version) return version.error();
  return PackageMeta{std::string(kProductName), std::move(version).value(), "you",
                     "Desktop client for designing and sending HTTP requests with your team",
                     "app"};
}

}  // namespace quarn::context
