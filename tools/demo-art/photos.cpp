/*
 * Computes the demo's pictures pixel by pixel from formulas, reading no image files. The fractal
 * and plasma photos hand render a function from a point to a colour, and render averages nine
 * samples per pixel; the landscape, night sky and page pictures fill their images in loops of
 * their own. What is painted later covers what is there, so the order of the drawing calls is the
 * layering. Random numbers start from fixed seeds, so the pictures come out the same on each run.
 */
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "pictures.h"
#include "pixel_font.h"

namespace art {

namespace {

constexpr int kW = 320, kH = 200;
constexpr double kPixelAspect = 1.2;  // photo pixels are this much taller than wide
constexpr int kSamples = 3;           // per axis, for smooth edges

// Renders f(x, y) -> colour over the photo, x and y in world units with
// the centre at (cx, cy) and `width` world units across.
template <typename Fn>
RgbImage render(double cx, double cy, double width, Fn&& f) {
  RgbImage image(kW, kH);
  // World units per column; a row spans 1.2 times as much, so the view is 0.75 of `width` high: a
  // width of 3.2 gives 0.01 per column, 0.012 per row and a height of 2.4.
  const double step = width / kW;
  for (int py = 0; py < kH; ++py)
    for (int px = 0; px < kW; ++px) {
      double sum[3] = {0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          double x = cx + (px + (sx + 0.5) / kSamples - kW / 2.0) * step;
          double y = cy + (py + (sy + 0.5) / kSamples - kH / 2.0) * step * kPixelAspect;
          Rgb c = f(x, y);
          for (int k = 0; k < 3; ++k) sum[k] += c[k];
        }
      image.set(px, py,
                {static_cast<uint8_t>(sum[0] / (kSamples * kSamples) + 0.5),
                 static_cast<uint8_t>(sum[1] / (kSamples * kSamples) + 0.5),
                 static_cast<uint8_t>(sum[2] / (kSamples * kSamples) + 0.5)});
    }
  return image;
}

// Escape time with a smooth fraction; -1 inside the set.
double escape(std::complex<double> z, std::complex<double> c, int limit) {
  for (int n = 0; n < limit; ++n) {
    z = z * z + c;
    double m = std::norm(z);
    // std::norm is |z| squared, so this waits for |z| above 1000. The logarithm joins neighbouring
    // counts without a jump: at n = 10, |z| = 1000 gives 8.21 and |z| = 1000000 gives 7.21, just
    // what n = 9 gives at 1000. Callers take a negative result as inside, so views must stay near
    // the origin: a point escaping at n = 0 can give -1.79.
    if (m > 1e6) return n + 1 - std::log2(0.5 * std::log(m));
  }
  return -1;
}

void title(RgbImage& image, int y, const std::string& text, int scale, Rgb colour, Rgb shadow) {
  // The shadow goes first so that the letters cover it, one row down and scale / 2 + 1 columns
  // right: 4 at scale 6.
  draw_text_centred(image, kW / 2 + scale / 2 + 1, y + 1, text, shadow, scale);
  draw_text_centred(image, kW / 2, y, text, colour, scale);
}

}  // namespace

RgbImage mandelbrot_photo() {
  static const Rgb stops[] = {{0, 7, 100}, {32, 107, 203}, {237, 255, 255}, {255, 170, 0}, {120, 2, 0}, {0, 7, 100}};
  return render(-0.7453, 0.1127, 0.0065, [&](double x, double y) {
    double n = escape(0, {x, y}, 1200);
    if (n < 0) return Rgb{0, 0, 0};
    // The square root widens the colour bands as counts grow: the cycle starts over at n = 36, 144
    // and 324. The first and last stops are equal, so that the wrap shows no seam.
    return ramp(stops, std::fmod(std::sqrt(n) / 6.0, 1.0));
  });
}

RgbImage julia_photo() {
  static const Rgb stops[] = {{10, 0, 30}, {120, 20, 160}, {250, 120, 200}, {255, 240, 200}, {40, 200, 190}, {10, 0, 30}};
  return render(0, 0, 3.3, [&](double x, double y) {
    double n = escape({x, y}, {-0.7269, 0.1889}, 600);
    if (n < 0) return Rgb{255, 250, 230};
    return ramp(stops, std::fmod(n / 40.0, 1.0));
  });
}

RgbImage newton_photo() {
  const std::complex<double> roots[3] = {{1, 0}, {-0.5, std::sqrt(3) / 2}, {-0.5, -std::sqrt(3) / 2}};
  const Rgb colours[3] = {{230, 90, 40}, {60, 170, 90}, {70, 90, 220}};
  return render(0, 0, 3.0, [&](double x, double y) {
    std::complex<double> z{x, y};
    for (int n = 0; n < 60; ++n) {
      // Close to zero the division by 3z^2 would throw z far out. Such points end black, like
      // those that reach no root in 60 steps.
      if (std::abs(z) < 1e-9) break;
      z -= (z * z * z - 1.0) / (3.0 * z * z);
      for (int r = 0; r < 3; ++r)
        if (std::abs(z - roots[r]) < 1e-4) {
          double shade = std::pow(0.93, n);
          return mix(Rgb{0, 0, 0}, mix(colours[r], Rgb{255, 255, 255}, 0.35 * shade), 0.25 + 0.75 * shade);
        }
    }
    return Rgb{0, 0, 0};
  });
}

RgbImage plasma_photo() {
  static const Rgb stops[] = {{255, 60, 0}, {255, 220, 40}, {40, 220, 120}, {20, 80, 220}, {160, 20, 200}, {255, 60, 0}};
  return render(0, 0, 16, [&](double x, double y) {
    double v = std::sin(x) + std::sin((y + x) / 2.0) + std::sin(std::hypot(x - 3, y + 2) * 1.3) +
               std::sin(std::hypot(x + 4, y - 1) / 1.2);
    // Four sines keep v within -4 to 4, so the scaled value runs from 0 to 1.5 and its fraction
    // picks the colour: v = 2 gives 1.125, then 0.125.
    return ramp(stops, (v + 4.0) / 8.0 * 1.5 - std::floor((v + 4.0) / 8.0 * 1.5));
  });
}

RgbImage ridges_photo() {
  RgbImage image(kW, kH);
  // Sky: dusk from deep blue to orange at the horizon; a low sun.
  static const Rgb sky[] = {{20, 24, 80}, {110, 60, 130}, {240, 120, 70}, {255, 210, 120}};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) image.set(x, y, ramp(sky, y / 130.0));
  disc(image, 236, 74, 22, {255, 236, 170}, kPixelAspect);
  // Ridges: midpoint displacement, far ones pale, near ones dark.
  uint32_t seed = 7;
  auto random = [&] {
    seed = seed * 1664525u + 1013904223u;
    // Drops the low eight bits, which repeat soonest in such a generator, and gives -0.5 up to
    // just under 0.5. Adding or removing a call changes the ridges drawn after it.
    return (seed >> 8) / 16777216.0 - 0.5;
  };
  for (int layer = 0; layer < 6; ++layer) {
    std::vector<double> h(kW + 1);
    int step = 256;
    // One height per 32 columns; x = 320 reads entries 10 and 11, hence twelve.
    std::vector<double> coarse(kW / 32 + 2);
    for (double& v : coarse) v = random();
    for (int x = 0; x <= kW; ++x) {
      double t = x / 32.0;
      int i = static_cast<int>(t);
      double f = t - i;
      h[static_cast<size_t>(x)] = coarse[static_cast<size_t>(i)] * (1 - f) + coarse[static_cast<size_t>(i) + 1] * f;
    }
    // Eight passes with wavelengths from 256 down to 2, each weaker than the last, bend the
    // straight lines between coarse heights; a random phase shift of up to 0.4 radians per column
    // roughens the edge.
    for (double amplitude = 0.25; step > 1; step /= 2, amplitude *= 0.55)
      for (int x = 0; x <= kW; ++x) h[static_cast<size_t>(x)] += amplitude * std::sin(x * 6.2831 / step + random() * 0.8) * 0.5;
    double base = 95 + layer * 19, depth = 30 - layer * 3;
    Rgb colour = mix({180, 130, 160}, {20, 12, 40}, layer / 5.0);
    for (int x = 0; x < kW; ++x) {
      int top = static_cast<int>(base + h[static_cast<size_t>(x)] * depth * 2);
      // Filling down to the bottom edge lets each nearer layer hide the foot of those behind it. A
      // top above the picture starts at row 0; one below it leaves the column as it is.
      for (int y = std::max(0, top); y < kH; ++y) image.set(x, y, mix(colour, {10, 6, 24}, (y - top) / 260.0));
    }
  }
  return image;
}

