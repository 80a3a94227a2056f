/*
 * Tests the pure helpers behind the dialog plugin. They parse file dialog options, which arrive
 * under "options", and message dialog options, which sit at the top level, and they refuse values
 * of the wrong type. They also shape an open dialog's answer from the chosen paths.
 */
#include "window_shell/plugins/dialog_options.h"

#include <gtest/gtest.h>

namespace quarn::shell {
namespace {

TEST(FileDialogOptions, ReadsThePagesOpenAndSaveOptions) {
  // Fields the page leaves out take defaults: no `default_path` and no filters.
  auto open = parse_file_dialog_options(Json::parse(
      R"({"options": {"multiple": false, "directory": false,
                      "title": "Seleccionar archivo para form-data"}})"));
  ASSERT_TRUE(open.ok()) << open.error().message;
  EXPECT_EQ(open->title, "Seleccionar archivo para form-data");
  EXPECT_FALSE(open->multiple);
  EXPECT_FALSE(open->directory);
  EXPECT_FALSE(open->default_path.has_value());

  auto save = parse_file_dialog_options(Json::parse(
      R"({"options": {"title": "Guardar respuesta", "defaultPath": "response-200-body-1.json",
                      "filters": [{"name": "JSON", "extensions": ["json"]}]}})"));
  ASSERT_TRUE(save.ok()) << save.error().message;
  EXPECT_EQ(save->default_path, "response-200-body-1.json");
  ASSERT_EQ(save->filters.size(), 1u);
  EXPECT_EQ(save->filters[0].extensions, std::vector<std::string>{"json"});
}

TEST(FileDialogOptions, RefusesMistypedOptions) {
  // Each row breaks a single rule: "options" is not an object, a title is a number, "multiple" is
  // a string, or a filter lacks "extensions".
  for (const char* args :
       {R"({"options": 3})", R"({"options": {"title": 1}})", R"({"options": {"multiple": "yes"}})",
        R"({"options": {"filters": [{"name": "x"}]}})"}) {
    EXPECT_FALSE(parse_file_dialog_options(Json::parse(args)).ok()) << args;
  }
}

TEST(MessageDialogOptions, ReadsKindAndLabels) {
  auto parsed = parse_message_dialog_options(
      Json::parse(R"({"message": "¿Seguro?", "kind": "warning", "okLabel": "Sí"})"));
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(parsed->kind, MessageKind::warning);
  EXPECT_EQ(parsed->ok_label, "Sí");
  EXPECT_FALSE(parsed->cancel_label.has_value());
  // A kind outside the known set is refused, and so is a call with no "message".
  EXPECT_FALSE(
      parse_message_dialog_options(Json::parse(R"({"message": "x", "kind": "loud"})")).ok());
  EXPECT_FALSE(parse_message_dialog_options(Json::parse(R"({"title": "no message"})")).ok());
}

TEST(OpenDialogAnswer, IsNullOnePathOrAList) {
  // No path gives null whether or not `multiple` is set. One path with `multiple` false gives a
  // bare string, and `multiple` true gives a list.
  EXPECT_EQ(open_dialog_answer({}, false), Json(nullptr));
  EXPECT_EQ(open_dialog_answer({}, true), Json(nullptr));
  EXPECT_EQ(open_dialog_answer({"/home/a/file.txt"}, false), Json("/home/a/file.txt"));
  EXPECT_EQ(open_dialog_answer({"/a", "/b"}, true), Json::parse(R"(["/a", "/b"])"));
}

}  // namespace
}  // namespace quarn::shell
