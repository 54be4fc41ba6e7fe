#include "convert/markdown.h"

#include <cmark.h>

#include <memory>
#include <set>

#include "convert/cp1252.h"
#include "convert/error.h"

namespace convert {

namespace {

// Spaces before a nested list item, a block quote's paragraphs and an
// item's later paragraphs, for each level.
constexpr int kIndentPerLevel = 4;

// The source as lines of characters, to tell where a character of the
// document stood: cmark gives blocks their lines and columns, and inlines
// their columns (not always after a hard line break), but not each
// character's, and entities and escapes make the text shorter than its
// source.
class Source {
 public:
  // Throws for broken UTF-8 and for NUL, which cmark would replace.
  Source(const std::string& text, const std::string& file) {
    size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a byte-order mark
    lines_.emplace_back();
    SourcePosition at;
    while (i < text.size()) {
      const std::optional<char32_t> code = next_utf8_character(text, &i);
      if (!code || *code == 0)
        throw ConvertError(file + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
                           (code ? "control character U+0000 in the text" : "not UTF-8"));
      if (*code == '\r' && i < text.size() && text[i] == '\n') continue;
      if (*code == '\n' || *code == '\r') {
        lines_.emplace_back();
        ++at.line, at.column = 1;
        continue;
      }
      lines_.back().push_back(*code);
      ++at.column;
    }
  }

  // The next characters looked for are searched from here.
  void move_to(int line, int column) { cursor_ = {line, column < 1 ? 1 : column}; }
  int line() const { return cursor_.line; }
  SourcePosition here() const { return cursor_; }

  // Where `code` stands, at the cursor or after it on the cursor's line;
  // the cursor if it is not there (written as an entity or an escape).
  SourcePosition find(char32_t code) {
    if (cursor_.line < 1 || static_cast<size_t>(cursor_.line) > lines_.size()) return cursor_;
    const std::u32string& line = lines_[static_cast<size_t>(cursor_.line - 1)];
    const size_t at = line.find(code, static_cast<size_t>(cursor_.column - 1));
    if (at == std::u32string::npos) return cursor_;
    const SourcePosition found{cursor_.line, static_cast<int>(at) + 1};
    cursor_.column = found.column + 1;
    return found;
  }

  // The line's characters (for tables).
  std::u32string text_of(int line) const {
    return line >= 1 && static_cast<size_t>(line) <= lines_.size() ? lines_[static_cast<size_t>(line - 1)]
                                                                    : std::u32string();
  }

 private:
  std::vector<std::u32string> lines_;
  SourcePosition cursor_;
};

// A table's delimiter row, as other Markdown dialects write it: "|---|:-:|".
bool is_table_delimiter_row(const std::u32string& line) {
  bool pipe = false, dash = false;
  for (char32_t c : line) {
    if (c == '|') pipe = true;
    else if (c == '-') dash = true;
    else if (c != ':' && c != ' ' && c != '\t') return false;
  }
  return pipe && dash;
}

// The first line of a fenced code block (``` or ~~~), not an indented one.
bool is_fence(const std::u32string& line) {
  const size_t start = line.find_first_not_of(U" ");
  return start != std::u32string::npos && (line.compare(start, 3, U"```") == 0 || line.compare(start, 3, U"~~~") == 0);
}

struct NodeDeleter {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IterDeleter {
  void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

class MarkdownWriter {
 public:
  MarkdownWriter(const std::string& text, const std::string& file, const MarkdownOptions& options,
                 std::vector<std::string>* warnings)
      : source_(text, file), file_(file), options_(options), warnings_(warnings),
        writer_(file, options.start, options.font_count) {
    // Markdown has nothing that sets how a text starts: every font change
    // is one inside the text, so the text reader shows it in the text's
    // own font.
    writer_.start();
  }

  std::vector<uint8_t> write(cmark_node* document) {
    std::unique_ptr<cmark_iter, IterDeleter> iter(cmark_iter_new(document));
    for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
      cmark_node* node = cmark_iter_get_node(iter.get());
      if (event == CMARK_EVENT_ENTER)
        enter(node);
      else
        exit(node);
    }
    return writer_.finish();
  }

 private:
  struct List {
    bool tight;
    bool ordered;
    int number;
    bool period;
  };
  enum class Style { kEmphasis, kStrong, kHeading, kCode };

  // Each warning once a line.
  void warn(int line, const std::string& message) {
    const std::string warning = file_ + ":" + std::to_string(line) + ": " + message;
    if (warnings_ && said_lines_.insert(warning).second) warnings_->push_back(warning);
  }

