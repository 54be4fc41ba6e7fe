#include "manifest.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <optional>
#include <sstream>

#include "conversions.h"
#include "convert/cp1252.h"
#include "objects.h"

namespace {

struct ManifestError {
  int line;
  std::string field;
  std::string message;
};

int line_of(const toml::node& node) { return static_cast<int>(node.source().begin.line); }

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

std::string indexed(const std::string& where, const char* key, size_t index) {
  return (where.empty() ? "" : where + ".") + key + "[" + std::to_string(index) + "]";
}

std::string field_name(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}

constexpr const char* kKindNames[] = {"none", "void", "image", "text"};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The reader's strings are bytes in the fonts' one-byte character set, whose
// first 256 characters are those of Unicode. A manifest string (UTF-8) is
// turned into one byte per character; false when a character lies beyond.
class Reader {
 public:
  Reader(std::string path, std::vector<std::string>* warnings)
      : path_(std::move(path)), dir_(folder_of(path_)), warnings_(warnings) {}

  void read(const toml::table& root, IssueOutline* outline) {
    allow_only(root, "", {"reader", "stamp", "startup_pictures", "farewell_pictures", "fonts",
                          "sections"});
    if (auto reader = optional_string(root, "", "reader")) outline->reader = *reader;
    outline->stamp = stamp(root);
    outline->startup_pictures = pictures(root, "startup_pictures");
    outline->farewell_pictures = pictures(root, "farewell_pictures");
    for_each_table(root, "", "fonts", kMaxFonts, [&](const toml::table& t, const std::string& at) {
      outline->fonts.push_back(font_slot(t, at));
    });
    font_count_ = static_cast<int>(outline->fonts.size());
    for_each_table(root, "", "sections", kMaxSections,
                   [&](const toml::table& t, const std::string& at) {
                     outline->sections.push_back(section(t, at));
                   });
    if (outline->sections.size() > kShownSections)
      warn(line_of(*root.get("sections")), "sections",
           "the reader shows sections 0 to 6; sections from 7 on cannot be opened");
  }

 private:
  [[noreturn]] void fail(int line, const std::string& field, const std::string& message) {
    throw ManifestError{line, field, message};
  }

  void warn(int line, const std::string& field, const std::string& message) {
    if (warnings_)
      warnings_->push_back(path_ + ":" + std::to_string(line) + ": " + field + ": " + message);
  }

  void allow_only(const toml::table& table, const std::string& where,
                  std::initializer_list<std::string_view> keys) {
    for (auto&& [key, node] : table) {
      bool known = false;
      for (std::string_view k : keys) known = known || key.str() == k;
      if (!known) fail(line_of(node), field_name(where, key.str()), "unknown field");
    }
  }

  int64_t integer(const toml::table& table, const std::string& where, const char* key,
                  int64_t min, int64_t max, std::optional<int64_t> fallback) {
    const toml::node* node = table.get(key);
    if (!node) {
      if (fallback) return *fallback;
      fail(line_of(table), field_name(where, key), "missing");
    }
    return integer_value(*node, field_name(where, key), min, max);
  }

