#include "loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>

namespace quarn::shell::testing {
namespace {

// Each byte goes through unsigned char because std::tolower on a negative char (any byte above
// 127) is undefined; e.g. "Content-Length" becomes "content-length".
std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Loops because send may take only part of the buffer, and returns silently on an error or a
// closed peer, leaving the rest unsent. MSG_NOSIGNAL keeps a peer that already hung up from
// raising SIGPIPE in the test process.
void send_all(int connection, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t count = ::send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (count <= 0) return;
    sent += static_cast<std::size_t>(count);
  }
}

// Reads until the blank line that ends the head, then parses the request line and headers, then
// reads on until the body reaches Content-Length. Bytes that arrived past the head in the same
// recv become the start of the body. Returns false if the peer closes or errors before either
// point.
bool read_request(int connection, ReceivedRequest& request) {
  std::string data;
  char buffer[4096];
  std::size_t head_end = std::string::npos;
  // The whole accumulated text is searched each round, so a terminator split across two recv calls
  // is still found.
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(count));
  }
  std::istringstream head(data.substr(0, head_end));
  std::string line;
  std::getline(head, line);
  std::istringstream request_line(line);
  // Splitting on whitespace also drops the request line's trailing \r; e.g. "GET /echo HTTP/1.1"
  // gives method GET and target /echo, and the version is not kept.
  request_line >> request.method >> request.target;
  while (std::getline(head, line)) {
    // getline removes only the \n, so the \r of each CRLF header line is dropped here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto colon = line.find(':');
    // A line without a colon is skipped rather than failing the request.
    if (colon == std::string::npos) continue;
    auto value = line.substr(colon + 1);
    // Only leading spaces are trimmed; a value of only spaces gives npos here, and erase(0, npos)
    // empties it.
    value.erase(0, value.find_first_not_of(' '));
    // The map keeps the last value of a repeated name, while fields keeps every line in arrival
    // order; two Cookie lines give one map entry but two pairs.
    request.headers[lower(line.substr(0, colon))] = value;
    request.fields.emplace_back(lower(line.substr(0, colon)), value);
  }
  request.body = data.substr(head_end + 4);
  const auto length = request.headers.find("content-length");
  // Without a Content-Length header nothing more is read after the head.
  const std::size_t expected = length == request.headers.end() ? 0 : std::stoul(length->second);
  // A body longer than expected is kept whole, since the last recv may deliver more than is
  // missing.
  while (request.body.size() < expected) {
    const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) return false;
    request.body.append(buffer, static_cast<std::size_t>(count));
  }
  return true;
}

std::string path_of(const std::string& target) {
  auto path = target;
  // A target that starts with "/" is taken as a path even when "://" appears later, for example
  // inside a query value.
  const auto scheme = path.starts_with("/") ? std::string::npos : path.find("://");
  if (scheme != std::string::npos) {
    const auto slash = path.find('/', scheme + 3);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  return path.substr(0, path.find('?'));
}

// The raw text of a query parameter ("to" of "/hop/301?to=http://…"), up to the next "&".
std::string query_value(const std::string& target, const std::string& name) {
  const auto query = target.find('?');
  if (query == std::string::npos) return {};
  const std::string key = name + "=";
  auto at = target.find(key, query + 1);
  if (at == std::string::npos) return {};
  at += key.size();
  // With no "&" after the value, find returns npos; npos - at then reaches past the end, so substr
  // takes the rest of the target. The value is not percent-decoded.
  return target.substr(at, target.find('&', at) - at);
}

// Each header line passed in must already end in CRLF; e.g. answer("201 Created", "X-Kind:
// created\r\n", "ok") declares Content-Length: 2.
std::string answer(const std::string& status, const std::string& headers, const std::string& body) {
  return "HTTP/1.1 " + status + "\r\n" + headers +
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

// Port 0, left by the zeroed address, lets the kernel choose a free port, which getsockname reads
// back into port_. The acceptor starts last, after port_ is set.
LoopbackHttpServer::LoopbackHttpServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 16);
  socklen_t size = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    std::lock_guard lock(mutex_);
    // stopping_ is set under the lock so accept_loop, which checks it under the same lock after
    // each accept, adds no connection thread after this point.
    stopping_ = true;
  }
  changed_.notify_all();
  ::shutdown(listener_, SHUT_RDWR);
  // The acceptor is joined before connections_ is taken, so no thread can be appended after the
  // swap below and left unjoined.
  acceptor_.join();
  ::close(listener_);
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    // The connection threads are joined outside the lock, since each one takes mutex_ to record
    // its request or count a disconnect.
    connections.swap(connections_);
  }
  for (auto& connection : connections) connection.join();
}

