#!/usr/bin/env python3
"""Checks the layering of src/ from the code's own includes.

Each folder of src/ may include its own files and the folders its line of
RULES names, and nothing else of the project. A folder missing from the table
is an error too, so a new folder states its place here. On top of the table:
no two folders include each other (nor any longer circle of folders), and no
circle runs through the files of the project, taking a source file together
with the header it implements (the project header it includes first, when
that header lies in its own folder).

Prints every offending include as file:line and exits 1; exits 0 when the
house is in order. Usage: check-layers.py [SRC_DIR]
"""

import pathlib
import re
import sys

READER = ["container", "devices", "fonts", "pictures", "screens", "shell", "text"]

# folder: the other folders it may include. The reader's folders never see
# host/ or SDL; platform/ sees no reader folder; container/ sees only the
# platform; the host sees the platform and the shell's entry point.
RULES = {
    "platform": [],
    "container": ["platform"],
    "devices": ["platform"],
    "fonts": ["platform", "container"],
    "pictures": ["platform", "container", "devices"],
    "text": ["platform", "container", "devices", "fonts"],
    "screens": ["platform", "container", "devices", "fonts", "pictures", "text"],
    "shell": ["platform"] + [f for f in READER if f != "shell"],
    "host": ["platform", "shell"],
    # glibc functions the self-contained reader supplies itself; it sees
    # nothing of the project.
    "older_glibc": [],
}

# System headers that only the window host may include (SDL's, and
# emscripten's for the window in a web page).
WINDOW_ONLY = re.compile(r"^(SDL2?/|SDL[_.]|emscripten[/.])")
WINDOW_FOLDER = "host/sdl"

PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<([^>]+)>")


def includes(path):
    """(line number, kind, name) of every include of the file."""
    found = []
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        if m := PROJECT_INCLUDE.match(line):
            found.append((number, "project", m.group(1)))
        elif m := SYSTEM_INCLUDE.match(line):
            found.append((number, "system", m.group(1)))
    return found


def find_circle(graph):
    """One circle of the graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state and (circle := visit(nxt)):
                return circle
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state and (circle := visit(node)):
            return circle
    return None


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src").resolve()
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".cpp"))
    problems = []
    folder_edges = {}  # (from, to) -> first include that makes it
    unit_graph = {}

    def unit_of(rel, first_include):
        if rel.suffix == ".cpp" and first_include:
            header = pathlib.PurePosixPath(first_include)
            if header.parent == rel.parent:
                return str(header)
        return str(rel)

    for path in files:
        rel = pathlib.PurePosixPath(path.relative_to(src).as_posix())
        folder = rel.parts[0]
        found = includes(path)
        first_project = next((name for _, kind, name in found if kind == "project"), None)
        unit = unit_of(rel, first_project)
        unit_graph.setdefault(unit, set())
        if folder not in RULES:
            problems.append(f"{rel}: folder {folder}/ has no line in the rules of {sys.argv[0]}")
            continue
        for number, kind, name in found:
            where = f"{rel}:{number}: #include {'<' + name + '>' if kind == 'system' else name}"
            if kind == "system":
                if WINDOW_ONLY.match(name) and not str(rel).startswith(WINDOW_FOLDER + "/"):
                    problems.append(f"{where}: only {WINDOW_FOLDER}/ may include SDL")
                continue
            target = pathlib.PurePosixPath(name)
            if len(target.parts) < 2 or not (src / target).exists():
                problems.append(f"{where}: not a file of src/ named from src/")
                continue
            to = target.parts[0]
            if to != folder:
                if to not in RULES[folder]:
                    problems.append(f"{where}: {folder}/ may not include {to}/")
                folder_edges.setdefault((folder, to), where)
            if name != unit:
                unit_graph[unit].add(name)

    folder_graph = {}
    for a, b in folder_edges:
        folder_graph.setdefault(a, set()).add(b)
    if circle := find_circle(folder_graph):
        steps = [folder_edges[(a, b)] for a, b in zip(circle, circle[1:])]
        problems.append("folders include each other: " + " -> ".join(circle))
        problems.extend("  " + s for s in steps)
    if circle := find_circle(unit_graph):
        problems.append("files include each other: " + " -> ".join(circle))

    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layering problem(s) in {src}")
        return 1
    print(f"layers in order: {len(files)} files of {src}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
