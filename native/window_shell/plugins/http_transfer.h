#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "window_shell/plugins/curl_session.h"
#include "window_shell/plugins/http_request.h"
#include "window_shell/plugins/response_head.h"

namespace quarn::shell {

struct HttpResponseInfo {
  long status = 0;
  std::string status_text;
  std::string url;  // after redirects
  HeaderList headers;
};

struct BodyChunk {
  std::vector<std::uint8_t> bytes;
  bool end = false;
};

// One request performed by libcurl on a worker thread, its answer handed over in two steps: the
// head, then the body in chunks. The worker holds at most about kBufferLimit bytes that the main
// side has not taken yet; beyond that it waits, which holds back the server. Each page read of a
// body costs a round trip, so the limit is large enough that a big answer needs few of them.
class HttpTransfer {
 public:
  static constexpr std::size_t kBufferLimit = 2 << 20;

  // Called from the worker, with no lock held, when the head becomes known, when buffered bytes
  // appear and when the transfer ends.
  using Notify = std::function<void()>;

  HttpTransfer(HttpRequestSpec spec, std::shared_ptr<CurlSession> session);

  // The worker's whole job.
  void run(const Notify& notify);

  // Any thread. The worker stops at its next callback; the transfer then fails as cancelled.
  void cancel();

  // Main side. nullopt while the head is not known yet; an error when the request failed before it.
  std::optional<Result<HttpResponseInfo>> take_head();
  // Main side. nullopt while no bytes wait and the body has not ended; otherwise everything
  // buffered, the end of the body, or the error that ended the transfer (after the bytes that came
  // before it).
  std::optional<Result<BodyChunk>> take_chunk();

 private:
  struct Callbacks;

  bool publish_head_locked(CURL* easy);

  HttpRequestSpec spec_;
  std::shared_ptr<CurlSession> session_;

  std::mutex mutex_;
  std::condition_variable space_;
  bool cancelled_ = false;
  ResponseHead head_;
  std::optional<HttpResponseInfo> published_head_;
  bool head_taken_ = false;
  std::vector<std::uint8_t> buffer_;
  bool finished_ = false;
  std::optional<Error> failure_;
};

}  // namespace quarn::shell
