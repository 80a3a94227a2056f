#include "window_shell/plugins/http_transfer.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "window_shell/plugins/redirect_rule.h"
#include "window_shell/plugins/text_encoding.h"

namespace quarn::shell {
namespace {

// The web platform's fetch gives up after 20 redirects too.
constexpr long kDefaultMaxRedirections = 20;
// Room beyond the buffer limit for the write that crosses it, plus the end flag of the chunk.
constexpr std::size_t kWriteReserve = CURL_MAX_WRITE_SIZE + 1;

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlHeaders = std::unique_ptr<curl_slist, HeaderListDeleter>;

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [name](const auto& header) {
    return equals_ignoring_case(header.first, name);
  });
}

bool sends_fields(const HttpRequestSpec& spec) {
  return spec.method == "POST" || !spec.body.empty();
}

// The caller's Cookie headers as one value, or nullopt when there is none.
std::optional<std::string> typed_cookies(const HeaderList& headers) {
  std::optional<std::string> typed;
  for (const auto& [name, value] : headers) {
    if (!equals_ignoring_case(name, "cookie")) continue;
    typed = typed ? *typed + "; " + value : value;
  }
  return typed;
}

void append_line(curl_slist*& list, const std::string& line) {
  if (curl_slist* grown = curl_slist_append(list, line.c_str())) list = grown;
}

// "Name;" is libcurl's way to send a header with an empty value.
std::string header_line(const std::string& name, const std::string& value) {
  return value.empty() ? name + ";" : name + ": " + value;
}

// libcurl adds "Expect: 100-continue" to larger bodies and a form content type to every body;
// neither is the caller's, so both are blanked unless the caller sets them. The caller's Cookie
// headers give way to the one line that merges them with the store's cookies.
CurlHeaders request_headers(const HttpRequestSpec& spec,
                            const std::optional<std::string>& cookie_line) {
  curl_slist* list = nullptr;
  for (const auto& [name, value] : spec.headers) {
    if (!cookie_line || !equals_ignoring_case(name, "cookie")) {
      append_line(list, header_line(name, value));
    }
  }
  if (cookie_line) append_line(list, header_line("Cookie", *cookie_line));
  if (!has_header(spec.headers, "expect")) append_line(list, "Expect:");
  if (sends_fields(spec) && !has_header(spec.headers, "content-type")) {
    append_line(list, "Content-Type:");
  }
  return CurlHeaders(list);
}

void set_method_and_body(CURL* easy, const HttpRequestSpec& spec) {
  if (spec.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (spec.method == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (spec.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, spec.method.c_str());
  }
  if (sends_fields(spec)) {
    // The bytes stay owned by the request description, which outlives the transfer.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(spec.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS,
                     spec.body.empty() ? "" : reinterpret_cast<const char*>(spec.body.data()));
  }
}

}  // namespace

struct HttpTransfer::Callbacks {
  HttpTransfer* transfer;
  const Notify* notify;
  CURL* easy;

  static std::size_t on_header(char* data, std::size_t size, std::size_t count,
                               void* self) noexcept {
    auto* callbacks = static_cast<Callbacks*>(self);
    try {
      std::lock_guard lock(callbacks->transfer->mutex_);
      if (callbacks->transfer->cancelled_) return 0;
      ResponseHead& head = callbacks->transfer->head_;
      head.add_line(std::string_view(data, size * count));
      // As a browser does, an answer whose body's end cannot be known is refused whole.
      if (head.complete() && head.status() >= 200) {
        if (auto framing = head.check_framing(); !framing) {
          callbacks->transfer->stopped_because_ = framing.error();
          return 0;
        }
      }
      return size * count;
    } catch (...) {
      return 0;
    }
  }

