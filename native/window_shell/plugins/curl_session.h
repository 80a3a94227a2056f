#pragma once

#include <curl/curl.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "window_shell/plugins/proxy_environment.h"
#include "window_shell/plugins/request_cookies.h"

namespace quarn::shell {

struct EasyHandleDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyHandleDeleter>;

// Where a transfer's cookies come from. libcurl's cookie engine adds a Cookie line of its own
// beside one the caller gives, so a request that carries the user's Cookie header sends one line
// that the plugin writes, from a store of its own that starts empty; what its answers set goes to
// the shared store afterwards.
enum class CookieStore { shared, own };

// What every transfer of the HTTP plugin shares: the cookie store (one libcurl share handle, locked
// for the threads), the cookie jar file and the environment the proxies come from.
class CurlSession {
 public:
  CurlSession(std::optional<std::filesystem::path> cookie_jar, EnvironmentReader environment);
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;
  ~CurlSession();

  // Attaches the cookie store, the jar with the shared one, and the environment's proxy to a new
  // easy handle.
  void configure(CURL* easy, const std::string& url, CookieStore store = CookieStore::shared);

  // The shared store's cookies for a request to this URL, the jar read in first.
  std::vector<StoredCookie> cookies_for(const std::string& url);

  // Moves what the answers of a transfer with its own store set (new, changed and expired cookies)
  // into the shared store, writes the jar, and empties that transfer's store for its next hop.
  void keep_cookies_of(CURL* easy);

 private:
  // Attaches the shared store and the jar; a jar not read yet is read at once.
  // Whether the handle writes the whole store back to the jar file when it ends: a handle that only
  // reads the store has nothing to write.
  enum class JarOnEnd { write, leave };
  void attach_shared_store(CURL* easy, JarOnEnd on_end);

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