  int64_t integer_value(const toml::node& node, const std::string& field, int64_t min,
                        int64_t max) {
    const auto* value = node.as_integer();
    if (!value || value->get() < min || value->get() > max)
      fail(line_of(node), field,
           "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max));
    return value->get();
  }

  std::optional<std::string> optional_string(const toml::table& table, const std::string& where,
                                             const char* key) {
    const toml::node* node = table.get(key);
    if (!node) return std::nullopt;
    const auto* value = node->as_string();
    if (!value) fail(line_of(*node), field_name(where, key), "expected a string");
    return value->get();
  }

  std::string bounded_string(const toml::table& table, const std::string& where, const char* key,
                             size_t capacity, bool required) {
    std::optional<std::string> text = optional_string(table, where, key);
    if (!text) {
      if (required) fail(line_of(table), field_name(where, key), "missing");
      return "";
    }
    const int line = line_of(*table.get(key));
    std::string bytes;
    if (!convert::cp1252_from_utf8(*text, &bytes))
      fail(line, field_name(where, key), "has a character the fonts' code page (Windows-1252) lacks");
    text = bytes;
    if (text->size() > capacity - 1)
      fail(line, field_name(where, key),
           "at most " + std::to_string(capacity - 1) + " characters, not " +
               std::to_string(text->size()));
    if (text->find('\0') != std::string::npos)
      fail(line, field_name(where, key), "contains a NUL character");
    return *text;
  }

  ObjectFile object(const toml::node& node, const std::string& field, ObjectKind kind,
                    bool check_signature = true) {
    const auto* path = node.as_string();
    if (!path || path->get().empty()) fail(line_of(node), field, "expected a file name");
    ObjectFile file;
    std::string why;
    if (!load_object(kind, dir_, path->get(), &file, &why)) fail(line_of(node), field, why);
    if (check_signature) {
      std::string problem = object_signature_problem(kind, file.bytes);
      if (!problem.empty()) warn(line_of(node), field, "'" + path->get() + "' is " + problem);
    }
    return file;
  }

  // A picture file, converted for where it is shown (conversions.h).
  ObjectFile picture(const toml::node& node, const std::string& field, PictureUse use,
                     const PictureSettings& settings, const PictureArea& area) {
    ObjectFile file = object(node, field, ObjectKind::kPicture, /*check_signature=*/false);
    std::vector<std::string> found;
    std::string why;
    if (!prepare_picture(&file, use, settings, area, &found, &why)) fail(line_of(node), field, why);
    for (const std::string& w : found) warn(line_of(node), field, w);
    std::string problem = object_signature_problem(ObjectKind::kPicture, file.bytes);
    if (!problem.empty()) warn(line_of(node), field, "'" + file.path + "' is " + problem);
    return file;
  }

  PictureSettings picture_settings(const toml::table& t, const std::string& at, bool photo) {
    PictureSettings settings;
    if (std::optional<std::string> name = optional_string(t, at, "dither")) {
      settings.dither = convert::dither_by_name(*name);
      if (!settings.dither)
        fail(line_of(*t.get("dither")), field_name(at, "dither"),
             "expected none, ordered or diffusion, not '" + *name + "'");
    }
    if (const toml::node* node = t.get("scale")) {
      if (!photo) fail(line_of(*node), field_name(at, "scale"), "only photos are scaled to the screen");
      const auto* value = node->as_boolean();
      if (!value) fail(line_of(*node), field_name(at, "scale"), "expected true or false");
      settings.scale = value->get();
    }
    return settings;
  }

  int colour_field(const toml::table& t, const std::string& at, const char* key, int fallback, bool paper) {
    const toml::node* node = t.get(key);
    if (!node) return fallback;
    if (const auto* number = node->as_integer()) {
      if (number->get() >= 0 && number->get() <= (paper ? 16 : 15)) return static_cast<int>(number->get());
    } else if (const auto* name = node->as_string()) {
      if (paper && name->get() == "none") return convert::kNoPaper;
      if (std::optional<int> colour = convert::colour_by_name(name->get())) return *colour;
    }
    fail(line_of(*node), field_name(at, key),
         std::string("expected a colour: 0 to 15 or a name such as \"red\"") + (paper ? ", or \"none\"" : ""));
  }

  std::optional<StampBytes> stamp(const toml::table& root) {
    const toml::node* node = root.get("stamp");
    if (!node) return std::nullopt;
    if (const auto* date = node->as_date()) {
      const toml::date d = date->get();
      StampBytes bytes{static_cast<uint8_t>(d.year & 0xFF), static_cast<uint8_t>(d.year >> 8),
                       d.month, d.day};
      return bytes;
    }
    const auto* text = node->as_string();
    StampBytes bytes{};
    if (text && text->get().size() == 2 * bytes.size()) {
      bool ok = true;
      for (size_t i = 0; i < bytes.size(); ++i) {
        const int high = hex_digit(text->get()[2 * i]), low = hex_digit(text->get()[2 * i + 1]);
        ok = ok && high >= 0 && low >= 0;
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
      }
      if (ok) return bytes;
    }
    fail(line_of(*node), "stamp", "expected a date (2026-01-31) or 8 hex digits in quotes");
  }

  std::vector<ObjectFile> pictures(const toml::table& root, const char* key) {
    std::vector<ObjectFile> files;
    const toml::node* node = root.get(key);
    if (!node) return files;
    const auto* list = node->as_array();
    if (!list) fail(line_of(*node), key, "expected a list of GIF file names");
    if (list->size() > kMaxPictures)
      fail(line_of(*node), key,
           "at most " + std::to_string(kMaxPictures) + " pictures, not " +
               std::to_string(list->size()));
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string at = indexed("", key, i);
      const toml::node& entry = *list->get(i);
      if (const auto* table = entry.as_table()) {
        // { file = "...", dither = "...", scale = false }
        allow_only(*table, at, {"file", "dither", "scale"});
        const toml::node* file = table->get("file");
        if (!file) fail(line_of(entry), field_name(at, "file"), "missing");
        files.push_back(picture(*file, field_name(at, "file"), PictureUse::kPhoto,
                                picture_settings(*table, at, true), {}));
      } else {
        files.push_back(picture(entry, at, PictureUse::kPhoto, {}, {}));
      }
    }
    return files;
  }

