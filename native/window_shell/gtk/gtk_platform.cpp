#include "window_shell/gtk_platform.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "window_shell/binary_channel.h"
#include "window_shell/gtk/asset_scheme.h"
#include "window_shell/gtk/copied_text_server.h"
#include "window_shell/gtk/failure_view.h"
#include "window_shell/gtk/gobject_ptr.h"
#include "window_shell/gtk/web_view.h"
#include "window_shell/shader_cache.h"
#include "window_shell/storage_space.h"

namespace quarn::shell::gtk {
namespace {

// The program's own code takes no arguments; the shell still hands the process arguments to the
// application, which is how a second instance passes its URLs to the first.
std::vector<std::string> process_arguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  std::string current;
  for (const char symbol : raw) {
    if (symbol == '\0') {
      arguments.push_back(std::move(current));
      current.clear();
    } else {
      current += symbol;
    }
  }
  if (!current.empty()) arguments.push_back(std::move(current));
  if (arguments.empty()) arguments.emplace_back("quarn-hub");
  return arguments;
}

// An environment variable's value, or nullptr when it is unset or empty.
const char* set_or_null(const char* name) {
  const char* value = g_getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// GTK would end the process with status 1 and a warning of its own when the application starts;
// checking first turns a missing display into a start failure like any other.
Status open_display() {
  if (gtk_init_check()) return success();
  std::string named;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    if (const char* display = set_or_null(variable)) {
      named += (named.empty() ? "" : ", ") + std::string(display);
    }
  }
  return make_error("no_display",
                    named.empty()
                        ? "cannot open display: neither WAYLAND_DISPLAY nor DISPLAY is set"
                        : "cannot open display: " + named);
}

// The built-in texts of GTK and of the web processes (validation bubbles, file dialogs) come from
// gettext, which follows LANGUAGE, though not while the locale of messages is plain C. The web
// processes inherit the environment. This runs before GTK reads the locale and starts threads.
void prefer_spanish_texts() {
  const char* chosen = set_or_null("LANGUAGE");
  const std::string languages = chosen != nullptr ? std::string("es:") + chosen : "es";
  g_setenv("LANGUAGE", languages.c_str(), TRUE);
  if (set_or_null("LC_ALL") != nullptr) return;  // the user's choice for every category
  const char* messages = set_or_null("LC_MESSAGES");
  if (messages == nullptr) messages = set_or_null("LANG");
  const bool plain_c = messages == nullptr || std::string_view(messages) == "C" ||
                       std::string_view(messages) == "POSIX";
  if (plain_c) g_setenv("LC_MESSAGES", "C.UTF-8", TRUE);
}

std::string storage_folder(const char* base, const std::string& identifier) {
  gchar* path = g_build_filename(base, identifier.c_str(), nullptr);
  std::string folder(path);
  g_free(path);
  return folder;
}

// The web-process extension's folder: beside the program in the build tree, else where the install
// put it relative to the program. None when neither holds it; body reads then cross as Base64.
std::optional<std::filesystem::path> installed_web_extension_folder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const auto program_folder = program.parent_path();
  for (const auto& folder :
       {program_folder / kWebExtensionFolder,
        (program_folder / QUARN_WEB_EXTENSION_FROM_PROGRAM).lexically_normal()}) {
    if (std::filesystem::is_regular_file(folder / kWebExtensionFile, error)) return folder;
  }
  return std::nullopt;
}

// How often the free space of the web storage's folder is measured (a statvfs call). What fills a
// disk within one interval, past the reserve the pages keep beyond each write, can still end a page
// process; a second is far shorter than anything a user does to a draft in that time.
constexpr guint kStorageSpacePollSeconds = 1;

constexpr const char* kPageChild = "page";
constexpr const char* kFailureChild = "failure";

struct Window {
  GtkWindow* window = nullptr;   // owned by the application while it is open
  GtkStack* children = nullptr;  // the web view and, once needed, the failure view; owned by window
  std::unique_ptr<WebView> view;
  std::unique_ptr<FailureView> failure;
};

