#!/usr/bin/python3
"""Holds docs/issue.schema.json to the manifest reader.

    check_schema.py SCHEMA FIELDS MANIFEST.json...

FIELDS is the JSON the schema test writes of the fields each table of a
manifest takes (manifest_fields()); each MANIFEST.json is a manifest turned
into JSON as an editor's TOML support sees it. Checks that the schema is a
valid JSON Schema of draft 2020-12, that each table of the manifest and its
object in the schema list the same fields, and that every manifest is valid
under the schema. Prints each problem and exits 1 when there is one.
"""

import json
import sys

import jsonschema

# The manifest reader's tables and where the schema describes each.
TABLES = {
    "": (),
    "text": ("$defs", "text"),
    "pictures": ("$defs", "picture"),
    "fonts": ("$defs", "font"),
    "sections": ("$defs", "section"),
    "pages": ("$defs", "page"),
    "items": ("$defs", "item"),
}


def main(schema_path, fields_path, *manifests):
    schema = json.load(open(schema_path))
    tables = json.load(open(fields_path))
    problems = []
    validator = jsonschema.Draft202012Validator
    try:
        validator.check_schema(schema)
    except jsonschema.SchemaError as e:
        problems.append(f"{schema_path}: not a valid schema: {e.message}")

    described = set()
    for table, fields in tables.items():
        if table not in TABLES:
            problems.append(f"table '{table}' of the manifest has no place in the schema (add it to TABLES)")
            continue
        node = schema
        for step in TABLES[table]:
            node = node[step]
        described.add(id(node))
        in_schema = set(node.get("properties", {}))
        for field in sorted(set(fields) - in_schema):
            problems.append(f"{'/'.join(TABLES[table]) or 'the top'}: the reader takes '{field}', the schema lacks it")
        for field in sorted(in_schema - set(fields)):
            problems.append(f"{'/'.join(TABLES[table]) or 'the top'}: the schema has '{field}', the reader refuses it")
        if node.get("additionalProperties") is not False:
            problems.append(f"{'/'.join(TABLES[table]) or 'the top'}: other fields must be refused, as the reader does")
    for name, node in schema.get("$defs", {}).items():
        if "properties" in node and id(node) not in described:
            problems.append(f"$defs/{name}: a table of fields that no table of the manifest reader matches")

    for path in manifests:
        for error in validator(schema).iter_errors(json.load(open(path))):
            where = "/".join(str(step) for step in error.absolute_path) or "the top"
            problems.append(f"{path}: {where}: {error.message}")

    for problem in problems:
        print(problem)
    print(f"{len(tables)} tables, {len(manifests)} manifests: {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
