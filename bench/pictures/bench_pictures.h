// The pictures the decoding benchmarks run on: the corpus of real pictures
// that scripts/make-gif-corpus.sh makes, and a few generated here and
// encoded with giflib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BenchGif {
  std::string name;
  std::vector<uint8_t> bytes;  // the whole file
};

// Every .gif of a folder, sorted by name, named by the file's stem.
std::vector<BenchGif> corpus_gifs(const std::string& folder);

// Photo-like 256 colours (320x200, 640x400, 4000x3000), 16 dithered colours
// (640x400) and one flat colour (640x480).
std::vector<BenchGif> generated_gifs();