// The address is always the numeric loopback one; path should begin with "/", as in url("/echo").
std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Returns a copy, so the caller can read it while connection threads keep appending.
std::vector<ReceivedRequest> LoopbackHttpServer::requests() {
  std::lock_guard lock(mutex_);
  return requests_;
}

// Counts every request since construction, not only new ones since the last call, and gives up
// after 30 seconds.
bool LoopbackHttpServer::wait_for_requests(std::size_t count) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(30),
                           [this, count] { return requests_.size() >= count; });
}

// disconnects_ is never reset, so any disconnect since construction satisfies this.
bool LoopbackHttpServer::wait_for_client_disconnect() {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return disconnects_ > 0; });
}

// released_ never goes back to false, so every held connection, present or later, stops waiting.
// Held connections see the flag on their next 20 ms poll round, not through the notify.
void LoopbackHttpServer::release_held() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  changed_.notify_all();
}

// Fills the body with a repeating cycle of 23 letters, 'a' to 'w', so index 23 is 'a' again. A
// received body can be compared against big_body() itself.
std::string LoopbackHttpServer::big_body() {
  std::string body(kBigBodySize, '\0');
  for (std::size_t index = 0; index < body.size(); ++index) {
    body[index] = static_cast<char>('a' + index % 23);
  }
  return body;
}

// Ends when accept fails, which shutting the listener down causes. A connection accepted after
// stopping_ is set is closed unserved.
void LoopbackHttpServer::accept_loop() {
  for (;;) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    std::lock_guard lock(mutex_);
    if (connection < 0 || stopping_) {
      if (connection >= 0) ::close(connection);
      return;
    }
    // Each connection thread closes its own socket after serve returns, whatever route ran.
    connections_.emplace_back([this, connection] {
      serve(connection);
      ::close(connection);
    });
  }
}

// Waits for release, the server's end, or the client closing the connection (which counts).
bool LoopbackHttpServer::hold(int connection) {
  // Polls in 20 ms slices so that release or shutdown is noticed even when the socket stays quiet.
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (released_ || stopping_) return false;
    }
    pollfd watch{connection, POLLIN, 0};
    if (::poll(&watch, 1, 20) > 0) {
      char byte;
      // A byte of data is consumed and the wait goes on; only EOF or an error counts as a
      // disconnect. Returns true only for a disconnect, false for release or stop.
      if (::recv(connection, &byte, 1, MSG_DONTWAIT) <= 0) {
        std::lock_guard lock(mutex_);
        // The count is raised under the lock and the notify wakes wait_for_client_disconnect.
        ++disconnects_;
        changed_.notify_all();
        return true;
      }
    }
  }
}

