// Files built into quire-bind (cmake/EmbedFiles.cmake makes the sources
// that hold them): the template of a new issue, the manifest's schema and
// the page's script of serve.
#pragma once

#include <string_view>
#include <vector>

struct EmbeddedFile {
  std::string_view path;   // relative, parts joined by '/'
  std::string_view bytes;  // the file as it is
};

// The files of tools/bind/template/: a new issue's manifest, texts and
// README, under their paths in the new folder.
const std::vector<EmbeddedFile>& issue_template_files();
// docs/issue.schema.json, as "issue.schema.json".
const std::vector<EmbeddedFile>& issue_schema_files();
// web/quire-live.js, as "quire-live.js".
const std::vector<EmbeddedFile>& serve_page_files();
