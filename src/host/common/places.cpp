#include "host/common/places.h"

#include <charconv>

#include "host/common/screen_text.h"
#include "platform/charsets.h"

namespace {

constexpr int kKeySections = 7;  // digits 0..6
constexpr int kPageLetters = 26;
constexpr int kItemLetters = 16;  // Alt-A .. Alt-P
constexpr int kLongestTextPage = 1 << 24;

int letter_index(char c, int letters) {
  if (c >= 'A' && c < 'A' + letters) return c - 'A';
  if (c >= 'a' && c < 'a' + letters) return c - 'a';
  return -1;
}

}  // namespace

bool parse_place(std::string_view text, Place* place) {
  Place p;
  if (text.empty() || text[0] < '0' || text[0] >= '0' + kKeySections) return false;
  p.section = text[0] - '0';
  text.remove_prefix(1);
  if (!text.empty() && text[0] != '-') {
    if ((p.page = letter_index(text[0], kPageLetters)) < 0) return false;
    text.remove_prefix(1);
  }
  if (!text.empty()) {
    if (text[0] != '-' || p.page < 0 || text.size() < 2 || (p.item = letter_index(text[1], kItemLetters)) < 0)
      return false;
    text.remove_prefix(2);
    if (!text.empty()) {
      int page = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), page);
      if (ec != std::errc() || end != text.data() + text.size() || page < 1 ||
          page > kLongestTextPage || text[0] == '0')
        return false;
      p.text_page = page - 1;
    }
  }
  *place = p;
  return true;
}

std::string format_place(const Place& place) {
  std::string text(1, static_cast<char>('0' + place.section));
  if (place.page >= 0) text += static_cast<char>('A' + place.page);
  if (place.item >= 0) {
    text += '-';
    text += static_cast<char>('a' + place.item);
    if (place.text_page > 0) text += std::to_string(place.text_page + 1);
  }
  return text;
}

Place place_of(const ReaderPlace& reader) {
  Place p;
  p.section = reader.section;
  p.page = reader.page;
  if (reader.viewer != PlaceViewer::kPages) p.item = reader.item_button;
  if (reader.viewer == PlaceViewer::kTextReader) p.text_page = reader.text_page;
  return p;
}

std::string section_label(const ReaderPlace& reader, int section) {
  std::string label;
  if (section < 0 || section >= kPlaceSections) return label;
  for (const char* c = reader.label[section]; *c && c < reader.label[section] + kPlaceLabelCapacity; ++c)
    append_utf8(unicode_of(kCharsetAnsi, static_cast<uint8_t>(*c)), &label);
  return label;
}

std::string place_announcement(const ReaderPlace& reader) {
  switch (reader.viewer) {
    case PlaceViewer::kTextReader:
      return "text page " + std::to_string(reader.text_page + 1) + " of " +
             std::to_string(reader.text_page_count);
    case PlaceViewer::kPhoto: return "photo; any key returns";
    case PlaceViewer::kPages: break;
  }
  std::string label = section_label(reader, reader.section);
  const std::string digit = std::to_string(reader.section) + "=";
  if (label.compare(0, digit.size(), digit) == 0) label.erase(0, digit.size());
  std::string said = "Section " + std::to_string(reader.section);
  if (!label.empty()) said += ", " + label;
  return said + ", page " + static_cast<char>('A' + reader.page);
}
