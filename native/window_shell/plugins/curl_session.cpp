#include "window_shell/plugins/curl_session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quarn::shell {
namespace {

void initialise_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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

void CurlSession::configure(CURL* easy, const std::string& url) {
  if (share_ != nullptr) curl_easy_setopt(easy, CURLOPT_SHARE, share_);
  {
    std::lock_guard guard(jar_mutex_);
    if (const auto& jar = jar_path()) {
      // The jar is read into the shared store once; every transfer writes the store back when it
      // ends.
      curl_easy_setopt(easy, CURLOPT_COOKIEFILE, jar_loaded_ ? "" : jar->c_str());
      curl_easy_setopt(easy, CURLOPT_COOKIEJAR, jar->c_str());
      jar_loaded_ = true;
    } else {
      curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    }
  }
  const ProxySettings proxy = proxy_settings_for(url, environment_);
  // Always set, so that libcurl's own reading of the environment never applies.
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.proxy.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY,
                   proxy.no_proxy.empty() ? nullptr : proxy.no_proxy.c_str());
}

}  // namespace quarn::shell
