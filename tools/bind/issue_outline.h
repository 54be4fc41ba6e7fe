// An issue as an author outlines it: font slots, start-up and farewell
// pictures, and sections with their items and pages, each object a file's
// bytes. The manifest reader fills it, the layout turns it into issue data,
// and unbind recovers it from a bound reader.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "container/records.h"
#include "whole_files.h"

// One embedded object: its bytes, and the path the manifest names it by
// (relative to the manifest's folder).
struct ObjectFile {
  std::string path;
  std::vector<uint8_t> bytes;
};

struct ItemOutline {
  uint8_t kind = kItemImage;  // kItemNone .. kItemText
  int16_t x = 0, y = 0, width = 0, height = 0;
  // Without an object the item's offset and size are 0.
  std::optional<ObjectFile> object;
};

// A rectangle and its colour: 0..15 fills it, 16 or more leaves it.
struct Background {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int16_t colour = 16;
};

struct PageOutline {
  Background background;
  std::vector<ItemOutline> items;
};

struct SectionOutline {
  std::string label;
  Background background;
  std::vector<ItemOutline> items;  // drawn under every page of the section
  std::vector<PageOutline> pages;
};

struct FontSlotOutline {
  std::optional<ObjectFile> file;  // a slot may supply only its options
  std::string options;
};

using StampBytes = std::array<uint8_t, 4>;

struct IssueOutline {
  std::string reader;               // the reader to bind onto, "" for the default
  std::optional<StampBytes> stamp;  // default: the date of the build
  std::vector<FontSlotOutline> fonts;
  std::vector<ObjectFile> startup_pictures;
  std::vector<ObjectFile> farewell_pictures;
  std::vector<SectionOutline> sections;
  // Every file read to make the outline (the manifest and its objects), so
  // that nothing is written over one of them.
  std::vector<FileIdentity> files_read;
};
