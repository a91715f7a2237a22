#!/usr/bin/python3
"""Reads a dBase table with dbfread, an independent reader, and prints what it
found, one item a line, for the tests of our dBase writer:

    header <version> <record count> <header length> <record length>
    field <name> <type> <length> <decimals>
    record <value>|<value>|...

Texts are written as the table's bytes (Latin-1 passes them through);
numbers, dates and logicals as Python prints them (None when empty).
"""
import sys

from dbfread import DBF


def main(path):
    table = DBF(path, encoding="latin-1", char_decode_errors="strict")
    out = sys.stdout.buffer
    header = table.header
    out.write(f"header {header.dbversion} {header.numrecords} {header.headerlen} "
              f"{header.recordlen}\n".encode())
    for field in table.fields:
        out.write(f"field {field.name} {field.type} {field.length} "
                  f"{field.decimal_count}\n".encode())
    for record in table:
        values = []
        for value in record.values():
            if isinstance(value, str):
                values.append(value.encode("latin-1"))
            elif hasattr(value, "isoformat"):
                values.append(value.isoformat().encode())
            else:
                values.append(repr(value).encode())
        out.write(b"record " + b"|".join(values) + b"\n")


if __name__ == "__main__":
    main(sys.argv[1])
