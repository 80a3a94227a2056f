/*
 * Tests the choice of Mesa shader-cache environment setting. When the runtime folder lives in
 * memory, the cache goes in a folder under it; otherwise the cache is turned off; and nothing is
 * set when the user already set any cache variable. The pure shader_cache_setting is fed a
 * map-backed environment reader and a memory check that trusts one folder only.
 * keep_shader_cache_off_disk runs against the real process environment inside a fixture that saves
 * and restores it.
 */
#include "window_shell/shader_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace quarn::shell {
namespace {

using Environment = std::map<std::string, std::string>;

constexpr const char* kIdentifier = "com.example.app";
constexpr const char* kMemoryFolder = "/run/user/1000";

EnvironmentReader reader_of(const Environment& environment) {
  // Captures the map by reference, so the reader must not outlive it. A name absent from the map
  // reads as unset.
  return [&environment](const char* name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
}

// Only exactly kMemoryFolder counts as held in memory, so "/tmp/runtime" counts as a disk.
bool in_memory(const std::string& folder) { return folder == kMemoryFolder; }

TEST(ShaderCacheSetting, KeepsMesasCacheInMemoryOrTurnsItOffUnlessTheUserChose) {
  const std::optional<EnvironmentSetting> off =
      EnvironmentSetting{"MESA_SHADER_CACHE_DISABLE", "true"};
  // The cache folder is the runtime folder joined with the identifier.
  const std::optional<EnvironmentSetting> in_runtime =
      EnvironmentSetting{"MESA_SHADER_CACHE_DIR", "/run/user/1000/com.example.app"};
  const std::optional<EnvironmentSetting> kept = std::nullopt;
  struct Case {
    const char* what;
    Environment environment;
    const char* identifier;
    std::optional<EnvironmentSetting> setting;
  };
  // Without a user choice, the cache is off whenever the folder can't be named safely. That covers
  // no runtime folder, one on disk or relative, or an identifier that is empty, is "..", or
  // contains a slash. A variable set to nothing counts as no choice. Any non-empty value in one of
  // the four cache variables, even "false" or "0", is kept as the user's.
  const Case cases[] = {
      {"a runtime folder in memory", {{"XDG_RUNTIME_DIR", kMemoryFolder}}, kIdentifier, in_runtime},
      {"no runtime folder", {{"XDG_CACHE_HOME", "/home/ana/.cache"}}, kIdentifier, off},
      {"a runtime folder on a disk", {{"XDG_RUNTIME_DIR", "/tmp/runtime"}}, kIdentifier, off},
      {"a relative runtime folder", {{"XDG_RUNTIME_DIR", "run/user/1000"}}, kIdentifier, off},
      {"no identifier to name a folder by", {{"XDG_RUNTIME_DIR", kMemoryFolder}}, "", off},
      {"an identifier that leaves the folder", {{"XDG_RUNTIME_DIR", kMemoryFolder}}, "..", off},
      {"an identifier with a slash", {{"XDG_RUNTIME_DIR", kMemoryFolder}}, "a/b", off},
      {"a cache setting set to nothing", {{"MESA_SHADER_CACHE_DISABLE", ""}}, kIdentifier, off},
      {"the cache asked for",
       {{"MESA_SHADER_CACHE_DISABLE", "false"}, {"XDG_RUNTIME_DIR", kMemoryFolder}},
       kIdentifier,
       kept},
      {"the cache already off", {{"MESA_SHADER_CACHE_DISABLE", "true"}}, kIdentifier, kept},
      {"a cache folder of the user's",
       {{"MESA_SHADER_CACHE_DIR", "/var/cache/ana"}},
       kIdentifier,
       kept},
      {"the older spelling of the switch", {{"MESA_GLSL_CACHE_DISABLE", "0"}}, kIdentifier, kept},
      {"the older spelling of the folder",
       {{"MESA_GLSL_CACHE_DIR", "/var/cache/ana"}},
       kIdentifier,
       kept},
  };
  for (const auto& [what, environment, identifier, expected] : cases) {
    SCOPED_TRACE(what);
    const auto setting = shader_cache_setting(reader_of(environment), in_memory, identifier);
    // ASSERT ends the case before setting is dereferenced when presence differs.
    ASSERT_EQ(setting.has_value(), expected.has_value());
    if (!expected) continue;
    EXPECT_EQ(setting->name, expected->name);
    EXPECT_EQ(setting->value, expected->value);
  }
}

// The test process's own environment, put back as it was after each case.
class ProcessEnvironment : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"MESA_SHADER_CACHE_DISABLE", "MESA_SHADER_CACHE_DIR",
                                           "MESA_GLSL_CACHE_DISABLE", "MESA_GLSL_CACHE_DIR",
                                           "XDG_RUNTIME_DIR"};
  void SetUp() override {
    // Each name is saved if set and then cleared, so every case starts with none of them.
    for (const char* name : kNames) {
      if (const char* value = std::getenv(name)) saved_.emplace(name, value);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    // Clearing first removes anything a case set that was not there before.
    for (const char* name : kNames) ::unsetenv(name);
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  static std::string variable(const char* name) {
    const char* value = std::getenv(name);
    // Tells an unset variable apart from one set to an empty string.
    return value != nullptr ? value : "<unset>";
  }

 private:
  Environment saved_;
};

TEST_F(ProcessEnvironment, WithoutAMemoryFolderWhatThePageProcessesInheritHasTheCacheOff) {
  // The kernel's own process folder is no file system that holds files in memory.
  ::setenv("XDG_RUNTIME_DIR", "/proc", 1);
  // /proc fails the memory check, so only the switch is set and no folder is named.
  keep_shader_cache_off_disk(kIdentifier);
  EXPECT_EQ(variable("MESA_SHADER_CACHE_DISABLE"), "true");
  EXPECT_EQ(variable("MESA_SHADER_CACHE_DIR"), "<unset>");
}

TEST_F(ProcessEnvironment, AUsersCacheFolderStaysAndTheCacheStaysOn) {
  ::setenv("MESA_SHADER_CACHE_DIR", "/var/cache/ana", 1);
  // The user's folder counts as a choice, so nothing is added.
  keep_shader_cache_off_disk(kIdentifier);
  EXPECT_EQ(variable("MESA_SHADER_CACHE_DIR"), "/var/cache/ana");
  EXPECT_EQ(variable("MESA_SHADER_CACHE_DISABLE"), "<unset>");
}

}  // namespace
}  // namespace quarn::shell
