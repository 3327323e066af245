#!/usr/bin/env python3
"""Writes the OXL fixtures of this folder from values worked out by hand, independently of the C++ writers.

two-exports.oxl: two exports appended to one file, each closed by its END record:
  1. device 0x44c2c52 rev 0x110000, type 0, SDO info: General, SM (one mailbox), EoE, CoE (no command), END
  2. device 0x3f03052, type 1: General, CoE with one command 0x1c12:00 = 0 (PS, 1 byte), END
two-exports.oxl.txt: its dump, two lines per record.
"""
import struct
from pathlib import Path

VENDOR = 2


def general(product, revision, device_type, sdo):
    return struct.pack("<6I4H4B2I4H", 40000, 52, VENDOR, product, revision, 0,
                       device_type, sdo, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)


def sm_one_mailbox():
    return struct.pack("<3I4H2I", 40001, 28, 1, 0x1000, 0, 128, 128, 0x26, 1)


def eoe_empty():
    return struct.pack("<2I4B", 40005, 12, 0, 0, 0, 0)


def coe(attributes, commands):
    head = struct.pack("<2I8B", 40006, 16 + 12 * len(commands), *attributes, len(commands))
    return head + b"".join(struct.pack("<2H2BHI", *c) for c in commands)


END = struct.pack("<3I", 0, 12, 0)

records = [
    general(0x44C2C52, 0x110000, 0, 1), sm_one_mailbox(), eoe_empty(), coe([1, 1, 0, 1, 0, 0, 0], []), END,
    general(0x3F03052, 0, 1, 0), eoe_empty(), coe([0, 1, 0, 0, 0, 0, 0], [(2, 0x1C12, 0, 0, 1, 0)]), END,
]

KINDS = {0: "", 40000: "General", 40001: "SM", 40005: "EoE", 40006: "CoE"}


def dump_lines(record):
    kind, size = struct.unpack_from("<2I", record)
    name = f" {KINDS[kind]} " if KINDS[kind] else "  "
    words = struct.unpack_from(f"<{(size - 8) // 4}I", record, 8)
    return f"ItemHead-dec: {kind},Len: {size}   {name}\r\n  0x" + "".join(f"{w:x} \t" for w in words) + "\r\n"


here = Path(__file__).parent
(here / "two-exports.oxl").write_bytes(b"".join(records))
(here / "two-exports.oxl.txt").write_bytes(
    ("OXL Version V1.0.28 \n" + "".join(dump_lines(r) for r in records)).encode())
