#include "window_shell/plugins/curl_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "base/url.h"

namespace quarn::shell {
namespace {

void initialise_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The cookies of a handle's store, one line each in the form of a Netscape cookie file.
std::vector<std::string> cookie_list(CURL* easy) {
  curl_slist* list = nullptr;
  std::vector<std::string> lines;
  if (curl_easy_getinfo(easy, CURLINFO_COOKIELIST, &list) != CURLE_OK) return lines;
  for (const curl_slist* item = list; item != nullptr; item = item->next) {
    lines.emplace_back(item->data);
  }
  curl_slist_free_all(list);
  return lines;
}

bool make_private_folders(const std::filesystem::path& folder) {
  if (folder.empty() || std::filesystem::is_directory(folder)) return true;
  if (!make_private_folders(folder.parent_path())) return false;
  return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

bool prepare_private_file(const std::filesystem::path& path) {
  if (!make_private_folders(path.parent_path())) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool private_mode = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  return private_mode;
}

CurlSession::CurlSession(std::optional<std::filesystem::path> cookie_jar,
                         EnvironmentReader environment)
    : requested_jar_(std::move(cookie_jar)), environment_(std::move(environment)) {
  initialise_curl_once();
  share_ = curl_share_init();
  if (share_ != nullptr) {
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlSession::lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlSession::unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  }
}

CurlSession::~CurlSession() {
  if (share_ != nullptr) curl_share_cleanup(share_);
}

void CurlSession::lock(CURL* /*handle*/, curl_lock_data data, curl_lock_access /*access*/,
                       void* self) {
  static_cast<CurlSession*>(self)->share_mutex_[data].lock();
}

void CurlSession::unlock(CURL* /*handle*/, curl_lock_data data, void* self) {
  static_cast<CurlSession*>(self)->share_mutex_[data].unlock();
}

const std::optional<std::string>& CurlSession::jar_path() {
  if (!jar_prepared_) {
    jar_prepared_ = true;
    if (requested_jar_ && prepare_private_file(*requested_jar_)) jar_ = requested_jar_->string();
  }
  return jar_;
}

void CurlSession::attach_shared_store(CURL* easy, JarOnEnd on_end) {
  if (share_ != nullptr) curl_easy_setopt(easy, CURLOPT_SHARE, share_);
  std::lock_guard guard(jar_mutex_);
  if (const auto& jar = jar_path()) {
    // The jar is read into the shared store once, here rather than at the first transfer, so that
    // a handle that sends nothing sees it too; every handle writes the store back when it ends.
    if (!jar_loaded_) {
      curl_easy_setopt(easy, CURLOPT_COOKIEFILE, jar->c_str());
      curl_easy_setopt(easy, CURLOPT_COOKIELIST, "RELOAD");
      jar_loaded_ = true;
    }
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(easy, CURLOPT_COOKIEJAR, on_end == JarOnEnd::write ? jar->c_str() : nullptr);
  } else {
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  }
}

void CurlSession::configure(CURL* easy, const std::string& url, CookieStore store) {
  if (store == CookieStore::shared) {
    attach_shared_store(easy, JarOnEnd::write);
  } else {
    // A handle that served a shared hop before leaves the shared store here, and must not write
    // its own store over the jar when it ends.
    curl_easy_setopt(easy, CURLOPT_SHARE, nullptr);
    curl_easy_setopt(easy, CURLOPT_COOKIEJAR, nullptr);
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
  }
  const ProxySettings proxy = proxy_settings_for(url, environment_);
  // Always set, so that libcurl's own reading of the environment never applies.
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.proxy.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY,
                   proxy.no_proxy.empty() ? nullptr : proxy.no_proxy.c_str());
}

std::vector<StoredCookie> CurlSession::cookies_for(const std::string& url) {
  std::vector<StoredCookie> stored;
  const EasyHandle easy(curl_easy_init());
  auto parsed = parse_url(url);
  if (!easy || !parsed) return stored;
  attach_shared_store(easy.get(), JarOnEnd::leave);
  for (const auto& line : cookie_list(easy.get())) {
    if (auto cookie = parse_stored_cookie(line)) stored.push_back(std::move(*cookie));
  }
  const std::string host = parsed->hostname();
  const bool loopback = host == "localhost" || host == "127.0.0.1" || host == "[::1]";
  return cookies_for_request(
      stored, CookieRequest{host, parsed->pathname(), parsed->scheme == "https" || loopback,
                            static_cast<std::int64_t>(std::time(nullptr))});
}

void CurlSession::keep_cookies_of(CURL* easy) {
  const auto lines = cookie_list(easy);
  curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
  if (lines.empty()) return;
  const EasyHandle shared(curl_easy_init());
  if (!shared) return;
  attach_shared_store(shared.get(), JarOnEnd::write);
  // A listed cookie replaces the one of its name, domain and path; an expired one removes it.
  for (const auto& line : lines) curl_easy_setopt(shared.get(), CURLOPT_COOKIELIST, line.c_str());
  // Ending the handle writes the jar.
}

}  // namespace quarn::shell
