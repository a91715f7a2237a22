#!/usr/bin/env python3
"""Writes the seed corpus (corpus/<target>/) and the crashers that earlier
versions fell over (regressions/<target>/) of the fuzz targets, byte by byte
from the stored formats. Run it in this folder: python3 make_corpus.py
"""
import io
import os
import struct
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
STORAGE = os.path.join(HERE, "..", "src", "base", "storage", "testdata")


def put(folder, name, data):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def real48(value):
    """The 6-byte real: exponent biased by 129, mantissa with an implied 1."""
    if value == 0:
        return bytes(6)
    sign = 0x80 if value < 0 else 0
    value = abs(value)
    exponent = 0
    while value >= 1:
        value /= 2
        exponent += 1
    while value < 0.5:
        value *= 2
        exponent -= 1
    mantissa = int(round((value * 2 - 1) * (1 << 39)))
    out = bytearray(struct.pack("<Q", mantissa)[:5])
    out[4] |= sign
    return bytes([exponent + 128]) + bytes(out)


def short_string(text, n):
    raw = text.encode("ascii")[:n]
    return bytes([len(raw)]) + raw.ljust(n, b"\0")


# --- archives
def zip_bytes(entries, method=zipfile.ZIP_DEFLATED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", method) as z:
        for name, data in entries:
            z.writestr(zipfile.ZipInfo(name, (2026, 3, 15, 10, 30, 0)), data, method)
    return buffer.getvalue()


put("corpus/zip_archive", "kvd-0124.zip", zip_bytes([("KVC01.DAT", b"a" * 300), ("EMPTY.DAT", b"")]))
put("corpus/zip_archive", "stored.zip", zip_bytes([("FOTO.ZIP", b"z" * 40)], zipfile.ZIP_STORED))
# The last volume of an archive spanned over volumes of 1 kB, alone: its end
# record places the central directory 2 kB before the volume's start.
spanned = zip_bytes([("KVD011.M03", bytes((i * 7919 + 13) % 251 for i in range(2500)))],
                    zipfile.ZIP_STORED)
put("corpus/zip_archive", "last-volume.zip", spanned[2048:])
# The last volume whose end record places the directory 700 MB before it:
# the earlier volumes must hold that much, and no volume is read whole.
claims_far = bytearray(spanned[2048:])
end = claims_far.rfind(b"PK\x05\x06")
struct.pack_into("<I", claims_far, end + 16, 700 << 20)
put("corpus/zip_archive", "claims-700mb-before.zip", bytes(claims_far))
put("corpus/zip_archive", "full-names.zip",
    open(os.path.join(STORAGE, "zip", "GOOD.ZIP"), "rb").read())
for name in ("BIGCLAIM.ZIP", "ZIP64-40.ZIP", "ZIP64-62.ZIP"):
    put("regressions/zip_archive", name.lower(), open(os.path.join(STORAGE, "zip", name), "rb").read())

# --- mailbox listings
put("corpus/ftp_listing", "unix.txt",
    b"-rw-r--r--   1 ftp ftp        5120 Mar 03 10:15 KVM01001.M00\r\n"
    b"-rw-r--r--   1 ftp ftp          12 Dec 24 08:00 NOVEOB01.DAT\r\n"
    b"-rw-r--r-- 1 owner 77 Jan 05  2024 name with blanks.txt\r\n"
    b"drwxr-xr-x   2 ftp ftp        4096 Mar 01 09:00 Archiv\r\n"
    b"lrwxrwxrwx   1 ftp ftp           7 Mar 01 09:00 odkaz -> cil\r\n"
    b"-rw-r--r--   1 ftp ftp           1 Mar 01 09:00 Zamek.Dat\r\n")
put("corpus/ftp_listing", "dos.txt",
    b"03-03-26  10:15AM                 5120 KVCEN.002\r\n"
    b"03-03-26  10:15PM       <DIR>          Objednavky\r\n"
    b"03-15-2026  22:30  1234 NOVEOB07.DAT\r\n")
# A listing the server cut in the middle of a line (then 426, or a hang-up).
put("corpus/ftp_listing", "cut.txt",
    b"-rw-r--r-- 1 u g 450 Mar  3 10:15 NOVEOB01.DAT\r\n-rw-r--r-- 1 u")
put("regressions/ftp_listing", "size-20-digits.txt",
    b"-rw-r--r--   1 ftp ftp 99999999999999999999 Mar 03 10:15 NOVEOB05.DAT\r\n")
put("regressions/ftp_listing", "day-11-digits.txt",
    b"-rw-r--r--   1 ftp ftp 12 Mar 99999999999 10:15 KVM01001.M00\r\n")
put("regressions/ftp_listing", "nove.txt", b"-rw-r--r--   1 ftp ftp 12 Mar 03 10:15 NOVE\r\n")


# --- order batches (150-byte records: type and payload)
def batch_record(kind, payload):
    return bytes([kind]) + payload.ljust(149, b"\0")


def order(key, customer):
    r = short_string(key, 8) + struct.pack("<hhhi", 9500, customer, 9510, 0)
    r += short_string("", 30) + short_string("", 15) + struct.pack("<hh", 0, 0)
    r += real48(0) + struct.pack("<hi", 1, -1) + short_string("", 40)
    return batch_record(1, r.ljust(132, b"\0"))


def line(warehouse, item, quantity, price=5):
    r = struct.pack("<i", warehouse) + short_string(item, 10) + real48(quantity) + real48(price)
    return batch_record(2, r.ljust(149, b"\0"))


def note(text):
    return batch_record(3, short_string(text, 60))


put("corpus/order_batch", "noveob01.dat",
    order("  000021", 5) + line(1001, "100", 4) + order("  000022", 5) + note("rano")
    + line(1001, "100", 7) + line(1001, "200", 2))
put("corpus/order_batch", "refused.dat",
    note("bez objednavky") + order("  00001X", 15) + line(1001, "300", 9)
    + order("  000014", 16) + line(1009, "100", -1))
# Orders sent twice in one batch, as a site that repeats its transfer sends them.
put("corpus/order_batch", "duplicates.dat",
    b"".join(order("  0000%02d" % (n % 4 + 21), 5) + line(1001, "100", n + 1) for n in range(12)))
put("regressions/order_batch", "quantity-1e38.dat",
    order("  000012", 15) + line(1001, "100", 1e38) + line(1001, "100", 1e38))
put("regressions/order_batch", "cut-after-order.dat",
    order("  000012", 15) + line(1001, "100", 4) + order("  000013", 16))
put("regressions/order_batch", "garbage.dat",
    (b"<html><body>Chyba serveru</body></html>\n" * 40)[:1500])

# --- INI files
put("corpus/ini_file", "kavlen.ini",
    b"[Global]\r\nFTP=ftp.example.cz/Objednavky\r\nSKLADY=ANO\r\n; poznamka\r\n"
    b"[Menu]\r\nSestavy=1\r\nReceptar=\r\n\r\n[Archivace]\r\nCESTA=A:\\\r\n")
put("corpus/ini_file", "odd.ini", b"x=1\n[global\n[ Global ]\nFTP\n=prazdny klic\n[Global]\nftp=2")


# --- dBase tables
def dbf(fields, records):
    length = 1 + sum(f[2] for f in fields)
    head = struct.pack("<BBBBIHH20x", 3, 126, 3, 15, len(records), 32 * len(fields) + 33, length)
    for name, kind, width, decimals in fields:
        head += name.encode("ascii").ljust(11, b"\0") + kind.encode("ascii") + bytes(4)
        head += bytes([width, decimals]) + bytes(14)
    head += b"\r"
    body = b"".join(b" " + b"".join(v.encode("ascii").ljust(f[2])[: f[2]]
                                     for v, f in zip(r, fields)) for r in records)
    return head + body + b"\x1a"


put("corpus/dbf_table", "cenik.dbf",
    dbf([("KOD", "C", 10, 0), ("NAZEV", "C", 30, 0), ("CENA", "N", 10, 2), ("DATUM", "D", 8, 0)],
        [("100", "Mouka", "12.50", "20260315"), ("200", "Cukr", "20.00", "20260301")]))

# A table whose head is damaged (an unknown version byte).
put("corpus/dbf_table", "bad-head.dbf",
    b"\x30" + dbf([("KOD", "C", 10, 0)], [("100",)])[1:])


# --- accounting tables: two bytes of the definition's length, then definition and data
def table(rdf, rda):
    return struct.pack("<H", len(rdf)) + rdf + rda


kniha_rdf = open(os.path.join(STORAGE, "KNIHA.RDF"), "rb").read()
kniha_rda = open(os.path.join(STORAGE, "KNIHA.RDA"), "rb").read()
put("corpus/accounting_table", "kniha.bin", table(kniha_rdf, kniha_rda))
put("corpus/accounting_table", "zbozi-new.bin",
    table(b"", open(os.path.join(STORAGE, "ZBOZI.RDA"), "rb").read()))


# --- an accounting table with its index file: the index number and access,
# two bytes of the data file's length, then data file and index file
def indexed(choice, rda, x):
    return bytes([choice]) + struct.pack("<H", len(rda)) + rda + x


zbozi_rda = open(os.path.join(STORAGE, "ZBOZI.RDA"), "rb").read()
zbozi_x = open(os.path.join(STORAGE, "ZBOZI.X__"), "rb").read()
put("corpus/accounting_index", "zbozi-1-direct.bin", indexed(0, zbozi_rda, zbozi_x))
put("corpus/accounting_index", "zbozi-2-sequential.bin", indexed(0x81, zbozi_rda, zbozi_x))
put("corpus/accounting_index", "zbozi-index-cut.bin", indexed(0, zbozi_rda, zbozi_x[:200]))


# --- month document files (146-byte records)
def document(number, ordinal, link, quantity=0):
    r = struct.pack("<hBiiBiihh", 1, ordinal, 1001, number, 5, 0, 0, 12, 1503)
    r += real48(0) + struct.pack("<ihhhhhi", 0, 0, 0, 0, 0, 0, 0)
    r += short_string("100" if ordinal > 1 else "", 10) + short_string("Mouka", 30)
    r += struct.pack("<BBH", 1, 1, 0) + real48(10) + real48(12) + real48(quantity)
    r += struct.pack("<hiiiih", 0, 0, 0, 0, 0, 0) + real48(quantity * 10)
    r += struct.pack("<ii", -1, link)
    assert len(r) == 146, len(r)
    return r


put("corpus/month_document", "kvd01a.m03",
    document(1, 1, 1) + document(1, 2, 2, 4) + document(1, 3, -1, 7)
    + document(2, 1, 4) + document(2, 2, -1, 1))


# --- receipts of the cash-desk program (Paragony.M<mm>, 80-byte records)
def receipt(desk, day, number, kind, paid, vat5, period=326):
    r = struct.pack("<hHihhihhh", desk, day, number, 0, kind, 0, 0, 0, 0)
    r += real48(0) * 4 + real48(vat5) + real48(0) + real48(paid)
    r += struct.pack("<h", 0) + real48(0) + struct.pack("<BH", 0, period)
    r += short_string("hot", 3) + b"\x00"
    assert len(r) == 80, len(r)
    return r


put("corpus/cash_desk_receipts", "paragony.m03",
    receipt(1, 46084, 500, 0, 242, 42) + receipt(1, 46084, 501, 1, 121, 21)
    + receipt(2, 46085, 502, 2, 60.5, 10.5) + receipt(2, 46085, 503, 0, -60.5, -10.5))
put("corpus/cash_desk_receipts", "huge_and_short.m03",
    receipt(-1, 65535, -2147483647, 2, 1e30, -1e30, 0xFFFF)
    + receipt(1, 46084, 500, 0, 242, 42)[:40])


# --- the text-block file: the directory offset, the blocks' lines, the directory
def text_blocks(blocks):
    body = b""
    directory = b""
    for number, lines in blocks:
        directory += struct.pack("<HHI", number, 0, 4 + len(body))
        for line in lines:
            body += bytes([len(line)]) + line
    return struct.pack("<I", 4 + len(body)) + body + directory


put("corpus/text_blocks", "blocks.res", text_blocks([
    (1, [b"Faktura - danovy doklad"] * 27),
    (3, [b"Poznamka %d" % i for i in range(6)]),
    (8, [b"Zauctovani"]), (13, [b"Denik skladu"]), (17, [b"x" * 60] * 8)]))
put("corpus/text_blocks", "no-blocks.res", struct.pack("<I", 4))
# A block whose lines run past the directory, and one past the file's end.
put("corpus/text_blocks", "short-block.res", text_blocks([(2, [b"abc"]), (12, [b"\xff" * 3])]))
