// quire-demo-art OUTDIR: draws every picture of the demo issue as a PNG,
// and writes its display font as BDF, into OUTDIR.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "convert/error.h"
#include "pictures.h"
#include "pixel_font.h"

// Exit codes: 2 for a wrong argument count, 1 when a ConvertError stops the work, 0 when
// everything was written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: quire-demo-art OUTDIR\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  using art::RgbImage;
  // The table holds callables rather than finished images, so nothing is drawn until the loop
  // below calls one. The function type takes no arguments, so pictures that need a size or a
  // variant are wrapped in lambdas that fix those values.
  const std::vector<std::pair<std::string, std::function<RgbImage()>>> pictures = {
      {"photo-mandelbrot.png", art::mandelbrot_photo},
      {"photo-julia.png", art::julia_photo},
      {"photo-newton.png", art::newton_photo},
      {"photo-plasma.png", art::plasma_photo},
      {"photo-ridges.png", art::ridges_photo},
      {"startup-plasma.png", [] { return art::startup_photo(0); }},
      {"startup-julia.png", [] { return art::startup_photo(1); }},
      {"farewell.png", art::farewell_photo},
      {"cover.png", [] { return art::cover_picture(290, 330); }},
      {"gradient.png", [] { return art::gradient_picture(180, 100); }},
      {"diagram-screen.png", [] { return art::screen_diagram(400, 260); }},
      {"diagram-file.png", [] { return art::file_diagram(590, 130); }},
      {"diagram-stamp.png", [] { return art::stamp_diagram(590, 90); }},
      {"diagram-item.png", [] { return art::item_record_diagram(590, 90); }},
      {"diagram-palette.png", [] { return art::palette_diagram(226, 200); }},
      {"diagram-scaling.png", [] { return art::scaling_diagram(590, 142); }},
      {"diagram-keys.png", [] { return art::keys_diagram(590, 204); }},
      {"diagram-reader.png", [] { return art::reader_diagram(300, 226); }},
      {"diagram-text.png", [] { return art::text_bytes_diagram(590, 78); }},
  };
  try {
    // Each picture is a temporary, drawn, saved and dropped before the next one. A ConvertError
    // ends the loop, and files saved before it stay in OUTDIR.
    for (const auto& [name, draw] : pictures) convert::save_png(draw(), (out / name).string());
    // Sections run from 0 to 6 because banner_picture uses the number as an index into its table
    // of seven hues.
    for (int s = 0; s < 7; ++s)
      convert::save_png(art::banner_picture(623, 52, s), (out / ("banner-" + std::to_string(s) + ".png")).string());
    std::ofstream bdf(out / "quire-display.bdf");
    bdf << art::font_as_bdf("Quire Display", 3);
    // A stream records failure in its state instead of throwing, so this test turns it into the
    // ConvertError that the handler below prints. A file that could not be opened shows up here
    // too.
    if (!bdf) throw convert::ConvertError((out / "quire-display.bdf").string() + ": cannot write");
  } catch (const convert::ConvertError& e) {
    std::fprintf(stderr, "quire-demo-art: %s\n", e.what());
    return 1;
  }
  return 0;
}
