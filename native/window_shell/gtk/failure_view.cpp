/*
 * Builds a centered vertical box holding a wrapped title, a message and a load-again button, kept
 * alive by the one reference in box_. tell_storage_low swaps the message between its two texts,
 * and focus puts the keyboard on the button. A click reaches load_again_ through on_clicked, which
 * swallows any exception so none crosses the GTK C callback.
 */
#include "window_shell/gtk/failure_view.h"

#include <utility>

namespace quarn::shell::gtk {
namespace {

constexpr const char* kTitle = "La ventana ha dejado de funcionar";
// What the page had written to web storage outlives its process; the last moments of typing,
// which the page writes a little later, and what it held back while the disk was full, do not.
constexpr const char* kMessage =
    "La página se ha cerrado por un fallo dos veces seguidas, así que no se ha vuelto a cargar "
    "sola. Se conserva lo que ya estaba guardado en este equipo; los cambios de los últimos "
    "instantes pueden haberse perdido.";
constexpr const char* kMessageStorageLow =
    "La página se ha cerrado por un fallo dos veces seguidas, así que no se ha vuelto a cargar "
    "sola. Queda poco espacio en el disco, así que los cambios que ya no cabían en él se han "
    "perdido; se conserva lo que ya estaba guardado en este equipo.";
constexpr const char* kLoadAgain = "Volver a cargar";

// Caps the label's width at 60 characters, so a long message wraps into a centered column instead
// of widening the window.
GtkWidget* label_with(const char* text, const char* css_class) {
  GtkWidget* label = gtk_label_new(text);
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_justify(GTK_LABEL(label), GTK_JUSTIFY_CENTER);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_widget_add_css_class(label, css_class);
  return label;
}

}  // namespace

FailureView::FailureView(std::function<void()> load_again) : load_again_(std::move(load_again)) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 16);
  // g_object_ref_sink turns the floating reference into one that box_ owns, so the box outlives
  // being added to or taken from a parent and is released with this view.
  box_.reset(GTK_WIDGET(g_object_ref_sink(box)));
  gtk_widget_set_halign(box, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(box, GTK_ALIGN_CENTER);
  gtk_widget_set_margin_start(box, 32);
  gtk_widget_set_margin_end(box, 32);
  gtk_box_append(GTK_BOX(box), label_with(kTitle, "title-2"));
  message_ = label_with(kMessage, "body");
  gtk_box_append(GTK_BOX(box), message_);
  button_ = gtk_button_new_with_label(kLoadAgain);
  gtk_widget_set_halign(button_, GTK_ALIGN_CENTER);
  gtk_widget_add_css_class(button_, "suggested-action");
  gtk_box_append(GTK_BOX(box), button_);
  g_signal_connect(button_, "clicked", G_CALLBACK(on_clicked), this);
}

// The handler holds a raw this, and a parent such as a stack may keep the button alive after this
// object is gone; disconnecting stops a later click from reaching a destroyed view.
FailureView::~FailureView() { g_signal_handlers_disconnect_by_data(button_, this); }

void FailureView::tell_storage_low(bool low) {
  gtk_label_set_text(GTK_LABEL(message_), low ? kMessageStorageLow : kMessage);
}

void FailureView::focus() { gtk_widget_grab_focus(button_); }

void FailureView::on_clicked(GtkButton* /*button*/, gpointer self) noexcept {
  try {
    static_cast<FailureView*>(self)->load_again_();
  } catch (...) {
  }
}

}  // namespace quarn::shell::gtk
