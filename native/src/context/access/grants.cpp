/*
 * Resolves a fixed list of permission references against the catalogues and turns every resolved
 * permission into command grants for the window "main". Each grant is filed under
 * "plugin:<service>|<command>" in the allowed or denied table. Permissions that name no command
 * instead add their scope values to the service's global scope. A choice may carry URL rules,
 * stored under a fresh scope id for each resolved permission that names commands; each of that
 * permission's grants points to the id. The first resolution or glob error ends the build.
 */
#include "src/context/access/grants.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/context/access/permission_reference.h"

namespace quarn::context {

namespace {

constexpr std::string_view granted_window = "main";
constexpr std::string_view core_prefix = "core:";

// A permission the application grants, and the URL scope that each of its commands receives.
struct GrantChoice {
  std::string_view reference;
  std::optional<shell::ScopeRules> command_scope;
};

// Allows any http or https URL and denies nothing.
shell::ScopeRules web_urls() { return {{{{"url", "http://**"}}, {{"url", "https://**"}}}, {}}; }

// The pages listen for events on their own account as well as through the core set, so the event
// set is chosen twice; a key granted twice admits exactly as if it were granted once.
std::vector<GrantChoice> grant_choices() {
  return {
      {"core:default", std::nullopt},      {"core:event:default", std::nullopt},
      {"deep-link:default", std::nullopt}, {"dialog:default", std::nullopt},
      {"fs:default", std::nullopt},        {"fs:allow-write-text-file", std::nullopt},
      {"http:default", web_urls()},        {"opener:default", std::nullopt},
  };
}

// "core:window" answers as "window"; plugins answer under their own name.
std::string service_part(std::string_view catalogue) {
  if (catalogue.starts_with(core_prefix)) catalogue.remove_prefix(core_prefix.size());
  return std::string(catalogue);
}

std::string command_key(std::string_view service, std::string_view command) {
  // "fs" and "read_file" give "plugin:fs|read_file".
  return "plugin:" + std::string(service) + "|" + std::string(command);
}

Result<shell::CommandGrant> grant_for_main_window(std::optional<shell::ScopeId> scope_id) {
  // The glob is parsed anew for each command; a parse error returns before any grant is made.
  auto window = Glob::parse(granted_window);
  if (!window) return window.error();
  shell::CommandGrant grant;
  grant.window_patterns.push_back(std::move(window).value());
  grant.origin = shell::GrantOrigin::local;
  grant.scope_id = scope_id;
  return grant;
}

void append(std::vector<shell::ScopeValue>& to,
            const std::optional<std::vector<shell::ScopeValue>>& values) {
  if (values) to.insert(to.end(), values->begin(), values->end());
}

class GrantBuilder {
 public:
  Status add(const GrantChoice& choice, const ResolvedPermission& resolved) {
    const auto& permission = *resolved.permission;
    const auto service = service_part(resolved.catalogue);
    if (permission.allowed_commands.empty() && permission.denied_commands.empty()) {
      // A scope-only permission widens (or narrows) every command of its plugin.
      auto& global = access_.global_scopes[service];
      append(global.allow, permission.scope_allow);
      append(global.deny, permission.scope_deny);
      return success();
    }
    std::optional<shell::ScopeId> scope_id;
    if (choice.command_scope) {
      // Ids start at 1 and rise by one per resolved permission with a command scope. If
      // "http:default" resolves to several permissions, each gets its own id holding a copy of the
      // same rules.
      scope_id = next_scope_id_++;
      access_.command_scopes.emplace(*scope_id, *choice.command_scope);
    }
    if (auto status =
            add_commands(access_.allowed_commands, service, permission.allowed_commands, scope_id);
        !status) {
      return status;
    }
    // Denied commands share the allowed commands' scope id; an error in the allowed pass returns
    // before any denial is added.
    return add_commands(access_.denied_commands, service, permission.denied_commands, scope_id);
  }

  shell::ResolvedAccess finish() && { return std::move(access_); }

 private:
  static Status add_commands(shell::CommandTable& table, std::string_view service,
                             const std::vector<std::string>& commands,
                             std::optional<shell::ScopeId> scope_id) {
    for (const auto& command : commands) {
      auto grant = grant_for_main_window(scope_id);
      if (!grant) return grant.error();
      // A second grant for the same key is appended to the list beside the first, not merged with
      // it.
      table[command_key(service, command)].push_back(std::move(grant).value());
    }
    return success();
  }

  shell::ResolvedAccess access_;
  shell::ScopeId next_scope_id_ = 1;
};

}  // namespace

Result<shell::ResolvedAccess> build_grants(const shell::CatalogueMap& catalogues) {
  GrantBuilder builder;
  for (const auto& choice : grant_choices()) {
    auto resolved = resolve_permission_reference(catalogues, "", choice.reference);
    if (!resolved) return resolved.error();
    for (const auto& permission : resolved.value()) {
      // The first failing permission ends the build, and the partly filled builder is dropped.
      if (auto status = builder.add(choice, permission); !status) return status.error();
    }
  }
  return std::move(builder).finish();
}

}  // namespace quarn::context
