#!/usr/bin/env python3
"""Fails on a call that runs up the layer order where no include shows it.

check_layers.py reads the includes; a function declared in a model's header
but defined in a higher folder (a window, say) passes it and shows only when
the program links. This check reads the built libraries instead: for each
folder of src/CMakeLists.txt's list, every symbol its library uses that only
a library of a higher folder defines is named, with both folders. Run with
the build folder; prints nothing and exits with 0 when the libraries keep
the order.
"""
import os
import re
import subprocess
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
build = sys.argv[1]
text = open(os.path.join(root, 'CMakeLists.txt')).read()
order = re.search(r'set\(_kavlen_folders\s*\n(.*?)\n\s*\)', text, re.S).group(1).split()


def library(folder):
    path = os.path.join(build, 'src', folder, 'libkavlen_' + folder.replace('/', '_') + '.a')
    return path if os.path.exists(path) else None


def symbols(path):
    """(strong definitions, every definition, undefined uses) of a library."""
    out = subprocess.run(['nm', '-g', path], capture_output=True, text=True, check=True).stdout
    strong, defined, used = set(), set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == 'U':
            used.add(parts[1])
        elif len(parts) == 3:
            defined.add(parts[2])
            if parts[1] in 'TDBR':
                strong.add(parts[2])
    return strong, defined, used


libs = [(f, library(f)) for f in order]
libs = [(f, p) for f, p in libs if p]
if not libs:
    print(f'no libraries under {build}/src: build first')
    sys.exit(1)
table = {f: symbols(p) for f, p in libs}
problems = []
for i, (folder, _) in enumerate(libs):
    below = set()
    for f, _ in libs[:i + 1]:
        below |= table[f][1]
    for name in sorted(table[folder][2] - below):
        owner = next((f for f, _ in libs[i + 1:] if name in table[f][0]), None)
        if owner:
            problems.append((folder, name, owner))
if problems:
    names = subprocess.run(['c++filt'], input='\n'.join(n for _, n, _ in problems),
                           capture_output=True, text=True).stdout.splitlines()
    for (folder, _, owner), shown in zip(problems, names):
        print(f'{folder}/ uses {shown}, which only {owner}/ above it defines')
    print(f'{len(problems)} call(s) against the layer order at link time; the caller moves up, '
          'or the definition down')
sys.exit(1 if problems else 0)
