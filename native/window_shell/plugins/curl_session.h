#pragma once

#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "window_shell/plugins/proxy_environment.h"

namespace quarn::shell {

// What every transfer of the HTTP plugin shares: the cookie store (one libcurl share handle, locked
// for the threads), the cookie jar file and the environment the proxies come from.
class CurlSession {
 public:
  CurlSession(std::optional<std::filesystem::path> cookie_jar, EnvironmentReader environment);
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;
  ~CurlSession();

  // Attaches the shared cookie store, the jar and the environment's proxy to a new easy handle.
  void configure(CURL* easy, const std::string& url);

 private:
  static void lock(CURL* handle, curl_lock_data data, curl_lock_access access, void* self);
  static void unlock(CURL* handle, curl_lock_data data, void* self);

  // Creates the jar with mode 0600 (tightening an existing one) the first time; nullopt when that
  // fails, in which case cookies live in memory only.
  const std::optional<std::string>& jar_path();

  CURLSH* share_ = nullptr;
  std::mutex share_mutex_[CURL_LOCK_DATA_LAST];
  std::mutex jar_mutex_;
  std::optional<std::filesystem::path> requested_jar_;
  std::optional<std::string> jar_;
  bool jar_prepared_ = false;
  bool jar_loaded_ = false;
  EnvironmentReader environment_;
};

// Creates the parent folders (mode 0700) and the file (mode 0600) if they are missing, and sets the
// file's mode to 0600.
bool prepare_private_file(const std::filesystem::path& path);

}  // namespace quarn::shell
