#!/usr/bin/env python3
"""Checks the layers of src/: what each folder's library links, and what its
files include, against the arrows the design allows.

    check_layers.py <src folder> <link graph file>

The link graph file, written by CMake, has one line per library of src/:
"<folder>: <what it links> | <what it passes on to those that link it>",
both as given to target_link_libraries.

It fails, printing one line per fault, when
  - a library links a folder (or Qt) that its layer may not use;
  - a file of src/X includes a header of a folder that X does not link,
    directly or through what it links, or a Qt header without Qt linked;
  - a file includes across an arrow the design forbids, whatever is linked;
  - a folder of src/ has no library in the graph.
"""
import pathlib
import re
import sys

QT = "Qt"
WINDOWS = {"app", "scan", "batch", "config", "about"}

# What each layer may use. Arrows point down only: nothing uses app/; the
# toolkit, the operating-system services and the pixel work use no window;
# the converter and the layers below the toolkit use no Qt.
ALLOWED = {
    "system": set(),
    "imaging": set(),
    "state": set(),
    "converter": {"imaging", "system"},
    "toolkit": {"system", "imaging", QT},
    "scan": {"toolkit", "system", "imaging", "state", QT},
    "about": {"toolkit", "system", "imaging", "state", QT},
    "config": {"toolkit", "system", "imaging", "state", QT},
    "batch": {"toolkit", "system", "imaging", "state", "config", QT},
    "app": {"toolkit", "system", "imaging", "state", "scan", "batch", "config", "about", QT},
}

WHY = {
    "app": "nothing uses app/",
    QT: "this layer works without Qt",
}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Qt?[A-Z][A-Za-z]*(/|$)")  # <QFile>, <QtCore/QString>


def layers_of(links):
    """Our folders and Qt among a target's links; other libraries and
    link-only entries (a private dependency of a static library) are not
    arrows a header can follow."""
    uses = set()
    for link in links.split(";"):
        if link.startswith("Qt6::"):
            uses.add(QT)
        elif link in ALLOWED:
            uses.add(link)
    return uses


def read_graph(path):
    """Returns {folder: what it links} and {folder: what it passes on}."""
    links, passed_on = {}, {}
    for line in pathlib.Path(path).read_text().splitlines():
        folder, _, rest = line.partition(":")
        if not folder.strip():
            continue
        direct, _, interface = rest.partition("|")
        links[folder.strip()] = layers_of(direct.strip())
        passed_on[folder.strip()] = layers_of(interface.strip())
    return links, passed_on


def reach(links, passed_on, folder):
    """Everything a folder's library links, directly or through others."""
    seen, todo = set(), list(links.get(folder, ()))
    while todo:
        used = todo.pop()
        if used not in seen:
            seen.add(used)
            todo.extend(passed_on.get(used, ()))
    return seen


def arrow_fault(folder, used):
    if used in ALLOWED.get(folder, set()):
        return None
    why = WHY.get(used)
    if used in WINDOWS and folder not in WINDOWS:
        why = "a layer below the windows uses no window"
    return f"forbidden arrow {folder} -> {used}" + (f" ({why})" if why else "")


def used_by_include(header, folders):
    if QT_HEADER.match(header):
        return QT
    first = header.split("/")[0]
    return first if "/" in header and first in folders else None


def main():
    src, graph_file = pathlib.Path(sys.argv[1]), sys.argv[2]
    graph, passed_on = read_graph(graph_file)
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    faults = []

    for folder in folders:
        if folder not in ALLOWED:
            faults.append(f"src/{folder}: a folder the layers do not know; give it a place in {__file__}")
        elif folder not in graph:
            faults.append(f"src/{folder}: no library of its own in the build")
    for folder, uses in sorted(graph.items()):
        for used in sorted(uses):
            fault = arrow_fault(folder, used)
            if fault:
                faults.append(f"src/{folder}/CMakeLists.txt: {folder} links {used}: {fault}")

    for folder in folders:
        if folder not in ALLOWED or folder not in graph:
            continue
        reachable = reach(graph, passed_on, folder)
        for path in sorted((src / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, text in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(text)
                if not match:
                    continue
                header = match.group(1)
                used = used_by_include(header, folders)
                if used is None or used == folder:
                    continue
                where = f"{path.relative_to(src.parent)}:{number}: includes {header}"
                fault = arrow_fault(folder, used)
                if fault:
                    faults.append(f"{where}: {fault}")
                elif used not in reachable:
                    faults.append(f"{where}: {folder} does not link {used} (arrow {folder} -> {used})")

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
