#!/usr/bin/env python3
"""Fails on a call that runs up the layer order where no include shows it.

check_layers.py reads the includes; a function declared in a model's header
but defined in a higher folder (a window, say) passes it and shows only when
the program links. This check reads the built libraries instead: for each
folder of src/CMakeLists.txt's list, every symbol its library uses that only
a library of a higher folder defines is named, with both folders. Run with
the build folder; prints nothing and exits with 0 when the libraries keep
the order.

A folder's library is the one its CMakeLists.txt names (kavlen_module or
kavlen_tier NAME x gives libkavlen_x.a). A folder that builds a library
(it has sources besides its tests) whose file is not in the build folder
fails the check by name: a library left unread is a library left unchecked.
An optional second argument names another source tree (the check's tests).
"""
import os
import re
import subprocess
import sys

root = (sys.argv[2] if len(sys.argv) > 2 else
        os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src'))
build = sys.argv[1]
text = open(os.path.join(root, 'CMakeLists.txt')).read()
order = re.search(r'set\(_kavlen_folders\s*\n(.*?)\n\s*\)', text, re.S).group(1).split()


def declared_name(folder):
    """The NAME of the folder's kavlen_module or kavlen_tier, and whether it has sources."""
    listing = os.path.join(root, folder, 'CMakeLists.txt')
    if not os.path.exists(listing):
        return None, False
    found = re.search(r'kavlen_(module|tier)\(\s*NAME\s+(\w+)', open(listing).read())
    if not found:
        return None, False
    tier = found.group(1) == 'tier'
    sources = []
    for here, dirs, files in os.walk(os.path.join(root, folder)):
        sources += [f for f in files if f.endswith('.cpp') and not f.endswith('_test.cpp')]
        if not tier:
            break
    return found.group(2), bool(sources)


def library(folder):
    name, has_sources = declared_name(folder)
    if name is None or not has_sources:
        return None
    path = os.path.join(build, 'src', folder, 'libkavlen_' + name + '.a')
    if not os.path.exists(path):
        missing.append((folder, path))
        return None
    return path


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


missing = []
libs = [(f, library(f)) for f in order]
libs = [(f, p) for f, p in libs if p]
if not libs:
    print(f'no libraries under {build}/src: build first')
    sys.exit(1)
for folder, path in missing:
    print(f'{folder}/ builds a library, but {path} is not there: build it, or name it in the check')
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
sys.exit(1 if problems or missing else 0)
