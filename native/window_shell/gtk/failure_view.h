#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "window_shell/gtk/gobject_ptr.h"

namespace quarn::shell::gtk {

// What a window shows in place of its web view once the page keeps dying: a plain message and a
// button that loads the page again. Plain GTK, so it draws without any page process.
class FailureView {
 public:
  explicit FailureView(std::function<void()> load_again);
  ~FailureView();
  FailureView(const FailureView&) = delete;
  FailureView& operator=(const FailureView&) = delete;

  GtkWidget* widget() const { return GTK_WIDGET(box_.get()); }
  // Says whether changes may have been lost to a disk that is (nearly) full.
  void tell_storage_low(bool low);
  // Puts the keyboard on the button, so Enter loads the page again.
  void focus();

 private:
  static void on_clicked(GtkButton* button, gpointer self) noexcept;

  std::function<void()> load_again_;
  GObjectPtr<GtkWidget> box_;
  GtkWidget* message_ = nullptr;  // owned by box_
  GtkWidget* button_ = nullptr;   // owned by box_
};

}  // namespace quarn::shell::gtk
