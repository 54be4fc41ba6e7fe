// Issues for tests inside the reader's own process: an outline laid out as
// quire-bind lays it out, behind a stand-in image, written to a temporary
// file that becomes the program file, with the in-memory StampBlock pointing
// at its header as the binder would have stamped it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "issue_outline.h"
#include "layout.h"

class AttachedIssue {
 public:
  // Zero bytes standing for the reader's image in front of the issue data.
  static constexpr size_t kImageSize = 64;

  explicit AttachedIssue(const IssueOutline& outline);
  ~AttachedIssue();
  AttachedIssue(const AttachedIssue&) = delete;
  AttachedIssue& operator=(const AttachedIssue&) = delete;

  // The file as written; change it, then call rewrite().
  std::vector<uint8_t> bytes;
  IssueLayout layout;

  void put_word(uint64_t at, int16_t value);
  void put_dword(uint64_t at, uint32_t value);
  // Writes bytes to the program file again.
  void rewrite() const;
  // Points the StampBlock at another header offset (and stamps it).
  void stamp(uint32_t header_offset) const;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Small pieces of outlines.
ItemOutline test_item(uint8_t kind, int16_t x = 10, int16_t y = 10, int16_t width = 40,
                   int16_t height = 30);
PageOutline test_page(int items = 1, int16_t colour = 16);
SectionOutline test_section(const std::string& label, int pages = 1, int items_per_page = 1);
