/*
 * Holds the resolved access record and compiles scope rules into matchers lazily, once per scope
 * and value key, under one mutex shared by both caches. Each lookup finds the rules, then goes
 * through cached, which returns a stored matcher set or compiles and stores a new one.
 */
#include "window_shell/access/access_authority.h"

namespace quarn::shell {

namespace {

template <typename Cache, typename CacheKey>
Result<CompiledScopePtr> cached(std::mutex& mutex, Cache& cache, CacheKey cache_key,
                                const ScopeRules* rules, std::string_view value_key,
                                const PatternCompiler& compiler) {
  // A missing scope gives an empty pointer and is never cached.
  if (rules == nullptr) return CompiledScopePtr{};
  // The lock is held while compiling, so two threads asking for the same entry compile it once. A
  // failed compile is not stored, so it fails again on the next call.
  const std::lock_guard lock(mutex);
  if (const auto found = cache.find(cache_key); found != cache.end()) return found->second;
  auto compiled = compile_scope(*rules, value_key, compiler);
  if (!compiled) return compiled.error();
  auto shared = std::make_shared<const CompiledScope>(std::move(compiled).value());
  cache.emplace(std::move(cache_key), shared);
  return CompiledScopePtr{std::move(shared)};
}

}  // namespace

AccessAuthority::AccessAuthority(CatalogueMap catalogues, ResolvedAccess resolved)
    : catalogues_(std::move(catalogues)), resolved_(std::move(resolved)) {}

Result<CompiledScopePtr> AccessAuthority::compiled_command_scope(
    ScopeId id, std::string_view key, const PatternCompiler& compiler) const {
  const auto found = resolved_.command_scopes.find(id);
  const auto* rules = found == resolved_.command_scopes.end() ? nullptr : &found->second;
  // The compiler is not part of the key: whichever compiler first compiles an entry decides what
  // later callers with the same id and key receive.
  return cached(caches_->mutex, caches_->by_scope_id, std::pair{id, std::string(key)}, rules, key,
                compiler);
}

Result<CompiledScopePtr> AccessAuthority::compiled_global_scope(
    std::string_view plugin, std::string_view key, const PatternCompiler& compiler) const {
  const auto found = resolved_.global_scopes.find(plugin);
  const auto* rules = found == resolved_.global_scopes.end() ? nullptr : &found->second;
  return cached(caches_->mutex, caches_->by_plugin,
                std::pair{std::string(plugin), std::string(key)}, rules, key, compiler);
}

}  // namespace quarn::shell
