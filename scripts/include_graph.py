#!/usr/bin/env python3
"""Folder-level include graph of the program's sources.

Prints one line per edge, "from -> to (number of include lines)", for every
#include "dir/..." that crosses folders, then the include cycles between folders
(strongly connected groups), or "no cycles". Tests, benchmarks and tools are left out.

    scripts/include_graph.py [checkout]
"""
import os
import re
import sys
from collections import defaultdict

FOLDERS = ["storage", "platform", "resources", "controls", "search", "tagging", "filelist",
           "detail", "folders", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^/"]+)/')


def edges(root):
    count = defaultdict(int)
    for folder in FOLDERS:
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(path, name), encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if m and m.group(1) != folder and m.group(1) in FOLDERS:
                        count[(folder, m.group(1))] += 1
    return count


def cycles(graph):
    # Tarjan's strongly connected components; groups of more than one folder are cycles.
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return groups


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    count = edges(root)
    graph = defaultdict(set)
    for (a, b), n in sorted(count.items()):
        print(f"{a} -> {b} ({n})")
        graph[a].add(b)
        graph[b]
    groups = cycles(graph)
    for group in groups:
        print("cycle among: " + ", ".join(group))
    if not groups:
        print("no cycles")


if __name__ == "__main__":
    main()
