/*
 * Serves the X11 CLIPBOARD selection from a private Xlib connection and a hidden window, driven
 * from the GLib main loop. `open` interns every atom in one round trip and watches the
 * connection's socket. `own` stores the copied forms and takes the selection. Events then flow
 * from the socket watch through `drain` and `handle` into `answer` or `next_increment`. Texts
 * above `kTextPieceBytes` use the INCR protocol, kept per requestor window and property in
 * `readers`, while a one-second sweep drops stalled readers and stops itself once none remain.
 */
#include "window_shell/gtk/x11_text_owner.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <glib-unix.h>
#include <glib.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "window_shell/copied_text.h"

namespace quarn::shell::gtk {
namespace {

// Closes the connection when `State` is destroyed, which happens only after the `~State` body has
// run.
struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// One reader taking a large text in increments.
struct Increments {
  // Shared with `State::text`, so a transfer under way keeps its bytes after a `SelectionClear`
  // drops the copy; `transfer` holds a view into them.
  std::shared_ptr<const std::string> text;
  Atom type = None;
  TextTransfer transfer;
  bool ended = false;  // the empty increment that ends the transfer was written
};

using Clock = TextTransfer::Clock;

}  // namespace

struct X11TextOwner::State {
  std::unique_ptr<Display, DisplayCloser> display;
  Window window = None;
  // Source id of the socket watch, 0 when there is none.
  guint watch = 0;
  // Source id of the one-second stall sweep, 0 while no sweep is scheduled, so that only one sweep
  // ever runs.
  guint sweep = 0;
  Atom clipboard = None;
  Atom incr = None;
  std::vector<std::pair<Atom, ServedForm>> forms;
  // The atom list sent for TARGETS; the list without the record omits the record target and is
  // used when the copy carries no record.
  std::vector<Atom> offered_with_record;
  std::vector<Atom> offered_without_record;
  std::shared_ptr<const std::string> text;
  std::shared_ptr<const std::string> record;
  std::shared_ptr<const std::string> latin1;  // made when a reader first asks for it
  // Keyed by requestor window and property, so one window can take several properties at once, and
  // a new request on the same pair replaces the old transfer.
  std::map<std::pair<Window, Atom>, Increments> readers;

  // Removes both GLib sources first, so no callback reaches a freed `State`; the window is
  // destroyed while `display` is still open.
  ~State() {
    if (watch != 0) g_source_remove(watch);
    if (sweep != 0) g_source_remove(sweep);
    if (display && window != None) XDestroyWindow(display.get(), window);
  }

  Display* x() const { return display.get(); }

  // A target not in `forms` is refused; the lookup is linear.
  ServedForm form_of(Atom target) const {
    for (const auto& [atom, form] : forms) {
      if (atom == target) return form;
    }
    return ServedForm::refused;
  }

  // A `property` of None tells the reader that its request was refused.
  void notify(const XSelectionRequestEvent& request, Atom property) {
    XEvent answer{};
    answer.xselection.type = SelectionNotify;
    answer.xselection.display = x();
    answer.xselection.requestor = request.requestor;
    answer.xselection.selection = request.selection;
    answer.xselection.target = request.target;
    answer.xselection.property = property;
    answer.xselection.time = request.time;
    XSendEvent(x(), request.requestor, False, NoEventMask, &answer);
  }

