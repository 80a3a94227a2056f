/*
 * Runs the page's fetch as a series of commands over numbered resources. fetch checks the URL
 * against the scope and stores the request unsent; fetch_send hands it to an HttpTransfer run on a
 * worker thread. Whenever the transfer has something new, the worker posts to the main loop
 * through poster_, and service answers the waiting reply with the head or a body chunk. The head's
 * answer carries a new id for the body, which fetch_read_body then drains. poster_ is shared with
 * the workers under its mutex, and the weak alive_ pointer keeps a queued notice from reaching a
 * destroyed plugin.
 */
#include "window_shell/plugins/http_plugin.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/url.h"
#include "window_shell/plugins/plugin_args.h"
#include "window_shell/plugins/text_encoding.h"

namespace quarn::shell {
namespace {

constexpr std::string_view kFetchKey = "plugin:http|fetch";
constexpr const char* kDataFolderName = "com.velkinstudio.quarnhub";

// The page reads no body for these statuses, so their body resource would never be freed.
bool has_null_body(long status) {
  return status == 101 || status == 103 || status == 204 || status == 205 || status == 304;
}

// Header bytes reach the page as the browser transport reads them, so both engines show the same
// text and a value beyond Latin-1 never makes the page's Headers refuse the answer.
Json header_pairs(const HeaderList& headers) {
  Json pairs = Json::array();
  for (const auto& [name, value] : headers) {
    pairs.push_back(Json::array({byte_per_character_text(name), byte_per_character_text(value)}));
  }
  return pairs;
}

Error invalid_resource(std::uint64_t rid) {
  return make_error("invalid_resource", "resource id " + std::to_string(rid) + " is invalid");
}

}  // namespace

HttpPlugin::HttpPlugin(HttpClientOptions options) : options_(std::move(options)) {}

HttpPlugin::~HttpPlugin() {
  {
    // The host is cleared first under the lock, so a worker that is still running cannot post to
    // the main loop during teardown. Held transfers are then cancelled, and the worker threads are
    // joined last.
    std::lock_guard lock(poster_->mutex);
    poster_->host = nullptr;
  }
  for (auto& [rid, resource] : resources_) {
    if (resource.transfer) resource.transfer->cancel();
  }
  workers_.join_all();
}

std::optional<std::filesystem::path> HttpPlugin::default_cookie_jar() {
  std::filesystem::path data_home;
  // Only absolute values are used. A relative XDG_DATA_HOME falls back to HOME, so HOME=/home/u
  // gives /home/u/.local/share, then the data folder, then http-cookies.txt.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
    data_home = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    data_home = std::filesystem::path(home) / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return data_home / kDataFolderName / "http-cookies.txt";
}

Status HttpPlugin::initialize(PluginHost& host, const Json& /*settings*/) {
  host_ = &host;
  {
    std::lock_guard lock(poster_->mutex);
    poster_->host = &host;
  }
  // One session is shared by every transfer this plugin starts, together with the cookie jar.
  session_ = std::make_shared<CurlSession>(options_.cookie_jar, options_.environment);
  return success();
}

void HttpPlugin::handle(std::string_view command, const Json& args, const CommandOrigin& /*origin*/,
                        Reply reply) {
  if (host_ == nullptr) return reply.reject("the http plugin is not initialised");
  if (command == "fetch") return fetch(args, std::move(reply));
  const bool known = command == "fetch_send" || command == "fetch_read_body" ||
                     command == "fetch_cancel" || command == "fetch_cancel_body";
  if (!known) {
    return reply.reject(
        make_error("unknown_command", "http has no command " + std::string(command)));
  }
  // Every command other than fetch names an existing resource.
  auto rid = resource_id(args);
  if (!rid) return reply.reject(rid.error());
  if (command == "fetch_send") return send(*rid, std::move(reply));
  if (command == "fetch_read_body") return read_body(*rid, std::move(reply));
  // Only fetch_cancel and fetch_cancel_body remain, and both drop the resource in the same way.
  cancel(*rid, std::move(reply));
}

void HttpPlugin::fetch(const Json& args, Reply reply) {
  auto spec = parse_client_config(args);
  if (!spec) return reply.reject(spec.error());
  // Nothing is sent for a URL outside the scope.
  if (auto allowed = host_->access().check_url_scope(kFetchKey, spec->url); !allowed) {
    return reply.reject(allowed.error());
  }
  // The request goes out as the URL parser read it, the one the scope admitted: an international
  // host name in its ASCII form, whatever the locale, and the path percent-encoded as a browser
  // would send it.
  if (auto parsed = parse_url(spec->url)) spec->url = parsed->href();
  const std::uint64_t rid = next_rid_++;
  // Nothing goes out yet: the page must call fetch_send with this id.
  resources_[rid].unsent = std::move(spec).value();
  reply.resolve(rid);
}

void HttpPlugin::send(std::uint64_t rid, Reply reply) {
  auto found = resources_.find(rid);
  if (found == resources_.end() || !found->second.unsent)
    return reply.reject(invalid_resource(rid));
  Resource& resource = found->second;
  // A redirect's next URL passes the scope that admitted the first one.
  auto hop_check = [access = &host_->access()](std::string_view url) {
    return access->check_url_scope(kFetchKey, url);
  };
  auto transfer =
      std::make_shared<HttpTransfer>(std::move(*resource.unsent), session_, std::move(hop_check));
  resource.unsent.reset();
  resource.transfer = transfer;
  // The reply stays pending until service finds the head ready.
  resource.waiting.emplace(std::move(reply));
  workers_.start([transfer, poster = poster_, alive = std::weak_ptr<HttpPlugin*>(alive_)] {
    // The callback takes the poster's lock, so the destructor's clearing of the host waits for a
    // post in progress. The transfer's address serves only as a key that is looked up again on the
    // main loop.
    transfer->run([&transfer, &poster, &alive] {
      std::lock_guard lock(poster->mutex);
      if (poster->host == nullptr) return;
      poster->host->run_on_main([alive, identity = transfer.get()] {
        if (auto plugin = alive.lock()) (*plugin)->service(identity);
      });
    });
  });
}

void HttpPlugin::read_body(std::uint64_t rid, Reply reply) {
  auto found = resources_.find(rid);
  if (found == resources_.end() || !found->second.is_body)
    return reply.reject(invalid_resource(rid));
  // Only one read of a body may wait at a time.
  if (found->second.waiting) {
    return reply.reject(make_error("busy", "a read of this body is already in progress"));
  }
  found->second.waiting.emplace(std::move(reply));
  // A chunk that is already there answers at once; otherwise the reply waits for service.
  answer_chunk(rid, found->second);
}

// Cancelling what is already gone succeeds: the page cancels a body after a failed read too.
void HttpPlugin::cancel(std::uint64_t rid, Reply reply) {
  if (auto found = resources_.find(rid); found != resources_.end()) {
    // The resource is moved out before it is erased, so cancelling and rejecting work on a map
    // that no longer holds it.
    Resource resource = std::move(found->second);
    resources_.erase(found);
    if (resource.transfer) resource.transfer->cancel();
    if (resource.waiting) resource.waiting->reject(make_error("cancelled", "request cancelled"));
  }
  reply.resolve(nullptr);
}

void HttpPlugin::service(const HttpTransfer* transfer) {
  auto found = std::find_if(resources_.begin(), resources_.end(), [transfer](const auto& entry) {
    return entry.second.transfer.get() == transfer;
  });
  // A transfer that was cancelled is no longer found, and data that arrives before a read is
  // requested stays in the transfer until take_chunk.
  if (found == resources_.end() || !found->second.waiting) return;
  if (found->second.is_body) return answer_chunk(found->first, found->second);
  answer_head(found->first, found->second);
}

void HttpPlugin::answer_head(std::uint64_t rid, Resource& resource) {
  auto head = resource.transfer->take_head();
  // An empty result means the head is not ready yet, so the reply keeps waiting.
  if (!head) return;
  Reply reply = std::move(*resource.waiting);
  auto transfer = std::move(resource.transfer);
  // The request's id ends here whatever the outcome; the body, if there is one, goes on under a
  // new id.
  resources_.erase(rid);
  if (!*head) return reply.reject(head->error());

  const HttpResponseInfo& info = head->value();
  const std::uint64_t body_rid = next_rid_++;
  if (has_null_body(info.status)) {
    transfer->cancel();
  } else {
    Resource& body = resources_[body_rid];
    body.transfer = std::move(transfer);
    body.is_body = true;
  }
  reply.resolve(Json{{"status", info.status},
                     {"statusText", byte_per_character_text(info.status_text)},
                     {"url", as_json_text(info.url)},
                     {"headers", header_pairs(info.headers)},
                     {"rid", body_rid}});
}

void HttpPlugin::answer_chunk(std::uint64_t rid, Resource& resource) {
  auto chunk = resource.transfer->take_chunk();
  if (!chunk) return;
  Reply reply = std::move(*resource.waiting);
  // Clearing the waiting reply lets the next read_body in.
  resource.waiting.reset();
  if (!*chunk) {
    // After a failed read the body is gone, and a later cancel of it still resolves.
    resources_.erase(rid);
    return reply.reject(chunk->error());
  }
  BodyChunk& taken = chunk->value();
  const bool end = taken.end;
  // One flag byte is appended: a 3-byte chunk that is not the last is sent as 4 bytes ending in 0,
  // and an empty last chunk as the single byte 1.
  taken.bytes.push_back(end ? 1 : 0);
  if (end) resources_.erase(rid);
  reply.resolve(bytes_reply(std::move(taken.bytes)));
}

}  // namespace quarn::shell