  template <typename Fn>
  void for_each_table(const toml::table& parent, const std::string& where, const char* key,
                      size_t limit, Fn&& fn) {
    const toml::node* node = parent.get(key);
    if (!node) return;
    const auto* list = node->as_array();
    if (!list) fail(line_of(*node), field_name(where, key), "expected a list of tables");
    if (list->size() > limit)
      fail(line_of(*node), field_name(where, key),
           "at most " + std::to_string(limit) + " entries, not " + std::to_string(list->size()));
    for (size_t i = 0; i < list->size(); ++i) {
      const std::string at = indexed(where, key, i);
      const auto* table = list->get(i)->as_table();
      if (!table) fail(line_of(*list->get(i)), at, "expected a table");
      fn(*table, at);
    }
  }

  FontSlotOutline font_slot(const toml::table& t, const std::string& at) {
    allow_only(t, at, {"file", "options", "face"});
    FontSlotOutline slot;
    const std::string face = optional_string(t, at, "face").value_or("");
    if (!face.empty() && !t.get("file")) fail(line_of(*t.get("face")), field_name(at, "face"), "names a font file's face; the slot has no file");
    if (const toml::node* node = t.get("file")) {
      ObjectFile file = object(*node, field_name(at, "file"), ObjectKind::kFont, /*check_signature=*/false);
      std::string why;
      if (!prepare_font(&file, face, &why)) fail(line_of(*node), field_name(at, "file"), why);
      std::string problem = object_signature_problem(ObjectKind::kFont, file.bytes);
      if (!problem.empty()) warn(line_of(*node), field_name(at, "file"), "'" + file.path + "' is " + problem);
      slot.file = std::move(file);
    }
    slot.options = bounded_string(t, at, "options", kFontOptionsLength, false);
    return slot;
  }

  int16_t word(const toml::table& t, const std::string& at, const char* key,
               std::optional<int64_t> fallback) {
    return static_cast<int16_t>(integer(t, at, key, std::numeric_limits<int16_t>::min(),
                                        std::numeric_limits<int16_t>::max(), fallback));
  }

  Background background(const toml::table& t, const std::string& at) {
    Background b;
    if (const toml::node* node = t.get("rect")) {
      const auto* list = node->as_array();
      if (!list || list->size() != 4)
        fail(line_of(*node), field_name(at, "rect"), "expected [x1, y1, x2, y2]");
      int16_t* corners[] = {&b.x1, &b.y1, &b.x2, &b.y2};
      for (size_t i = 0; i < 4; ++i)
        *corners[i] = static_cast<int16_t>(integer_value(*list->get(i), indexed(at, "rect", i),
                                                         std::numeric_limits<int16_t>::min(),
                                                         std::numeric_limits<int16_t>::max()));
    }
    b.colour = static_cast<int16_t>(
        integer(t, at, "colour", 0, std::numeric_limits<int16_t>::max(), int64_t{16}));
    return b;
  }

