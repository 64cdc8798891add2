#!/usr/bin/env python3
"""Checks the layers of src/ and of the tests of tests/: what each library
and each test executable links, what their files include and declare, and
the include circles between units, against the arrows the design allows.

    check_layers.py <src folder> <link graph file> <test graph file>

The link graph file, written by CMake, has one line per library of src/:
"<folder>: <what it links> | <what it passes on to those that link it>",
both as given to target_link_libraries. The test graph file has one line per
executable of tests/: "<target>@<folder of tests/>: <what it links> |
<its source files, absolute>".

It fails, printing one line per fault, when
  - a library links a folder (or Qt) that its layer may not use;
  - a file of src/X includes a header of a folder that X does not link,
    directly or through what it links, or a Qt header without Qt linked;
  - a file includes across an arrow the design forbids, whatever is linked;
    quoted includes are found as the compiler finds them: beside the file
    first ("../app/FenMain.h" too), then from src/ and tests/;
  - a file declares a class of a folder its layer may not use ("class
    TFMain;" below app/), or of Qt in a layer without Qt: a declaration
    needs no include, but it is the same arrow;
  - two units (the .h and .cpp of one name) include each other, directly or
    through a chain of other units;
  - a test of tests/X links or includes, itself or through the test helpers
    it includes, a layer that X may not use: a layer's tests use the layer
    and what it may use, nothing above;
  - a folder of src/ has no library in the graph;
  - a known exception below no longer happens while its files are still
    there (it goes from the list).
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
    "converter": {"imaging", "system"},
    "toolkit": {"system", "imaging", QT},
    # The converter service: its location, command lines, runs, pool and
    # reasons, below the windows that share it and above no window.
    "conversion": {"system", "imaging", QT},
    "scan": {"toolkit", "system", "imaging", QT},
    "about": {"toolkit", "system", "imaging", QT},
    "config": {"toolkit", "system", "imaging", "conversion", QT},
    "batch": {"toolkit", "system", "imaging", "config", "conversion", QT},
    "app": {"toolkit", "system", "imaging", "scan", "batch", "config", "about", "conversion", QT},
}

# Folders of tests/ that are not a layer's, and the layer whose tests they
# hold: the windows shown on a real X server, the installed program.
TESTS_OF = {"display": "app", "install": "app"}

WHY = {
    "app": "nothing uses app/",
    QT: "this layer works without Qt",
}

# Include circles kept for now, each as the set of its units; a circle
# passes when all of its units are in one of these sets. One that no longer
# happens while its files are all still there is reported, so that the list
# only ever shrinks.
KNOWN_CIRCLES = [
    # The toolkit's core: a control knows the window control and the form
    # it sits on, which own and lay out their controls; the form knows its
    # default and cancel buttons and the application its forms; a handler's
    # exception is shown in a message box, whose details are a report
    # dialog, itself a form.
    {
        "toolkit/Application",
        "toolkit/Button",
        "toolkit/Control",
        "toolkit/Dispatch",
        "toolkit/Form",
        "toolkit/FormWindow",
        "toolkit/MessageBox",
        "toolkit/ReportDialog",
        "toolkit/WinControl",
    },
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Qt?[A-Z][A-Za-z]*(/|$)")  # <QFile>, <QtCore/QString>
QT_CLASS = re.compile(r"^Q[A-Z][A-Za-z]*$")
# "class TFMain;", "struct Walk;": a declaration without a body.
DECLARATION = re.compile(r"^\s*(?:class|struct)\s+(\w+)\s*;", re.MULTILINE)
# "class TFMain final : public tk::TForm {", over several lines if need be.
DEFINITION = re.compile(r"\b(?:class|struct)\s+(\w+)(?:\s+final)?\s*(?::[^;{}()]*)?\{")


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
    """Returns {name: what it links} and {name: the rest of its line}."""
    links, rest_of = {}, {}
    for line in pathlib.Path(path).read_text().splitlines():
        name, _, rest = line.partition(":")
        if not name.strip():
            continue
        direct, _, rest = rest.partition("|")
        links[name.strip()] = layers_of(direct.strip())
        rest_of[name.strip()] = rest.strip()
    return links, rest_of


def reach(links, passed_on, uses):
    """Everything reached from these links, directly or through others."""
    seen, todo = set(), list(uses)
    while todo:
        used = todo.pop()
        if used not in seen:
            seen.add(used)
            todo.extend(passed_on.get(used, ()))
    return seen


def arrow_fault(folder, used):
    if used == folder or used in ALLOWED.get(folder, set()):
        return None
    why = WHY.get(used)
    if used in WINDOWS and folder not in WINDOWS:
        why = "a layer below the windows uses no window"
    return f"forbidden arrow {folder} -> {used}" + (f" ({why})" if why else "")


class Tree:
    """The source files of src/ and tests/, and where their includes lead."""

    def __init__(self, src):
        self.src, self.tests = src, src.parent / "tests"
        self.top = src.parent
        self.lines = {}

    def text_lines(self, path):
        if path not in self.lines:
            self.lines[path] = path.read_text(errors="replace").splitlines()
        return self.lines[path]

    def includes(self, path):
        """(line number, header as written, file it is in our tree or
        None) for each include of the file."""
        for number, text in enumerate(self.text_lines(path), 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            quoted, header = match.group(1) == '"', match.group(2)
            bases = ([path.parent] if quoted else []) + [self.src, self.tests]
            found = next((c for c in ((base / header).resolve() for base in bases) if c.is_file()), None)
            if found is None and quoted:
                # A header not written yet (or generated) still says where
                # it would be: "../app/X.h" beside the file, "app/X.h" in src/.
                beside = header.startswith(("./", "../"))
                found = ((path.parent if beside else self.src) / header).resolve()
            yield number, header, found

    def folder_of(self, path):
        """("src" or "tests", first folder below it) for a file of ours."""
        for root in (self.src, self.tests):
            if path.is_relative_to(root) and len(path.relative_to(root).parts) > 1:
                return root.name, path.relative_to(root).parts[0]
        return None, None

    def used_by(self, header, found):
        """The layer an include uses: Qt, or the folder of src/ it is in."""
        root, folder = self.folder_of(found) if found else (None, None)
        if root == "src" and (self.src / folder).is_dir():
            return folder
        return QT if root is None and QT_HEADER.match(header) else None

    def where(self, path, number):
        return f"{path.relative_to(self.top)}:{number}"


def source_files(folder):
    return [p for p in sorted(folder.rglob("*")) if p.suffix in (".h", ".cpp") and p.is_file()]


def check_src(tree, folders, graph, passed_on, faults):
    for folder in folders:
        if folder not in ALLOWED or folder not in graph:
            continue
        reachable = reach(graph, passed_on, graph[folder])
        for path in source_files(tree.src / folder):
            for number, header, found in tree.includes(path):
                used = tree.used_by(header, found)
                if used is None or used == folder:
                    continue
                where = f"{tree.where(path, number)}: includes {header}"
                fault = arrow_fault(folder, used)
                if fault:
                    faults.append(f"{where}: {fault}")
                elif used not in reachable:
                    faults.append(f"{where}: {folder} does not link {used} (arrow {folder} -> {used})")


def check_declarations(tree, folders, faults):
    defined_in = {}
    for folder in folders:
        for path in source_files(tree.src / folder):
            for name in DEFINITION.findall("\n".join(tree.text_lines(path))):
                defined_in.setdefault(name, set()).add(folder)
    for folder in folders:
        if folder not in ALLOWED:
            continue
        for path in source_files(tree.src / folder):
            text = "\n".join(tree.text_lines(path))
            for match in DECLARATION.finditer(text):
                name = match.group(1)
                homes = {QT} if QT_CLASS.match(name) else defined_in.get(name, set())
                faults_here = [arrow_fault(folder, home) for home in sorted(homes)]
                # A name defined in several folders is refused only when no
                # folder that defines it may be used.
                if not homes or not all(faults_here):
                    continue
                number = text.count("\n", 0, match.start(1)) + 1
                faults.append(f"{tree.where(path, number)}: declares {name}: {faults_here[0]}")


def unit_graph(tree, folders):
    """{unit: units whose header it includes}, a unit being "folder/Name"."""
    edges = {}
    for folder in folders:
        for path in source_files(tree.src / folder):
            unit = f"{folder}/{path.stem}"
            edges.setdefault(unit, set())
            for _, _, found in tree.includes(path):
                root, used = tree.folder_of(found) if found else (None, None)
                if root == "src" and found.suffix == ".h":
                    other = f"{used}/{found.stem}"
                    if other != unit:
                        edges[unit].add(other)
    return edges


def circles(edges):
    """The strongly connected sets of more than one unit (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(unit):
        index[unit] = low[unit] = len(index)
        stack.append(unit)
        on_stack.add(unit)
        for other in sorted(edges.get(unit, ())):
            if other not in index:
                visit(other)
                low[unit] = min(low[unit], low[other])
            elif other in on_stack:
                low[unit] = min(low[unit], index[other])
        if low[unit] == index[unit]:
            members = set()
            while True:
                member = stack.pop()
                on_stack.discard(member)
                members.add(member)
                if member == unit:
                    break
            if len(members) > 1:
                found.append(members)

    sys.setrecursionlimit(10000)
    for unit in sorted(edges):
        if unit not in index:
            visit(unit)
    return sorted(found, key=sorted)


def shortest_circle(edges, members):
    """A shortest way from the first member back to itself, inside the set."""
    start = min(members)
    paths, todo = {start: [start]}, [start]
    while todo:
        unit = todo.pop(0)
        for other in sorted(edges[unit] & members):
            if other == start:
                return paths[unit] + [start]
            if other not in paths:
                paths[other] = paths[unit] + [other]
                todo.append(other)
    return [start]


def describe_circle(edges, members):
    way = shortest_circle(edges, members)
    text = " -> ".join(way)
    if len(members) > len(way) - 1:
        text += f" (a circle of {len(members)} units: {', '.join(sorted(members))})"
    return text


def check_circles(tree, folders, faults, known_seen):
    edges = unit_graph(tree, folders)
    for members in circles(edges):
        known = [i for i, kept in enumerate(KNOWN_CIRCLES) if members <= kept]
        if known:
            known_seen.add(known[0])
            continue
        faults.append(f"include circle: {describe_circle(edges, members)}")


def check_tests(tree, test_graph, test_sources, graph, passed_on, faults):
    for target, links in sorted(test_graph.items()):
        _, _, test_folder = target.partition("@")
        layer = TESTS_OF.get(test_folder, test_folder)
        if layer not in ALLOWED:
            faults.append(f"tests/{test_folder}: a test folder the layers do not know; give it a place in {__file__}")
            continue

        def refused(used):
            fault = arrow_fault(layer, used)
            return fault and f"the tests of {layer} use {layer} and what it may use: {fault}"

        for used in sorted(links):
            fault = refused(used)
            if fault:
                faults.append(f"tests/{test_folder}/CMakeLists.txt: {target.partition('@')[0]} links {used}: {fault}")
        reachable = reach(graph, passed_on, links) | links
        seen = set()
        todo = [pathlib.Path(p).resolve() for p in test_sources[target].split(";") if p]
        while todo:
            path = todo.pop()
            if path in seen or tree.folder_of(path)[0] != "tests" or not path.is_file():
                continue
            seen.add(path)
            for number, header, found in tree.includes(path):
                where = f"{tree.where(path, number)}: includes {header}"
                if found and tree.folder_of(found)[0] == "tests":
                    # A test helper, this folder's or another's, is judged
                    # by what it includes in turn.
                    todo.append(found)
                    continue
                used = tree.used_by(header, found)
                if used is None:
                    continue
                fault = refused(used)
                if fault:
                    faults.append(f"{where} (in {target}): {fault}")
                elif used not in reachable:
                    faults.append(f"{where} (in {target}): the test does not link {used}")


def main():
    src, graph_file, test_graph_file = pathlib.Path(sys.argv[1]).resolve(), sys.argv[2], sys.argv[3]
    graph, rest = read_graph(graph_file)
    passed_on = {folder: layers_of(text) for folder, text in rest.items()}
    test_graph, test_sources = read_graph(test_graph_file)
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    tree = Tree(src)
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

    check_src(tree, folders, graph, passed_on, faults)
    seen_circles = set()
    check_declarations(tree, folders, faults)
    check_circles(tree, folders, faults, seen_circles)
    check_tests(tree, test_graph, test_sources, graph, passed_on, faults)

    for number, kept in enumerate(KNOWN_CIRCLES):
        still_there = all(any((src / f"{unit}{suffix}").is_file() for suffix in (".h", ".cpp")) for unit in kept)
        if number not in seen_circles and still_there:
            faults.append(f"{__file__}: {', '.join(sorted(kept))} no longer include each other:"
                          " take them from KNOWN_CIRCLES")

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
