#!/usr/bin/env python3
"""Sums what tools/memory/AllocationSites.cpp wrote by call site.

usage: allocation_sites.py FILE [INSTANCES [FRAMES [ROWS]]]

Each site is named by its first FRAMES functions (default 2) outside the
allocator and the standard containers; the figures are per instance (over
INSTANCES, default 9): resident bytes, bytes asked for, blocks.
"""
import collections
import re
import subprocess
import sys

SKIP = re.compile(r"operator new|__gnu_cxx|std::|allocator|make_unique|^\?\?$|^malloc$|^calloc$|^realloc$|"
                  r"^memalign$|^aligned_alloc$|^posix_memalign$")


def main():
    path = sys.argv[1]
    instances = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    frames = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    rows = int(sys.argv[4]) if len(sys.argv) > 4 else 40
    blocks, offsets = [], collections.defaultdict(set)
    for line in open(path):
        fields = line.split()
        stack = []
        for frame in fields[2:]:
            library, offset = frame.rsplit("+", 1)
            stack.append((library, int(offset, 16)))
            offsets[library].add(int(offset, 16))
        blocks.append((int(fields[0]), int(fields[1]), stack))
    names = {}
    for library, wanted in offsets.items():
        wanted = sorted(wanted)
        out = subprocess.run(["addr2line", "-f", "-C", "-e", library] + ["%x" % o for o in wanted],
                             capture_output=True, text=True).stdout.split("\n")
        for i, offset in enumerate(wanted):
            name = out[2 * i] if 2 * i < len(out) else "??"
            names[(library, offset)] = re.sub(r"\(.*", "", name)
    sites = collections.defaultdict(lambda: [0, 0, 0])
    for size, resident, stack in blocks:
        named = [names[f] for f in stack if not SKIP.search(names[f])]
        key = " < ".join(named[:frames]) or "(outside the plug-in)"
        site = sites[key]
        site[0] += resident
        site[1] += size
        site[2] += 1
    total = sum(s[0] for s in sites.values())
    print("resident heap per instance: %.2f MB (%d sites)" % (total / instances / 1048576, len(sites)))
    print("%10s %10s %7s  site" % ("resident", "asked", "blocks"))
    for key, (resident, size, count) in sorted(sites.items(), key=lambda kv: -kv[1][0])[:rows]:
        print("%7.1f kB %7.1f kB %7.1f  %s" % (resident / instances / 1024, size / instances / 1024,
                                              count / instances, key))


if __name__ == "__main__":
    main()
