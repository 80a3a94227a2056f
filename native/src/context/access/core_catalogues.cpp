/*
 * Fills the catalogue map with the umbrella catalogue "core" and one catalogue per built-in
 * service. Each service catalogue is made from a list of command names and a list of
 * allow-permissions for its default set. Every name in a default list is "allow-" plus a command
 * of the same catalogue, with underscores turned into hyphens, so renaming a command means editing
 * both lists. The umbrella owns no commands; its default set only points at the nine service
 * defaults.
 */
#include "src/context/access/core_catalogues.h"

#include "src/context/access/standard_permissions.h"

namespace quarn::context {

namespace {

shell::PermissionCatalog umbrella_catalogue() {
  // The umbrella holds only a default group, so granting "core:default" reaches commands solely
  // through the service defaults it names.
  shell::PermissionCatalog catalogue;
  // Each entry is a service catalogue's key from add_core_catalogues plus ":default"; the nine
  // entries match the nine service keys there one to one.
  catalogue.default_group =
      make_group("default", {"core:path:default", "core:event:default", "core:window:default",
                             "core:webview:default", "core:app:default", "core:image:default",
                             "core:resources:default", "core:menu:default", "core:tray:default"});
  return catalogue;
}

shell::PermissionCatalog app_catalogue() {
  // Of the fourteen commands, the default grants seven: the read-only queries for name, version,
  // shell version, identifier and bundle type, plus listener registration and removal. Showing,
  // hiding, theming, dock visibility, data-store access and the window icon stay out.
  return standard_catalogue(
      {"app_hide", "app_show", "bundle_type", "default_window_icon", "fetch_data_store_identifiers",
       "identifier", "name", "register_listener", "remove_data_store", "remove_listener",
       "set_app_theme", "set_dock_visibility", "version", "shell_version"},
      {"allow-version", "allow-name", "allow-shell-version", "allow-identifier",
       "allow-bundle-type", "allow-register-listener", "allow-remove-listener"});
}

shell::PermissionCatalog event_catalogue() {
  // All four event commands are in the default set, so emitting to a named target is granted as
  // freely as listening.
  return standard_catalogue({"emit", "emit_to", "listen", "unlisten"},
                            {"allow-listen", "allow-unlisten", "allow-emit", "allow-emit-to"});
}

shell::PermissionCatalog image_catalogue() {
  // Every image command, creating an image from bytes or from a path included, is in the default
  // set.
  return standard_catalogue(
      {"from_bytes", "from_path", "new", "rgba", "size"},
      {"allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size"});
}

shell::PermissionCatalog menu_catalogue() {
  // The default set covers all twenty-two menu commands, creating, changing and popping up menus
  // included. It lists them in its own order, so compare the two lists by name when editing.
  return standard_catalogue({"append",
                             "create_default",
                             "get",
                             "insert",
                             "is_checked",
                             "is_enabled",
                             "items",
                             "new",
                             "popup",
                             "prepend",
                             "remove",
                             "remove_at",
                             "set_accelerator",
                             "set_as_app_menu",
                             "set_as_help_menu_for_nsapp",
                             "set_as_window_menu",
                             "set_as_windows_menu_for_nsapp",
                             "set_checked",
                             "set_enabled",
                             "set_icon",
                             "set_text",
                             "text"},
                            {"allow-new",
                             "allow-append",
                             "allow-prepend",
                             "allow-insert",
                             "allow-remove",
                             "allow-remove-at",
                             "allow-items",
                             "allow-get",
                             "allow-popup",
                             "allow-create-default",
                             "allow-set-as-app-menu",
                             "allow-set-as-window-menu",
                             "allow-text",
                             "allow-set-text",
                             "allow-is-enabled",
                             "allow-set-enabled",
                             "allow-set-accelerator",
                             "allow-set-as-windows-menu-for-nsapp",
                             "allow-set-as-help-menu-for-nsapp",
                             "allow-is-checked",
                             "allow-set-checked",
                             "allow-set-icon"});
}

shell::PermissionCatalog path_catalogue() {
  // The default set covers all eight path commands, so granting it is the same as granting the
  // whole catalogue.
  return standard_catalogue(
      {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
       "resolve_directory"},
      {"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join", "allow-dirname",
       "allow-extname", "allow-basename", "allow-is-absolute"});
}

shell::PermissionCatalog resources_catalogue() {
  // The single command and its allow-permission make up the whole catalogue.
  return standard_catalogue({"close"}, {"allow-close"});
}

// No tray service is registered in this program; the catalogue is kept because "core" names it.
shell::PermissionCatalog tray_catalogue() {
  // The default set still covers all eleven tray commands, creation and removal included.
  return standard_catalogue(
      {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
       "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip",
       "set_visible"},
      {"allow-new", "allow-get-by-id", "allow-remove-by-id", "allow-set-icon", "allow-set-menu",
       "allow-set-tooltip", "allow-set-title", "allow-set-visible", "allow-set-temp-dir-path",
       "allow-set-icon-as-template", "allow-set-show-menu-on-left-click"});
}

// The default set only queries web views; nothing in it creates, closes, moves or resizes one.
shell::PermissionCatalog webview_catalogue() {
  // Of eighteen commands, the default set holds four: listing web views, reading a web view's
  // position and size, and the devtools toggle. Creating, closing, showing, hiding, printing,
  // reparenting, clearing browsing data and every setter need a permission outside the default.
  return standard_catalogue(
      {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
       "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize",
       "set_webview_background_color", "set_webview_focus", "set_webview_position",
       "set_webview_size", "set_webview_zoom", "webview_close", "webview_hide", "webview_position",
       "webview_show", "webview_size"},
      {"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
       "allow-internal-toggle-devtools"});
}

// The default set holds the read-only queries plus the maximize toggle that a double click in a
// drag region sends.
shell::PermissionCatalog window_catalogue() {
  // The default set holds twenty-six permissions. toggle_maximize itself stays out, as do create,
  // destroy, show, hide, close and every set_ command.
  return standard_catalogue({"available_monitors",
                             "center",
                             "close",
                             "create",
                             "current_monitor",
                             "cursor_position",
                             "destroy",
                             "get_all_windows",
                             "hide",
                             "inner_position",
                             "inner_size",
                             "internal_toggle_maximize",
                             "is_always_on_top",
                             "is_closable",
                             "is_decorated",
                             "is_enabled",
                             "is_focused",
                             "is_fullscreen",
                             "is_maximizable",
                             "is_maximized",
                             "is_minimizable",
                             "is_minimized",
                             "is_resizable",
                             "is_visible",
                             "maximize",
                             "minimize",
                             "monitor_from_point",
                             "outer_position",
                             "outer_size",
                             "primary_monitor",
                             "request_user_attention",
                             "scale_factor",
                             "set_always_on_bottom",
                             "set_always_on_top",
                             "set_background_color",
                             "set_badge_count",
                             "set_badge_label",
                             "set_closable",
                             "set_content_protected",
                             "set_cursor_grab",
                             "set_cursor_icon",
                             "set_cursor_position",
                             "set_cursor_visible",
                             "set_decorations",
                             "set_effects",
                             "set_enabled",
                             "set_focus",
                             "set_focusable",
                             "set_fullscreen",
                             "set_icon",
                             "set_ignore_cursor_events",
                             "set_max_size",
                             "set_maximizable",
                             "set_min_size",
                             "set_minimizable",
                             "set_overlay_icon",
                             "set_position",
                             "set_progress_bar",
                             "set_resizable",
                             "set_shadow",
                             "set_simple_fullscreen",
                             "set_size",
                             "set_size_constraints",
                             "set_skip_taskbar",
                             "set_theme",
                             "set_title",
                             "set_title_bar_style",
                             "set_visible_on_all_workspaces",
                             "show",
                             "start_dragging",
                             "start_resize_dragging",
                             "theme",
                             "title",
                             "toggle_maximize",
                             "unmaximize",
                             "unminimize"},
                            {"allow-get-all-windows",    "allow-scale-factor",
                             "allow-inner-position",     "allow-outer-position",
                             "allow-inner-size",         "allow-outer-size",
                             "allow-is-fullscreen",      "allow-is-minimized",
                             "allow-is-maximized",       "allow-is-focused",
                             "allow-is-decorated",       "allow-is-resizable",
                             "allow-is-maximizable",     "allow-is-minimizable",
                             "allow-is-closable",        "allow-is-visible",
                             "allow-is-enabled",         "allow-title",
                             "allow-current-monitor",    "allow-primary-monitor",
                             "allow-monitor-from-point", "allow-available-monitors",
                             "allow-cursor-position",    "allow-theme",
                             "allow-is-always-on-top",   "allow-internal-toggle-maximize"});
}

}  // namespace

void add_core_catalogues(shell::CatalogueMap& catalogues) {
  // The keys are the catalogue names that references resolve against. service_part later drops the
  // "core:" prefix, so commands of "core:window" are keyed under the service "window".
  catalogues.emplace("core", umbrella_catalogue());
  catalogues.emplace("core:app", app_catalogue());
  catalogues.emplace("core:event", event_catalogue());
  catalogues.emplace("core:image", image_catalogue());
  catalogues.emplace("core:menu", menu_catalogue());
  catalogues.emplace("core:path", path_catalogue());
  catalogues.emplace("core:resources", resources_catalogue());
  catalogues.emplace("core:tray", tray_catalogue());
  catalogues.emplace("core:webview", webview_catalogue());
  catalogues.emplace("core:window", window_catalogue());
}

}  // namespace quarn::context
