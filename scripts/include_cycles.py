#!/usr/bin/env python3
"""Include cycles among the files of one area of library/ (default: plugin).

A file's header and source count as one node (a class's definition belongs
to its declaration), so a source that includes a header which leads back to
its own header closes a cycle. Prints the node and include counts, then each
cycle (a strongly connected set of more than one node).

With --core FOLDER... (folders of the area) and --max-rooms N, an area
that keeps a core knot on purpose (gui: the control tree and its windows,
the bond every toolkit has) passes while every cycle has at most N files,
and every cycle of more than two files lies inside the core folders; other
areas pass only without cycles. With a core, no two other folders of the
area (its first level) include each other either: between folders,
includes run one way except between the core folders.

usage: scripts/include_cycles.py [AREA] [--core FOLDER...] [--max-rooms N]"""
import argparse
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'library')
parser = argparse.ArgumentParser()
parser.add_argument('area', nargs='?', default='plugin')
parser.add_argument('--core', nargs='+', default=[])
parser.add_argument('--max-rooms', type=int, default=0)
options = parser.parse_args()
area = options.area
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
edges = {}
for folder, _, files in os.walk(os.path.join(root, area)):
    for name in files:
        if not name.endswith(('.h', '.cpp')):
            continue
        path = os.path.relpath(os.path.join(folder, name), root)
        node = os.path.splitext(path)[0]
        targets = edges.setdefault(node, set())
        with open(os.path.join(folder, name), errors='replace') as text:
            for line in text:
                m = include.match(line)
                if m and m.group(1).startswith(area + '/'):
                    target = os.path.splitext(m.group(1))[0]
                    if target != node:
                        targets.add(target)

# Tarjan's strongly connected components, without recursion.
index, low, on_stack, stack, cycles = {}, {}, set(), [], []
for start in sorted(edges):
    if start in index:
        continue
    work = [(start, iter(sorted(edges.get(start, ()))))]
    index[start] = low[start] = len(index)
    stack.append(start)
    on_stack.add(start)
    while work:
        node, successors = work[-1]
        advanced = False
        for nxt in successors:
            if nxt not in edges:
                continue
            if nxt not in index:
                index[nxt] = low[nxt] = len(index)
                stack.append(nxt)
                on_stack.add(nxt)
                work.append((nxt, iter(sorted(edges.get(nxt, ())))))
                advanced = True
                break
            if nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if advanced:
            continue
        work.pop()
        if work:
            low[work[-1][0]] = min(low[work[-1][0]], low[node])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                cycles.append(sorted(component))

print(f'{len(edges)} files (header and source as one), '
      f'{sum(len(t) for t in edges.values())} includes inside {area}/')
print(f'{len(cycles)} include cycles, {sum(len(c) for c in cycles)} files in them')
for component in sorted(cycles):
    print('cycle:', ' '.join(component))
if not options.core:
    sys.exit(1 if cycles else 0)
core = tuple(f'{area}/{folder.strip("/")}/' for folder in options.core)
faults = 0
for component in sorted(cycles):
    if len(component) > options.max_rooms:
        print(f'too large ({len(component)} files, at most {options.max_rooms}):', ' '.join(component))
        faults += 1
    elif len(component) > 2 and not all(node.startswith(core) for node in component):
        print('outside the core:', ' '.join(node for node in component if not node.startswith(core)))
        faults += 1
# Folders that include each other, by their include counts each way.
between = {}
for node, targets in edges.items():
    for target in targets:
        pair = (node.split('/')[1], target.split('/')[1])
        if pair[0] != pair[1]:
            between[pair] = between.get(pair, 0) + 1
core_folders = {folder.strip('/') for folder in options.core}
for (a, b), count in sorted(between.items()):
    if a < b and (b, a) in between and not {a, b} <= core_folders:
        print(f'folders include each other: {a} -> {b} {count}, {b} -> {a} {between[(b, a)]}')
        faults += 1
largest = max((len(c) for c in cycles), default=0)
print(f'largest cycle {largest} files; {faults} break the rule')
sys.exit(1 if faults else 0)