  void answer(const XSelectionRequestEvent& request) {
    // Readers from before ICCCM name no property and mean the target's own.
    const Atom property = request.property != None ? request.property : request.target;
    const ServedForm form = form_of(request.target);
    // Refused when the request is for another selection, when no text is held (the clipboard was
    // lost or never won), or when the target is unknown.
    if (request.selection != clipboard || !text || form == ServedForm::refused) {
      notify(request, None);
      return;
    }
    if (form == ServedForm::targets) {
      const auto& offered = record ? offered_with_record : offered_without_record;
      XChangeProperty(x(), request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered.data()),
                      static_cast<int>(offered.size()));
      notify(request, property);
      return;
    }
    if (form == ServedForm::web_view_record && !record) {
      notify(request, None);
      return;
    }
    // Built once per copy; `own` and `SelectionClear` reset it.
    if (form == ServedForm::latin1 && !latin1) {
      latin1 = std::make_shared<const std::string>(latin1_of(*text));
    }
    // Any form that is neither utf8 nor latin1 gets the record here, which is present because of
    // the earlier check.
    auto served = form == ServedForm::utf8 ? text : form == ServedForm::latin1 ? latin1 : record;
    // UTF8_STRING names its own type, and so does a mime type target.
    const Atom type = form == ServedForm::latin1 ? XA_STRING : request.target;
    // A text that fits in one piece is written in a single property change.
    if (served->size() <= kTextPieceBytes) {
      XChangeProperty(x(), request.requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(served->data()),
                      static_cast<int>(served->size()));
      notify(request, property);
      return;
    }
    // The reader deletes the property each time it has read it; its window's end ends the transfer.
    XSelectInput(x(), request.requestor, PropertyChangeMask | StructureNotifyMask);
    // The INCR property carries the total size as one format-32 item, which Xlib reads from a
    // `long`.
    const long size = static_cast<long>(served->size());
    XChangeProperty(x(), request.requestor, property, incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    // Taken before `served` is moved into the map; moving the `shared_ptr` leaves the string where
    // it is, so the view stays valid.
    const std::string_view view(*served);
    readers.insert_or_assign(
        {request.requestor, property},
        Increments{std::move(served), type,
                   TextTransfer(view, kTextPieceBytes, kReaderPatience, Clock::now())});
    notify(request, property);
    watch_for_stalled_readers();
  }

  // Runs on each property deletion. A pair not in `readers` is ignored. A zero-length piece is
  // written as the end mark, and the reader's deletion of that mark erases the entry.
  void next_increment(Window window, Atom property) {
    const auto found = readers.find({window, property});
    if (found == readers.end()) return;
    auto& reader = found->second;
    if (reader.ended) {
      forget(found);
      return;
    }
    const TextPiece piece = reader.transfer.next();
    XChangeProperty(x(), window, property, reader.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(reader.text->data() + piece.offset),
                    static_cast<int>(piece.length));
    // Reports the written length and the time to the transfer, which the sweep later asks through
    // `stalled`.
    reader.transfer.taken(piece.length, Clock::now());
    reader.ended = piece.length == 0;
  }

  // Events stay selected on the window while another transfer to it remains, because input
  // selection is per window and not per property.
  void forget(std::map<std::pair<Window, Atom>, Increments>::iterator reader) {
    const Window window = reader->first.first;
    readers.erase(reader);
    const bool still_read = std::any_of(readers.begin(), readers.end(), [&](const auto& other) {
      return other.first.first == window;
    });
    if (!still_read) XSelectInput(x(), window, NoEventMask);
  }

  // The window no longer exists, so its input selection is not undone.
  void forget_window(Window window) {
    std::erase_if(readers, [&](const auto& reader) { return reader.first.first == window; });
  }

  void handle(const XEvent& event) {
    switch (event.type) {
      case SelectionRequest:
        answer(event.xselectionrequest);
        break;
      case SelectionClear:
        // Another owner took the clipboard; readers under way still get the whole text.
        if (event.xselectionclear.selection == clipboard) {
          text.reset();
          latin1.reset();
          record.reset();
        }
        break;
      case PropertyNotify:
        if (event.xproperty.state == PropertyDelete) {
          next_increment(event.xproperty.window, event.xproperty.atom);
        }
        break;
      case DestroyNotify:
        forget_window(event.xdestroywindow.window);
        break;
      default:
        break;
    }
  }

  // Handles every event the connection holds, also those Xlib read while it waited for a reply or
  // for room to write a large increment: the connection's socket has nothing more to say of those.
  void drain() {
    // `XPending` flushes output and reads what the socket holds; the inner loop handles only
    // events already queued, so a handler can never block on the socket.
    while (XPending(x()) > 0) {
      while (XQLength(x()) > 0) {
        XEvent event;
        XNextEvent(x(), &event);
        handle(event);
      }
    }
  }