// The request is recorded and waiters are notified before any answer. A test woken by
// wait_for_requests therefore sees it even while the answer is still being sent or held.
void LoopbackHttpServer::serve(int connection) {
  ReceivedRequest request;
  if (!read_request(connection, request)) return;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
  }
  changed_.notify_all();
  const std::string path = path_of(request.target);
  if (path == "/status/201") {
    send_all(connection, answer("201 Created", "X-Kind: created\r\n", "ok"));
  } else if (path == "/no-content") {
    // Written by hand because answer() would add a Content-Length line.
    send_all(connection, "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
  } else if (path == "/redirect") {
    send_all(connection, answer("302 Found", "Location: /final\r\nX-Hop: first\r\n", ""));
  } else if (path.starts_with("/hop/")) {
    const std::string to = query_value(request.target, "to");
    // The rest of the path becomes the status code, so /hop/307 answers "307 Moved" for any code.
    // Without a to parameter the Location is /echo.
    send_all(connection, answer(path.substr(5) + " Moved",
                                "Location: " + (to.empty() ? "/echo" : to) + "\r\nX-Hop: first\r\n",
                                "hop body"));
  } else if (path == "/coded/br-garbage") {
    send_all(connection, answer("200 OK", "Content-Encoding: br\r\n", "this is not br!!"));
  } else if (path == "/coded/unknown") {
    send_all(connection, answer("200 OK", "Content-Encoding: x-quarn\r\n", "as it came"));
  } else if (path == "/mensaje") {
    send_all(connection,
             answer("200 Todo bien \xe2\x9c\x93", "X-Mensaje: precio 5 \xe2\x82\xac\r\n", "ok"));
  } else if (path == "/to-ftp") {
    send_all(connection, answer("302 Found", "Location: ftp://127.0.0.1/file\r\n", ""));
  } else if (path == "/continue") {
    // The interim 100 head and the final response go out in one write, so the client must read
    // past the interim head to reach the 200.
    send_all(connection, "HTTP/1.1 100 Continue\r\nX-Interim: 1\r\n\r\n" +
                             answer("200 OK", "X-Final: yes\r\n", "done"));
  } else if (path == "/final") {
    const std::string text = "done";
    std::string reply = answer("200 OK", "X-Final: yes\r\nX-Twice: 1\r\nX-Twice: 2\r\n", text);
    // For HEAD the body is cut off, but Content-Length: 4 stays as it would be for GET.
    if (request.method == "HEAD") reply.resize(reply.size() - text.size());
    send_all(connection, reply);
  } else if (path == "/latin1") {
    send_all(connection, answer("200 OK", "X-Name: caf\xe9\r\nX-Utf8: caf\xc3\xa9\r\n", ""));
  } else if (path == "/echo") {
    send_all(connection,
             answer("200 OK", "Content-Type: application/octet-stream\r\n", request.body));
  } else if (path == "/big") {
    // big_body() is built afresh for every request.
    send_all(connection, answer("200 OK", "", big_body()));
  } else if (path == "/cookie/set") {
    send_all(connection,
             answer("200 OK", "Set-Cookie: session=abc123; Path=/; Max-Age=3600\r\n", "set"));
  } else if (path == "/cookie/get") {
    // Only the last Cookie line is echoed, because headers keeps one value per name.
    const auto cookie = request.headers.find("cookie");
    send_all(connection,
             answer("200 OK", "", cookie == request.headers.end() ? "" : cookie->second));
  } else if (path == "/jar/set") {
    send_all(
        connection,
        answer("200 OK", "Set-Cookie: a=1; Path=/cookie\r\nSet-Cookie: b=2; Path=/\r\n", "set"));
  } else if (path == "/jar/drop") {
    send_all(connection,
             answer("200 OK", "Set-Cookie: a=; Path=/cookie; Max-Age=0\r\n", "dropped"));
  } else if (path == "/huge-header") {
    send_all(connection, answer("200 OK", "X-Enorme: " + std::string(150000, 'x') + "\r\n", "ok"));
  } else if (path == "/two-lengths" || path == "/same-lengths") {
    // Written by hand because answer() emits only one Content-Length; both routes send the same
    // 9-byte body.
    const std::string first = path == "/two-lengths" ? "4" : "9";
    send_all(connection, "HTTP/1.1 200 OK\r\nContent-Length: " + first +
                             "\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnueve byt");
  } else if (path == "/hold") {
    // Declares 100 body bytes but sends 3, so the client keeps waiting for the rest until the hold
    // ends and the socket closes.
    send_all(connection, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nabc");
    hold(connection);
  } else if (path == "/hold-head") {
    // Nothing at all is sent, so the client is left waiting for the head.
    hold(connection);
  } else {
    // Any other path, including "/", answers 404.
    send_all(connection, answer("404 Not Found", "", "missing"));
  }
}

}  // namespace quarn::shell::testing
