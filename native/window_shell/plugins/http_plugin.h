#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "window_shell/plugin.h"
#include "window_shell/plugins/curl_session.h"
#include "window_shell/plugins/http_transfer.h"
#include "window_shell/plugins/worker_threads.h"

namespace quarn::shell {

struct HttpClientOptions {
  std::optional<std::filesystem::path> cookie_jar;  // none: cookies live in memory only
  EnvironmentReader environment = process_environment();
};

// The page's fetch through libcurl: "fetch" checks a request and keeps it under a resource id,
// "fetch_send" performs it and answers the final head with a body resource id, "fetch_read_body"
// answers the next chunk (a byte array whose last byte is 1 at the end of the body, else 0), and
// the two cancels stop the transfer and free its resource.
class HttpPlugin final : public Plugin {
 public:
  explicit HttpPlugin(HttpClientOptions options);
  ~HttpPlugin() override;

  std::string_view name() const override { return "http"; }
  Status initialize(PluginHost& host, const Json& settings) override;
  void handle(std::string_view command, const Json& args, const CommandOrigin& origin,
              Reply reply) override;

  // Where the jar lives by default: the user's data folder of this program.
  static std::optional<std::filesystem::path> default_cookie_jar();

 private:
  struct Resource {
    std::optional<HttpRequestSpec> unsent;   // between "fetch" and "fetch_send"
    std::shared_ptr<HttpTransfer> transfer;  // once sent
    bool is_body = false;
    std::optional<Reply> waiting;  // the send or body read that waits for the worker
  };

  // Workers post to the main loop through this; it goes quiet when the plugin ends.
  struct MainPoster {
    std::mutex mutex;
    PluginHost* host = nullptr;
  };

  void fetch(const Json& args, Reply reply);
  void send(std::uint64_t rid, Reply reply);
  void read_body(std::uint64_t rid, Reply reply);
  void cancel(std::uint64_t rid, Reply reply);
  void service(const HttpTransfer* transfer);
  void answer_head(std::uint64_t rid, Resource& resource);
  void answer_chunk(std::uint64_t rid, Resource& resource);

  HttpClientOptions options_;
  PluginHost* host_ = nullptr;
  std::shared_ptr<CurlSession> session_;
  std::shared_ptr<MainPoster> poster_ = std::make_shared<MainPoster>();
  std::map<std::uint64_t, Resource> resources_;
  std::uint64_t next_rid_ = 1;
  // The plugin's own lifetime token: main-loop work posted by workers checks it first.
  std::shared_ptr<HttpPlugin*> alive_ = std::make_shared<HttpPlugin*>(this);
  WorkerThreads workers_{"quarn-http"};
};

}  // namespace quarn::shell
