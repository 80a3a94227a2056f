#pragma once

#include <string>
#include <string_view>

namespace quarn::shell {

// One answer of the asset scheme ("app://localhost/…"), decided before anything touches WebKit so the
// serving rules stay testable without a window.
struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::string body;
};

// Whatever holds the front end's files. The scheme handler asks it for every request path and sends the
// answer as it stands; the "Access-Control-Allow-Origin" header is the scheme handler's business.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  // request_path is the URL's path as the web view sent it, still percent-encoded, possibly empty.
  virtual AssetResponse serve(std::string_view request_path) const = 0;
  // Called once after the window "main" is created and before the setup hook runs.
  virtual void prepare() const {}
};

}  // namespace quarn::shell
