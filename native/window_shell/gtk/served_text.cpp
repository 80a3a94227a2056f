/*
 * Puts a GObject content provider of the shell's own on the clipboard and serves the copied forms
 * from it without ever waiting in the main loop. The toolkit lists formats through ref_formats,
 * reads an in-program string through get_value, and asks for a MIME type through
 * write_mime_type_async, where served_for picks the shared string for that type. A stream that is
 * not a Unix pipe gets one asynchronous write_all. A pipe is made non-blocking and handed to a
 * PipeWriting kept as the GTask's data; write_what_fits writes pieces until the pipe is full and
 * lets on_room resume it, on_sweep polls for a reader that stopped taking, and finish closes the
 * pipe and returns the task.
 */
#include "window_shell/gtk/served_text.h"

#include <fcntl.h>
#include <gio/gunixoutputstream.h>
#include <glib-unix.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "window_shell/copied_text.h"

namespace quarn::shell::gtk {
namespace {

// The GdkContentProvider parent has to be the first member so that GObject casts between the two
// layouts hold; the C++ fields live after it in the same allocation.
struct QuarnServedText {
  GdkContentProvider parent_instance;
  CopiedForms copied;  // constructed in init, ended in finalize: GObject knows no constructors
  // How long a reader may take nothing before on_sweep gives up on it; init sets kReaderPatience
  // and served_text overwrites it.
  std::chrono::milliseconds patience;
};

struct QuarnServedTextClass {
  GdkContentProviderClass parent_class;
};

GType quarn_served_text_get_type();
// Also defines quarn_served_text_parent_class, which finalize and get_value chain up to.
G_DEFINE_FINAL_TYPE(QuarnServedText, quarn_served_text, GDK_TYPE_CONTENT_PROVIDER)

QuarnServedText* served_text_of(GdkContentProvider* content) {
  return G_TYPE_CHECK_INSTANCE_CAST(content, quarn_served_text_get_type(), QuarnServedText);
}

using Clock = TextTransfer::Clock;

// A write into a pipe whose reader has gone fails with EPIPE, and also raises SIGPIPE, which would
// end the whole program: the signal is held back for this write and a pending one is taken away.
ssize_t write_to_pipe(int pipe, const char* bytes, std::size_t length) {
  sigset_t broken_pipe;
  sigset_t before;
  sigemptyset(&broken_pipe);
  sigaddset(&broken_pipe, SIGPIPE);
  // The previous mask is saved and put back afterwards, so a caller that already blocked SIGPIPE
  // still has it blocked.
  pthread_sigmask(SIG_BLOCK, &broken_pipe, &before);
  const ssize_t written = write(pipe, bytes, length);
  // errno is saved before the signal calls can change it, and restored at the end, so the caller
  // sees the write's own failure.
  const int failure = errno;
  if (written < 0 && failure == EPIPE) {
    const timespec no_wait{};
    // A zero timeout makes sigtimedwait return at once; the loop takes any pending SIGPIPE so it
    // is not delivered when the mask is restored.
    while (sigtimedwait(&broken_pipe, nullptr, &no_wait) == SIGPIPE) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  errno = failure;
  return written;
}

// One reader's pipe being written, owned by its task.
struct PipeWriting {
  // Keeps the bytes alive for as long as the task, apart from the provider's own CopiedForms.
  std::shared_ptr<const std::string> served;
  GObjectPtr<GOutputStream> stream;  // owns the pipe's descriptor
  // The stream's raw descriptor, used by write and g_unix_fd_add; the stream closes it.
  int pipe = -1;
  TextTransfer transfer;
  // Both ids are 0 when no source is registered, and the destructor and finish rely on that.
  guint room = 0;   // waits for room in the pipe
  guint sweep = 0;  // looks for a reader that stopped taking

  // Runs when the task frees its data; any source still registered is removed so neither callback
  // can fire on a freed task.
  ~PipeWriting() {
    if (room != 0) g_source_remove(room);
    if (sweep != 0) g_source_remove(sweep);
  }
};

PipeWriting& writing_of(GTask* task) {
  return *static_cast<PipeWriting*>(g_task_get_task_data(task));
}

// Ends a pipe's writing once: the pipe is closed, so the reader sees the end of the copy, or of
// what it was given before the shell gave up on it.
void finish(GTask* task, GError* error) {
  PipeWriting& writing = writing_of(task);
  if (writing.room != 0) g_source_remove(writing.room);
  if (writing.sweep != 0) g_source_remove(writing.sweep);
  // Zeroed so the destructor, run when the final unref frees the data, does not remove the same
  // sources again.
  writing.room = writing.sweep = 0;
  // Closing the stream closes the pipe, which is what the reader sees as the end of its read.
  g_output_stream_close(writing.stream.get(), nullptr, nullptr);
  if (error != nullptr) {
    g_task_return_error(task, error);
  } else {
    g_task_return_boolean(task, TRUE);
  }
  // Drops the reference from g_task_new; the task and its PipeWriting may be gone after this, so
  // every caller returns at once.
  g_object_unref(task);
}

gboolean on_room(gint fd, GIOCondition condition, gpointer task) noexcept;

// Writes as much as the pipe takes now, and waits for room for the rest.
void write_what_fits(GTask* task) {
  PipeWriting& writing = writing_of(task);
  GError* cancelled = nullptr;
  // Checked on each entry, including each resume from on_room, so a cancelled request stops
  // between pieces.
  if (g_cancellable_set_error_if_cancelled(g_task_get_cancellable(task), &cancelled)) {
    finish(task, cancelled);
    return;
  }
  for (;;) {
    const TextPiece piece = writing.transfer.next();
    // An empty piece means the transfer has nothing left to send.
    if (piece.length == 0) {
      finish(task, nullptr);
      return;
    }
    const ssize_t written =
        write_to_pipe(writing.pipe, writing.served->data() + piece.offset, piece.length);
    if (written > 0) {
      // Partial writes are normal on a non-blocking pipe: taken is told how many bytes went and
      // when, and the loop asks for what remains.
      writing.transfer.taken(static_cast<std::size_t>(written), Clock::now());
      continue;
    }
    // A write of zero bytes is treated like a full pipe and waits for room.
    const int failure = written < 0 ? errno : EAGAIN;
    if (failure == EINTR) continue;
    if (failure == EAGAIN || failure == EWOULDBLOCK) {
      // G_IO_ERR also wakes the callback, so a reader that closed its end shows up as a failing
      // write on retry rather than a wait with no end.
      writing.room = g_unix_fd_add(writing.pipe, static_cast<GIOCondition>(G_IO_OUT | G_IO_ERR),
                                   on_room, task);
      return;
    }
    // Any other error, EPIPE included, ends the task with the errno mapped to a GIO error code.
    finish(task, g_error_new(G_IO_ERROR, g_io_error_from_errno(failure),
                             "El programa que leía el portapapeles dejó de leer: %s",
                             std::strerror(failure)));
    return;
  }
}

gboolean on_room(gint /*fd*/, GIOCondition /*condition*/, gpointer task) noexcept {
  // Zeroed first: returning G_SOURCE_REMOVE removes this source, so finish must not remove it, and
  // write_what_fits may register a new one.
  writing_of(static_cast<GTask*>(task)).room = 0;
  write_what_fits(static_cast<GTask*>(task));
  return G_SOURCE_REMOVE;
}

gboolean on_sweep(gpointer data) noexcept {
  auto* task = static_cast<GTask*>(data);
  PipeWriting& writing = writing_of(task);
  // Keeps polling for as long as the reader is still taking bytes within its patience.
  if (!writing.transfer.stalled(Clock::now())) return G_SOURCE_CONTINUE;
  // Zeroed because returning G_SOURCE_REMOVE removes this source itself.
  writing.sweep = 0;
  finish(task, g_error_new(G_IO_ERROR, G_IO_ERROR_TIMED_OUT,
                           "El programa que leía el portapapeles no tomó nada en %lld ms",
                           static_cast<long long>(writing.transfer.patience().count())));
  return G_SOURCE_REMOVE;
}

std::shared_ptr<const std::string> served_for(const CopiedForms& copied, const char* mime_type) {
  // A type that maps to neither form gets null, which the write answers as not supported.
  switch (served_mime_form(mime_type)) {
    case ServedForm::utf8:
      return copied.text;
    case ServedForm::web_view_record:
      return copied.web_view_record;
    default:
      return nullptr;
  }
}

// Ends the in-program write; the string kept in the task data is freed with the task.
void on_written_whole(GObject* stream, GAsyncResult* result, gpointer task) noexcept {
  GError* error = nullptr;
  if (g_output_stream_write_all_finish(G_OUTPUT_STREAM(stream), result, nullptr, &error)) {
    g_task_return_boolean(G_TASK(task), TRUE);
  } else {
    g_task_return_error(G_TASK(task), error);
  }
  g_object_unref(task);
}

void served_text_write_mime_type_async(GdkContentProvider* content, const char* mime_type,
                                       GOutputStream* stream, int io_priority,
                                       GCancellable* cancellable, GAsyncReadyCallback callback,
                                       gpointer data) {
  // The task holds the provider as its source object, which keeps the provider alive until the
  // task is freed.
  GTask* task = g_task_new(content, cancellable, callback, data);
  g_task_set_priority(task, io_priority);
  QuarnServedText* self = served_text_of(content);
  auto served = served_for(self->copied, mime_type);
  if (!served) {
    g_task_return_new_error(task, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED,
                            "No se puede dar la copia como %s", mime_type);
    g_object_unref(task);
    return;
  }
  if (!G_IS_UNIX_OUTPUT_STREAM(stream)) {
    // The toolkit's own pipe, when the page reads its copy back inside the program: no other
    // program is at its far end.
    g_task_set_task_data(task, new std::shared_ptr<const std::string>(served), [](gpointer kept) {
      delete static_cast<std::shared_ptr<const std::string>*>(kept);
    });
    g_output_stream_write_all_async(stream, served->data(), served->size(), io_priority,
                                    cancellable, on_written_whole, task);
    return;
  }
  const int pipe = g_unix_output_stream_get_fd(G_UNIX_OUTPUT_STREAM(stream));
  // Non-blocking, so a full pipe gives EAGAIN instead of holding up the main loop.
  fcntl(pipe, F_SETFL, fcntl(pipe, F_GETFL) | O_NONBLOCK);
  // The view is taken before served is moved; the string it points into stays alive through the
  // moved shared_ptr.
  const std::string_view text(*served);
  auto* writing =
      new PipeWriting{std::move(served), adopt(static_cast<GOutputStream*>(g_object_ref(stream))),
                      pipe, TextTransfer(text, kTextPieceBytes, self->patience, Clock::now())};
  g_task_set_task_data(task, writing,
                       [](gpointer kept) { delete static_cast<PipeWriting*>(kept); });
  // The sweep runs at least once a second, and more often when patience is shorter: 300 ms
  // patience gives a 300 ms timer, 5 s gives 1 s.
  const auto sweep_every =
      std::min<std::chrono::milliseconds>(self->patience, std::chrono::seconds(1));
  writing->sweep = g_timeout_add(static_cast<guint>(sweep_every.count()), on_sweep, task);
  // Writes at once instead of waiting for a first room event.
  write_what_fits(task);
}

gboolean served_text_write_mime_type_finish(GdkContentProvider* /*content*/, GAsyncResult* result,
                                            GError** error) {
  return g_task_propagate_boolean(G_TASK(result), error);
}

GdkContentFormats* served_text_ref_formats(GdkContentProvider* content) {
  const CopiedForms& copied = served_text_of(content)->copied;
  GdkContentFormatsBuilder* builder = gdk_content_formats_builder_new();
  // Offered so that readers inside the program can get the text through get_value.
  gdk_content_formats_builder_add_gtype(builder, G_TYPE_STRING);
  // The record's MIME type is listed only when the copy kept one.
  const auto mime_types =
      offered_mime_types(copied.web_view_record ? WebViewRecord::kept : WebViewRecord::absent);
  for (const auto& mime_type : mime_types) {
    // Interned because GdkContentFormats compares MIME types by pointer.
    gdk_content_formats_builder_add_mime_type(builder, g_intern_string(mime_type.c_str()));
  }
  return gdk_content_formats_builder_free_to_formats(builder);
}

// The page reads its own copy as a value, with no stream at all.
gboolean served_text_get_value(GdkContentProvider* content, GValue* value, GError** error) {
  const CopiedForms& copied = served_text_of(content)->copied;
  // Only a string request is answered here, and only when text exists; anything else falls back to
  // the parent class.
  if (G_VALUE_HOLDS(value, G_TYPE_STRING) && copied.text) {
    g_value_set_string(value, copied.text->c_str());
    return TRUE;
  }
  return GDK_CONTENT_PROVIDER_CLASS(quarn_served_text_parent_class)
      ->get_value(content, value, error);
}

void quarn_served_text_finalize(GObject* object) {
  // The member built with placement new is destroyed by hand before chaining up, or its shared
  // strings would never be released.
  reinterpret_cast<QuarnServedText*>(object)->copied.~CopiedForms();
  G_OBJECT_CLASS(quarn_served_text_parent_class)->finalize(object);
}

void quarn_served_text_class_init(QuarnServedTextClass* type_class) {
  G_OBJECT_CLASS(type_class)->finalize = quarn_served_text_finalize;
  GdkContentProviderClass* provider = GDK_CONTENT_PROVIDER_CLASS(type_class);
  provider->ref_formats = served_text_ref_formats;
  provider->write_mime_type_async = served_text_write_mime_type_async;
  provider->write_mime_type_finish = served_text_write_mime_type_finish;
  provider->get_value = served_text_get_value;
}

void quarn_served_text_init(QuarnServedText* self) {
  // Placement new builds the C++ member in the memory GObject allocated for the instance.
  new (&self->copied) CopiedForms();
  self->patience = kReaderPatience;
}

}  // namespace

GObjectPtr<GdkContentProvider> served_text(CopiedForms copied, std::chrono::milliseconds patience) {
  auto* content =
      static_cast<QuarnServedText*>(g_object_new(quarn_served_text_get_type(), nullptr));
  // Move-assigned over the empty forms that init built.
  content->copied = std::move(copied);
  content->patience = patience;
  // adopt takes over the one reference g_object_new returned.
  return adopt(GDK_CONTENT_PROVIDER(content));
}

void WaylandTextOwner::own(CopiedForms copied) {
  // The clipboard keeps its own reference, so the temporary's reference is dropped at the end of
  // the statement.
  gdk_clipboard_set_content(clipboard_, served_text(std::move(copied)).get());
}

bool is_served_text(GdkContentProvider* content) {
  // Null is never the shell's provider.
  return content != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(content, quarn_served_text_get_type());
}

}  // namespace quarn::shell::gtk
