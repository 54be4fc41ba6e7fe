// docs/issue.schema.json against the manifest reader: the same fields in
// every table, both ways; the demo's manifest and the template of new are
// valid under it; and new writes the schema as docs has it. The checking
// is Debian's python3-jsonschema's (check_schema.py).
#include <gtest/gtest.h>

#include <toml++/toml.h>

#include <sstream>
#include <string>

#include "manifest.h"
#include "object_folder.h"

namespace {

class SchemaTest : public BindToolTest {
 protected:
  // The manifest as JSON, as an editor's TOML support sees it (dates as
  // strings).
  std::string as_json(const std::string& manifest_path, const std::string& name) {
    std::ostringstream json;
    json << toml::json_formatter{toml::parse_file(manifest_path)};
    folder_.write(name, json.str());
    return folder_.path(name);
  }
};

std::string fields_json() {
  std::string json = "{";
  for (const ManifestTableFields& table : manifest_fields()) {
    json += (json.size() > 1 ? ", \"" : "\"") + std::string(table.table) + "\": [";
    for (size_t i = 0; i < table.fields.size(); ++i) json += (i ? ", \"" : "\"") + std::string(table.fields[i]) + "\"";
    json += "]";
  }
  return json + "}";
}

TEST_F(SchemaTest, DescribesWhatTheReaderTakes) {
  const std::string schema = QUIRE_SOURCE_DIR "/docs/issue.schema.json";
  ASSERT_EQ(bind_tool({"new", folder_.path("new")}).status, 0);
  EXPECT_EQ(file_bytes(folder_.path("new/issue.schema.json")), file_bytes(schema));
  folder_.write("fields.json", fields_json());
  const ProcessResult r = run_process({"/usr/bin/python3", QUIRE_SOURCE_DIR "/tests/bind/check_schema.py", schema,
                                       folder_.path("fields.json"),
                                       as_json(QUIRE_SOURCE_DIR "/demo/issue.toml", "demo.json"),
                                       as_json(folder_.path("new/issue.toml"), "new.json")});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::printf("%s", r.out.c_str());
}

// The schema refuses what the reader refuses, for a few mistakes an editor
// should show: an unknown field, a kind that is none, a picture's setting
// on a text.
TEST_F(SchemaTest, RefusesWhatTheReaderRefuses) {
  const std::string schema = QUIRE_SOURCE_DIR "/docs/issue.schema.json";
  folder_.write("fields.json", fields_json());
  const std::string page = "[[sections]]\nlabel = \"0\"\n[[sections.pages]]\n";
  const char* items[] = {
      "items = [{ kind = \"photo\", x = 0, y = 0, width = 9, height = 9 }]\n",
      "items = [{ kind = \"text\", file = \"t.md\", x = 0, y = 0, width = 9, height = 9, dither = \"none\" }]\n",
      "items = [{ kind = \"image\", x = 0, y = 0, width = 9, height = 9, colur = 1 }]\n",
      "items = [{ kind = \"void\", x = 0, y = 0, width = 9 }]\n",
  };
  for (const char* item : items) {
    folder_.write("bad.toml", page + item);
    const ProcessResult r = run_process({"/usr/bin/python3", QUIRE_SOURCE_DIR "/tests/bind/check_schema.py", schema,
                                         folder_.path("fields.json"), as_json(folder_.path("bad.toml"), "bad.json")});
    EXPECT_EQ(r.status, 1) << item << r.out;
    EXPECT_NE(r.out.find("bad.json: sections/0/pages/0/items/0"), std::string::npos) << r.out;
  }
}

}  // namespace
