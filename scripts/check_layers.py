#!/usr/bin/env python3
"""Fails on an include that runs up the layer order.

src/CMakeLists.txt lists the folders from the bottom up; a file may include
files of its own folder and of folders listed before it, never of one listed
after it. The test support in src/testing sits right above src/platform, and every
test may include it.
platform and base, sub-folders included, use no Qt. The windows of every
subsystem sit in one folder, windows/, above every model: a model that includes
a window header is named as such. Prints each offending include and exits with
1; prints nothing and exits with 0 when the tree keeps the order.
"""
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
root = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else root)

text = open(os.path.join(root, 'CMakeLists.txt')).read()
listed = re.search(r'set\(_kavlen_folders\s*\n(.*?)\n\s*\)', text, re.S).group(1).split()
order = listed[:1] + ['testing'] + listed[1:]
rank = {folder: i for i, folder in enumerate(order)}
no_qt = ('platform', 'base')  # and their sub-folders
windows = 'windows'  # every subsystem's windows, above every model


def folder_of(path):
    """The listed folder a file under src/ belongs to, or None."""
    d = os.path.dirname(path)
    while d:
        if d in rank:
            return d
        d = os.path.dirname(d)
    return None


include = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)
problems = []
for dirpath, dirnames, filenames in os.walk(root):
    dirnames.sort()
    for name in sorted(filenames):
        if not name.endswith(('.h', '.cpp')):
            continue
        path = os.path.relpath(os.path.join(dirpath, name), root)
        own = folder_of(path)
        if own is None:
            problems.append(f'src/{path}: its folder is not in src/CMakeLists.txt\'s list')
            continue
        with open(os.path.join(dirpath, name), encoding='utf-8', errors='replace') as f:
            source = f.read()
        for kind, target in include.findall(source):
            if kind == '<':
                if own.split('/')[0] in no_qt and target.startswith('Q'):
                    problems.append(f'src/{path}: includes <{target}>, but {own}/ uses no Qt')
                continue
            theirs = folder_of(target)
            if theirs == 'testing' and '_test' in name:
                continue
            if theirs == windows and rank[own] < rank[windows]:
                problems.append(f'src/{path}: the model {own}/ includes the window header '
                                f'"{target}"; the window calls the model, never the other way')
            elif theirs is not None and rank[theirs] > rank[own]:
                problems.append(f'src/{path}: includes "{target}", but {theirs}/ lies above {own}/')

for p in problems:
    print(p)
if problems:
    print(f'{len(problems)} include(s) against the layer order; a lower folder reaches a higher '
          'one through a *Calls hook instead')
sys.exit(1 if problems else 0)