  ItemOutline item(const toml::table& t, const std::string& at) {
    allow_only(t, at, {"kind", "file", "x", "y", "width", "height", "dither", "scale", "markup", "font",
                       "ink", "paper"});
    ItemOutline outline;
    std::optional<std::string> kind = optional_string(t, at, "kind");
    if (!kind) fail(line_of(t), field_name(at, "kind"), "missing");
    bool known = false;
    for (uint8_t k = 0; k < 4; ++k) {
      if (*kind == kKindNames[k]) outline.kind = k, known = true;
    }
    if (!known)
      fail(line_of(*t.get("kind")), field_name(at, "kind"),
           "expected none, void, image or text, not '" + *kind + "'");
    outline.x = word(t, at, "x", std::nullopt);
    outline.y = word(t, at, "y", std::nullopt);
    outline.width = word(t, at, "width", std::nullopt);
    outline.height = word(t, at, "height", std::nullopt);
    const bool text = outline.kind == kItemText;
    for (const char* key : {"markup", "font", "ink", "paper"})
      if (!text && t.get(key)) fail(line_of(*t.get(key)), field_name(at, key), "only text items have it");
    for (const char* key : {"dither", "scale"})
      if (text && t.get(key)) fail(line_of(*t.get(key)), field_name(at, key), "only picture items have it");
    const toml::node* file = t.get("file");
    if (!file) {
      for (const char* key : {"dither", "scale", "markup", "font", "ink", "paper"})
        if (t.get(key)) fail(line_of(*t.get(key)), field_name(at, key), "the item has no file to convert");
      return outline;
    }
    if (!text) {
      const bool photo = outline.kind != kItemImage;
      outline.object = picture(*file, field_name(at, "file"), photo ? PictureUse::kPhoto : PictureUse::kPage,
                            picture_settings(t, at, photo), {outline.x, outline.y, outline.width, outline.height});
      return outline;
    }
    ObjectFile object_file = object(*file, field_name(at, "file"), ObjectKind::kText);
    bool markup = is_markup_file(object_file.path);
    if (const toml::node* node = t.get("markup")) {
      const auto* value = node->as_boolean();
      if (!value) fail(line_of(*node), field_name(at, "markup"), "expected true or false");
      markup = value->get();
    }
    if (!markup) {
      for (const char* key : {"font", "ink", "paper"})
        if (t.get(key)) fail(line_of(*t.get(key)), field_name(at, key), "a raw text object sets its own start");
    } else {
      convert::MarkupOptions options;
      options.font_count = font_count_;
      options.start.font = static_cast<int>(integer(t, at, "font", 0, std::max(font_count_ - 1, 0), int64_t{0}));
      options.start.ink = colour_field(t, at, "ink", 0, false);
      options.start.paper = colour_field(t, at, "paper", convert::kNoPaper, true);
      std::string why;
      if (!prepare_text(&object_file, options, &why)) fail(line_of(*file), field_name(at, "file"), why);
    }
    outline.object = std::move(object_file);
    return outline;
  }

  std::vector<ItemOutline> items(const toml::table& t, const std::string& at) {
    std::vector<ItemOutline> list;
    for_each_table(t, at, "items", kMaxItems, [&](const toml::table& i, const std::string& w) {
      list.push_back(item(i, w));
    });
    return list;
  }

  PageOutline page(const toml::table& t, const std::string& at) {
    allow_only(t, at, {"rect", "colour", "items"});
    PageOutline outline;
    outline.background = background(t, at);
    outline.items = items(t, at);
    if (outline.items.empty())
      warn(line_of(t), at, "a page without items; the reader stops when it loads this section");
    return outline;
  }