RgbImage titled_photo(RgbImage image, const std::string& big, const std::string& line) {
  // Darken towards the middle band where the title stands.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // The darkening is 0.75 at row 92, 0.56 at row 57 and nothing from 70 rows away. The loops
      // assume an image of at least 320x200.
      double d = std::abs(y - 92) / 70.0;
      image.set(x, y, mix(image.at(x, y), {0, 0, 20}, 0.75 * std::max(0.0, 1 - d * d)));
    }
  // As large as fits the width, at most ten times the font.
  int scale = 10;
  while (scale > 1 && text_width(big, scale) > kW - 20) --scale;
  title(image, 50, big, scale, {255, 255, 255}, {0, 0, 0});
  title(image, 150, line, 1, {255, 230, 120}, {0, 0, 0});
  return image;
}

RgbImage startup_photo(int variant) {
  return titled_photo(variant == 0 ? plasma_photo() : julia_photo(), "quire",
                      variant == 0 ? "the magazine that reads itself" : "issue one: all about quire");
}

RgbImage farewell_photo() {
  RgbImage image(kW, kH);
  static const Rgb sky[] = {{4, 4, 30}, {30, 20, 90}, {200, 80, 90}, {255, 190, 90}};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) image.set(x, y, ramp(sky, y / 200.0));
  uint32_t seed = 99;
  for (int i = 0; i < 140; ++i) {
    seed = seed * 1103515245u + 12345u;
    int x = static_cast<int>((seed >> 8) % kW);
    seed = seed * 1103515245u + 12345u;
    int y = static_cast<int>((seed >> 8) % 110);
    plot(image, x, y, mix({255, 255, 255}, image.at(x, y), y / 140.0));
  }
  disc(image, 70, 40, 16, {250, 245, 220}, kPixelAspect);
  // A disc in the sky's colour at row 37 cuts the moon to a crescent, so it has to follow the
  // moon.
  disc(image, 77, 37, 14, ramp(sky, 37 / 200.0), kPixelAspect);
  title(image, 70, "thank you", 6, {255, 255, 255}, {40, 10, 40});
  title(image, 128, "for reading quire", 2, {255, 240, 200}, {40, 10, 40});
  return image;
}

