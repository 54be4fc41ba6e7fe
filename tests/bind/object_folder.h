// A temporary folder holding one object of each kind for manifests to name:
// a.gif (a real GIF), f.fon (a real font library) and t.qtext.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/e2e.h"

// An issue with something of everything: both kinds of font slot, pictures,
// section items, items of all four kinds (one without an object), and a
// label outside ASCII.
inline const char* kSampleManifest = R"(stamp = 2026-01-15
startup_pictures = ["a.gif"]
farewell_pictures = ["a.gif"]

[[fonts]]
file = "f.fon"
options = "t'helv' b h12"

[[fonts]]
options = "n1"

[[sections]]
label = "0=COVER"
rect = [0, 0, 622, 462]
colour = 3
items = [{ kind = "image", file = "a.gif", x = 1, y = 2, width = 30, height = 40 }]

[[sections.pages]]
colour = 1
rect = [10, 10, 100, 100]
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
    folder_.copy(testdata_path("gif/giflib/pic/treescap.gif"), "a.gif");
    folder_.copy(std::string(QUIRE_WINE_FONTS_DIR) + "/cvgasys.fon", "f.fon");
    folder_.write("t.qtext", "a text object");
  }

  E2eFolder folder_;
};