  static std::size_t on_write(char* data, std::size_t size, std::size_t count,
                              void* self) noexcept {
    auto* callbacks = static_cast<Callbacks*>(self);
    HttpTransfer& transfer = *callbacks->transfer;
    const std::size_t length = size * count;
    bool tell_main = false;
    try {
      // A hop's own body is not the answer.
      if (transfer.follows_redirect()) return length;
      {
        // The head goes out before the body is decoded: a body that fails to decode fails its
        // read, after the status and headers, as in a browser.
        std::lock_guard lock(transfer.mutex_);
        tell_main = transfer.publish_head_locked(callbacks->easy);
      }
      std::vector<std::uint8_t> decoded;
      if (auto status = transfer.decode_body(std::string_view(data, length), decoded); !status) {
        transfer.stopped_because_ = status.error();
        return 0;
      }
      const bool as_sent = transfer.decoder_->passes_through();
      const auto* begin = as_sent ? reinterpret_cast<const std::uint8_t*>(data) : decoded.data();
      const std::size_t bytes = as_sent ? length : decoded.size();
      std::unique_lock lock(transfer.mutex_);
      transfer.space_.wait(lock, [&transfer] {
        return transfer.cancelled_ || transfer.buffer_.size() < kBufferLimit;
      });
      if (transfer.cancelled_) return 0;
      tell_main = tell_main || (transfer.buffer_.empty() && bytes > 0);
      // One allocation per chunk rather than a chain of growing copies; its pages are touched only
      // as far as the body goes.
      if (transfer.buffer_.capacity() == 0) transfer.buffer_.reserve(kBufferLimit + kWriteReserve);
      transfer.buffer_.insert(transfer.buffer_.end(), begin, begin + bytes);
    } catch (...) {
      return 0;
    }
    if (tell_main) (*callbacks->notify)();
    return length;
  }

  static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
    auto* callbacks = static_cast<Callbacks*>(self);
    std::lock_guard lock(callbacks->transfer->mutex_);
    return callbacks->transfer->cancelled_ ? 1 : 0;
  }
};

HttpTransfer::HttpTransfer(HttpRequestSpec spec, std::shared_ptr<CurlSession> session,
                           HopCheck hop_check)
    : spec_(std::move(spec)),
      session_(std::move(session)),
      hop_check_(std::move(hop_check)),
      max_redirections_(spec_.max_redirections ? static_cast<long>(*spec_.max_redirections)
                                               : kDefaultMaxRedirections) {}

bool HttpTransfer::publish_head_locked(CURL* easy) {
  if (published_head_) return false;
  HttpResponseInfo info;
  info.status = head_.status();
  if (info.status == 0) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &info.status);
  info.status_text = head_.status_text();
  info.headers = head_.headers();
  const char* url = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url);
  info.url = url != nullptr ? url : "";
  published_head_ = std::move(info);
  return true;
}

bool HttpTransfer::follows_redirect() const {
  return max_redirections_ > 0 && is_redirect_status(head_.status()) &&
         head_.value_of("location").has_value();
}

std::optional<Result<HttpRequestSpec>> HttpTransfer::redirect_of(const HttpRequestSpec& hop) const {
  if (!follows_redirect()) return std::nullopt;
  return next_hop_request(hop, head_.status(), *head_.value_of("location"));
}

Status HttpTransfer::decode_body(std::string_view bytes, std::vector<std::uint8_t>& decoded) {
  if (!decoder_) decoder_.emplace(head_.values_of("content-encoding"));
  if (decoder_->passes_through()) return success();
  return decoder_->decode(bytes, decoded);
}

