#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "window_shell/access/command_grant.h"

namespace quarn::shell {

// Tests one argument (a URL or a path) against one scope value.
using ValueMatcher = std::function<bool(std::string_view argument)>;

// Turns a pattern text of a scope value into a matcher.
using PatternCompiler = std::function<Result<ValueMatcher>(std::string_view pattern)>;

// A scope's values turned into matchers, once, on first use.
struct CompiledScope {
  std::vector<ValueMatcher> allow;
  std::vector<ValueMatcher> deny;
};

// Compiles the values of `rules` that carry `key` ("url" or "path"); values of another shape do
// not belong to this kind of argument and are left out.
Result<CompiledScope> compile_scope(const ScopeRules& rules, std::string_view key,
                                    const PatternCompiler& compiler);

// What one scope check concludes over every scope that applies; deny always wins.
enum class ScopeVerdict { denied, allowed, unmatched };

ScopeVerdict judge(const std::vector<const CompiledScope*>& scopes, std::string_view argument);

}  // namespace quarn::shell
