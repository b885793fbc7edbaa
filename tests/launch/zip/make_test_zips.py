"""Writes the zip archives of the zip reader's tests into the folder named by argv[1].

The good archives come from Python's own zipfile module, a writer independent of the reader
under test, except the zip64 one, laid out here byte by byte (zipfile writes zip64 records
only past 4 GiB) and then checked with zipfile as a reader. The damaged ones are good ones
with a few bytes changed at known places.
"""
import io
import os
import struct
import sys
import zipfile
import zlib

out = sys.argv[1]
os.makedirs(out, exist_ok=True)

HELLO = b"hello from a native library\n" * 40
SMALL = b"tiny"
BIG = bytes(65 * 1024 * 1024)  # past the 64 MiB kept whole in memory: streamed


def save(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def archive(entries, comment=b"", stream=False):
    """entries: (name, bytes, method). With stream, the writer cannot seek, so every entry
    carries a data descriptor after its bytes."""
    buffer = io.BytesIO()

    class Unseekable(io.RawIOBase):
        def writable(self):
            return True

        def write(self, b):
            return buffer.write(b)

    target = Unseekable() if stream else buffer
    with zipfile.ZipFile(target, "w") as z:
        for name, data, method in entries:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 2, 3, 4, 6))
            info.compress_type = method
            info.external_attr = 0o100644 << 16
            info.create_system = 3
            z.writestr(info, data)
        z.comment = comment
    return buffer.getvalue()


def zip64_archive(name, data):
    """One deflated entry whose sizes and offset sit only in zip64 fields."""
    packed = zlib.compressobj(9, zlib.DEFLATED, -15)
    compressed = packed.compress(data) + packed.flush()
    crc = zlib.crc32(data)
    raw = name.encode()
    local_extra = struct.pack("<HHQQ", 1, 16, len(data), len(compressed))
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 45, 0, 8, 0, 0, crc, 0xFFFFFFFF,
                        0xFFFFFFFF, len(raw), len(local_extra)) + raw + local_extra
    central_extra = struct.pack("<HHQQQ", 1, 24, len(data), len(compressed), 0)
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 45 | 3 << 8, 45, 0, 8, 0, 0, crc,
                          0xFFFFFFFF, 0xFFFFFFFF, len(raw), len(central_extra), 0, 0, 0,
                          0o100755 << 16, 0xFFFFFFFF) + raw + central_extra
    directory_offset = len(local) + len(compressed)
    zip64_end_offset = directory_offset + len(central)
    zip64_end = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, 1, 1, len(central),
                            directory_offset)
    locator = struct.pack("<IIQI", 0x07064B50, 0, zip64_end_offset, 1)
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    return local + compressed + central + zip64_end + locator + end


def patch(data, offset, fmt, value):
    data = bytearray(data)
    struct.pack_into(fmt, data, offset, value)
    return bytes(data)


def central_offset(data):
    return data.rindex(b"PK\x01\x02")


good = archive([("lib/hello.so", HELLO, zipfile.ZIP_DEFLATED),
                ("lib/small.txt", SMALL, zipfile.ZIP_STORED),
                ("lib/empty", b"", zipfile.ZIP_DEFLATED)], comment=b"an archive comment")
save("deflated_and_stored.zip", good)
save("data_descriptors.zip", archive([("hello.so", HELLO, zipfile.ZIP_DEFLATED),
                                       ("small.txt", SMALL, zipfile.ZIP_STORED)], stream=True))
save("zip64.zip", zip64_archive("hello.so", HELLO))
save("big_entry.zip", archive([("big.bin", BIG, zipfile.ZIP_DEFLATED)]))
save("bzip2_entry.zip", archive([("hello.so", HELLO, zipfile.ZIP_BZIP2)]))

one = archive([("hello.so", HELLO, zipfile.ZIP_DEFLATED)])
cd = central_offset(one)
data_at = 30 + len("hello.so")
save("wrong_crc.zip", patch(patch(one, cd + 16, "<I", zlib.crc32(HELLO) ^ 1), 14, "<I",
                            zlib.crc32(HELLO) ^ 1))
save("damaged_deflate_stream.zip", patch(one, data_at, "<B", 0xFF))
save("no_local_header.zip", patch(one, 0, "<I", 0x12345678))
save("compressed_size_past_the_end.zip", patch(one, cd + 20, "<I", 0x7FFFFFF0))
save("encrypted_entry.zip", patch(one, cd + 8, "<H", 1))
save("more_entries_than_directory.zip", patch(one, len(one) - 12, "<H", 9))
save("directory_outside_the_file.zip", patch(one, len(one) - 6, "<I", 0x7FFFFFF0))
save("truncated.zip", one[: len(one) - 10])
save("not_a_zip.zip", b"this is plain text, not an archive at all" * 3)
big = archive([("big.bin", BIG, zipfile.ZIP_DEFLATED)])
big_cd = central_offset(big)
# A bomb that claims less than it holds: the reader must stop where the claim ends, whether
# the entry is inflated whole (a small claim) or streamed (a claim past 64 MiB).
claim = 64 * 1024 * 1024 + 4096
save("streamed_past_its_size.zip", patch(patch(big, big_cd + 24, "<I", claim), 22, "<I", claim))
save("inflates_past_its_size.zip", patch(patch(one, cd + 24, "<I", 100), 22, "<I", 100))
save("split_archive.zip", patch(one, len(one) - 18, "<H", 1))
save("zip64_without_locator.zip", patch(zip64_archive("hello.so", HELLO),
                                        len(zip64_archive("hello.so", HELLO)) - 22 - 20, "<I", 0))

# The good archives must read back with an independent reader too.
for name in ("deflated_and_stored.zip", "data_descriptors.zip", "zip64.zip"):
    with zipfile.ZipFile(os.path.join(out, name)) as z:
        assert z.testzip() is None, name
