#include "window_shell/shader_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace quarn::shell {
namespace {

using Environment = std::map<std::string, std::string>;

EnvironmentReader reader_of(const Environment& environment) {
  return [&environment](const char* name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
}

TEST(ShaderCacheSetting, TurnsMesasDiskCacheOffUnlessTheUserChoseACacheSetting) {
  struct Case {
    const char* what;
    Environment environment;
    bool turned_off;
  };
  const Case cases[] = {
      {"no cache setting", {}, true},
      {"other variables only",
       {{"XDG_CACHE_HOME", "/home/ana/.cache"}, {"HOME", "/home/ana"}},
       true},
      {"a cache setting set to nothing", {{"MESA_SHADER_CACHE_DISABLE", ""}}, true},
      {"the cache asked for", {{"MESA_SHADER_CACHE_DISABLE", "false"}}, false},
      {"the cache already off", {{"MESA_SHADER_CACHE_DISABLE", "true"}}, false},
      {"a cache folder of the user's", {{"MESA_SHADER_CACHE_DIR", "/var/cache/ana"}}, false},
      {"the older spelling of the switch", {{"MESA_GLSL_CACHE_DISABLE", "0"}}, false},
      {"the older spelling of the folder", {{"MESA_GLSL_CACHE_DIR", "/var/cache/ana"}}, false},
  };
  for (const auto& [what, environment, turned_off] : cases) {
    SCOPED_TRACE(what);
    const auto setting = shader_cache_setting(reader_of(environment));
    ASSERT_EQ(setting.has_value(), turned_off);
    if (!turned_off) continue;
    EXPECT_STREQ(setting->name, "MESA_SHADER_CACHE_DISABLE");
    EXPECT_STREQ(setting->value, "true");
  }
}

// The test process's own environment, put back as it was after each case.
class ProcessEnvironment : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"MESA_SHADER_CACHE_DISABLE", "MESA_SHADER_CACHE_DIR",
                                           "MESA_GLSL_CACHE_DISABLE", "MESA_GLSL_CACHE_DIR"};
  void SetUp() override {
    for (const char* name : kNames) {
      if (const char* value = std::getenv(name)) saved_.emplace(name, value);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (const char* name : kNames) ::unsetenv(name);
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  static std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "<unset>";
  }

 private:
  Environment saved_;
};

TEST_F(ProcessEnvironment, WhatThePageProcessesInheritHasTheCacheOff) {
  keep_shader_cache_off_disk();
  EXPECT_EQ(variable("MESA_SHADER_CACHE_DISABLE"), "true");
}

TEST_F(ProcessEnvironment, AUsersCacheFolderStaysAndTheCacheStaysOn) {
  ::setenv("MESA_SHADER_CACHE_DIR", "/var/cache/ana", 1);
  keep_shader_cache_off_disk();
  EXPECT_EQ(variable("MESA_SHADER_CACHE_DIR"), "/var/cache/ana");
  EXPECT_EQ(variable("MESA_SHADER_CACHE_DISABLE"), "<unset>");
}

}  // namespace
}  // namespace quarn::shell
