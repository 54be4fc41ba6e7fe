/*
 * Turns TOML text into an issue outline, and an outline back into TOML. The text is parsed once
 * and the resulting table is walked by a checking Reader and then, if that found no mistake, by a
 * converting one. Inside a Reader, a field that cannot be read throws a ManifestError, which the
 * nearest attempt turns into one line of the error list before reading goes on. Fonts have to be
 * read before sections, because items are checked against the number of slots and converted with
 * the font catalogue. Writing puts out paths and settings, not the objects' bytes.
 */
#include "manifest.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

#include "conversions.h"
#include "convert/cp1252.h"
#include "font_catalogue.h"
#include "objects.h"
#include "screen_checks.h"

namespace {

// Where a node stands in the manifest, as the TOML library reports it.
struct Place {
  // The start of the file stands in when a message is about something the manifest does not
  // contain, such as an issue without sections.
  int line = 1, column = 1;
};

Place place_of(const toml::source_region& region) {
  return {static_cast<int>(region.begin.line), static_cast<int>(region.begin.column)};
}
Place place_of(const toml::node& node) { return place_of(node.source()); }

// Thrown by fail and caught by attempt. A read that can fail must therefore run inside an attempt,
// or the exception leaves the Reader.
struct ManifestError {
  Place place;
  std::string field;
  std::string message;
};

// "issues/may.toml" gives "issues"; a bare "may.toml" gives "".
std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// indexed("sections[2]", "items", 0) gives "sections[2].items[0]"; at the top level, where is
// empty and the result is just "fonts[0]".
std::string indexed(const std::string& where, const char* key, size_t index) {
  return (where.empty() ? "" : where + ".") + key + "[" + std::to_string(index) + "]";
}

std::string field_name(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}

// The position is the kind's number: item_kind returns the index of the name it finds and
// write_items looks a name up by kind. The order must stay that of kItemNone to kItemText.
constexpr const char* kKindNames[] = {"none", "void", "image", "text"};

const std::vector<std::string_view>& fields_of(std::string_view table) {
  for (const ManifestTableFields& t : manifest_fields())
    if (t.table == table) return t.fields;
  // A table name missing from manifest_fields is a mistake in the program, not in a manifest, so
  // it is thrown as an exception that attempt does not catch.
  throw std::logic_error("no manifest table " + std::string(table));
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a manifest into an outline, reporting every mistake it finds, not
// only the first: each field is read on its own, and a field that cannot be
// read is recorded and left at its default while the rest goes on. (The
// outline of a manifest with errors is not used.)
//
// A manifest is read twice: first every count, name, number and file is
// checked without a file being read or converted, so that a mistake is
// found in a moment however many pictures the issue has; only a manifest
// without one is read again with its objects, converted.
//
// The reader's strings are bytes in the fonts' one-byte character set, whose
// first 256 characters are those of Unicode. A manifest string (UTF-8) is
// turned into one byte per character; false when a character lies beyond.
class Reader {
 public:
  enum Pass { kChecking, kConverting };

  Reader(std::string path, Pass pass, std::vector<std::string>* warnings, std::vector<FileIdentity>* files_read,
         bool allow_broken_fonts)
      : path_(std::move(path)),
        dir_(folder_of(path_)),
        converting_(pass == kConverting),
        warnings_(warnings),
        files_read_(files_read),
        allow_broken_fonts_(allow_broken_fonts) {}

  // Each top-level field has its own attempt, so a bad stamp does not keep the pictures or
  // sections from being checked.
  void read(const toml::table& root, IssueOutline* outline) {
    unknown_fields(root, "", fields_of(""));
    attempt([&] {
      if (auto reader = optional_string(root, "", "reader")) outline->reader = *reader;
    });
    attempt([&] { outline->stamp = stamp(root); });
    attempt([&] { outline->startup_pictures = pictures(root, "startup_pictures"); });
    attempt([&] { outline->farewell_pictures = pictures(root, "farewell_pictures"); });
    std::vector<Place> slot_places;
    // The slot and its place are added together, so the two vectors stay in step. font_slot
    // records mistakes in a slot's fields instead of throwing them, so a faulty slot is still
    // counted and later slots keep their numbers.
    for_each_table(root, "", "fonts", kMaxFonts, [&](const toml::table& t, const std::string& at) {
      outline->fonts.push_back(font_slot(t, at));
      slot_places.push_back(place_of(t));
    });
    // Needed before text_fonts and the sections, which take it as the limit for font numbers: with
    // three slots, 0 to 2 are accepted.
    font_count_ = static_cast<int>(outline->fonts.size());
    for (const FontSlotOutline& slot : outline->fonts) font_options_.push_back(slot.options);
    // Left out of the checking pass, in which the slots have paths but no bytes to look for fonts
    // in.
    if (converting_) check_fonts(root, outline->fonts, slot_places);
    text_fonts(root);
    for_each_table(root, "", "sections", kMaxSections, [&](const toml::table& t, const std::string& at) {
      outline->sections.push_back(section(t, at));
    });
    if (outline->sections.empty())
      warn({}, "sections", "the issue has no sections: the reader shows an empty screen without tabs");
    if (outline->sections.size() > kShownSections)
      warn(place_of(*root.get("sections")), "sections",
           "the reader shows sections 0 to 6; sections from 7 on cannot be opened");
  }

  // "FILE:LINE: FIELD: message", in the order found.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  // Does not return, and callers count on that: after a call to it guarded by a null test, they
  // use the pointer without a further check.
  [[noreturn]] void fail(Place place, const std::string& field, const std::string& message) {
    throw ManifestError{place, field, message};
  }

  // For example "may.toml:12:3: fonts[0].file: expected a file name".
  std::string located(Place place, const std::string& field, const std::string& message) const {
    return path_ + ":" + std::to_string(place.line) + ":" + std::to_string(place.column) + ": " + field + ": " +
           message;
  }

  void report(Place place, const std::string& field, const std::string& message) {
    errors_.push_back(located(place, field, message));
  }

  void warn(Place place, const std::string& field, const std::string& message) {
    // The caller may pass no list, and warnings are then dropped.
    if (warnings_) warnings_->push_back(located(place, field, message));
  }

  // Runs one read; a mistake it throws is recorded. True when there was none.
  template <typename Fn>
  bool attempt(Fn&& read_one) {
    // Other exceptions pass through. Whatever read_one stored before it threw stays stored, which
    // does no harm because an outline with errors is not used.
    try {
      read_one();
      return true;
    } catch (const ManifestError& e) {
      report(e.place, e.field, e.message);
      return false;
    }
  }

  // Records every field of the table that is not among `keys`; true when
  // there is none.
  bool unknown_fields(const toml::table& table, const std::string& where,
                      const std::vector<std::string_view>& keys) {
    // Mistakes are recorded here, not thrown, so one call reports all the unknown fields of a
    // table. The place given is that of the key, not of its value.
    bool all_known = true;
    for (auto&& [key, node] : table) {
      bool known = false;
      for (std::string_view k : keys) known = known || key.str() == k;
      if (!known) report(place_of(key.source()), field_name(where, key.str()), "unknown field"), all_known = false;
    }
    return all_known;
  }

  // The fallback is returned as it is, without a range check. A missing field has no node of its
  // own, so the message points at the table that should hold it.
  int64_t integer(const toml::table& table, const std::string& where, const char* key,
                  int64_t min, int64_t max, std::optional<int64_t> fallback) {
    const toml::node* node = table.get(key);
    if (!node) {
      if (fallback) return *fallback;
      fail(place_of(table), field_name(where, key), "missing");
    }
    return integer_value(*node, field_name(where, key), min, max);
  }

  int64_t integer_value(const toml::node& node, const std::string& field, int64_t min,
                        int64_t max) {
    // as_integer gives null for other types, so 3.0 and "3" are refused as well as numbers out of
    // range. Both limits are allowed values.
    const auto* value = node.as_integer();
    if (!value || value->get() < min || value->get() > max)
      fail(place_of(node), field,
           "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return value->get();
  }

  // An empty result means that the key is absent; a value of another type throws, so callers need
  // not tell the two apart.
  std::optional<std::string> optional_string(const toml::table& table, const std::string& where,
                                             const char* key) {
    const toml::node* node = table.get(key);
    if (!node) return std::nullopt;
    const auto* value = node->as_string();
    if (!value) fail(place_of(*node), field_name(where, key), "expected a string");
    return value->get();
  }

  std::string bounded_string(const toml::table& table, const std::string& where, const char* key,
                             size_t capacity, bool required) {
    std::optional<std::string> text = optional_string(table, where, key);
    if (!text) {
      if (required) fail(place_of(table), field_name(where, key), "missing");
      return "";
    }
    const Place line = place_of(*table.get(key));
    std::string bytes;
    // Converted before it is measured, so that the limit counts characters as the reader stores
    // them: an e with an acute accent is two bytes in UTF-8 but one here.
    if (!convert::cp1252_from_utf8(*text, &bytes))
      fail(line, field_name(where, key), "has a character the fonts' code page (Windows-1252) lacks");
    text = bytes;
    // One byte of the capacity is held back, so a capacity of 20 takes 19 characters.
    if (text->size() > capacity - 1)
      fail(line, field_name(where, key),
           "at most " + std::to_string(capacity - 1) + " characters, not " +
               std::to_string(text->size()));
    // A NUL inside would pass the length check but end the text early for code that takes it as a
    // C string, as parse_font_options does.
    if (text->find('\0') != std::string::npos)
      fail(line, field_name(where, key), "contains a NUL character");
    return *text;
  }

  // In the checking pass the result has a path and no bytes, so callers must test converting_
  // before they use the contents. In the converting pass the file is loaded and its identity kept.
  // Callers that change the file or check it elsewhere turn the signature check off.
  ObjectFile object(const toml::node& node, const std::string& field, ObjectKind kind,
                    bool check_signature = true) {
    const auto* path = node.as_string();
    if (!path || path->get().empty()) fail(place_of(node), field, "expected a file name");
    ObjectFile file{path->get(), {}};
    std::string why;
    if (!converting_) {
      if (!check_input_file(object_path(dir_, path->get()), &why)) fail(place_of(node), field, why);
      return file;
    }
    FileIdentity identity;
    if (!load_object(kind, dir_, path->get(), &file, &why, &identity)) fail(place_of(node), field, why);
    if (files_read_) files_read_->push_back(identity);
    if (check_signature) {
      std::string problem = object_signature_problem(kind, file.bytes);
      if (!problem.empty()) warn(place_of(node), field, "'" + path->get() + "' is " + problem);
    }
    return file;
  }

  // A picture file, converted for where it is shown (conversions.h).
  ObjectFile picture(const toml::node& node, const std::string& field, PictureUse use,
                     const PictureSettings& settings, const PictureArea& area) {
    // The signature is checked further down instead, because prepare_picture may replace the bytes
    // and it is the converted picture that has to have the right form.
    ObjectFile file = object(node, field, ObjectKind::kPicture, /*check_signature=*/false);
    if (!converting_) return file;
    std::vector<std::string> found;
    std::string why;
    // On failure just the reason is reported: fail throws before the loop, so the warnings
    // gathered in found are dropped.
    if (!prepare_picture(&file, use, settings, area, &found, &why)) fail(place_of(node), field, why);
    for (const std::string& w : found) warn(place_of(node), field, w);
    std::string problem = object_signature_problem(ObjectKind::kPicture, file.bytes);
    if (!problem.empty()) warn(place_of(node), field, "'" + file.path + "' is " + problem);
    return file;
  }

  // Settings that are absent keep their defaults. With photo false, scale is refused by its
  // presence alone, even as scale = false, while dither and stretch are read for both uses.
  PictureSettings picture_settings(const toml::table& t, const std::string& at, bool photo) {
    PictureSettings settings;
    if (std::optional<std::string> name = optional_string(t, at, "dither")) {
      settings.dither = convert::dither_by_name(*name);
      if (!settings.dither)
        fail(place_of(*t.get("dither")), field_name(at, "dither"),
             "expected none, ordered or diffusion, not '" + *name + "'");
    }
    if (const toml::node* node = t.get("scale")) {
      if (!photo) fail(place_of(*node), field_name(at, "scale"), "only photos are scaled to the screen");
      const auto* value = node->as_boolean();
      if (!value) fail(place_of(*node), field_name(at, "scale"), "expected true or false");
      settings.scale = value->get();
    }
    if (const toml::node* node = t.get("stretch")) {
      const auto* value = node->as_boolean();
      if (!value) fail(place_of(*node), field_name(at, "stretch"), "expected true or false");
      settings.stretch = value->get();
    }
    return settings;
  }

  // A number or a name that does not fit returns from neither branch and reaches the one message
  // at the end. Paper takes 16 and "none" on top of what ink takes.
  int colour_field(const toml::table& t, const std::string& at, const char* key, int fallback, bool paper) {
    const toml::node* node = t.get(key);
    if (!node) return fallback;
    if (const auto* number = node->as_integer()) {
      if (number->get() >= 0 && number->get() <= (paper ? 16 : 15)) return static_cast<int>(number->get());
    } else if (const auto* name = node->as_string()) {
      if (paper && name->get() == "none") return convert::kNoPaper;
      if (std::optional<int> colour = convert::colour_by_name(name->get())) return *colour;
    }
    fail(place_of(*node), field_name(at, key),
         std::string("expected a colour: 0 to 15 or a name such as \"red\"") + (paper ? ", or \"none\"" : ""));
  }

  std::optional<StampBytes> stamp(const toml::table& root) {
    const toml::node* node = root.get("stamp");
    if (!node) return std::nullopt;
    if (const auto* date = node->as_date()) {
      const toml::date d = date->get();
      // The year is stored low byte first, then month and day: 2026 is 0x07EA, so 2026-01-31
      // becomes EA 07 01 1F. write_manifest reads the bytes back in the same order.
      StampBytes bytes{static_cast<uint8_t>(d.year & 0xFF), static_cast<uint8_t>(d.year >> 8),
                       d.month, d.day};
      return bytes;
    }
    const auto* text = node->as_string();
    StampBytes bytes{};
    // Two digits make one byte, in the order written, so "ea07011f" gives the same four bytes as
    // the date 2026-01-31.
    if (text && text->get().size() == 2 * bytes.size()) {
      bool ok = true;
      for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = hex_digit(text->get()[2 * i]), low = hex_digit(text->get()[2 * i + 1]);
        // Once false, ok stays false, so bytes made with a -1 from hex_digit are not returned.
        ok = ok && high >= 0 && low >= 0;
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
      }
      if (ok) return bytes;
    }
    fail(place_of(*node), "stamp", "expected a date (2026-01-31) or 8 hex digits in quotes");
  }

  std::vector<ObjectFile> pictures(const toml::table& root, const char* key) {
    std::vector<ObjectFile> files;
    const toml::node* node = root.get(key);
    if (!node) return files;
    const auto* list = node->as_array();
    if (!list) fail(place_of(*node), key, "expected a list of picture file names");
    // Unlike for_each_table, a list that is too long is refused as a whole and none of its entries
    // are read.
    if (list->size() > kMaxPictures)
      fail(place_of(*node), key,
           "at most " + std::to_string(kMaxPictures) + " pictures, not " +
               std::to_string(list->size()));
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string at = indexed("", key, i);
      const toml::node& entry = *list->get(i);
      // An entry with a mistake is recorded and not added, and the next one is still read. An
      // entry may be a table or a bare file name; the bare name is the same picture with default
      // settings.
      attempt([&] {
        if (const auto* table = entry.as_table()) {
          // { file = "...", dither = "...", scale = false, stretch = true }
          if (!unknown_fields(*table, at, fields_of("pictures"))) return;
          const toml::node* file = table->get("file");
          if (!file) fail(place_of(entry), field_name(at, "file"), "missing");
          files.push_back(picture(*file, field_name(at, "file"), PictureUse::kPhoto,
                                  picture_settings(*table, at, true), {}));
        } else {
          files.push_back(picture(entry, at, PictureUse::kPhoto, {}, {}));
        }
      });
    }
    return files;
  }

  // Calls fn for each table of the list `key`; a list that is too long is
  // reported and its first `limit` tables are read all the same.
  template <typename Fn>
  void for_each_table(const toml::table& parent, const std::string& where, const char* key,
                      size_t limit, Fn&& fn) {
    // An absent list is the same as an empty one and is no mistake.
    const toml::node* node = parent.get(key);
    if (!node) return;
    const auto* list = node->as_array();
    if (!list) return report(place_of(*node), field_name(where, key), "expected a list of tables");
    if (list->size() > limit)
      report(place_of(*node), field_name(where, key),
             "at most " + std::to_string(limit) + " entries, not " + std::to_string(list->size()));
    for (size_t i = 0; i < list->size() && i < limit; ++i) {
      // The index is the entry's position in the manifest, so messages stay right after an entry
      // that is not a table has been skipped.
      const std::string at = indexed(where, key, i);
      const auto* table = list->get(i)->as_table();
      if (!table) {
        report(place_of(*list->get(i)), at, "expected a table");
        continue;
      }
      // A mistake thrown by fn costs this entry alone; the loop goes on to the next.
      attempt([&] { fn(*table, at); });
    }
  }

  FontSlotOutline font_slot(const toml::table& t, const std::string& at) {
    unknown_fields(t, at, fields_of("fonts"));
    FontSlotOutline slot;
    std::string face;
    // Read ahead of the file, since prepare_font needs the face to pick from it. A face that is
    // not a string is reported here and then treated as not given.
    attempt([&] { face = optional_string(t, at, "face").value_or(""); });
    if (!face.empty() && !t.get("file"))
      report(place_of(*t.get("face")), field_name(at, "face"), "names a font file's face; the slot has no file");
    if (const toml::node* node = t.get("file")) {
      attempt([&] {
        const std::string field = field_name(at, "file");
        ObjectFile file = object(*node, field, ObjectKind::kFont, /*check_signature=*/false);
        // Nothing has been loaded yet in this pass, so an empty bytes vector must not be taken for
        // an empty file.
        if (!converting_) {
          slot.file = std::move(file);
          return;
        }
        if (file.bytes.empty()) {
          warn(place_of(*node), field, "'" + file.path + "' is empty: the slot has no font file, only its options");
        } else {
          // (Whether the reader can register it is checked with the other
          // slots, in check_fonts.)
          std::string why;
          if (!prepare_font(&file, face, &why)) fail(place_of(*node), field, why);
        }
        // An empty file is stored too, but not prepared; FontCatalogue passes over slots without
        // bytes, so it counts as no font.
        slot.file = std::move(file);
      });
    }
    attempt([&] { slot.options = bounded_string(t, at, "options", kFontOptionsLength, false); });
    return slot;
  }

  // [text]: the font slots Markdown texts show emphasis, strong emphasis,
  // headings and code in.
  void text_fonts(const toml::table& root) {
    const toml::node* node = root.get("text");
    if (!node) return;
    const toml::table* table = node->as_table();
    if (!table) return report(place_of(*node), "text", "expected a table");
    unknown_fields(*table, "text", fields_of("text"));
    // Each key is paired with the member it fills, so that one loop reads all four. A key that is
    // absent leaves its member as it was.
    const std::pair<const char*, std::optional<int>*> slots[] = {
        {"emphasis_font", &markdown_fonts_.emphasis_font},
        {"strong_font", &markdown_fonts_.strong_font},
        {"heading_font", &markdown_fonts_.heading_font},
        {"code_font", &markdown_fonts_.code_font},
    };
    // The bindings are copied into the lambda under their own names because C++17 does not let a
    // lambda capture structured bindings directly. Each key has its own attempt, so several bad
    // ones are all reported.
    for (const auto& [key, slot] : slots)
      attempt([&, key = key, slot = slot] {
        if (table->get(key))
          *slot = static_cast<int>(integer(*table, "text", key, 0, std::max(font_count_ - 1, 0), std::nullopt));
      });
  }

  // What the font slots will give the reader: files it cannot register,
  // option strings that find no font or another one than they ask for, and
  // no font at all for the reader's own labels.
  void check_fonts(const toml::table& root, const std::vector<FontSlotOutline>& slots,
                   const std::vector<Place>& places) {
    // Kept in a member because list_bullet asks it again while the sections are read.
    catalogue_.emplace(slots);
    const FontCatalogue& catalogue = *catalogue_;
    for (size_t n = 0; n < slots.size() && n < places.size(); ++n) {
      const std::string at = indexed("", "fonts", n);
      if (!catalogue.registration_problem(n).empty()) {
        // The slot has a file whenever there is a problem: the catalogue notes problems just for
        // slots with bytes.
        const std::string problem = "'" + slots[n].file->path + "' " + catalogue.registration_problem(n);
        if (allow_broken_fonts_) warn(places[n], field_name(at, "file"), problem);
        else report(places[n], field_name(at, "file"), problem + " (--allow-broken-fonts builds it all the same)");
      }
      // Asked even when the slot's own file failed, since its options may match a font from
      // another slot. With no font at all the answer is empty, and the one warning after the loop
      // covers the whole issue.
      const std::string problem = catalogue.options_problem(slots[n].options);
      if (!problem.empty()) warn(places[n], field_name(at, "options"), problem);
    }
    if (catalogue.empty())
      warn(root.get("fonts") ? place_of(*root.get("fonts")) : Place{}, "fonts",
           "no font file the reader can register: section labels, page letters and texts are invisible");
  }

  int16_t word(const toml::table& t, const std::string& at, const char* key,
               std::optional<int64_t> fallback) {
    // The range is checked before the cast, so the cast changes no value: 40000 is reported, not
    // turned into a negative number.
    return static_cast<int16_t>(integer(t, at, key, std::numeric_limits<int16_t>::min(),
                                        std::numeric_limits<int16_t>::max(), fallback));
  }

  Background background(const toml::table& t, const std::string& at) {
    Background b;
    if (const toml::node* node = t.get("rect")) {
      const auto* list = node->as_array();
      if (!list || list->size() != 4) {
        report(place_of(*node), field_name(at, "rect"), "expected [x1, y1, x2, y2]");
      } else {
        int16_t* corners[] = {&b.x1, &b.y1, &b.x2, &b.y2};
        // Each corner is read on its own: in [0, "a", 640, 480] the second is reported and stays 0
        // while the others are still checked.
        for (size_t i = 0; i < 4; ++i)
          attempt([&] {
            *corners[i] = static_cast<int16_t>(integer_value(*list->get(i), indexed(at, "rect", i),
                                                             std::numeric_limits<int16_t>::min(),
                                                             std::numeric_limits<int16_t>::max()));
          });
      }
    }
    attempt([&] {
      // Without the field the colour is 16, which leaves the rectangle unfilled.
      b.colour = static_cast<int16_t>(integer(t, at, "colour", 0, std::numeric_limits<int16_t>::max(), int64_t{16}));
      const std::string problem = background_colour_problem(b.colour);
      if (!problem.empty()) warn(place_of(*t.get("colour")), field_name(at, "colour"), problem);
    });
    return b;
  }

  uint8_t item_kind(const toml::table& t, const std::string& at) {
    std::optional<std::string> kind = optional_string(t, at, "kind");
    if (!kind) fail(place_of(t), field_name(at, "kind"), "missing");
    for (uint8_t k = 0; k < 4; ++k)
      if (*kind == kKindNames[k]) return k;
    fail(place_of(*t.get("kind")), field_name(at, "kind"),
         "expected none, void, image or text, not '" + *kind + "'");
  }

  // One item drawn over `area`, the background of its page or section.
  ItemOutline item(const toml::table& t, const std::string& at, const Background& area) {
    // sound turns false on an unknown or unsuitable key, and placed below on a bad coordinate.
    // Either one stops the item before its file is looked at, because the conversion depends on
    // them.
    bool sound = unknown_fields(t, at, fields_of("items"));
    ItemOutline outline;
    // Which other fields make sense depends on the kind, so without one the rest of the item is
    // not read.
    if (!attempt([&] { outline.kind = item_kind(t, at); })) return outline;
    bool placed = true;
    // &= evaluates its right side even when placed is already false, so all four numbers are read
    // and all their mistakes reported; && would stop at the first.
    placed &= attempt([&] { outline.x = word(t, at, "x", std::nullopt); });
    placed &= attempt([&] { outline.y = word(t, at, "y", std::nullopt); });
    placed &= attempt([&] { outline.width = word(t, at, "width", std::nullopt); });
    placed &= attempt([&] { outline.height = word(t, at, "height", std::nullopt); });
    if (placed) {
      const std::string problem = item_placement_problem(outline, area);
      if (!problem.empty()) warn(place_of(t), at, problem);
    }
    const bool text = outline.kind == kItemText;
    // Keeps a key from being reported twice. An image item with ink and no file would otherwise be
    // refused once for its kind and again for the missing file.
    std::set<std::string_view> refused;
    auto refuse = [&](const char* key, const char* why) {
      if (!t.get(key) || !refused.insert(key).second) return;
      report(place_of(*t.get(key)), field_name(at, key), why);
      sound = false;
    };
    for (const char* key : {"markup", "font", "ink", "paper"})
      if (!text) refuse(key, "only text items have it");
    for (const char* key : {"dither", "scale", "stretch"})
      if (text) refuse(key, "only picture items have it");
    const toml::node* file = t.get("file");
    if (!file) {
      for (const char* key : {"dither", "scale", "stretch", "markup", "font", "ink", "paper"})
        refuse(key, "the item has no file to convert");
      return outline;
    }
    // The file is converted for the item's place and settings: only when
    // those could be read.
    if (!sound || !placed) return outline;
    if (!text) {
      // Kinds other than image are converted as photos and may use scale; an image is converted
      // for the page.
      const bool photo = outline.kind != kItemImage;
      attempt([&] {
        outline.object = picture(*file, field_name(at, "file"), photo ? PictureUse::kPhoto : PictureUse::kPage,
                                 picture_settings(t, at, photo),
                                 {outline.x, outline.y, outline.width, outline.height});
      });
      return outline;
    }
    // The object stays unset if this fails, and the mistake is in the error list.
    attempt([&] { outline.object = text_object(t, at, *file); });
    return outline;
  }

  ObjectFile text_object(const toml::table& t, const std::string& at, const toml::node& file) {
    ObjectFile object_file = object(file, field_name(at, "file"), ObjectKind::kText);
    // The file's name settles the default: Markdown and markup files are converted and others are
    // taken raw. A markup field in the manifest overrides that either way.
    const bool markdown = is_markdown_file(object_file.path);
    bool markup = markdown || is_markup_file(object_file.path);
    if (const toml::node* node = t.get("markup")) {
      const auto* value = node->as_boolean();
      if (!value) fail(place_of(*node), field_name(at, "markup"), "expected true or false");
      markup = value->get();
    }
    if (!markup) {
      // Raw text is embedded as it stands, so there is no conversion that could put these starting
      // values in.
      for (const char* key : {"font", "ink", "paper"})
        if (t.get(key)) fail(place_of(*t.get(key)), field_name(at, key), "a raw text object sets its own start");
      return object_file;
    }
    convert::MarkupOptions options;
    options.font_count = font_count_;
    bool sound = true;
    sound &= attempt([&] {
      // max keeps the range valid without font slots: it is then 0 to 0, and the default of slot 0
      // is still accepted.
      options.start.font = static_cast<int>(integer(t, at, "font", 0, std::max(font_count_ - 1, 0), int64_t{0}));
    });
    sound &= attempt([&] { options.start.ink = colour_field(t, at, "ink", 0, false); });
    sound &= attempt([&] { options.start.paper = colour_field(t, at, "paper", convert::kNoPaper, true); });
    // The checking pass ends here, with all the fields read but no bytes to convert.
    if (!sound || !converting_) return object_file;
    std::string why;
    // Markdown is converted as such only when the manifest does not mention markup. With markup =
    // true the same file goes through prepare_text as plain markup, and with markup = false it was
    // returned raw above.
    if (markdown && !t.get("markup")) {
      // A copy, so that this item's start and bullet do not carry over to the next text.
      convert::MarkdownOptions markdown_options = markdown_fonts_;
      markdown_options.font_count = font_count_;
      markdown_options.start = options.start;
      markdown_options.bullet = list_bullet(options.start.font);
      std::vector<std::string> found;
      const bool converted = prepare_markdown(&object_file, markdown_options, &found, &why);
      // Given before the failure is thrown, so unlike a picture's, these warnings are kept when
      // the conversion fails.
      for (const std::string& w : found) warn(place_of(file), field_name(at, "file"), w);
      if (!converted) fail(place_of(file), field_name(at, "file"), why);
    } else if (!prepare_text(&object_file, options, &why)) {
      fail(place_of(file), field_name(at, "file"), why);
    }
    return object_file;
  }

  // The bullet of a Markdown list, in a text that starts in `slot`: the
  // bullet of the fonts' code page when its font has one, else a dash.
  char32_t list_bullet(int slot) const {
    constexpr uint8_t kBulletCode = 0x95;  // U+2022 in Windows-1252
    // The dash is used just when a font was chosen and lacks the code. Without a catalogue, with a
    // slot beyond the list, or with options that choose no font, has_character is not asked or
    // says true, and the bullet stays.
    if (catalogue_ && slot >= 0 && static_cast<size_t>(slot) < font_options_.size() &&
        !catalogue_->has_character(font_options_[static_cast<size_t>(slot)], kBulletCode))
      return U'-';
    return U'\u2022';
  }

  std::vector<ItemOutline> items(const toml::table& t, const std::string& at, const Background& area) {
    std::vector<ItemOutline> list;
    for_each_table(t, at, "items", kMaxItems, [&](const toml::table& i, const std::string& w) {
      list.push_back(item(i, w, area));
    });
    return list;
  }

  PageOutline page(const toml::table& t, const std::string& at) {
    unknown_fields(t, at, fields_of("pages"));
    PageOutline outline;
    // Read before the items, whose placement is checked against this rectangle.
    outline.background = background(t, at);
    outline.items = items(t, at, outline.background);
    if (outline.items.empty())
      warn(place_of(t), at, "a page without items; the reader stops when it loads this section");
    return outline;
  }

  SectionOutline section(const toml::table& t, const std::string& at) {
    unknown_fields(t, at, fields_of("sections"));
    SectionOutline outline;
    // The label is required, but a section without a good one is still read to its end, so
    // mistakes in its items and pages show up in the same run.
    attempt([&] { outline.label = bounded_string(t, at, "label", kLabelLength, true); });
    outline.background = background(t, at);
    outline.items = items(t, at, outline.background);
    // Items of a page are checked against the page's own background, not the section's.
    for_each_table(t, at, "pages", kMaxPages, [&](const toml::table& p, const std::string& w) {
      outline.pages.push_back(page(p, w));
    });
    return outline;
  }

  // Must stay declared before dir_: members are initialised in this order, and dir_ is worked out
  // from path_ after the constructor's argument has been moved into it.
  std::string path_;
  std::string dir_;
  bool converting_;
  std::vector<std::string>* warnings_;
  std::vector<FileIdentity>* files_read_;
  bool allow_broken_fonts_;
  std::vector<std::string> errors_;
  // 0 until the fonts have been read.
  int font_count_ = 0;
  std::vector<std::string> font_options_;  // each slot's
  // Set in the converting pass alone, and there before any section is read.
  std::optional<FontCatalogue> catalogue_;
  convert::MarkdownOptions markdown_fonts_;  // [text]
};

bool is_date(int year, int month, int day) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested before it is used as an index, since || stops at the first true part.
  // February has 29 days in the table; the leap year test below then refuses the 29th in other
  // years, so 2000-02-29 is a date and 1900-02-29 is not.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
    return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return !(month == 2 && day == 29 && !leap);
}

