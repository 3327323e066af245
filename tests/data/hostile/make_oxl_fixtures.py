#!/usr/bin/env python3
"""Writes the hostile OXL fixtures of this folder (run it here; the files are committed, so only after a change)."""
import struct


def record(item_type, body, size=None):
    """A record head (type, m_iSize) and its body; m_iSize counts the head unless a lie is asked for."""
    return struct.pack('<II', item_type, 8 + len(body) if size is None else size) + body


def general(product, device_type=0):
    body = struct.pack('<IIII', 2, product, 1, 0)  # vendor 2, product, revision 1, serial 0
    body += struct.pack('<HHHH', device_type, 1, 0, 0)  # device type, SDO info, slot count, EoE
    body += bytes(4) + struct.pack('<II', 0, 0) + struct.pack('<HHHH', 0, 0, 0, 0)
    return record(40000, body)


END = record(0, struct.pack('<I', 0))


def write(name, data):
    with open(name, 'wb') as out:
        out.write(data)


# A head whose length (4) is below the 8 bytes of the head itself.
write('oxl_length_below_8.oxl', general(0x11) + struct.pack('<II', 40001, 4) + bytes(8))

# A CoE head claiming 2 GB in a file of 100 bytes: beyond the readers' record-size limit.
write('oxl_length_2gb.oxl', general(0x11) + struct.pack('<II', 40006, 0x7FFFFFF8) + bytes(40))

# A CoE head claiming 1000 bytes in a file of 100 bytes: within the limit, but the file ends inside the record.
write('oxl_length_beyond_file.oxl', general(0x11) + struct.pack('<II', 40006, 1000) + bytes(range(1, 41)))

# An SM record whose count says 1000 sync managers while its length holds one.
sm = struct.pack('<HHHHII', 0x1000, 0, 128, 128, 0x26, 1)
write('oxl_count_beyond_record.oxl', general(0x11) + record(40001, struct.pack('<I', 1000) + sm) + END)

# A CoE record of 16 bytes (head only, no command) whose count byte says 200 commands.
write('oxl_coe_count_200.oxl', general(0x11) + record(40006, bytes([1, 1, 0, 1, 0, 0, 0, 200])) + END)

# A Slot record of a manually configured coupler (type 5) with 255 slots of MaxInstances 4294967295.
slot = struct.pack('<IIII', 0, 0xFFFFFFFF, 0x10, 0x1) + bytes(124 - 16)
slots_head = struct.pack('<HBBHHHH', 255, 0, 0, 0x1, 0x10, 255, 0)
write('oxl_slots_255_max.oxl', general(0x22, device_type=5) + record(40007, slots_head + slot * 255) + END)

# 3000 records: 1500 exports of one device each, every one closed by its END record.
write('oxl_3000_records.oxl', b''.join(general(0x1000 + i) + END for i in range(1500)))

# Found by fuzz_oxl_import: a receive PDO whose two entries of 2147483647 bits each overflowed the bit sum.
entry = struct.pack('<HHIiii', 0, 0x7000, 1, 0x7FFFFFFF, 0, 0)
pdo_head = struct.pack('<BBHiiHHI', 0, 0, 0, 2, 0, 0x1600, 0, 2)
write('oxl_bitlen_overflow.oxl', general(0x11) + record(40003, pdo_head + entry * 2) + END)
