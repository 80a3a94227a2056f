// The engine's hidden text view inside a real web view. Needs a display; skipped without one.
#include "window_shell/gtk/engine_popovers.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace quarn::shell::gtk {
namespace {

bool has_display() {
  // Either variable counts as a display here; gtk_init_check must still succeed before any case
  // runs.
  return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

GtkWidget* hidden_text_view(WebKitWebView* view) {
  // Only the web view's direct children are searched, and the first text view among them is
  // returned.
  for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(view)); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (GTK_IS_TEXT_VIEW(child)) return child;
  }
  return nullptr;
}

bool shows_a_popover(GtkWidget* widget) {
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    // The search recurses, so a visible popover at any depth under the widget counts.
    if ((GTK_IS_POPOVER(child) && gtk_widget_get_visible(child)) || shows_a_popover(child)) {
      return true;
    }
  }
  return false;
}

// Runs what the hidden text view's shortcut for these keys does, as a key press would; false when
// the keys do nothing there.
bool press_on(GtkWidget* text, const char* keys) {
  // The model from gtk_widget_observe_controllers and every item taken from a list model come with
  // a reference, which is why each one is unreferenced below.
  GListModel* controllers = gtk_widget_observe_controllers(text);
  bool activated = false;
  bool found = false;
  // The loops stop at the first shortcut whose trigger, written as text such as "<Control>period",
  // equals the keys asked for.
  for (guint index = 0; index < g_list_model_get_n_items(controllers) && !found; ++index) {
    auto* controller = G_OBJECT(g_list_model_get_item(controllers, index));
    if (GTK_IS_SHORTCUT_CONTROLLER(controller)) {
      auto* shortcuts = G_LIST_MODEL(controller);
      for (guint at = 0; at < g_list_model_get_n_items(shortcuts) && !found; ++at) {
        auto* shortcut = GTK_SHORTCUT(g_list_model_get_item(shortcuts, at));
        char* trigger = gtk_shortcut_trigger_to_string(gtk_shortcut_get_trigger(shortcut));
        if (g_strcmp0(trigger, keys) == 0) {
          found = true;
          // The action runs directly on the text view with no key event, and its return value says
          // whether anything happened.
          activated = gtk_shortcut_action_activate(gtk_shortcut_get_action(shortcut),
                                                   GTK_SHORTCUT_ACTION_EXCLUSIVE, text, nullptr);
        }
        g_free(trigger);
        g_object_unref(shortcut);
      }
    }
    g_object_unref(controller);
  }
  g_object_unref(controllers);
  // Pending main-loop work is drained so the effects of the activation are in place before the
  // caller looks for a popover.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_TRUE(found) << "no shortcut for " << keys;
  return activated;
}

enum class Popovers { engine_default, switched_off };

struct KeyCase {
  const char* keys;
  Popovers popovers;
  bool opens_popover;
};

TEST(EnginePopovers, TheHiddenTextViewOpensNoMenuAndNoEmojiChooserOverThePage) {
  // GTK is only initialized when a display variable is set.
  if (!has_display() || !gtk_init_check()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
  const KeyCase cases[] = {
      {"Menu", Popovers::engine_default, true},
      {"Menu", Popovers::switched_off, false},
      {"<Shift>F10", Popovers::switched_off, false},
      {"<Control>period", Popovers::switched_off, false},
      {"<Control>semicolon", Popovers::switched_off, false},
  };
  // Each case builds its own window and web view, so switching popovers off in one case cannot
  // affect the next.
  for (const KeyCase& entry : cases) {
    SCOPED_TRACE(entry.keys);
    GtkWidget* window = gtk_window_new();
    auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
    gtk_window_present(GTK_WINDOW(window));
    GtkWidget* text = hidden_text_view(view);
    ASSERT_NE(text, nullptr) << "this engine translates keys without a hidden text view";
    if (entry.popovers == Popovers::switched_off) {
      // For a freshly made web view the call is expected to return 1.
      EXPECT_EQ(switch_off_engine_popovers(view), 1);
    }
    // By default Menu opens a popover. Once popovers are switched off, none of the four shortcuts
    // does anything or leaves a popover showing.
    EXPECT_EQ(press_on(text, entry.keys), entry.opens_popover);
    EXPECT_EQ(shows_a_popover(GTK_WIDGET(view)), entry.opens_popover);
    gtk_window_destroy(GTK_WINDOW(window));
  }
}

}  // namespace
}  // namespace quarn::shell::gtk