void write_background(std::ostringstream& out, const Background& b) {
  out << "rect = [" << b.x1 << ", " << b.y1 << ", " << b.x2 << ", " << b.y2 << "]\n";
  out << "colour = " << b.colour << "\n";
}

void write_items(std::ostringstream& out, const std::vector<ItemOutline>& items,
                 const std::string& table) {
  for (const ItemOutline& item : items) {
    out << "\n[[" << table << "]]\n";
    // The mask keeps the index within the four names whatever the byte holds: a kind of 5 is
    // written as "void".
    out << "kind = \"" << kKindNames[item.kind & 3] << "\"\n";
    if (item.object) out << "file = " << quoted_text(item.object->path) << "\n";
    out << "x = " << item.x << "\ny = " << item.y << "\nwidth = " << item.width
        << "\nheight = " << item.height << "\n";
  }
}

void write_picture_list(std::ostringstream& out, const char* key,
                        const std::vector<ObjectFile>& pictures) {
  // An empty list is left out, which reads back the same, as pictures gives an empty list for an
  // absent key.
  if (pictures.empty()) return;
  out << key << " = [";
  for (size_t i = 0; i < pictures.size(); ++i)
    out << (i ? ", " : "") << quoted_text(pictures[i].path);
  out << "]\n";
}

}  // namespace

