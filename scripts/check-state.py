#!/usr/bin/env python3
"""Checks that the reader keeps its mutable state in one record per layer.

Every variable of the core library that lives in writable memory (.data,
.bss and their kin, as the object files' symbol tables say) must be one of
the layers' records, whose `= {}` is their reset (start_afresh in
src/shell/fresh_start.cpp resets them all), or one of the few kept outside
on purpose, each named below with the reason. A variable anywhere else
would keep its value from one test or fuzz input into the next.

Prints every other variable with its object file and exits 1; exits 0 when
the house is in order. Usage: check-state.py LIBRARY [OBJDUMP]
"""

import re
import subprocess
import sys

RECORDS = {
    "machine",      # platform/machine.h
    "container",    # container/issue_data.h
    "devices",      # devices/mouse.h
    "font_files",   # fonts/font_files.h
    "pictures",     # pictures/picture_state.h
    "screens",      # screens/screen_state.h
    "text_state",   # text/text_state.h
    "shell",        # shell/shell_state.h
}

OUTSIDE = {
    # The stamp block stands in the program file as quire-bind wrote it: it
    # is what the reader was given, not what it keeps.
    "reader_stamp": "stamp_block.cpp",
    # How the program is wired, set by its main function once.
    "(anonymous namespace)::current_host": "runtime.cpp",
    "(anonymous namespace)::no_host": "runtime.cpp",
    "(anonymous namespace)::terminator": "runtime.cpp",
    "(anonymous namespace)::click_handler": "button_table.cpp",
    # The run's temporary files: the termination signal handler walks them,
    # and delete_temp_files leaves them as at start.
    "(anonymous namespace)::temp_names": "runtime_posix.cpp",
    "(anonymous namespace)::temp_in_use": "runtime_posix.cpp",
    "(anonymous namespace)::temp_folder": "runtime_posix.cpp",
    "(anonymous namespace)::temp_folder_made": "runtime_posix.cpp",
    "(anonymous namespace)::temp_folder_lock": "runtime_posix.cpp",
    # Large buffers filled before every use, or whose bytes mean nothing
    # without a count in a record.
    "(anonymous namespace)::scratch": "fonts.cpp",
    "(anonymous namespace)::rows": "font_raster.cpp",
    "(anonymous namespace)::points": "font_vector.cpp",
    "(anonymous namespace)::run_index": "paginator.cpp",
    "PictureBytes::buffer_": "picture_bytes.cpp",
}

# Sections of writable memory; .data.rel.ro is written only by the loader.
WRITABLE = re.compile(r"^\.(data|bss|tdata|tbss)(\.|$)")
READ_ONLY = re.compile(r"^\.data\.rel\.ro(\.|$)")
# What the compiler and linker keep there for themselves.
TOOLCHAIN = re.compile(r"^(DW\.ref\.|guard variable for |__)")

# objdump -t: each object file's name, then "ADDRESS FLAGS SECTION\tSIZE
# NAME" for its symbols, the flags in 7 columns.
MEMBER = re.compile(r"^(\S+):\s+file format ")
SYMBOL = re.compile(r"^[0-9a-f]+ (.{7}) (\S+)\t[0-9a-f]+ (?:\.hidden )?(.+)$")


def variables(library, objdump):
    """(object file, section, name) of every data object of the library."""
    out = subprocess.run([objdump, "-t", "-C", library], check=True, capture_output=True,
                         text=True).stdout
    found, member = [], "?"
    for line in out.splitlines():
        if m := MEMBER.match(line):
            member = m.group(1)
            continue
        m = SYMBOL.match(line)
        if not m or "O" not in m.group(1):
            continue
        found.append((member, m.group(2), m.group(3)))
    return found


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().splitlines()[-1])
        return 2
    library = sys.argv[1]
    objdump = sys.argv[2] if len(sys.argv) == 3 else "objdump"
    problems = 0
    for member, section, name in variables(library, objdump):
        if not WRITABLE.match(section) or READ_ONLY.match(section) or TOOLCHAIN.match(name):
            continue
        if name in RECORDS or OUTSIDE.get(name) == member.removesuffix(".o").removesuffix(".obj"):
            continue
        print(f"{member}: {name} ({section}) is state outside the layers' records")
        problems += 1
    if problems:
        print(f"{problems} variable(s) outside the records: move each into its layer's record "
              "(or, when it truly is no state of the run, name it in scripts/check-state.py)")
        return 1
    print(f"state in order: {library}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