  SectionOutline section(const toml::table& t, const std::string& at) {
    allow_only(t, at, {"label", "rect", "colour", "items", "pages"});
    SectionOutline outline;
    outline.label = bounded_string(t, at, "label", kLabelLength, true);
    outline.background = background(t, at);
    outline.items = items(t, at);
    for_each_table(t, at, "pages", kMaxPages, [&](const toml::table& p, const std::string& w) {
      outline.pages.push_back(page(p, w));
    });
    return outline;
  }

  std::string path_;
  std::string dir_;
  std::vector<std::string>* warnings_;
  int font_count_ = 0;
};

bool is_date(int year, int month, int day) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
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
    out << "kind = \"" << kKindNames[item.kind & 3] << "\"\n";
    if (item.object) out << "file = " << quoted_text(item.object->path) << "\n";
    out << "x = " << item.x << "\ny = " << item.y << "\nwidth = " << item.width
        << "\nheight = " << item.height << "\n";
  }
}

void write_picture_list(std::ostringstream& out, const char* key,
                        const std::vector<ObjectFile>& pictures) {
  if (pictures.empty()) return;
  out << key << " = [";
  for (size_t i = 0; i < pictures.size(); ++i)
    out << (i ? ", " : "") << quoted_text(pictures[i].path);
  out << "]\n";
}

}  // namespace

std::string quoted_text(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x",
                    static_cast<unsigned>(convert::unicode_from_cp1252(c).value_or(c)));
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

bool parse_manifest(const std::string& text, const std::string& path, IssueOutline* outline,
                    std::string* error, std::vector<std::string>* warnings) {
  *outline = IssueOutline{};
  try {
    toml::table root = toml::parse(text, path);
    Reader(path, warnings).read(root, outline);
    return true;
  } catch (const toml::parse_error& e) {
    *error = path + ":" + std::to_string(e.source().begin.line) + ": " +
             std::string(e.description());
  } catch (const ManifestError& e) {
    *error = path + ":" + std::to_string(e.line) + ": " + e.field + ": " + e.message;
  }
  return false;
}

bool read_manifest(const std::string& path, IssueOutline* outline, std::string* error,
                   std::vector<std::string>* warnings) {
  std::vector<uint8_t> bytes;
  if (!read_whole_file(path, &bytes, error)) return false;
  return parse_manifest(std::string(bytes.begin(), bytes.end()), path, outline, error, warnings);
}

std::string write_manifest(const IssueOutline& outline) {
  std::ostringstream out;
  out << "# quire issue manifest\n";
  if (!outline.reader.empty()) out << "reader = " << quoted_text(outline.reader) << "\n";
  if (outline.stamp) {
    const StampBytes& b = *outline.stamp;
    const int year = b[0] | b[1] << 8, month = b[2], day = b[3];
    char text[16];
    if (is_date(year, month, day))
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    else
      std::snprintf(text, sizeof text, "\"%02x%02x%02x%02x\"", b[0], b[1], b[2], b[3]);
    out << "stamp = " << text << "\n";
  }
  write_picture_list(out, "startup_pictures", outline.startup_pictures);
  write_picture_list(out, "farewell_pictures", outline.farewell_pictures);
  for (const FontSlotOutline& slot : outline.fonts) {
    out << "\n[[fonts]]\n";
    if (slot.file) out << "file = " << quoted_text(slot.file->path) << "\n";
    out << "options = " << quoted_text(slot.options) << "\n";
  }
  for (const SectionOutline& section : outline.sections) {
    out << "\n[[sections]]\n";
    out << "label = " << quoted_text(section.label) << "\n";
    write_background(out, section.background);
    write_items(out, section.items, "sections.items");
    for (const PageOutline& page : section.pages) {
      out << "\n[[sections.pages]]\n";
      write_background(out, page.background);
      write_items(out, page.items, "sections.pages.items");
    }
  }
  return out.str();
}