// The unknown field checks work from these lists, so a field that Reader learns to read must be
// added here too or manifests using it are refused. "" is the top level, and "pictures" stands for
// the table entries of both picture lists.
const std::vector<ManifestTableFields>& manifest_fields() {
  static const std::vector<ManifestTableFields> tables = {
      {"", {"reader", "stamp", "startup_pictures", "farewell_pictures", "text", "fonts", "sections"}},
      {"text", {"emphasis_font", "strong_font", "heading_font", "code_font"}},
      {"pictures", {"file", "dither", "scale", "stretch"}},
      {"fonts", {"file", "options", "face"}},
      {"sections", {"label", "rect", "colour", "items", "pages"}},
      {"pages", {"rect", "colour", "items"}},
      {"items",
       {"kind", "file", "x", "y", "width", "height", "dither", "scale", "stretch", "markup", "font", "ink", "paper"}},
  };
  return tables;
}

bool parse_manifest(const std::string& text, const std::string& path, IssueOutline* outline,
                    std::string* error, std::vector<std::string>* warnings, bool allow_broken_fonts) {
  *outline = IssueOutline{};
  toml::table root;
  // Text that is not valid TOML has no tables to check, so it gives this one message and the
  // outline stays empty.
  try {
    root = toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    *error = path + ":" + std::to_string(e.source().begin.line) + ":" + std::to_string(e.source().begin.column) +
             ": " + std::string(e.description());
    return false;
  }
  // Held back because the converting pass gives the same warnings again; they reach the caller
  // only if that pass does not run.
  std::vector<std::string> first_warnings;
  IssueOutline checked;
  Reader check(path, Reader::kChecking, &first_warnings, &checked.files_read, allow_broken_fonts);
  check.read(root, &checked);
  Reader convert(path, Reader::kConverting, warnings, &outline->files_read, allow_broken_fonts);
  if (check.errors().empty()) convert.read(root, outline);
  else if (warnings) warnings->insert(warnings->end(), first_warnings.begin(), first_warnings.end());
  // The converting pass can find mistakes of its own, such as a picture that cannot be converted,
  // so its errors count when the check found none.
  const std::vector<std::string>& errors = check.errors().empty() ? convert.errors() : check.errors();
  error->clear();
  // One mistake per line, with no line break after the last.
  for (const std::string& e : errors) *error += (error->empty() ? "" : "\n") + e;
  return errors.empty();
}

