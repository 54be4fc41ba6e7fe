/*
 * Reads stroke font text in one pass, line by line, then checks and completes the font. take_line
 * strips the comment and hands the line to take_stroke, take_glyph or a setting; strokes go to the
 * glyph opened last, so the order of lines matters. finish runs after the last line, since only
 * then are the range of glyphs and the gaps in it known. A broken rule throws, so no half-read
 * font is returned.
 */
#include "convert/stroke_text.h"

#include <cstring>
#include <map>
#include <optional>
#include <sstream>

#include "convert/cp1252.h"
#include "convert/error.h"

namespace convert {

namespace {

constexpr char kSignature[] = "QUIRE-STROKES 1";
constexpr int kMaxCoordinate = 32767;
constexpr size_t kCopyrightBytes = 59;

class Parser {
 public:
  explicit Parser(const std::string& file_name) : file_name_(file_name) {}

  StrokeFont parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      ++line_number_;
      // getline leaves the carriage return of a CRLF file on the line; it must go before the
      // signature is compared.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line_number_ == 1) {
        if (trimmed(line) != kSignature) fail(std::string("the first line must be ") + kSignature);
        continue;
      }
      take_line(line);
    }
    return finish();
  }

 private:
  [[noreturn]] void fail(const std::string& message) const {
    throw ConvertError(file_name_ + ":" + std::to_string(line_number_) + ": " + message);
  }

  static std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
  }

  // The line without its comment; a # inside quotes is text.
  static std::string without_comment(const std::string& line) {
    // The line: face "A#1" # note keeps everything up to the second #. A glyph for # itself has to
    // be written U+0023, as the bare sign cuts the line.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') quoted = !quoted;
      if (line[i] == '#' && !quoted) return line.substr(0, i);
    }
    return line;
  }

  static std::vector<std::string> words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
  }

  long number(const std::string& word, long low, long high, const char* what) const {
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    // The empty test catches a point such as "5,", for which strtol gives 0 and nothing left over.
    // A value too large for a long comes back as the type's limit and fails the range.
    if (word.empty() || *end != '\0' || value < low || value > high)
      fail(std::string(what) + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
           ": '" + word + "'");
    return value;
  }

  // One character as written, or U+XXXX, as its Windows-1252 code.
  int character(const std::string& word) const {
    std::optional<char32_t> code_point;
    if (word.size() > 2 && word[0] == 'U' && word[1] == '+') {
      char* end = nullptr;
      const unsigned long value = std::strtoul(word.c_str() + 2, &end, 16);
      // At most eight characters, so six hex digits: U+0041 gives 65, U+00000041 is refused.
      if (*end == '\0' && word.size() <= 8) code_point = static_cast<char32_t>(value);
    } else {
      size_t at = 0;
      code_point = next_utf8_character(word, &at);
      if (at != word.size()) code_point.reset();
    }
    if (!code_point) fail("expected one character or U+XXXX: '" + word + "'");
    const std::optional<uint8_t> byte = cp1252_from_unicode(*code_point);
    if (!byte || *byte < ' ') fail("'" + word + "' is not a character of the fonts' Windows-1252 code page");
    return *byte;
  }

  std::string quoted(const std::string& rest) const {
    const std::string s = trimmed(rest);
    // The first quote after the opening one must be the last character, so a text cannot contain a
    // quote.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"' || s.find('"', 1) != s.size() - 1)
      fail("expected one text in double quotes");
    std::string bytes;
    if (!cp1252_from_utf8(s.substr(1, s.size() - 2), &bytes))
      fail("the text has a character the fonts' Windows-1252 code page lacks");
    return bytes;
  }

  void take_line(const std::string& raw) {
    const std::string line = without_comment(raw);
    const std::vector<std::string> w = words(line);
    if (w.empty()) return;
    // A stroke has no keyword: a comma in the first word marks it. The comma's own glyph line
    // starts with "glyph" and is not mistaken for one.
    if (w[0].find(',') != std::string::npos) return take_stroke(w);
    const std::string& key = w[0];
    // Cut from the line, not joined from the words, so runs of blanks inside the quotes survive.
    const std::string rest = line.substr(line.find(key) + key.size());
    if (key == "glyph") return take_glyph(w);
    // take_glyph checks a width against the fixed width known at that moment, so a later "fixed"
    // line would miss the glyphs before it.
    if (!glyphs_.empty()) fail("'" + key + "' must come before the first glyph");
    if (key == "face" || key == "copyright") {
      std::string text = quoted(rest);
      if (key == "face") {
        font_.face = text;
      } else {
        // Counts Windows-1252 bytes, as quoted has already converted the text: an accented letter
        // counts 1, not its two UTF-8 bytes.
        if (text.size() > kCopyrightBytes)
          fail("the copyright takes at most " + std::to_string(kCopyrightBytes) + " bytes");
        font_.copyright = text;
      }
      return;
    }
    if (w.size() != 2) fail("'" + key + "' takes one value");
    if (key == "height") {
      font_.pixel_height = static_cast<int>(number(w[1], 1, 32767, "the height"));
    } else if (key == "ascent") {
      ascent_ = static_cast<int>(number(w[1], 0, 32767, "the ascent"));
    } else if (key == "fixed") {
      font_.pixel_width = static_cast<int>(number(w[1], 1, 32767, "the fixed width"));
    } else if (key == "default") {
      // Glyphs come later, so finish checks this one and needs its line number for the message.
      default_char_ = character(w[1]);
      default_line_ = line_number_;
    } else {
      fail("unknown line '" + key + "': expected face, copyright, height, ascent, fixed, default, glyph or a stroke");
    }
  }

  void take_glyph(const std::vector<std::string>& w) {
    if (w.size() < 2 || w.size() > 3) fail("expected 'glyph CHARACTER WIDTH'");
    const int code = character(w[1]);
    if (glyphs_.count(code)) fail("a second glyph for '" + w[1] + "'");
    fonwriter::StrokeGlyph g;
    if (w.size() == 3) {
      g.width = static_cast<int>(number(w[2], 0, 32767, "the width"));
      if (font_.pixel_width && g.width != font_.pixel_width)
        fail("every glyph of a fixed font is " + std::to_string(font_.pixel_width) + " wide");
    } else if (font_.pixel_width) {
      g.width = font_.pixel_width;
    } else {
      fail("the glyph needs its width: 'glyph CHARACTER WIDTH'");
    }
    glyphs_[code] = g;
    current_ = code;
  }

  void take_stroke(const std::vector<std::string>& w) {
    if (current_ < 0) fail("a stroke before the first glyph");
    std::vector<fonwriter::StrokePoint> stroke;
    for (const std::string& point : w) {
      const size_t comma = point.find(',');
      if (comma == std::string::npos) fail("expected points X,Y: '" + point + "'");
      stroke.push_back({static_cast<int>(number(point.substr(0, comma), -kMaxCoordinate, kMaxCoordinate, "x")),
                        static_cast<int>(number(point.substr(comma + 1), -kMaxCoordinate, kMaxCoordinate, "y"))});
    }
    glyphs_[current_].strokes.push_back(stroke);
  }

  StrokeFont finish() {
    auto missing = [&](const std::string& what) { throw ConvertError(file_name_ + ": the font has no " + what); };
    // Empty text never enters the reading loop, so the missing signature has to be caught here.
    if (line_number_ == 0) missing("first line " + std::string(kSignature));
    if (font_.face.empty()) missing("face");
    if (font_.pixel_height == 0) missing("height");
    if (ascent_ < 0) missing("ascent");
    if (glyphs_.empty()) missing("glyph");
    if (ascent_ > font_.pixel_height)
      throw ConvertError(file_name_ + ": the ascent is more than the height");
    font_.ascent = ascent_;
    font_.first_char = glyphs_.begin()->first;
    font_.last_char = glyphs_.rbegin()->first;
    if (default_char_ >= 0 && !glyphs_.count(default_char_))
      throw ConvertError(file_name_ + ":" + std::to_string(default_line_) + ": the default character has no glyph");
    // Whichever is chosen has a glyph: the declared one was just checked, '?' is looked up, and
    // first_char comes from the map. That keeps at() below from throwing.
    font_.default_char = default_char_ >= 0 ? default_char_ : glyphs_.count('?') ? '?' : font_.first_char;
    // The list must have no gaps. With glyphs for 65 and 67 alone and no default line, the default
    // is 65 and the list holds 65, 65 again, then 67.
    for (int code = font_.first_char; code <= font_.last_char; ++code) {
      const auto found = glyphs_.find(code);
      font_.glyphs.push_back(found != glyphs_.end() ? found->second : glyphs_.at(font_.default_char));
    }
    return font_;
  }

  std::string file_name_;
  int line_number_ = 0;
  StrokeFont font_;
  // -1 means not given, as 0 is a valid ascent.
  int ascent_ = -1;
  int default_char_ = -1, default_line_ = 0;
  std::map<int, fonwriter::StrokeGlyph> glyphs_;
  int current_ = -1;
};

}  // namespace

bool is_stroke_text(const std::vector<uint8_t>& bytes) {
  // Leaves out the closing NUL. Only these 15 bytes are compared, so "QUIRE-STROKES 10" passes
  // here and is refused by the parser.
  const size_t n = sizeof kSignature - 1;
  return bytes.size() >= n && std::memcmp(bytes.data(), kSignature, n) == 0;
}

StrokeFont parse_stroke_text(const std::string& text, const std::string& file_name) {
  return Parser(file_name).parse(text);
}

}  // namespace convert
