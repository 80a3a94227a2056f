#include "src/context/access/plugin_catalogues.h"

#include "src/context/access/fs_catalogue.h"
#include "src/context/access/standard_permissions.h"

namespace quarn::context {

namespace {

shell::PermissionCatalog deep_link_catalogue() {
  return standard_catalogue({"get_current", "is_registered", "register", "unregister"},
                            {"allow-get-current"});
}

// "ask" and "confirm" are message dialogs too: their permissions name no command of their own.
shell::PermissionCatalog dialog_catalogue() {
  auto catalogue = standard_catalogue({"message", "open", "save"},
                                      {"allow-message", "allow-save", "allow-open"});
  add_permission(catalogue, allowing("allow-ask", {"message"}));
  add_permission(catalogue, allowing("allow-confirm", {"message"}));
  add_permission(catalogue, denying("deny-ask", {"message"}));
  add_permission(catalogue, denying("deny-confirm", {"message"}));
  return catalogue;
}

// No permission here carries a URL scope: the application's grant brings it.
shell::PermissionCatalog http_catalogue() {
  return standard_catalogue(
      {"fetch", "fetch_cancel", "fetch_cancel_body", "fetch_read_body", "fetch_send"},
      {"allow-fetch", "allow-fetch-cancel", "allow-fetch-send", "allow-fetch-read-body",
       "allow-fetch-cancel-body"});
}

// The logging plugin is not registered in this program; its catalogue resolves all the same.
shell::PermissionCatalog log_catalogue() { return standard_catalogue({"log"}, {"allow-log"}); }

shell::PermissionCatalog opener_catalogue() {
  auto catalogue =
      standard_catalogue({"open_path", "open_url", "reveal_item_in_dir"},
                         {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"});
  shell::PermissionDef default_urls;
  default_urls.identifier = "allow-default-urls";
  default_urls.scope_allow = std::vector<shell::ScopeValue>{
      {{"url", "mailto:*"}}, {{"url", "tel:*"}}, {{"url", "http://*"}}, {{"url", "https://*"}}};
  add_permission(catalogue, std::move(default_urls));
  return catalogue;
}

}  // namespace

void add_plugin_catalogues(shell::CatalogueMap& catalogues) {
  catalogues.emplace("deep-link", deep_link_catalogue());
  catalogues.emplace("dialog", dialog_catalogue());
  catalogues.emplace("fs", fs_catalogue());
  catalogues.emplace("http", http_catalogue());
  catalogues.emplace("log", log_catalogue());
  catalogues.emplace("opener", opener_catalogue());
}

}  // namespace quarn::context