bool read_manifest(const std::string& path, IssueOutline* outline, std::string* error,
                   std::vector<std::string>* warnings, bool allow_broken_fonts) {
  std::vector<uint8_t> bytes;
  FileIdentity identity;
  if (!read_whole_file(path, &bytes, error, &identity)) return false;
  const bool read =
      parse_manifest(std::string(bytes.begin(), bytes.end()), path, outline, error, warnings, allow_broken_fonts);
  // Added after parsing, because parse_manifest begins by resetting the outline. It is added after
  // a failed parse too.
  outline->files_read.push_back(identity);
  return read;
}

std::string write_manifest(const IssueOutline& outline) {
  std::ostringstream out;
  out << "# quire issue manifest\n";
  if (!outline.reader.empty()) out << "reader = " << quoted_text(outline.reader) << "\n";
  if (outline.stamp) {
    const StampBytes& b = *outline.stamp;
    // Low byte first, the order in which stamp stores it: EA 07 gives 2026.
    const int year = b[0] | b[1] << 8, month = b[2], day = b[3];
    char text[16];
    // Bytes that make no real date are written as hex digits, which stamp reads back unchanged: FF
    // FF 00 00 becomes "ffff0000" in quotes. The longest form is 10 characters, within the 16 of
    // text.
    if (is_date(year, month, day))
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    else
      std::snprintf(text, sizeof text, "\"%02x%02x%02x%02x\"", b[0], b[1], b[2], b[3]);
    out << "stamp = " << text << "\n";
  }
  // Top-level keys have to come before the first [[fonts]] or [[sections]] header, since TOML
  // would take a later key as part of that table.
  write_picture_list(out, "startup_pictures", outline.startup_pictures);
  write_picture_list(out, "farewell_pictures", outline.farewell_pictures);
  for (const FontSlotOutline& slot : outline.fonts) {
    out << "\n[[fonts]]\n";
    if (slot.file) out << "file = " << quoted_text(slot.file->path) << "\n";
    // Written even when empty, so a slot with neither a file nor options still has its table and
    // later slots keep their numbers.
    out << "options = " << quoted_text(slot.options) << "\n";
  }
  for (const SectionOutline& section : outline.sections) {
    out << "\n[[sections]]\n";
    out << "label = " << quoted_text(section.label) << "\n";
    write_background(out, section.background);
    // TOML adds [[sections.items]] to the latest [[sections]], and page items to the latest page,
    // so each list must directly follow the table it belongs to.
    write_items(out, section.items, "sections.items");
    for (const PageOutline& page : section.pages) {
      out << "\n[[sections.pages]]\n";
      write_background(out, page.background);
      write_items(out, page.items, "sections.pages.items");
    }
  }
  return out.str();
}
