// Small objects of our own making, shared by the seed writer and the
// manifest harness: pictures in each format quire-bind reads, a BDF font and
// the .FON it compiles to, texts, and manifests that name them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz_objects {

using Bytes = std::vector<uint8_t>;

// A width x height picture of `colours` colours (2..256), index (x + 2y) mod
// colours; one image, a global table.
Bytes gif(int width, int height, int colours);
// RGB gradients as PNG, JPEG and binary PNM.
Bytes png(int width, int height);
Bytes jpeg(int width, int height);
Bytes pnm(int width, int height);

// A BDF font of a few glyphs, 6 pixels high, and the .FON compiled from it.
std::string bdf();
Bytes fon();

// A marked-up text using every command, and a raw text object with font,
// ink and paper escapes; `words` sets its length.
std::string markup();
Bytes text_object(int words);

// Writes a.gif, p.png, j.jpg, t.txt, f.bdf and raw.qtext into `folder`.
void write_object_folder(const std::string& folder);

// Manifests naming those objects: fonts, pictures, every item kind.
std::vector<std::string> manifests();

}  // namespace fuzz_objects
