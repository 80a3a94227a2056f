#pragma once

#include <webkit/webkit.h>

// The web view's own traffic (the pages' back-end calls) goes through `proxy` ("http://host:port"),
// so that the pages reach a back end on any port at the address they were built with; nothing
// changes without one. Shared by the probes that tests and benchmarks load into the program; the
// program's native HTTP client is not the web view's and goes direct.
inline void route_web_view_through_proxy(WebKitWebView* view, const char* proxy) {
  WebKitNetworkSession* session = webkit_web_view_get_network_session(view);
  if (proxy == nullptr || session == nullptr) return;
  const char* none[] = {nullptr};
  WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy, none);
  webkit_network_session_set_proxy_settings(session, WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
  webkit_network_proxy_settings_free(settings);
}
