#!/usr/bin/env python3
# Prints the records of a recipe file (KS3M02.DAT), one line each:
#   rec <n> <in use> <key hex> <name hex> <count> <cost> <word478> <coefficient> <group bytes...>
# and for each used entry (at most 20):
#   entry <warehouse> <item hex> <quantity>
import struct
import sys

from pascal_fields import pstr, real48


data = open(sys.argv[1], 'rb').read()
assert len(data) % 522 == 0, 'record length'
for n in range(len(data) // 522):
    r = data[n * 522:(n + 1) * 522]
    in_use = r[0]
    key = pstr(r[1:12])
    name = pstr(r[12:43])
    cost = real48(r[50:56])
    count, word478, _job = struct.unpack_from('<Hih', r, 476)
    coefficient = real48(r[484:490])
    groups = list(r[490:510])
    used = min(count, 20)
    print('rec', n, in_use, key.hex() or '-', name.hex() or '-', count, '%.4f' % cost, word478,
          '%.4f' % coefficient, *groups[:used])
    for i in range(used):
        e = r[56 + 21 * i:56 + 21 * (i + 1)]
        (warehouse,) = struct.unpack_from('<i', e, 0)
        print('entry', warehouse, pstr(e[4:15]).hex() or '-', '%.6f' % real48(e[15:21]))
