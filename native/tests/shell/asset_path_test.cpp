#include "window_shell/asset_path.h"

#include <gtest/gtest.h>

namespace quarn::shell {
namespace {

TEST(AssetPath, TakesThePathOfOwnPagesWithoutQueryOrFragment) {
  // Only the exact host localhost yields a path, so "other" and "localhost.other" give the empty
  // text. Percent escapes stay as written, and the query and fragment are cut off.
  const std::pair<const char*, const char*> cases[] = {
      {"app://localhost", ""},
      {"app://localhost/", "/"},
      {"app://localhost/login.txt?_rsc=1", "/login.txt"},
      {"app://localhost/a%28b%29/c.js#x", "/a%28b%29/c.js"},
      {"app://other/index.html", ""},
      {"app://localhost.other/x.js", ""},
  };
  for (const auto& [url, path] : cases) EXPECT_EQ(asset_request_path(url), path) << url;
}

TEST(AssetPath, OwnPagesAreTheAppOriginAndBlankDocuments) {
  for (const char* url : {"app://localhost/", "app://localhost/workspace", "about:blank"}) {
    EXPECT_TRUE(is_own_page(url)) << url;
  }
  for (const char* url :
       {"https://example.com/", "app://localhostx/", "file:///etc/passwd", "quarnhub://invite/1"}) {
    EXPECT_FALSE(is_own_page(url)) << url;
  }
}

}  // namespace
}  // namespace quarn::shell

namespace quarn::shell {
namespace {

TEST(AssetPath, StartPagesOpenAtTheirFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "app://localhost/"},
      {"/index.html", "app://localhost/"},
      {"playground", "app://localhost/playground"},
      {"docs/index.html", "app://localhost/docs/"},
  };
  for (const auto& [page, address] : cases) EXPECT_EQ(page_address(page), address) << page;
}

}  // namespace
}  // namespace quarn::shell
