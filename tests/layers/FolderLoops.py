#!/usr/bin/env python3
"""The folders inside the engine and inside the game: their headers include one way only.

A header of one folder that includes a header of a folder which (through its own headers) includes
the first folder again makes the two one tangle, which the map (docs/architecture.md, "Folders
inside a module") says does not exist. Sources may look back where the map gives the reason; headers
may not. Prints each loop with a header that makes each of its steps.

Usage: FolderLoops.py SOURCE_DIR
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
MODULES = ("engine", "game")


def folder_of(module, path):
    """The folder of a header of the module, from its path below the module's folder."""
    public = f"include/{module}/"
    if path.startswith(public):
        path = path[len(public):]
    return path.split("/")[0] if "/" in path else None


def edges_of(root, module):
    base = os.path.join(root, module)
    edges = {}
    for directory, _, files in os.walk(base):
        for name in files:
            if not name.endswith(".h"):
                continue
            header = os.path.relpath(os.path.join(directory, name), base).replace(os.sep, "/")
            source = folder_of(module, header)
            if source is None:
                continue
            with open(os.path.join(directory, name), encoding="utf-8", errors="replace") as f:
                text = f.read()
            for line in INCLUDE.findall(text):
                if line.startswith(module + "/"):
                    target = line[len(module) + 1:].split("/")[0]
                elif os.path.exists(os.path.join(base, line)) and "/" in line:
                    target = line.split("/")[0]
                else:
                    continue
                if target != source:
                    edges.setdefault(source, {}).setdefault(target, f"{module}/{header} includes \"{line}\"")
    return edges


def loops(edges):
    """The strongly connected folders (Tarjan), each set of two or more."""
    index, low, stack, on, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on.add(node)
        for nxt in edges.get(node, {}):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            group = []
            while True:
                top = stack.pop()
                on.discard(top)
                group.append(top)
                if top == node:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    for node in sorted(set(edges) | {t for v in edges.values() for t in v}):
        if node not in index:
            visit(node)
    return found


def main():
    root = sys.argv[1]
    failures = []
    for module in MODULES:
        edges = edges_of(root, module)
        for group in loops(edges):
            steps = [edges[a][b] for a in group for b in edges.get(a, {}) if b in group]
            failures.append(f"{module}: {', '.join(group)} include each other:\n    " + "\n    ".join(sorted(steps)))
    if failures:
        print("folder loops among headers:\n  " + "\n  ".join(failures))
        return 1
    print(f"the folders of {', '.join(MODULES)} include one way among their headers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
