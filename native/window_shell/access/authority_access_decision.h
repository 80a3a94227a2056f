#pragma once

#include <string_view>

#include "window_shell/access/access_authority.h"
#include "window_shell/access/access_decision.h"
#include "window_shell/access/path_allow_list.h"

namespace quarn::shell {

// Decides page commands from the access authority. The authority must outlive the decision; the
// application context that holds it lives as long as the process.
class AuthorityAccessDecision final : public AccessDecision {
 public:
  explicit AuthorityAccessDecision(const AccessAuthority& authority) : authority_(authority) {}

  Status check_command(std::string_view command_key, const CommandOrigin& origin) const override;
  Status check_url_scope(std::string_view command_key, std::string_view url) const override;
  Status check_path_scope(std::string_view command_key, std::string_view path) const override;
  void admit_picked_path(std::string_view path) const override;

 private:
  const AccessAuthority& authority_;
  // Only dialog picks join it; files dropped onto the window do not.
  mutable PathAllowList picked_paths_;
};

}  // namespace quarn::shell
