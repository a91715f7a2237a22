#!/usr/bin/env python3
# Prints a year's job sheets (KVO04<u>.IND) and walks their chains in the
# lines file (KVO04<u>.POL):
#   lines <record count of the lines file>
#   sheet <number, blanks as _> <customer> <flags> <parts head> <description head>
#   parts <number> <record>:<warehouse>:<item hex>:<quantity>:<vat> ...
#   desc <number> <record>:<text hex> ...
# and "cycle <number>" when a chain comes back to a record it walked.
import struct
import sys

from pascal_fields import pstr, real48

SHEET, LINE = 261, 123


ind = open(sys.argv[1], 'rb').read()
pol = open(sys.argv[2], 'rb').read()
assert len(pol) % LINE == 0, 'line record length'
count = len(pol) // LINE
print('lines', count)
head, tail, sorted_count, total, reclen, factor, block0 = struct.unpack_from('<7H', ind, 0)
assert reclen == SHEET and factor == 20, 'header'


def walk(number, tag, link, describe):
    seen, items = set(), []
    while 0 <= link < count:
        if link in seen:
            print('cycle', number)
            break
        seen.add(link)
        r = pol[link * LINE:(link + 1) * LINE]
        items.append('%d:%s' % (link, describe(r)))
        (link,) = struct.unpack_from('<i', r, 119)
    print(tag, number, *items)


def part(r):
    (warehouse,) = struct.unpack_from('<i', r, 0)
    return '%d:%s:%.2f:%d' % (warehouse, pstr(r[4:15]).hex() or '-', real48(r[46:52]), r[68])


def desc(r):
    (warehouse,) = struct.unpack_from('<i', r, 0)
    assert warehouse == -1, 'description line'
    return pstr(r[4:83]).hex() or '-'


slot = SHEET + 4
position = head
walked = 0
while 0 < position <= total and walked < total:
    walked += 1
    r = ind[position * slot:position * slot + SHEET]
    number = pstr(r[0:11]).decode('ascii').replace(' ', '_')
    (customer,) = struct.unpack_from('<h', r, 11)
    flags, parts_head, desc_head = struct.unpack_from('<Hii', r, 201)
    print('sheet', number, customer, flags, parts_head, desc_head)
    walk(number, 'parts', parts_head, part)
    walk(number, 'desc', desc_head, desc)
    if position == tail:
        break
    (position,) = struct.unpack_from('<H', ind, position * slot + SHEET)
