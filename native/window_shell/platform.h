#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "window_shell/asset_source.h"
#include "window_shell/default_menu.h"
#include "window_shell/event_bus.h"
#include "window_shell/shell_context.h"

namespace quarn::shell {

// One JSON text answering one page command, or the error text the page's promise rejects with.
using TextReply = std::function<void(Result<std::string>)>;

// The answer to a command of the binary channel: the bytes of a reply that is one byte array, else
// the reply's JSON text, or the error text.
using BinaryAnswer = std::variant<std::vector<std::uint8_t>, std::string>;
using BinaryReply = std::function<void(Result<BinaryAnswer>)>;

// What the toolkit layer calls back into. All calls arrive on the main thread.
class PlatformClient {
 public:
  virtual ~PlatformClient() = default;
  // The loop is running: create the windows and run the setup hook (once per process).
  virtual void on_ready() = 0;
  // URLs the system handed over, at the first start or from a second instance.
  virtual void on_urls_opened(const std::vector<std::string>& urls) = 0;
  // One command message from a page; reply is called exactly once, possibly later.
  virtual void on_command(std::string_view message, const CommandOrigin& origin,
                          TextReply reply) = 0;
  // The same from the web-process extension's binary channel, decided the same way.
  virtual void on_binary_command(std::string_view message, const CommandOrigin& origin,
                                 BinaryReply reply) = 0;
  // A web view began showing a new document.
  virtual void on_page_committed(std::string_view webview_label) = 0;
  // The free space for the pages' web storage moved enough to tell them (see StorageSpaceWatch).
  virtual void on_storage_space(std::uint64_t free_bytes) = 0;
  // The script every page gets at document start, before its own scripts.
  virtual std::string page_script() const = 0;
  virtual AssetResponse serve_asset(std::string_view request_path) const = 0;
};

// The toolkit behind the shell: GTK and WebKit in the program, a recording fake in tests.
class Platform : public PageEventSink {
 public:
  virtual void attach(PlatformClient& client) = 0;
  virtual Status create_runtime(const ShellContext& context) = 0;
  virtual Status route_menu_events() = 0;
  virtual Status install_menu(const std::vector<Menu>& menu) = 0;
  virtual Status create_window(const WindowConfig& window) = 0;
  // Runs the loop until the application quits; returns the exit status.
  virtual int run() = 0;
  virtual void quit(int exit_status) = 0;
  virtual void run_on_main(std::function<void()> work) = 0;
  virtual void* native_window(std::string_view label) const = 0;
};

}  // namespace quarn::shell
