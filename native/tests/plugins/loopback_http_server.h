#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quarn::shell::testing {

struct ReceivedRequest {
  std::string method;
  std::string target;  // as on the request line: a path, or an absolute URL through a proxy
  std::map<std::string, std::string> headers;               // lower-case names, the last of each
  std::vector<std::pair<std::string, std::string>> fields;  // every header line, lower-case names
  std::string body;
};

// A small HTTP/1.1 server on 127.0.0.1 and a free port, one thread per connection, each connection
// closed after one answer. Routes by the request target's path:
//   /status/201, /no-content, /redirect (302 to /final), /hop/<status> (that status to the query's
//   `to`, or to /echo), /coded/br-garbage and /coded/unknown (bodies in a coding that does not
//   decode and one nobody knows), /mensaje (a status text and a header value in UTF-8), /continue
//   (100, then 200), /final, /latin1 (header values in ISO-8859-1 and UTF-8), /echo (answers the
//   request body), /big (kBigBodySize bytes), /cookie/set, /cookie/get, /to-ftp (302 to an ftp
//   URL), /hold (head and "abc", then waits for release or the client's disconnect), /hold-head
//   (waits the same way before any answer), /jar/set (sets a=1 for /cookie and b=2), /jar/drop
//   (expires a), /huge-header (a header line of 150,000 characters), /two-lengths and /same-lengths
//   (9 bytes under Content-Length 4 and 9, or 9 and 9).
class LoopbackHttpServer {
 public:
  // Over twice the HTTP transfer's buffer limit, so that it arrives in several chunks.
  static constexpr std::size_t kBigBodySize = 17 * 1024 * 1024 + 17;

  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const;

  std::vector<ReceivedRequest> requests();
  // Blocks until this many requests have come; false after the safety deadline.
  bool wait_for_requests(std::size_t count);
  // Blocks until a held connection saw its client go away; false after the safety deadline.
  bool wait_for_client_disconnect();
  void release_held();

  static std::string big_body();

 private:
  void accept_loop();
  void serve(int connection);
  bool hold(int connection);

  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  bool released_ = false;
  int disconnects_ = 0;
  std::vector<ReceivedRequest> requests_;
  std::vector<std::thread> connections_;
};

}  // namespace quarn::shell::testing