  void watch_for_stalled_readers() {
    if (sweep != 0) return;
    sweep = g_timeout_add_seconds(1, on_sweep, this);
  }

  // The iterator is advanced before `forget` erases `current`, which keeps the loop valid.
  // Returning remove with `sweep` set to 0 lets the next large answer start a new sweep.
  static gboolean on_sweep(gpointer self) noexcept {
    auto& state = *static_cast<State*>(self);
    const auto now = Clock::now();
    for (auto reader = state.readers.begin(); reader != state.readers.end();) {
      auto current = reader++;
      if (current->second.transfer.stalled(now)) state.forget(current);
    }
    state.drain();
    if (!state.readers.empty()) return G_SOURCE_CONTINUE;
    state.sweep = 0;
    return G_SOURCE_REMOVE;
  }

  static gboolean on_readable(gint /*fd*/, GIOCondition /*condition*/, gpointer self) noexcept {
    static_cast<State*>(self)->drain();
    return G_SOURCE_CONTINUE;
  }
};

X11TextOwner::X11TextOwner(std::unique_ptr<State> state) : state_(std::move(state)) {}

X11TextOwner::~X11TextOwner() = default;

// Returns nullptr when the display cannot be opened; the window and atoms are made only after
// that.
std::unique_ptr<X11TextOwner> X11TextOwner::open(const std::string& display_name) {
  auto state = std::make_unique<State>();
  state->display.reset(XOpenDisplay(display_name.c_str()));
  if (!state->display) return nullptr;
  Display* x = state->x();
  // An unmapped 1×1 window that owns the selection and is named in every notify.
  state->window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 1, 1, 0, 0, 0);
  // One round trip for every name: each XInternAtom of its own waits for the server's answer.
  const auto targets = offered_targets(WebViewRecord::kept);
  // The order is fixed: `atoms[0]` and `atoms[1]` are CLIPBOARD and INCR, and the targets start at
  // index 2.
  std::vector<std::string> names{"CLIPBOARD", "INCR"};
  names.insert(names.end(), targets.begin(), targets.end());
  std::vector<char*> name_pointers;
  for (auto& name : names) name_pointers.push_back(name.data());
  std::vector<Atom> atoms(names.size());
  XInternAtoms(x, name_pointers.data(), static_cast<int>(name_pointers.size()), False,
               atoms.data());
  state->clipboard = atoms[0];
  state->incr = atoms[1];
  for (std::size_t index = 0; index < targets.size(); ++index) {
    const Atom atom = atoms[index + 2];
    state->offered_with_record.push_back(atom);
    if (targets[index] != kWebViewRecord) state->offered_without_record.push_back(atom);
    state->forms.emplace_back(atom, served_form(targets[index]));
  }
  state->watch = g_unix_fd_add(ConnectionNumber(x), G_IO_IN, State::on_readable, state.get());
  // Flushes the window creation and the atom requests now, not at the next output.
  XFlush(x);
  return std::unique_ptr<X11TextOwner>(new X11TextOwner(std::move(state)));
}

// Dropping `latin1` is needed because it was derived from the previous text.
void X11TextOwner::own(CopiedForms copied) {
  State& state = *state_;
  state.text = std::move(copied.text);
  state.record = std::move(copied.web_view_record);
  state.latin1.reset();
  XSetSelectionOwner(state.x(), state.clipboard, state.window, CurrentTime);
  // The server may not grant ownership, so it is read back; without it the texts are dropped and
  // `answer` refuses every request.
  if (XGetSelectionOwner(state.x(), state.clipboard) != state.window) {
    state.text.reset();
    state.record.reset();
  }
  // The owner read-back may have queued events that the socket watch will not report, so they are
  // handled here.
  state.drain();
}

}  // namespace quarn::shell::gtk