class GtkPlatform final : public Platform {
 public:
  GtkPlatform(std::vector<std::string> arguments,
              std::optional<std::filesystem::path> web_extension_folder)
      : arguments_(std::move(arguments)), web_extension_folder_(std::move(web_extension_folder)) {}
  ~GtkPlatform() override {
    if (storage_space_poll_ != 0) g_source_remove(storage_space_poll_);
    if (application_) g_signal_handlers_disconnect_by_data(application_.get(), this);
  }

  void attach(PlatformClient& client) override { client_ = &client; }

  Status create_runtime(const ShellContext& context) override {
    prefer_spanish_texts();
    keep_shader_cache_off_disk(context.identifier);
    if (auto display = open_display(); !display) return display;
    identifier_ = context.identifier;
    const char* id = g_application_id_is_valid(identifier_.c_str()) ? identifier_.c_str() : nullptr;
    application_ = adopt(gtk_application_new(id, G_APPLICATION_HANDLES_OPEN));
    if (!application_) return make_error("runtime", "the GTK application could not be created");
    g_signal_connect(application_.get(), "startup", G_CALLBACK(on_startup), this);
    g_signal_connect(application_.get(), "activate", G_CALLBACK(on_activate), this);
    g_signal_connect(application_.get(), "open", G_CALLBACK(on_open), this);
#if QUARN_WEBDRIVER_AUTOMATION
    g_application_add_main_option(G_APPLICATION(application_.get()), "automation", 0,
                                  G_OPTION_FLAG_NONE, G_OPTION_ARG_NONE,
                                  "Let WebKitWebDriver drive the window", nullptr);
    g_signal_connect(application_.get(), "handle-local-options", G_CALLBACK(on_local_options),
                     this);
#endif
    return success();
  }

  Status route_menu_events() override {
    auto quit = adopt(g_simple_action_new("quit", nullptr));
    g_signal_connect(quit.get(), "activate", G_CALLBACK(on_quit_action), this);
    g_action_map_add_action(G_ACTION_MAP(application_.get()), G_ACTION(quit.get()));
    return success();
  }

  Status install_menu(const std::vector<Menu>& menu) override {
    menubar_ = adopt(g_menu_new());
    for (const auto& submenu : menu) {
      auto section = adopt(g_menu_new());
      for (const auto& item : submenu.items) {
        g_menu_append(section.get(), item.label.c_str(), item.action.c_str());
        if (!item.accelerator.empty()) accelerators_.emplace_back(item.action, item.accelerator);
      }
      g_menu_append_submenu(menubar_.get(), submenu.label.c_str(), G_MENU_MODEL(section.get()));
    }
    return success();  // installed once the application is registered, at start-up
  }

