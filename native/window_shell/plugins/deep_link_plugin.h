#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "window_shell/deep_link_links.h"
#include "window_shell/plugin.h"

namespace quarn::shell {

// The links of the most recent batch, shared with the application through the state registry.
class CurrentDeepLinks final : public DeepLinkLinks {
 public:
  Result<std::optional<std::vector<std::string>>> get_current() const override { return links_; }
  const std::optional<std::vector<std::string>>& links() const { return links_; }
  void replace(std::vector<std::string> links) { links_ = std::move(links); }

 private:
  std::optional<std::vector<std::string>> links_;
};

// Receives the URLs of the application's own schemes that the system hands to the program,
// announces each batch on "deep-link://new-url" (a JSON array of URL strings) and keeps the latest
// batch as the current links (stored as DeepLinkLinks in the host's state registry).
class DeepLinkPlugin final : public Plugin {
 public:
  static constexpr std::string_view kNewUrlEvent = "deep-link://new-url";

  std::string_view name() const override { return "deep-link"; }
  Status initialize(PluginHost& host, const Json& settings) override;
  void handle(std::string_view command, const Json& args, const CommandOrigin& origin,
              Reply reply) override;
  void urls_opened(const std::vector<std::string>& urls) override;

  // The most recent batch, or nothing before the system has handed over any link.
  const std::optional<std::vector<std::string>>& current_links() const { return current_->links(); }
  const std::vector<std::string>& schemes() const { return schemes_; }

 private:
  bool has_configured_scheme(std::string_view url) const;

  PluginHost* host_ = nullptr;
  std::vector<std::string> schemes_;
  std::shared_ptr<CurrentDeepLinks> current_ = std::make_shared<CurrentDeepLinks>();
};

}  // namespace quarn::shell
