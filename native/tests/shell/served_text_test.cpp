// The shell's own clipboard provider writing into real pipes, as a Wayland reader's pipe is
// written: no display is needed, only the main loop.
#include "window_shell/gtk/served_text.h"

#include <fcntl.h>
#include <gio/gunixoutputstream.h>
#include <glib-unix.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace quarn::shell::gtk {
namespace {

using namespace std::chrono_literals;

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    read = ends[0];
    write = ends[1];
  }
  ~Pipe() {
    if (read >= 0) close(read);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
};

// How one write into a reader's stream ended, once it has.
struct Written {
  std::optional<bool> done;
  std::string error;
  GQuark domain = 0;
  int code = 0;
};

void on_written(GObject* source, GAsyncResult* result, gpointer data) {
  auto& written = *static_cast<Written*>(data);
  GError* error = nullptr;
  written.done =
      gdk_content_provider_write_mime_type_finish(GDK_CONTENT_PROVIDER(source), result, &error);
  if (error != nullptr) {
    written.error = error->message;
    written.domain = error->domain;
    written.code = error->code;
    g_error_free(error);
  }
}

// Hands the copy to a reader at the far end of this pipe, as the toolkit does for a Wayland reader:
// the stream owns the writing end from here.
void write_into(GdkContentProvider* content, const char* mime_type, Pipe& pipe, Written& written) {
  auto stream = adopt(g_unix_output_stream_new(pipe.write, TRUE));
  pipe.write = -1;
  gdk_content_provider_write_mime_type_async(content, g_intern_string(mime_type), stream.get(),
                                             G_PRIORITY_DEFAULT, nullptr, on_written, &written);
}

// Reads a pipe from the main loop, as a reader that keeps up does, until its end.
struct Reader {
  std::string text;
  bool ended = false;
  explicit Reader(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_readable, this);
  }
  static gboolean on_readable(gint fd, GIOCondition /*condition*/, gpointer data) {
    auto& reader = *static_cast<Reader*>(data);
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got > 0) {
        reader.text.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      if (got < 0 && errno == EAGAIN) return G_SOURCE_CONTINUE;
      reader.ended = true;
      return G_SOURCE_REMOVE;
    }
  }
};

// Turns the main loop until the condition holds, or fails after the bound.
template <typename Condition>
bool loop_until(Condition condition, std::chrono::milliseconds bound = 30s) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

std::string text_of(std::size_t bytes) {
  std::string text;
  text.reserve(bytes);
  while (text.size() < bytes)
    text += "Línea de la respuesta número " + std::to_string(text.size()) + "\n";
  text.resize(bytes);
  return text;
}

CopiedForms forms_of(std::string text, std::optional<std::string> record = std::nullopt) {
  return CopiedForms{std::make_shared<const std::string>(std::move(text)),
                     record ? std::make_shared<const std::string>(*record) : nullptr};
}

TEST(ServedText, AReaderThatStopsReadingLeavesTheLoopFreeAndLaterReadersGetTheWholeCopy) {
  const std::string copy = text_of(10 * 1000 * 1000);
  // A bound, not an expectation: the later readers take their copies well within it.
  auto content = served_text(forms_of(copy), 5s);
  Pipe stopped;
  Written stopped_written;
  write_into(content.get(), "text/plain;charset=utf-8", stopped, stopped_written);
  // The stopped reader takes nothing at all: the pipe is full at once, and the call came back.
  EXPECT_FALSE(stopped_written.done.has_value());

  for (const char* mime_type : {"text/plain;charset=utf-8", "text/plain"}) {
    Pipe later;
    Written later_written;
    Reader reader(later.read);
    write_into(content.get(), mime_type, later, later_written);
    ASSERT_TRUE(loop_until([&] { return reader.ended && later_written.done.has_value(); }))
        << mime_type << ": " << reader.text.size() << " bytes";
    EXPECT_EQ(*later_written.done, true) << later_written.error;
    EXPECT_EQ(reader.text.size(), copy.size()) << mime_type;
    EXPECT_TRUE(reader.text == copy) << mime_type;
    EXPECT_FALSE(stopped_written.done.has_value()) << "gave up on the stopped reader too soon";
  }

  // Given up on after its patience: the pipe is closed, so the reader, once it goes on, sees the
  // end of what it was given.
  ASSERT_TRUE(loop_until([&] { return stopped_written.done.has_value(); }));
  EXPECT_EQ(*stopped_written.done, false);
  EXPECT_EQ(stopped_written.domain, G_IO_ERROR);
  EXPECT_EQ(stopped_written.code, G_IO_ERROR_TIMED_OUT);
  Reader resumed(stopped.read);
  ASSERT_TRUE(loop_until([&] { return resumed.ended; }));
  EXPECT_GT(resumed.text.size(), 0U);
  EXPECT_LT(resumed.text.size(), copy.size());
  EXPECT_TRUE(copy.starts_with(resumed.text));
}