  Status create_window(const WindowConfig& config) override {
    if (windows_.contains(config.label)) {
      return make_error("window_exists", "a window labelled " + config.label + " already exists");
    }
    auto view =
        std::make_unique<WebView>(web_context_.get(), network_session_.get(), *client_,
                                  config.label, automation_ ? Automation::on : Automation::off);
    GtkWidget* window = gtk_application_window_new(application_.get());
    // The menu model serves the accelerators; a menu bar would take room from the pages.
    gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
    gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), static_cast<int>(config.width),
                                static_cast<int>(config.height));
    gtk_window_set_resizable(GTK_WINDOW(window), config.resizable);
    gtk_window_set_decorated(GTK_WINDOW(window), config.decorations);
    GtkWidget* children = gtk_stack_new();
    gtk_stack_add_named(GTK_STACK(children), GTK_WIDGET(view->view()), kPageChild);
    gtk_window_set_child(GTK_WINDOW(window), children);
    g_signal_connect(view->view(), "close", G_CALLBACK(on_view_close), window);
    connect_for_window(window, "close-request", G_CALLBACK(on_close_request), config.label);
    // The menu's "Cerrar ventana" ("win.close") closes this window as its close button does.
    auto close = adopt(g_simple_action_new("close", nullptr));
    connect_for_window(close.get(), "activate", G_CALLBACK(on_close_action), config.label);
    g_action_map_add_action(G_ACTION_MAP(window), G_ACTION(close.get()));
    view->when_page_keeps_failing([this, label = config.label] { show_failure(label); });
    if (const auto free_bytes = storage_space_.reported()) {
      view->start_documents_with_storage_space(*free_bytes);
    }
    connect_for_window(window, "destroy", G_CALLBACK(on_window_destroyed), config.label);
    if (config.maximized) gtk_window_maximize(GTK_WINDOW(window));
    if (config.fullscreen) gtk_window_fullscreen(GTK_WINDOW(window));
    view->load(config.url);
    if (config.visible) gtk_window_present(GTK_WINDOW(window));
    windows_[config.label] = Window{GTK_WINDOW(window), GTK_STACK(children), std::move(view), {}};
    return success();
  }

  int run() override {
    auto arguments = arguments_;
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int status = g_application_run(G_APPLICATION(application_.get()),
                                         static_cast<int>(arguments.size()), argv.data());
    return failed_status_ != 0 ? failed_status_ : status;
  }

  void quit(int exit_status) override {
    failed_status_ = exit_status;
    if (application_) g_application_quit(G_APPLICATION(application_.get()));
  }

  void run_on_main(std::function<void()> work) override {
    using Work = std::function<void()>;
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          try {
            (*static_cast<Work*>(data))();
          } catch (...) {
            // Work handed to the loop has nobody left to report to.
          }
          return G_SOURCE_REMOVE;
        },
        new Work(std::move(work)), [](gpointer data) { delete static_cast<Work*>(data); });
  }

  void* native_window(std::string_view label) const override {
    const auto found = windows_.find(std::string(label));
    return found == windows_.end() ? nullptr : found->second.window;
  }

  Status deliver(std::string_view webview_label, std::uint64_t handler_id,
                 const std::string& event_text) override {
    const auto found = windows_.find(std::string(webview_label));
    if (found == windows_.end()) {
      return make_error("no_webview", "no web view labelled " + std::string(webview_label));
    }
    return found->second.view->deliver(handler_id, event_text);
  }

 private:
  static void on_startup(GApplication* /*application*/, gpointer self) noexcept {
    auto& platform = *static_cast<GtkPlatform*>(self);
    try {
      platform.follow_the_pages_dark_theme();
      platform.copied_text_ = CopiedTextServer::for_display(gdk_display_get_default());
      platform.create_web_context();
      if (platform.menubar_) {
        gtk_application_set_menubar(platform.application_.get(),
                                    G_MENU_MODEL(platform.menubar_.get()));
      }
      for (const auto& [action, accelerator] : platform.accelerators_) {
        const char* accelerators[] = {accelerator.c_str(), nullptr};
        gtk_application_set_accels_for_action(platform.application_.get(), action.c_str(),
                                              accelerators);
      }
    } catch (...) {
    }
  }

  static void on_activate(GApplication* /*application*/, gpointer self) noexcept {
    static_cast<GtkPlatform*>(self)->ready_or_present();
  }

  static void on_open(GApplication* /*application*/, GFile** files, gint count,
                      const gchar* /*hint*/, gpointer self) noexcept {
    auto& platform = *static_cast<GtkPlatform*>(self);
    platform.ready_or_present();
    try {
      std::vector<std::string> urls;
      for (gint index = 0; index < count; ++index) {
        gchar* uri = g_file_get_uri(files[index]);
        urls.emplace_back(uri);
        g_free(uri);
      }
      if (platform.client_ != nullptr) platform.client_->on_urls_opened(urls);
    } catch (...) {
    }
  }

#if QUARN_WEBDRIVER_AUTOMATION
  static gint on_local_options(GApplication* /*application*/, GVariantDict* options,
                               gpointer self) noexcept {
    static_cast<GtkPlatform*>(self)->automation_ = g_variant_dict_contains(options, "automation");
    return -1;
  }

  static void on_automation_started(WebKitWebContext* /*context*/, WebKitAutomationSession* session,
                                    gpointer self) noexcept {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "quarn-hub");
    webkit_application_info_set_version(info, 1, 2, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_view), self);
  }

  static WebKitWebView* on_automation_view(WebKitAutomationSession* /*session*/,
                                           gpointer self) noexcept {
    auto& windows = static_cast<GtkPlatform*>(self)->windows_;
    const auto found = windows.find("main");
    return found == windows.end() ? nullptr : found->second.view->view();
  }
