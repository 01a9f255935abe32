#!/ usr / bin / env python3
"""Include cycles among the files of one area of library/ (default: plugin).

A file's header and source count as one node (a class's definition belongs
to its declaration), so a source that includes a header which leads back to
its own header closes a cycle. Prints the node and include counts, then each
cycle (a strongly connected set of more than one node).

usage: scripts/include_cycles.py [AREA]"""
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'library')
area = sys.argv[1] if len(sys.argv) > 1 else 'plugin'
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

#Tarjan's strongly connected components, without recursion.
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
sys.exit(1 if cycles else 0)
