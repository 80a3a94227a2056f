/*
 * Answers requests for the asset scheme by passing the path from the request URI to the client's
 * serve_asset and turning its AssetResponse into a WebKit response with status, content type and a
 * CORS header for the page origin.
 */
#include "window_shell/gtk/asset_scheme.h"

#include <string>

#include "window_shell/asset_path.h"
#include "window_shell/gtk/gobject_ptr.h"

namespace quarn::shell::gtk {
namespace {

GBytes* bytes_of(std::string body) {
  // The body is moved to the heap, not copied, and the GBytes free function deletes it when the
  // last reference goes.
  auto* owned = new std::string(std::move(body));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      owned);
}

void finish(WebKitURISchemeRequest* request, AssetResponse answer) {
  // The size is read before the body is moved away.
  const auto size = static_cast<gint64>(answer.body.size());
  GBytes* bytes = bytes_of(std::move(answer.body));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes));
  // The stream holds its own reference to the bytes, so this one is dropped at once.
  g_bytes_unref(bytes);
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
  // The page only sees Content-Type when it is among the headers as well.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin",
                              std::string(kPageOrigin).c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Runs as a C callback, so no exception may leave it: a failure while serving becomes a 500 text
// answer, and a failure while sending that is swallowed.
void on_request(WebKitURISchemeRequest* request, gpointer data) noexcept {
  auto& client = *static_cast<PlatformClient*>(data);
  try {
    finish(request,
           client.serve_asset(asset_request_path(webkit_uri_scheme_request_get_uri(request))));
  } catch (...) {
    AssetResponse failure{500, "text/plain", "asset could not be served"};
    try {
      finish(request, std::move(failure));
    } catch (...) {
    }
  }
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, PlatformClient& client) {
  const std::string scheme(kAssetScheme);
  // The client is passed as user data with no destroy notify, so it must outlive the context.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_request, &client, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace quarn::shell::gtk