#endif

  // Quitting closes every window as its close button does, so that no page loses what it still
  // holds; the application ends with its last window.
  static void on_quit_action(GSimpleAction* /*action*/, GVariant* /*parameter*/,
                             gpointer self) noexcept {
    auto& platform = *static_cast<GtkPlatform*>(self);
    platform.quitting_ = true;
    bool any_open = false;
    for (const auto& [label, shown] : platform.windows_) {
      if (shown.window == nullptr) continue;
      any_open = true;
      platform.ask_page_to_close(label);
    }
    if (!any_open) g_application_quit(G_APPLICATION(platform.application_.get()));
  }

  struct WindowForget {
    GtkPlatform* platform;
    std::string label;
  };

  // Connects a handler that learns which window it serves; the label lives as long as the handler.
  void connect_for_window(gpointer instance, const char* signal, GCallback handler,
                          const std::string& label) {
    g_signal_connect_data(
        instance, signal, handler, new WindowForget{this, label},
        [](gpointer data, GClosure*) { delete static_cast<WindowForget*>(data); }, GConnectFlags{});
  }

  static void on_window_destroyed(GtkWidget* /*window*/, gpointer data) noexcept {
    auto& forget = *static_cast<WindowForget*>(data);
    auto& windows = forget.platform->windows_;
    const auto found = windows.find(forget.label);
    if (found != windows.end()) found->second.window = nullptr;
    const bool all_closed = std::all_of(windows.begin(), windows.end(), [](const auto& entry) {
      return entry.second.window == nullptr;
    });
    if (forget.platform->quitting_ && all_closed) {
      g_application_quit(G_APPLICATION(forget.platform->application_.get()));
    }
  }

  static void on_close_action(GSimpleAction* /*action*/, GVariant* /*parameter*/,
                              gpointer data) noexcept {
    auto& forget = *static_cast<WindowForget*>(data);
    forget.platform->ask_page_to_close(forget.label);
  }

  static gboolean on_close_request(GtkWindow* /*window*/, gpointer data) noexcept {
    auto& forget = *static_cast<WindowForget*>(data);
    forget.platform->ask_page_to_close(forget.label);
    return TRUE;  // the web view's "close" ends the window once its page agrees
  }

  // The page hears that it is left ("beforeunload", where it writes its pending drafts) before the
  // web view emits "close", which ends the window. The engine waits only moments for a page process
  // that does not answer.
  void ask_page_to_close(const std::string& label) {
    const auto found = windows_.find(label);
    if (found == windows_.end() || found->second.window == nullptr) return;
    webkit_web_view_try_close(found->second.view->view());
  }

  static void on_view_close(WebKitWebView* /*view*/, gpointer window) noexcept {
    gtk_window_destroy(GTK_WINDOW(window));
  }

  // The pages have one dark theme; GTK's own pop-ups of their form controls (select lists, date
  // pickers, validation bubbles) would otherwise come up light.
  static void follow_the_pages_dark_theme() {
    if (GtkSettings* settings = gtk_settings_get_default()) {
      g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
    }
  }

  void create_web_context() {
    web_context_ = adopt(webkit_web_context_new());
    // The pages speak Spanish, and so do the web view's own texts (validation bubbles) and the
    // day/month/year order of its date fields.
    const char* languages[] = {"es-ES", "es", nullptr};
    webkit_web_context_set_preferred_languages(web_context_.get(), languages);
    const std::string data = storage_folder(g_get_user_data_dir(), identifier_);
    const std::string cache = storage_folder(g_get_user_cache_dir(), identifier_);
    network_session_ = adopt(webkit_network_session_new(data.c_str(), cache.c_str()));
    watch_storage_space(data);
    register_asset_scheme(web_context_.get(), *client_);
    if (web_extension_folder_) {
      // The web processes run in a sandbox that sees only the folders it is given.
      const std::string folder = web_extension_folder_->string();
      webkit_web_context_set_web_process_extensions_directory(web_context_.get(), folder.c_str());
      webkit_web_context_add_path_to_sandbox(web_context_.get(), folder.c_str(), TRUE);
    }
#if QUARN_WEBDRIVER_AUTOMATION
    webkit_web_context_set_automation_allowed(web_context_.get(), automation_);
    g_signal_connect(web_context_.get(), "automation-started", G_CALLBACK(on_automation_started),
                     this);
#endif
  }

  // The pages' web storage lives in the data folder; they are told its free space from the start
  // and whenever it moved enough, so that they stop writing before a write would find it full.
  void watch_storage_space(const std::string& data_folder) {
    storage_folder_ = data_folder;
    measure_storage_space();
    storage_space_poll_ =
        g_timeout_add_seconds(kStorageSpacePollSeconds, on_storage_space_poll, this);
  }

  static gboolean on_storage_space_poll(gpointer self) noexcept {
    try {
      static_cast<GtkPlatform*>(self)->measure_storage_space();
    } catch (...) {
    }
    return G_SOURCE_CONTINUE;
  }

  void measure_storage_space() {
    const auto free_bytes = free_bytes_at(storage_folder_);
    if (!free_bytes) return;
    const bool was_low = storage_space_.low();
    if (const auto report = storage_space_.on_measured(*free_bytes)) {
      for (auto& [label, shown] : windows_) shown.view->start_documents_with_storage_space(*report);
      if (client_ != nullptr) client_->on_storage_space(*report);
    }
    if (storage_space_.low() == was_low) return;
    for (auto& [label, shown] : windows_) {
      if (shown.failure) shown.failure->tell_storage_low(storage_space_.low());
    }
  }

  // The page keeps dying: the window shows the failure view until the user asks for the page again.
  void show_failure(const std::string& label) {
    const auto found = windows_.find(label);
    if (found == windows_.end() || found->second.window == nullptr) return;
    Window& shown = found->second;
    if (!shown.failure) {
      shown.failure = std::make_unique<FailureView>([this, label] { show_page_again(label); });
      gtk_stack_add_named(shown.children, shown.failure->widget(), kFailureChild);
    }
    shown.failure->tell_storage_low(storage_space_.low());
    gtk_stack_set_visible_child_name(shown.children, kFailureChild);
    shown.failure->focus();
  }

  void show_page_again(const std::string& label) {
    const auto found = windows_.find(label);
    if (found == windows_.end() || found->second.window == nullptr) return;
    gtk_stack_set_visible_child_name(found->second.children, kPageChild);
    gtk_widget_grab_focus(GTK_WIDGET(found->second.view->view()));
    found->second.view->load_again();
  }

  // The first "activate" or "open" starts the application; later ones bring the window forward.
  void ready_or_present() {
    if (!ready_) {
      ready_ = true;
      try {
        if (client_ != nullptr) client_->on_ready();
      } catch (...) {
      }
      return;
    }
    const auto found = windows_.find("main");
    if (found != windows_.end() && found->second.window != nullptr) {
      gtk_window_present(found->second.window);
    }
  }

  std::vector<std::string> arguments_;
  std::optional<std::filesystem::path> web_extension_folder_;
  PlatformClient* client_ = nullptr;
  std::string identifier_;
  GObjectPtr<GtkApplication> application_;
  GObjectPtr<GMenu> menubar_;
  std::vector<std::pair<std::string, std::string>> accelerators_;
  std::unique_ptr<CopiedTextServer> copied_text_;
  GObjectPtr<WebKitWebContext> web_context_;
  GObjectPtr<WebKitNetworkSession> network_session_;
  std::string storage_folder_;
  StorageSpaceWatch storage_space_;
  guint storage_space_poll_ = 0;
  std::map<std::string, Window> windows_;
  bool ready_ = false;
  bool quitting_ = false;
  bool automation_ = false;
  int failed_status_ = 0;
};

}  // namespace
}  // namespace quarn::shell::gtk

namespace quarn::shell {

std::unique_ptr<Platform> make_gtk_platform() {
  return std::make_unique<gtk::GtkPlatform>(gtk::process_arguments(),
                                            gtk::installed_web_extension_folder());
}

std::unique_ptr<Platform> make_gtk_platform(
    std::vector<std::string> arguments, std::optional<std::filesystem::path> web_extension_folder) {
  if (arguments.empty()) arguments.emplace_back("quarn-hub");
  return std::make_unique<gtk::GtkPlatform>(std::move(arguments), std::move(web_extension_folder));
}

}  // namespace quarn::shell