  // A font change for what Markdown marks, when the manifest names a slot
  // for it; without one the text's own font stays, said once.
  bool begin_style(Style style, int line) {
    static constexpr const char* kWhat[] = {"emphasis (*...*)", "strong emphasis (**...**)", "a heading", "code"};
    static constexpr const char* kField[] = {"emphasis_font", "strong_font", "heading_font", "code_font"};
    const std::optional<int>* slots[] = {&options_.emphasis_font, &options_.strong_font, &options_.heading_font,
                                         &options_.code_font};
    const size_t n = static_cast<size_t>(style);
    if (!*slots[n]) {
      if (!said_[n])
        warn(line, std::string(kWhat[n]) + " is shown in the text's own font: the manifest names no [text] " +
                       kField[n]);
      said_[n] = true;
      return false;
    }
    writer_.font(**slots[n], source_.here());
    return true;
  }

  void end_style(bool changed) {
    if (changed) writer_.end_font(source_.here());
  }

  bool in_tight_list() const { return !lists_.empty() && lists_.back().tight; }

  // Before a block: an empty line after the block before, except between
  // the blocks of a tight list; then the block's indentation, or its list
  // item's bullet.
  void begin_block(cmark_node* node) {
    if (gap_) writer_.empty_line();
    gap_ = false;
    source_.move_to(cmark_node_get_start_line(node), cmark_node_get_start_column(node));
    write_lead(node);
  }

  void end_block() {
    writer_.end_paragraph();
    gap_ = !in_tight_list();
  }

  void write_lead(cmark_node* node) {
    if (!bullet_pending_) {
      writer_.space(kIndentPerLevel * depth_);
      return;
    }
    bullet_pending_ = false;
    writer_.space(kIndentPerLevel * (depth_ - 1));
    const SourcePosition at{cmark_node_get_start_line(node), 1};
    const List& list = lists_.back();
    if (!list.ordered) {
      writer_.character(options_.bullet, at);
    } else {
      for (char digit : std::to_string(list.number)) writer_.character(static_cast<char32_t>(digit), at);
      writer_.character(list.period ? '.' : ')', at);
    }
    writer_.plain_space();
  }

  // Characters of the document as they are read: spaces between words,
  // the rest as characters, each found in the source for messages.
  void characters(const char* literal) {
    const std::string text = literal ? literal : "";
    for (size_t i = 0; i < text.size();) {
      const char32_t code = next_utf8_character(text, &i).value_or(U'\uFFFD');
      if (code == ' ' || code == '\t') {
        writer_.space(code == '\t' ? 4 : 1);
        source_.find(code);
      } else {
        writer_.character(code, source_.find(code));
      }
    }
  }

  // A code or HTML block: one paragraph a line, spaces kept as written.
  void literal_lines(cmark_node* node, int first_line) {
    const std::string text = cmark_node_get_literal(node) ? cmark_node_get_literal(node) : "";
    size_t start = 0;
    for (int line = first_line; start < text.size(); ++line) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const std::string row = text.substr(start, end - start);
      start = end + 1;
      if (row.find_first_not_of(" \t") == std::string::npos) {
        writer_.empty_line();
        continue;
      }
      if (writer_.at_paragraph_start() && line != first_line) writer_.space(kIndentPerLevel * depth_);
      source_.move_to(line, 1);
      characters(row.c_str());
      writer_.line_end();
      writer_.end_paragraph();
    }
  }

