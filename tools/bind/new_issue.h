// new: a small, complete issue to start from. Its manifest (with comments,
// and a #:schema line that points an editor's TOML support at the schema
// written beside it), two sections of two pages each (a picture page, a
// photo with its strip, a text box, a long text that goes on in the text
// reader), texts in Markdown and in the markup, pictures drawn here by the
// demo's own drawing code, a README of three lines. Its fonts are files of
// Debian packages the project already uses (fonts-wine, hershey-fonts-data),
// named by their paths. It builds with --strict without a warning.
#pragma once

#include <string>

// Fills the new or empty folder `dir` (as unbind fills one: a private folder
// beside it, renamed into place whole). False with a reason, and nothing
// left, when the folder is anything else or cannot be filled.
bool new_issue_command(const std::string& dir, std::string* error);
