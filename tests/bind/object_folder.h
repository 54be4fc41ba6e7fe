// A temporary folder holding one object of each kind for manifests to name:
// a.gif (a GIF made here), f.fon (Debian's font library) and t.qtext.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/gif_file.h"
#include "objects.h"
#include "support/e2e.h"

// A 48 x 36 GIF of 64 colours in bands, most of which a page cannot show:
// what an author's photograph looks like to quire-bind.
inline std::vector<uint8_t> banded_gif() {
  std::vector<convert::Rgb> table;
  for (int i = 0; i < 64; ++i)
    table.push_back({static_cast<uint8_t>(i * 4), static_cast<uint8_t>(255 - i * 4), static_cast<uint8_t>(i * 3)});
  std::vector<uint8_t> indexes(48 * 36);
  for (size_t i = 0; i < indexes.size(); ++i) indexes[i] = static_cast<uint8_t>((i % 48 + i / 48) % 64);
  return convert::write_gif(48, 36, indexes, table);
}

// An issue with something of everything: both kinds of font slot, pictures,
// section items, items of all four kinds (one without an object), and a
// label outside ASCII.
inline const char* kSampleManifest = R"(stamp = 2026-01-15
startup_pictures = ["a.gif"]
farewell_pictures = ["a.gif"]

[[fonts]]
file = "f.fon"
options = "t'System' h16"

[[fonts]]
options = "n1"

[[sections]]
label = "0=COVER"
rect = [0, 0, 622, 462]
colour = 3
items = [{ kind = "image", file = "a.gif", x = 1, y = 2, width = 30, height = 40 }]

[[sections.pages]]
colour = 1
rect = [2, 2, 200, 200]
items = [{ kind = "void", file = "a.gif", x = 5, y = 5, width = 10, height = 10 },
         { kind = "text", file = "t.qtext", x = 5, y = 50, width = 100, height = 10 },
         { kind = "none", x = -5, y = 0, width = 1, height = 1 }]

[[sections]]
label = "1=\u00C9T\u00C9"
[[sections.pages]]
items = [{ kind = "image", file = "a.gif", x = 0, y = 0, width = 622, height = 462 }]
)";

class ObjectFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> gif = banded_gif();
    folder_.write("a.gif", std::string(gif.begin(), gif.end()));
    folder_.copy(std::string(QUIRE_WINE_FONTS_DIR) + "/cvgasys.fon", "f.fon");
    folder_.write("t.qtext", "a text object");
  }

  E2eFolder folder_;
};

// quire-bind of this build, run on the folder's files.
class BindToolTest : public ObjectFolderTest {
 protected:
  ProcessResult bind_tool(const std::vector<std::string>& args, const Environment& env = {}) {
    std::vector<std::string> argv = {quire_bind_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, env);
  }

  std::vector<uint8_t> bytes_of(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(read_whole_file(path, &bytes, &error)) << error;
    return bytes;
  }
};