TEST(ServedText, AReaderThatIsKilledEndsItsWriteWithAnErrorAndTheProgramLivesOn) {
  const std::string copy = text_of(2 * 1000 * 1000);
  auto content = served_text(forms_of(copy));
  Pipe killed;
  Written written;
  write_into(content.get(), "text/plain", killed, written);
  close(killed.read);  // the reader's end goes with the reader
  killed.read = -1;
  ASSERT_TRUE(loop_until([&] { return written.done.has_value(); }));
  EXPECT_EQ(*written.done, false);
  EXPECT_EQ(written.domain, G_IO_ERROR);
  EXPECT_EQ(written.code, G_IO_ERROR_BROKEN_PIPE) << written.error;
}

TEST(ServedText, OffersTheTextAndTheWebViewsRecordAndRefusesOtherForms) {
  auto content = served_text(forms_of("copiado", std::string("{\"origin\":\"app://localhost\"}")));
  auto* formats = gdk_content_provider_ref_formats(content.get());
  EXPECT_TRUE(gdk_content_formats_contain_gtype(formats, G_TYPE_STRING));
  EXPECT_TRUE(gdk_content_formats_contain_mime_type(formats, "text/plain;charset=utf-8"));
  EXPECT_TRUE(gdk_content_formats_contain_mime_type(formats, "text/plain"));
  EXPECT_TRUE(gdk_content_formats_contain_mime_type(formats, std::string(kWebViewRecord).c_str()));
  EXPECT_FALSE(gdk_content_formats_contain_mime_type(formats, "text/html"));
  gdk_content_formats_unref(formats);

  GValue value = G_VALUE_INIT;
  g_value_init(&value, G_TYPE_STRING);
  EXPECT_TRUE(gdk_content_provider_get_value(content.get(), &value, nullptr));
  EXPECT_STREQ(g_value_get_string(&value), "copiado");
  g_value_unset(&value);

  struct Case {
    std::string mime_type;
    std::optional<std::string> read;
  };
  const Case cases[] = {{std::string(kWebViewRecord), "{\"origin\":\"app://localhost\"}"},
                        {"text/plain;charset=utf-8", "copiado"},
                        {"text/html", std::nullopt}};
  for (const auto& [mime_type, read] : cases) {
    Pipe pipe;
    Written written;
    Reader reader(pipe.read);
    write_into(content.get(), mime_type.c_str(), pipe, written);
    ASSERT_TRUE(loop_until([&] { return reader.ended && written.done.has_value(); })) << mime_type;
    EXPECT_EQ(*written.done, read.has_value()) << mime_type;
    if (read) {
      EXPECT_EQ(reader.text, *read) << mime_type;
    } else {
      EXPECT_EQ(written.code, G_IO_ERROR_NOT_SUPPORTED) << mime_type;
    }
  }
  EXPECT_TRUE(is_served_text(content.get()));
}

}  // namespace
}  // namespace quarn::shell::gtk
