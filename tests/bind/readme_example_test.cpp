// The README's example issue builds as it reads: with pictures of the
// shapes it names, it binds without a single warning, and its photo opens
// from the strip over its thumbnail.
#include <stb_image_write.h>

#include <fstream>
#include <sstream>

#include "convert/image.h"
#include "object_folder.h"

namespace {

// The first TOML block after the heading "## Writing an issue".
std::string readme_example() {
  // A README that cannot be opened gives empty text, so the searches below find nothing and the
  // caller gets an empty string.
  std::ifstream in(std::string(QUIRE_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const size_t section = readme.find("## Writing an issue");
  const size_t start = readme.find("```toml\n", section);
  // The opening fence "```toml" and its line break are 8 characters, so the search for the closing
  // fence starts on the first line of TOML.
  const size_t end = readme.find("```\n", start + 8);
  // Checking after all three searches is enough: a search from npos finds nothing, and if start is
  // npos, start + 8 wraps to 7, but start itself is still rejected here.
  if (section == std::string::npos || start == std::string::npos || end == std::string::npos) return "";
  return readme.substr(start + 8, end - start - 8);
}

convert::RgbImage gradient(int w, int h) {
  convert::RgbImage image(w, h);
  // Dividing by the full width and height keeps each channel below 255: at w = 320 the last column
  // gives 319 * 255 / 320 = 254.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.set(x, y, {static_cast<uint8_t>(x * 255 / w), static_cast<uint8_t>(y * 255 / h), 90});
  return image;
}

class ReadmeExampleTest : public BindToolTest {};

TEST_F(ReadmeExampleTest, BuildsWithoutWarningsAndOpensItsPhoto) {
  const std::string manifest = readme_example();
  ASSERT_NE(manifest.find("[[sections]]"), std::string::npos) << "no example in the README";
  convert::save_png(gradient(320, 240), folder_.path("start.png"));
  convert::save_png(gradient(280, 200), folder_.path("picture.png"));
  const convert::RgbImage photo = gradient(640, 480);
  ASSERT_TRUE(stbi_write_jpg(folder_.path("photo.jpg").c_str(), photo.width, photo.height, 3, photo.pixels.data(), 90));
  folder_.write("hello.txt", "Hello, reader.\n");
  folder_.write("issue.toml", manifest);
  // With --strict any warning fails the build, and the empty error output below shows that none
  // was printed.
  const ProcessResult r =
      bind_tool({"build", "--strict", folder_.path("issue.toml"), "-o", folder_.path("myissue"), "--reader", quire_path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const ProcessResult run = folder_.run_reader(folder_.path("myissue"), "snap page.png\nkey alt+a\nsnap photo.png\n");
  EXPECT_EQ(run.status, 1) << run.out;
  const PngImage page = folder_.snapshot("page.png");
  // Index 15 is what the loader tests find in an empty content area, so another index here means
  // something was drawn.
  EXPECT_NE(page.index(60, 280), 15) << "the thumbnail is on the page";
  EXPECT_EQ(folder_.snapshot("photo.png").width, 320) << "Alt-A opens the photo";
}

}  // namespace