RgbImage cover_picture(int width, int height) {
  // The whole Mandelbrot set, in colours close to what the page can show.
  static const Rgb stops[] = {{0, 0, 170}, {85, 85, 255}, {85, 255, 255}, {255, 255, 255}, {255, 255, 85}, {170, 85, 0}, {0, 0, 170}};
  RgbImage image(width, height);
  const double cx = -0.65, cy = 0.0, scale = 2.9 / width;
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px) {
      double sum[3] = {0, 0, 0};
      for (int s = 0; s < 4; ++s) {
        double x = cx + (px + 0.25 + 0.5 * (s & 1) - width / 2.0) * scale;
        double y = cy + (py + 0.25 + 0.5 * (s >> 1) - height / 2.0) * scale;
        double n = escape(0, {x, y}, 400);
        Rgb c = n < 0 ? Rgb{0, 0, 0} : ramp(stops, std::fmod(n / 9.0, 1.0));
        for (int k = 0; k < 3; ++k) sum[k] += c[k];
      }
      image.set(px, py, {static_cast<uint8_t>(sum[0] / 4), static_cast<uint8_t>(sum[1] / 4),
                         static_cast<uint8_t>(sum[2] / 4)});
    }
  return image;
}

RgbImage banner_picture(int width, int height, int section) {
  // A band of interfering waves in the section's colour, fading to black.
  static const Rgb hues[7] = {{40, 60, 255}, {30, 200, 80}, {230, 60, 60}, {20, 200, 220},
                              {220, 80, 230}, {240, 200, 40}, {180, 180, 180}};
  RgbImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double v = std::sin(x / 23.0 + section) + std::sin((x + 2 * y) / 37.0) + std::sin(std::hypot(x - 500, y * 3) / 19.0);
      double t = (v + 3) / 6;
      // `section` indexes hues directly and must be 0 to 6; t runs from 0 to 1, so the hue's
      // weight stays between 0.25 and 0.85.
      Rgb c = mix({0, 0, 0}, hues[section], 0.25 + 0.6 * t);
      image.set(x, y, mix(c, {0, 0, 0}, x / (width * 1.2)));
    }
  return image;
}

RgbImage gradient_picture(int width, int height) {
  // Hue across, light to dark down, a grey ramp along the bottom.
  RgbImage image(width, height);
  const int grey_rows = height / 5;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Dividing by width - 1 brings the last column to exactly 1, full white in the grey ramp; it
      // needs a width of at least 2.
      double t = static_cast<double>(x) / (width - 1);
      if (y >= height - grey_rows) {
        auto g = static_cast<uint8_t>(std::lround(t * 255));
        image.set(x, y, {g, g, g});
        continue;
      }
      double hue = t * 6, light = 1.0 - 0.85 * y / (height - grey_rows);
      auto channel = [&](double offset) {
        // A triangle wave cut to 0..1, shifted per channel. Hue 0 gives red 1, green 0, blue 0;
        // hue 1 gives red 1, green 1, blue 0, which is yellow; hue 2 is pure green.
        double d = std::fabs(std::fmod(hue + offset, 6.0) - 3.0) - 1.0;
        return static_cast<uint8_t>(std::lround(std::clamp(d, 0.0, 1.0) * light * 255));
      };
      image.set(x, y, {channel(0), channel(4), channel(2)});
    }
  return image;
}

}  // namespace art
