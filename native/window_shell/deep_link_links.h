#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace quarn::shell {

// The deep-link plugin's state as the application sees it. The plugin stores its implementation in
// the state registry under this type while the application is built.
class DeepLinkLinks {
 public:
  virtual ~DeepLinkLinks() = default;
  // The URLs of the most recent batch that the system handed over, nothing before the first batch,
  // or an error.
  virtual Result<std::optional<std::vector<std::string>>> get_current() const = 0;
};

}  // namespace quarn::shell
