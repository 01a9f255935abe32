#!/usr/bin/env python3
"""Classes and structs of one name defined in two files (library/, tools/, bench/, tests/).

Two different types of one qualified name in one program break the one
definition rule without a word from the compiler or the linker: the linker
keeps one copy of each inline member (a constructor, a destructor, a
container's instantiation) and both types use it. Only a link with
link-time optimisation warns. This scan finds the namespace-scope
definitions outside unnamed namespaces (a type nested in a class or a
function, or in an unnamed namespace, is the file's own) and fails when one
qualified name is defined in two files, unless one of them is a Win32 file
(a name with "Win32" in it) and the other is not: those are the two
platforms' versions of one thing, never in one build.

A crude reader: comments and string literals are dropped and braces
counted; a macro that opens or closes a brace would mislead it.

usage: scripts/type_names.py [FOLDER...]"""
import collections
import os
import re
import sys

top = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
folders = sys.argv[1:] or ['library', 'tools', 'bench', 'tests']
# Comments and literals in one pass, whichever starts first: a "//" inside
# a string is no comment, and a brace inside either is no brace.
hidden = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
# A namespace's opening, a class or struct definition's opening (not a
# declaration, not an out-of-class definition X::Y), or any other brace.
token = re.compile(r'\bnamespace\s*([A-Za-z_][\w:]*)?\s*(?:\[\[[^\]]*\]\]\s*)?\{'
                   r'|\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(?:alignas\([^)]*\)\s*)?([A-Za-z_]\w*)'
                   r'(?:\s+final)?\s*(?::(?!:)[^;{}()]*)?\{'
                   r'|[{}]')

definitions = collections.defaultdict(set)
for folder in folders:
    for where, _, names in os.walk(os.path.join(top, folder)):
        for name in sorted(names):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(where, name)
            text = open(path, encoding='utf-8', errors='replace').read()
            text = hidden.sub(lambda m: ' ' if m.group(0)[0] == '/' else '""', text)
            # What each open brace opened: a named namespace, an unnamed
            # one, or anything else (a class, a function, a block).
            stack = []
            for match in token.finditer(text):
                found = match.group(0)
                if found == '}':
                    if stack:
                        stack.pop()
                elif found == '{':
                    stack.append(None)
                elif found.startswith('namespace'):
                    stack.append(match.group(1) or '')
                else:
                    if all(scope for scope in stack):
                        definitions['::'.join(stack + [match.group(2)])].add(os.path.relpath(path, top))
                    stack.append(None)

clashes = 0
for qualified, paths in sorted(definitions.items()):
    windows = {path for path in paths if 'Win32' in os.path.basename(path)}
    for group in (windows, paths - windows):
        if len(group) > 1:
            clashes += 1
            print('%s is defined in %s' % (qualified, ', '.join(sorted(group))))
print('type_names: %d namespace-scope types, %d defined in more than one file' % (len(definitions), clashes))
sys.exit(1 if clashes else 0)