Status HttpTransfer::perform_hop(CURL* easy, const HttpRequestSpec& hop, const Notify& notify) {
  curl_easy_reset(easy);
  decoder_.reset();
  Callbacks callbacks{this, &notify, easy};
  char error_text[CURL_ERROR_SIZE] = {};
  const auto typed = typed_cookies(hop.headers);
  const CookieStore store = typed ? CookieStore::own : CookieStore::shared;
  std::optional<std::string> cookie_line;
  if (typed) cookie_line = merged_cookie_line(*typed, session_->cookies_for(hop.url));
  const CurlHeaders headers = request_headers(hop, cookie_line);

  curl_easy_setopt(easy, CURLOPT_URL, hop.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed by run(), one hop at a time.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  set_method_and_body(easy, hop);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
  // libcurl asks for the codings it knows, but decodes none of them: it takes a corrupt brotli
  // body as an empty one and fails a coding it does not know, so the body is decoded here.
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  if (hop.connect_timeout_ms) {
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max<std::uint64_t>(*hop.connect_timeout_ms, 1)));
  }
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Callbacks::on_header);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &callbacks);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Callbacks::on_write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &callbacks);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Callbacks::on_progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &callbacks);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_text);
  session_->configure(easy, hop.url, store);

  const CURLcode code = curl_easy_perform(easy);
  if (store == CookieStore::own) session_->keep_cookies_of(easy);
  // Nothing of this hop's may be reached once it is over.
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
  if (code == CURLE_OK) return success();
  if (stopped_because_) return *stopped_because_;
  // libcurl reports a header line beyond the size it was built to hold as running out of memory.
  if (code == CURLE_OUT_OF_MEMORY && !head_.complete()) {
    return make_error("http", "una cabecera de la respuesta supera el límite del cliente HTTP (" +
                                  std::to_string(CURL_MAX_HTTP_HEADER / 1024) + " KB, " +
                                  std::to_string(CURL_MAX_HTTP_HEADER) + " bytes por cabecera)");
  }
  return make_error(
      "http", "error sending request for url (" + hop.url + "): " +
                  as_json_text(error_text[0] != '\0' ? error_text : curl_easy_strerror(code)));
}

void HttpTransfer::run(const Notify& notify) {
  EasyHandle easy(curl_easy_init());
  Status outcome = make_error("http", "could not start the HTTP client");
  if (easy) {
    HttpRequestSpec hop = std::move(spec_);
    for (long redirections = 0;; ++redirections) {
      outcome = perform_hop(easy.get(), hop, notify);
      if (!outcome) break;
      auto next = redirect_of(hop);
      if (!next) {
        if (decoder_) outcome = decoder_->finish();
        std::lock_guard lock(mutex_);
        publish_head_locked(easy.get());
        break;
      }
      if (!*next) {
        outcome = next->error();
        break;
      }
      if (redirections >= max_redirections_) {
        outcome =
            make_error("http", "error sending request for url (" + hop.url + "): Maximum (" +
                                   std::to_string(max_redirections_) + ") redirects followed");
        break;
      }
      // Every hop passes the check that admitted the first URL.
      if (hop_check_) {
        if (auto allowed = hop_check_(next->value().url); !allowed) {
          outcome = allowed.error();
          break;
        }
      }
      hop = std::move(next->value());
    }
    // Ending the handle writes the cookie jar; it happens before the main side hears of the end.
    easy.reset();
  }
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
    if (!outcome) {
      failure_ = cancelled_ ? make_error("cancelled", "request cancelled") : outcome.error();
    }
  }
  notify();
}

void HttpTransfer::cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  space_.notify_all();
}

std::optional<Result<HttpResponseInfo>> HttpTransfer::take_head() {
  std::lock_guard lock(mutex_);
  if (head_taken_) return std::nullopt;
  if (published_head_) {
    head_taken_ = true;
    return Result<HttpResponseInfo>(*published_head_);
  }
  if (finished_) {
    head_taken_ = true;
    return Result<HttpResponseInfo>(failure_.value_or(make_error("http", "no response")));
  }
  return std::nullopt;
}

std::optional<Result<BodyChunk>> HttpTransfer::take_chunk() {
  std::optional<Result<BodyChunk>> taken;
  {
    std::lock_guard lock(mutex_);
    if (!buffer_.empty()) {
      taken = BodyChunk{std::exchange(buffer_, {}), false};
    } else if (finished_ && failure_) {
      taken = Result<BodyChunk>(*failure_);
    } else if (finished_) {
      taken = BodyChunk{{}, true};
    }
  }
  if (taken) space_.notify_all();
  return taken;
}

}  // namespace quarn::shell
