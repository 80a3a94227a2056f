// Loaded with LD_PRELOAD into both the desktop program and the bare window, so that both are
// measured by the same code: it stamps the moment `main` starts, adds a page script and a reply
// handler to the first web view that loads a page, and writes what it sees as "key value" lines to
// the file named by QUARN_BENCH_PROBE_OUT.
//
// Page messages (JSON text, each answered):
//   {"kind": "content-rendered"}  -> asks the window for one more frame; its end is "first paint"
//   {"kind": "next"}              -> the next line of the file QUARN_BENCH_PROBE_COMMANDS that this
//                                    process has not handed out yet, or "" while there is none
//   {"kind": "result", …}         -> records the message as a "result" line
//   {"kind": "note", "text": …}   -> records the message as a "note" line (a failure of the page)
// With QUARN_BENCH_HTTP_PROXY set ("http://host:port"), the web view's traffic goes through it.
#include <dlfcn.h>
#include <webkit/webkit.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "web_view_proxy.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point main_started;
bool attached = false;
bool first_paint_written = false;
std::size_t commands_handed_out = 0;

constexpr const char* kHandlerName = "quarnBenchProbe";

double ms_since_main() {
  return std::chrono::duration<double, std::milli>(Clock::now() - main_started).count();
}

void write_line(const std::string& key, const std::string& value) {
  const char* path = std::getenv("QUARN_BENCH_PROBE_OUT");
  if (path == nullptr) return;
  std::ofstream out(path, std::ios::app);
  out << key << ' ' << value << '\n';
}

std::string read_file(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The next command line for the page, once the bench has written it.
std::string next_command() {
  const char* path = std::getenv("QUARN_BENCH_PROBE_COMMANDS");
  if (path == nullptr) return "";
  std::ifstream in(path);
  std::string line;
  for (std::size_t index = 0; std::getline(in, line); ++index) {
    // A line counts once its newline is written, so a half-written command is never handed out.
    if (index == commands_handed_out && !in.eof()) {
      ++commands_handed_out;
      return line;
    }
  }
  return "";
}

void on_after_paint(GdkFrameClock* clock, gpointer /*data*/) noexcept {
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(on_after_paint), nullptr);
  if (first_paint_written) return;
  first_paint_written = true;
  write_line("first_paint_ms", std::to_string(ms_since_main()));
}

void request_frame_after(WebKitWebView* view) {
  write_line("content_rendered_ms", std::to_string(ms_since_main()));
  GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(view));
  if (clock == nullptr) {
    write_line("first_paint_ms", std::to_string(ms_since_main()));
    first_paint_written = true;
    return;
  }
  g_signal_connect(clock, "after-paint", G_CALLBACK(on_after_paint), nullptr);
  gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
}

// The message's "kind"; kept crude on purpose: the page script is ours and sends one flat object
// whose first member is its kind.
std::string kind_of(const std::string& message) {
  const std::string marker = "\"kind\":\"";
  const auto start = message.find(marker);
  if (start == std::string::npos) return "";
  const auto from = start + marker.size();
  return message.substr(from, message.find('"', from) - from);
}

gboolean on_probe_message(WebKitUserContentManager* /*manager*/, JSCValue* value,
                          WebKitScriptMessageReply* reply, gpointer view) noexcept {
  char* raw = jsc_value_to_string(value);
  const std::string message(raw != nullptr ? raw : "");
  g_free(raw);
  const std::string kind = kind_of(message);
  std::string answer = "ok";
  if (kind == "content-rendered") {
    request_frame_after(static_cast<WebKitWebView*>(view));
  } else if (kind == "next") {
    answer = next_command();
  } else if (kind == "result") {
    write_line("result", message);
  } else {
    write_line("note", message);
  }
  JSCValue* result = jsc_value_new_string(jsc_value_get_context(value), answer.c_str());
  webkit_script_message_reply_return_value(reply, result);
  g_object_unref(result);
  return TRUE;
}

void on_load_changed(WebKitWebView* /*view*/, WebKitLoadEvent event, gpointer /*data*/) noexcept {
  static bool committed = false;
  static bool finished = false;
  if (event == WEBKIT_LOAD_COMMITTED && !committed) {
    committed = true;
    write_line("load_committed_ms", std::to_string(ms_since_main()));
  } else if (event == WEBKIT_LOAD_FINISHED && !finished) {
    finished = true;
    write_line("load_finished_ms", std::to_string(ms_since_main()));
  }
}

// The web view's own traffic goes through the proxy that QUARN_BENCH_HTTP_PROXY names.
void route_through_proxy(WebKitWebView* view) {
  const char* proxy = std::getenv("QUARN_BENCH_HTTP_PROXY");
  if (proxy == nullptr) return;
  route_web_view_through_proxy(view, proxy);
  write_line("http_proxy", proxy);
}

void attach(WebKitWebView* view) {
  attached = true;
  route_through_proxy(view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  const char* script_path = std::getenv("QUARN_BENCH_PROBE_SCRIPT");
  if (script_path == nullptr) return;
  const std::string source = read_file(script_path);
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName,
                                                                         nullptr);
  const std::string signal = std::string("script-message-with-reply-received::") + kHandlerName;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_probe_message), view);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

using MainFunction = int (*)(int, char**, char**);
MainFunction real_main = nullptr;

int stamped_main(int argc, char** argv, char** environment) {
  main_started = Clock::now();
  // WebKit's helper processes must start as they would without the probe.
  unsetenv("LD_PRELOAD");
  return real_main(argc, argv, environment);
}

}  // namespace

extern "C" {

// Both interposed functions look up the next definition, so the program runs unchanged otherwise.
int __libc_start_main(MainFunction main, int argc, char** argv, void (*init)(), void (*fini)(),
                      void (*rtld_fini)(), void* stack_end) {
  using Start = int (*)(MainFunction, int, char**, void (*)(), void (*)(), void (*)(), void*);
  auto next = reinterpret_cast<Start>(dlsym(RTLD_NEXT, "__libc_start_main"));
  real_main = main;
  return next(stamped_main, argc, argv, init, fini, rtld_fini, stack_end);
}

void webkit_web_view_load_uri(WebKitWebView* view, const gchar* uri) {
  using Load = void (*)(WebKitWebView*, const gchar*);
  static auto next = reinterpret_cast<Load>(dlsym(RTLD_NEXT, "webkit_web_view_load_uri"));
  if (!attached) {
    write_line("load_started_ms", std::to_string(ms_since_main()));
    attach(view);
  }
  next(view, uri);
}
}
