/*
 * Answers page commands from the access authority. check_command admits a command key only when no
 * deny grant admits the sender and some allow grant does. A grant needs a matching window or
 * web-view label, the top frame and a page of the application's own origin. The URL and path
 * checks gather the compiled scopes of the key's allow grants plus its plugin's global scope, then
 * judge the argument against them with deny values first. A path that no value matched still
 * passes when the user picked it in a dialog.
 */
#include "window_shell/access/authority_access_decision.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/url.h"
#include "window_shell/access/url_scope_patterns.h"

namespace quarn::shell {

namespace {

constexpr std::string_view own_pages_origin = "app://localhost";
constexpr std::string_view key_prefix = "plugin:";

bool is_own_page(std::string_view page_url) {
  if (!page_url.starts_with(own_pages_origin)) return false;
  const auto rest = page_url.substr(own_pages_origin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

// "plugin:http|fetch" → "http".
std::optional<std::string_view> plugin_of(std::string_view command_key) {
  if (!command_key.starts_with(key_prefix)) return std::nullopt;
  command_key.remove_prefix(key_prefix.size());
  const auto bar = command_key.find('|');
  // "plugin:|fetch" and "plugin:http" name no plugin, and neither do keys without the prefix;
  // callers then use an empty plugin name.
  if (bar == std::string_view::npos || bar == 0) return std::nullopt;
  return command_key.substr(0, bar);
}

bool any_matches(const std::vector<Glob>& patterns, std::string_view label) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const Glob& pattern) { return pattern.matches(label); });
}

// Each window carries one web view labelled like the window, so web-view patterns are tested
// against the same label.
bool grant_admits(const CommandGrant& grant, const CommandOrigin& origin) {
  const bool window_matches = any_matches(grant.window_patterns, origin.window_label) ||
                              any_matches(grant.webview_patterns, origin.window_label);
  if (!window_matches) return false;
  switch (grant.origin) {
    case GrantOrigin::local:
      return origin.frame == SenderFrame::top && is_own_page(origin.page_url);
  }
  // Reached only for a grant origin the switch does not handle; such a grant admits nothing.
  return false;
}

bool table_admits(const CommandTable& table, std::string_view command_key,
                  const CommandOrigin& origin) {
  const auto found = table.find(command_key);
  // A key absent from the table admits nothing, so a key with no allow entry is always refused.
  if (found == table.end()) return false;
  return std::any_of(found->second.begin(), found->second.end(),
                     [&](const CommandGrant& grant) { return grant_admits(grant, origin); });
}

// How a plugin reads its "url" scope values and words a refusal.
struct UrlScopeReading {
  PatternCompiler compiler;
  std::string_view refusal;
};

UrlScopeReading url_scope_reading(std::string_view plugin) {
  // Only opener reads its url values as URL globs; every other plugin, the empty name included,
  // uses HTTP URL patterns and the scope refusal text.
  if (plugin == "opener") return {compile_url_glob, "Not allowed to open url "};
  return {compile_http_url_pattern, "url not allowed on the configured scope: "};
}

Result<ValueMatcher> compile_path_glob(std::string_view pattern) {
  auto glob = Glob::parse(pattern);
  if (!glob) return glob.error();
  return ValueMatcher{
      [glob = std::move(glob).value()](std::string_view path) { return glob.matches(path); }};
}

// The command scopes named by the key's grants, then the plugin's global scope.
Result<std::vector<CompiledScopePtr>> scopes_for(const AccessAuthority& authority,
                                                 std::string_view command_key,
                                                 std::string_view plugin,
                                                 std::string_view value_key,
                                                 const PatternCompiler& compiler) {
  std::vector<CompiledScopePtr> scopes;
  if (const auto found = authority.allowed_commands().find(command_key);
      found != authority.allowed_commands().end()) {
    for (const auto& grant : found->second) {
      // Every allow grant of the key that has a scope id contributes, whichever window it names.
      // Ids without scope rules yield an empty pointer and are skipped.
      if (!grant.scope_id) continue;
      auto scope = authority.compiled_command_scope(*grant.scope_id, value_key, compiler);
      // One malformed pattern in any of these scopes fails the whole check with the compile error.
      if (!scope) return scope.error();
      if (*scope) scopes.push_back(std::move(scope).value());
    }
  }
  auto global = authority.compiled_global_scope(plugin, value_key, compiler);
  if (!global) return global.error();
  if (*global) scopes.push_back(std::move(global).value());
  return scopes;
}

Result<ScopeVerdict> judge_argument(const AccessAuthority& authority, std::string_view command_key,
                                    std::string_view plugin, std::string_view value_key,
                                    const PatternCompiler& compiler, std::string_view argument) {
  auto scopes = scopes_for(authority, command_key, plugin, value_key, compiler);
  if (!scopes) return scopes.error();
  std::vector<const CompiledScope*> views;
  // The shared pointers in scopes keep the compiled scopes alive while judge reads them through
  // these raw pointers.
  for (const auto& scope : scopes.value()) views.push_back(scope.get());
  return judge(views, argument);
}

Error refused(std::string code, std::string_view refusal, std::string_view argument) {
  return make_error(std::move(code), std::string(refusal) + std::string(argument));
}

}  // namespace

Status AuthorityAccessDecision::check_command(std::string_view command_key,
                                              const CommandOrigin& origin) const {
  // A deny grant blocks only the senders it admits itself; a deny grant naming another window
  // leaves an allow grant in force.
  if (table_admits(authority_.denied_commands(), command_key, origin) ||
      !table_admits(authority_.allowed_commands(), command_key, origin)) {
    return make_error("command_not_allowed",
                      "Command " + std::string(command_key) + " not allowed by ACL");
  }
  return success();
}

Status AuthorityAccessDecision::check_url_scope(std::string_view command_key,
                                                std::string_view url) const {
  const auto plugin = plugin_of(command_key).value_or("");
  const auto reading = url_scope_reading(plugin);
  // A text that does not parse names no host that a value could be compared with, yet whoever
  // reads it next (a browser handed the link, a later URL rule) may still find one in it: it is
  // refused before any value is tried, so no deny value can be passed that way.
  if (!parse_url(url)) return refused("url_not_allowed", reading.refusal, url);
  auto verdict = judge_argument(authority_, command_key, plugin, "url", reading.compiler, url);
  if (!verdict) return verdict.error();
  // Both a denied URL and an unmatched URL are refused; only a value on an allow list admits it.
  if (*verdict != ScopeVerdict::allowed) return refused("url_not_allowed", reading.refusal, url);
  return success();
}

Status AuthorityAccessDecision::check_path_scope(std::string_view command_key,
                                                 std::string_view path) const {
  constexpr std::string_view refusal = "forbidden path: ";
  if (!is_plain_absolute_path(path)) return refused("path_forbidden", refusal, path);
  const auto plugin = plugin_of(command_key).value_or("");
  // Compile errors pass through with their own code rather than path_forbidden.
  auto verdict = judge_argument(authority_, command_key, plugin, "path", compile_path_glob, path);
  if (!verdict) return verdict.error();
  const bool admitted = *verdict == ScopeVerdict::allowed ||
                        (*verdict == ScopeVerdict::unmatched && picked_paths_.contains(path));
  if (!admitted) return refused("path_forbidden", refusal, path);
  return success();
}

void AuthorityAccessDecision::admit_picked_path(std::string_view path) const {
  // admit ignores paths that are not plain and absolute, so such picks never join the list.
  picked_paths_.admit(path);
}

}  // namespace quarn::shell
