/*
 * Turns scope rules into matchers for one value key, and judges an argument against a list of
 * compiled scopes, deny before allow.
 */
#include "window_shell/access/scope_matcher.h"

#include <algorithm>
#include <string>

namespace quarn::shell {

namespace {

Status compile_values(const std::vector<ScopeValue>& values, std::string_view key,
                      const PatternCompiler& compiler, std::vector<ValueMatcher>& out) {
  for (const auto& value : values) {
    // Values that are not objects, lack the key or hold a non-string are skipped: with key "url",
    // {"path": "/x"} adds nothing.
    if (!value.is_object()) continue;
    const auto found = value.find(key);
    if (found == value.end() || !found->is_string()) continue;
    auto matcher = compiler(found->get_ref<const std::string&>());
    // The first pattern that fails to compile aborts the whole scope.
    if (!matcher) return matcher.error();
    out.push_back(std::move(matcher).value());
  }
  return success();
}

bool any_matches(const std::vector<ValueMatcher>& matchers, std::string_view argument) {
  return std::any_of(matchers.begin(), matchers.end(),
                     [&](const ValueMatcher& matcher) { return matcher(argument); });
}

}  // namespace

Result<CompiledScope> compile_scope(const ScopeRules& rules, std::string_view key,
                                    const PatternCompiler& compiler) {
  CompiledScope compiled;
  if (auto status = compile_values(rules.allow, key, compiler, compiled.allow); !status) {
    return status.error();
  }
  if (auto status = compile_values(rules.deny, key, compiler, compiled.deny); !status) {
    return status.error();
  }
  return compiled;
}

ScopeVerdict judge(const std::vector<const CompiledScope*>& scopes, std::string_view argument) {
  // Deny values of every scope are checked before any allow value, so a deny in any scope beats an
  // allow in another. No scopes at all give unmatched.
  for (const auto* scope : scopes) {
    if (any_matches(scope->deny, argument)) return ScopeVerdict::denied;
  }
  for (const auto* scope : scopes) {
    if (any_matches(scope->allow, argument)) return ScopeVerdict::allowed;
  }
  return ScopeVerdict::unmatched;
}

}  // namespace quarn::shell