  void enter(cmark_node* node) {
    const int line = cmark_node_get_start_line(node);
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH: {
        begin_block(node);
        table_ = false;
        for (int l = line + 1; l <= cmark_node_get_end_line(node) && !table_; ++l)
          table_ = is_table_delimiter_row(source_.text_of(l));
        if (table_) warn(line, "a table: the reader has no tables; each row is kept as a line of text");
        break;
      }
      case CMARK_NODE_HEADING:
        begin_block(node);
        styles_.push_back(begin_style(Style::kHeading, line));
        break;
      case CMARK_NODE_BLOCK_QUOTE:
        ++depth_;
        break;
      case CMARK_NODE_LIST:
        lists_.push_back({cmark_node_get_list_tight(node) != 0, cmark_node_get_list_type(node) == CMARK_ORDERED_LIST,
                          cmark_node_get_list_start(node), cmark_node_get_list_delim(node) != CMARK_PAREN_DELIM});
        break;
      case CMARK_NODE_ITEM:
        ++depth_;
        bullet_pending_ = true;
        break;
      case CMARK_NODE_CODE_BLOCK: {
        begin_block(node);
        const bool changed = begin_style(Style::kCode, line);
        literal_lines(node, is_fence(source_.text_of(line)) ? line + 1 : line);
        end_style(changed);
        end_block();
        break;
      }
      case CMARK_NODE_HTML_BLOCK:
        begin_block(node);
        warn(line, "HTML: the reader shows it as it is written");
        literal_lines(node, line);
        end_block();
        break;
      case CMARK_NODE_THEMATIC_BREAK:
        // One more empty line between the blocks around it.
        writer_.empty_line();
        break;
      case CMARK_NODE_TEXT:
        if (cmark_node_get_start_line(node) == source_.line())
          source_.move_to(source_.line(), cmark_node_get_start_column(node));
        characters(cmark_node_get_literal(node));
        break;
      case CMARK_NODE_SOFTBREAK:
        source_.move_to(source_.line() + 1, 1);
        if (table_) {
          writer_.line_end();
          writer_.end_paragraph();
          writer_.space(kIndentPerLevel * depth_);
        } else {
          writer_.line_end();
        }
        break;
      case CMARK_NODE_LINEBREAK:
        source_.move_to(source_.line() + 1, 1);
        writer_.line_end();
        writer_.end_paragraph();
        writer_.space(kIndentPerLevel * depth_);
        break;
      case CMARK_NODE_CODE: {
        const bool changed = begin_style(Style::kCode, source_.line());
        characters(cmark_node_get_literal(node));
        end_style(changed);
        break;
      }
      case CMARK_NODE_HTML_INLINE:
        warn(source_.line(), "HTML: the reader shows it as it is written");
        characters(cmark_node_get_literal(node));
        break;
      case CMARK_NODE_EMPH:
        styles_.push_back(begin_style(Style::kEmphasis, source_.line()));
        break;
      case CMARK_NODE_STRONG:
        styles_.push_back(begin_style(Style::kStrong, source_.line()));
        break;
      case CMARK_NODE_LINK:
        warn(source_.line(), std::string("a link to ") + cmark_node_get_url(node) +
                                 ": the reader has no links; its text is kept, the address left out");
        break;
      case CMARK_NODE_IMAGE:
        warn(source_.line(), std::string("an image (") + cmark_node_get_url(node) +
                                 "): a text cannot show pictures; its description is kept as text "
                                 "(an image item shows a picture on the page)");
        break;
      default:
        break;
    }
  }

  void exit(cmark_node* node) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_PARAGRAPH:
        end_block();
        table_ = false;
        break;
      case CMARK_NODE_HEADING:
        end_style(styles_.back());
        styles_.pop_back();
        end_block();
        break;
      case CMARK_NODE_EMPH:
      case CMARK_NODE_STRONG:
        end_style(styles_.back());
        styles_.pop_back();
        break;
      case CMARK_NODE_BLOCK_QUOTE:
        --depth_;
        break;
      case CMARK_NODE_ITEM:
        if (bullet_pending_) {  // an empty item: its bullet alone
          begin_block(node);
          end_block();
        }
        --depth_;
        ++lists_.back().number;
        break;
      case CMARK_NODE_LIST:
        lists_.pop_back();
        gap_ = !in_tight_list();
        break;
      default:
        break;
    }
  }

  Source source_;
  const std::string& file_;
  const MarkdownOptions& options_;
  std::vector<std::string>* warnings_;
  TextWriter writer_;
  std::vector<List> lists_;
  std::vector<bool> styles_;  // for each open style: whether it changed the font
  bool said_[4] = {};
  std::set<std::string> said_lines_;
  int depth_ = 0;
  bool gap_ = false;
  bool bullet_pending_ = false;
  bool table_ = false;
};

}  // namespace

std::vector<uint8_t> convert_markdown(const std::string& text, const std::string& file_name,
                                      const MarkdownOptions& options, std::vector<std::string>* warnings) {
  MarkdownWriter writer(text, file_name, options, warnings);
  std::unique_ptr<cmark_node, NodeDeleter> document(cmark_parse_document(text.data(), text.size(), CMARK_OPT_DEFAULT));
  if (!document) throw ConvertError(file_name + ": cannot read it as Markdown");
  return writer.write(document.get());
}

}  // namespace convert
