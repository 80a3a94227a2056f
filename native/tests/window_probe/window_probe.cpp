// Loaded with LD_PRELOAD into the desktop program by the end-to-end tests that must outlive the
// window's page process, which a WebDriver session does not. It attaches to the first web view that
// loads a page and answers one JSON command per line on standard input with one line on standard
// output, "probe " followed by {"id": …, "value": …} or {"id": …, "error": text}:
//   {"id": 1, "eval": BODY}        runs BODY as an async function in the page; value: its result
//   {"id": 2, "widgets": true}     value: {"page": the web view is shown, "labels": texts of the
//                                  shown labels outside buttons, "buttons": [{label, x, y, width,
//                                  height}] in window coordinates}
//   {"id": 3, "screenshot": PATH}  writes the X display's root window as PNG to PATH; value: true
// With QUARN_PROBE_HTTP_PROXY set ("http://host:port"), the web view's traffic goes through it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <gdk/x11/gdkx.h>
#include <webkit/webkit.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "web_view_proxy.h"

namespace {

using Json = nlohmann::json;

WebKitWebView* attached_view = nullptr;

void answer(const Json& id, const char* key, const Json& value) {
  const std::string line = "probe " + Json{{"id", id}, {key, value}}.dump() + "\n";
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}

struct PendingEval {
  Json id;
};

void on_eval_done(GObject* view, GAsyncResult* result, gpointer data) noexcept {
  auto* pending = static_cast<PendingEval*>(data);
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value == nullptr) {
    answer(pending->id, "error", error != nullptr ? error->message : "no result");
    if (error != nullptr) g_error_free(error);
  } else {
    char* text = jsc_value_to_string(value);
    Json parsed = Json::parse(text != nullptr ? text : "null", nullptr, false);
    answer(pending->id, "value", parsed.is_discarded() ? Json(nullptr) : parsed);
    g_free(text);
    g_object_unref(value);
  }
  delete pending;
}

void evaluate(const Json& id, const std::string& body) {
  const std::string wrapped =
      "return JSON.stringify((await (async () => {\n" + body + "\n})()) ?? null);";
  webkit_web_view_call_async_javascript_function(attached_view, wrapped.c_str(), -1, nullptr,
                                                 nullptr, nullptr, nullptr, on_eval_done,
                                                 new PendingEval{id});
}

bool inside_button(GtkWidget* widget) {
  for (GtkWidget* up = gtk_widget_get_parent(widget); up != nullptr;
       up = gtk_widget_get_parent(up)) {
    if (GTK_IS_BUTTON(up)) return true;
  }
  return false;
}

void collect(GtkWidget* widget, GtkWidget* window, Json& shown) {
  if (!gtk_widget_get_mapped(widget)) return;
  if (WEBKIT_IS_WEB_VIEW(widget)) shown["page"] = true;
  if (GTK_IS_LABEL(widget) && !inside_button(widget)) {
    shown["labels"].push_back(gtk_label_get_text(GTK_LABEL(widget)));
  }
  if (GTK_IS_BUTTON(widget)) {
    graphene_rect_t bounds;
    if (gtk_widget_compute_bounds(widget, window, &bounds)) {
      const char* label = gtk_button_get_label(GTK_BUTTON(widget));
      shown["buttons"].push_back({{"label", label != nullptr ? label : ""},
                                  {"x", bounds.origin.x},
                                  {"y", bounds.origin.y},
                                  {"width", bounds.size.width},
                                  {"height", bounds.size.height}});
    }
  }
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    collect(child, window, shown);
  }
}

Json shown_widgets() {
  Json shown{{"page", false}, {"labels", Json::array()}, {"buttons", Json::array()}};
  GListModel* windows = gtk_window_get_toplevels();
  for (guint index = 0; index < g_list_model_get_n_items(windows); ++index) {
    auto* window = GTK_WIDGET(g_list_model_get_item(windows, index));
    collect(window, window, shown);
    g_object_unref(window);
  }
  return shown;
}

// The channel masks of the root window's visual, as Xvfb's 24-bit screens have them.
unsigned channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1UL) == 0) ++shift;
  return static_cast<unsigned>((pixel & mask) >> shift) & 0xff;
}

bool save_screenshot(const std::string& path, std::string& failure) {
  if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
    failure = "the probe grabs X displays only; under Wayland the compositor's own tool does";
    return false;
  }
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) {
    failure = "XGetImage failed";
    return false;
  }
  const int width = attributes.width;
  const int height = attributes.height;
  std::vector<guchar> rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      guchar* out = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                          static_cast<std::size_t>(x)) *
                         3];
      out[0] = static_cast<guchar>(channel(pixel, image->red_mask));
      out[1] = static_cast<guchar>(channel(pixel, image->green_mask));
      out[2] = static_cast<guchar>(channel(pixel, image->blue_mask));
    }
  }
  XDestroyImage(image);
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width,
                                               height, width * 3, nullptr, nullptr);
  GError* error = nullptr;
  const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &error, nullptr);
  if (!saved) {
    failure = error != nullptr ? error->message : "not saved";
    if (error != nullptr) g_error_free(error);
  }
  g_object_unref(pixbuf);
  return saved;
}

void run_command(const std::string& line) {
  const Json command = Json::parse(line, nullptr, false);
  if (command.is_discarded() || !command.is_object()) return;
  const Json id = command.value("id", Json(nullptr));
  if (command.contains("eval")) {
    evaluate(id, command["eval"].get<std::string>());
  } else if (command.contains("widgets")) {
    answer(id, "value", shown_widgets());
  } else if (command.contains("screenshot")) {
    std::string failure;
    if (save_screenshot(command["screenshot"].get<std::string>(), failure)) {
      answer(id, "value", true);
    } else {
      answer(id, "error", failure);
    }
  } else {
    answer(id, "error", "unknown command");
  }
}

gboolean on_input(GIOChannel* input, GIOCondition condition, gpointer /*data*/) noexcept {
  if ((condition & G_IO_IN) != 0) {
    gchar* line = nullptr;
    gsize length = 0;
    while (g_io_channel_read_line(input, &line, &length, nullptr, nullptr) == G_IO_STATUS_NORMAL) {
      try {
        run_command(std::string(line, length));
      } catch (...) {
      }
      g_free(line);
      line = nullptr;
    }
  }
  return (condition & (G_IO_HUP | G_IO_ERR)) == 0 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void attach(WebKitWebView* view) {
  attached_view = view;
  route_web_view_through_proxy(view, std::getenv("QUARN_PROBE_HTTP_PROXY"));
  GIOChannel* input = g_io_channel_unix_new(0);
  g_io_channel_set_flags(input, G_IO_FLAG_NONBLOCK, nullptr);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input,
                 nullptr);
  g_io_channel_unref(input);
  answer(nullptr, "value", "attached");
}

// The engine's helper processes must start as they would without the probe.
__attribute__((constructor)) void leave_helpers_alone() { unsetenv("LD_PRELOAD"); }

}  // namespace

extern "C" {

void webkit_web_view_load_uri(WebKitWebView* view, const gchar* uri) {
  using Load = void (*)(WebKitWebView*, const gchar*);
  static auto next = reinterpret_cast<Load>(dlsym(RTLD_NEXT, "webkit_web_view_load_uri"));
  if (attached_view == nullptr) attach(view);
  next(view, uri);
}
}
