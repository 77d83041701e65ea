#!/usr/bin/python3
"""The folders of src/ are layers: no include cycle between them.

Every `#include "..."` of a file under src/ is resolved to the header it names,
as the compiler finds it: beside the including file first, then under the
include folders the CMake libraries of src/ give (target_include_directories),
then, for a name none of those holds, the one file of src/ whose path ends in
that name. The includes make two graphs: one between leaf folders (the folder
a file lies in: src/platform/mci, src/edit/edittrack) and one between
top-level folders (src/platform, src/edit). A cycle in either fails the check,
named by its folders with one include line (file:line) for each of its edges.

Usage: includecycles.py SRC_DIR   (0: no cycle; 1: cycles, listed on stdout)
"""

import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
TARGET_INCLUDES = re.compile(r"target_include_directories\s*\(([^)]*)\)", re.S)


def source_files(src):
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def include_roots(src):
    """The folders under src/ that a CMake library of src/ names as its include folders."""
    project = os.path.dirname(os.path.abspath(src))
    roots = set()
    for folder, dirs, files in os.walk(src):
        if "CMakeLists.txt" not in files:
            continue
        with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        here = os.path.abspath(folder)
        for call in TARGET_INCLUDES.findall(text):
            for word in call.split():
                path = (word.replace("${CMAKE_CURRENT_SOURCE_DIR}", here)
                        .replace("${PROJECT_SOURCE_DIR}", project))
                if "${" in path or not os.path.isabs(path):
                    continue  # a keyword, a target or a folder outside the sources
                path = os.path.realpath(path)
                if path.startswith(os.path.realpath(src) + os.sep) or path == os.path.realpath(src):
                    roots.add(path)
    return sorted(roots)


class Resolver:
    def __init__(self, src):
        self.src = os.path.realpath(src)
        self.roots = include_roots(src)
        self.files = [os.path.realpath(p) for p in source_files(src)]

    def resolve(self, including, name):
        """The file of src/ that `#include "name"` in `including` reads, or None."""
        beside = os.path.realpath(os.path.join(os.path.dirname(including), name))
        if os.path.isfile(beside):
            return beside
        found = [os.path.realpath(os.path.join(r, name)) for r in self.roots]
        found = sorted({p for p in found if os.path.isfile(p)})
        if found:
            return found[0]
        tail = os.sep + os.path.normpath(name)
        ends = [p for p in self.files if p.endswith(tail)]
        return ends[0] if len(ends) == 1 else None


def folder_of(src, path, top_level):
    relative = os.path.relpath(os.path.dirname(path), src)
    if relative == ".":
        return "src"
    parts = relative.split(os.sep)
    return "src/" + (parts[0] if top_level else "/".join(parts))


def include_edges(src):
    """[(including file, line number, line text, included file)] for every include that lands in src/."""
    resolver = Resolver(src)
    edges = []
    for path in resolver.files:
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolver.resolve(path, match.group(1))
                if target:
                    edges.append((path, number, line.strip(), target))
    return edges


def folder_graph(src, edges, top_level):
    """{folder: {folder it includes: first include line (file, line, text)}}, self-edges left out."""
    src = os.path.realpath(src)
    graph = {}
    for path, number, text, target in edges:
        a, b = folder_of(src, path, top_level), folder_of(src, target, top_level)
        if a == b:
            continue
        graph.setdefault(a, {}).setdefault(b, (os.path.relpath(path, os.path.dirname(src)), number, text))
        graph.setdefault(b, {})
    return graph


def strongly_connected(graph):
    """Tarjan's components of more than one folder, each sorted, in a stable order."""
    index, low, stack, on_stack, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                out.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(out)


def elementary_cycles(graph, limit=10000):
    """Every cycle of the graph once (each begun at its least folder), up to `limit` of them."""
    cycles = []
    nodes = sorted(graph)
    for start in nodes:
        path = [start]

        def walk(v):
            for w in sorted(graph[v]):
                if len(cycles) >= limit:
                    return
                if w == start:
                    cycles.append(list(path))
                elif w > start and w not in path:
                    path.append(w)
                    walk(w)
                    path.pop()

        walk(start)
    return cycles


def describe(graph, cycle):
    lines = [" -> ".join(cycle + [cycle[0]])]
    for a, b in zip(cycle, cycle[1:] + cycle[:1]):
        file, number, text = graph[a][b]
        lines.append(f"    {a} -> {b}: {file}:{number}: {text}")
    return "\n".join(lines)


def report(src):
    """(number of cycles, text) over both graphs."""
    edges = include_edges(src)
    total, out = 0, []
    for top_level, kind in ((False, "leaf folders"), (True, "top-level folders")):
        graph = folder_graph(src, edges, top_level)
        cycles = elementary_cycles(graph)
        total += len(cycles)
        out.append(f"{len(cycles)} include cycle(s) between {kind} ({len(graph)} folders)")
        for component in strongly_connected(graph):
            out.append(f"  folders that include each other: {', '.join(component)}")
        for cycle in cycles:
            out.append("  " + describe(graph, cycle).replace("\n", "\n  "))
    return total, "\n".join(out)


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print(__doc__.strip().splitlines()[-1])
        return 2
    total, text = report(argv[1])
    print(text)
    if total:
        print("A folder includes only headers of folders below it: move the file to the folder "
              "it belongs to, or the header to the lower folder.")
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
