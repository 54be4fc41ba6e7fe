// The TOML manifest that describes an issue (docs/manifest.md): reading it
// into an IssueOutline with its object files, and writing one back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "issue_outline.h"
#include "quoted_text.h"

// Reads the manifest at `path` and every object file it names (relative to
// the manifest's folder). On failure returns false with every mistake found,
// one line each, naming the file, the line, the column and the field:
// "issue.toml:12:10: sections[0].colour: ...". Warnings (what the reader would
// show otherwise than the author means: a page without items, a picture
// without a GIF signature, an item under the tab bars, a font option string
// that finds no font...) are appended to `warnings` in the same form.
//
// A font file the reader cannot register (it would stop at start-up) is a
// mistake, unless `allow_broken_fonts` (an author testing exactly that)
// makes it a warning.
bool read_manifest(const std::string& path, IssueOutline* outline, std::string* error,
                   std::vector<std::string>* warnings, bool allow_broken_fonts = false);

// The same from manifest text; `path` names it in messages and gives the
// folder the object paths are relative to.
bool parse_manifest(const std::string& text, const std::string& path, IssueOutline* outline,
                    std::string* error, std::vector<std::string>* warnings, bool allow_broken_fonts = false);

// The fields each table of a manifest takes; any other field is refused as
// unknown. Tables: "" (the top level), "text", "pictures" (the table form
// of a start-up or farewell picture), "fonts", "sections", "pages" and
// "items" (of sections and of pages alike). docs/issue.schema.json
// describes the same fields, and a test holds the two to each other.
struct ManifestTableFields {
  std::string_view table;
  std::vector<std::string_view> fields;
};
const std::vector<ManifestTableFields>& manifest_fields();

// A manifest that read_manifest turns back into `outline`, naming each object by
// its path.
std::string write_manifest(const IssueOutline& outline);
