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
#include "window_shell/plugins/content_decoding.h"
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
// head, then the body in chunks, decoded from its content codings. Redirects are followed here,
// hop by hop, so that each hop's method, body and headers follow the web platform's fetch rules
// and each next URL passes the same check as the first. The worker holds at most about kBufferLimit
// bytes that the main side has not taken yet; beyond that it waits, which holds back the server.
// Each page read of a body costs a round trip, so the limit is large enough that a big answer needs
// few of them.
class HttpTransfer {
 public:
  static constexpr std::size_t kBufferLimit = 2 << 20;

  // Called from the worker, with no lock held, when the head becomes known, when buffered bytes
  // appear and when the transfer ends.
  using Notify = std::function<void()>;

  // Decides whether a redirect may go to this URL; called on the worker thread.
  using HopCheck = std::function<Status(std::string_view url)>;

  HttpTransfer(HttpRequestSpec spec, std::shared_ptr<CurlSession> session, HopCheck hop_check);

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
  // The next hop's request when the answer just received is a redirect to follow.
  std::optional<Result<HttpRequestSpec>> redirect_of(const HttpRequestSpec& hop) const;
  bool follows_redirect() const;
  Status perform_hop(CURL* easy, const HttpRequestSpec& hop, const Notify& notify);
  Status decode_body(std::string_view bytes, std::vector<std::uint8_t>& decoded);

  HttpRequestSpec spec_;
  std::shared_ptr<CurlSession> session_;
  HopCheck hop_check_;
  long max_redirections_ = 0;
  // Worker side only.
  std::optional<ContentDecoder> decoder_;
  // Why a callback of ours ended the transfer (a body that does not decode, a head whose body's
  // end cannot be known).
  std::optional<Error> stopped_because_;

  std::mutex mutex_;
  std::condition_variable space_;
  bool cancelled_ = false;
  ResponseHead head_;  // written by the worker only
  std::optional<HttpResponseInfo> published_head_;
  bool head_taken_ = false;
  std::vector<std::uint8_t> buffer_;
  bool finished_ = false;
  std::optional<Error> failure_;
};

}  // namespace quarn::shell
