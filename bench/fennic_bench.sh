#!/usr/bin/env bash
# fennic against GNU tools, each ratio measured in one run:
#  - fennic -x on a file of 1,000,000 resources against GNU sort -n over a
#    text file of their 1,000,000 data offsets (target: within 2x);
#  - fennic -x on 1,000,000 resources against 100,000 (target: at most 15x);
#  - the fennic -v hex dump against xxd -g1 on the same file, in bytes per
#    second (target: at least 10x).
# Usage: bench/fennic_bench.sh [build folder]   (default build/default)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(cd "${1:-$here/build/default}" && pwd)/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'PY'
import struct, sys
work = sys.argv[1]
NATIVE = (1, 2, 4, 4, 4, 8, 0, 0, 0)
TITLE = b"Tavromesquin Resource File - Version 5.0"

def header(tt_off, tt_count):
    h = bytearray(340)
    h[:len(TITLE)] = TITLE
    h[len(TITLE)] = 0x1A
    struct.pack_into("<iiIIIii", h, 64, 0x500, 0, 0x72466C35, tt_off, tt_count, 10, 1)
    struct.pack_into("<9i", h, 92, *NATIVE)
    return h

def many(n, name):
    # n resources of 4 bytes in one type, plus the type's 'dDef'.
    data = bytearray(4 * n)
    ddef = struct.pack("<5i", 1, 3, 4, 0, 0)
    ddef_off = 340 + len(data)
    dir_off = ddef_off + len(ddef)
    entries = bytearray(32 * n)
    for i in range(n):
        struct.pack_into("<IiII", entries, 32 * i, 0, i, 340 + 4 * i, 4)
    ddef_dir = struct.pack("<IiII", 0, 0x42656E63, ddef_off, len(ddef)) + bytes(16)
    tt_off = dir_off + len(entries) + len(ddef_dir)
    types = struct.pack("<IIII", 0, 0x42656E63, n, dir_off) + bytes(8)
    types += struct.pack("<IIII", 0, 0x64446566, 1, dir_off + len(entries)) + bytes(8)
    with open("%s/%s.rsc" % (work, name), "wb") as f:
        f.write(header(tt_off, 2) + data + ddef + entries + ddef_dir + types)
    with open("%s/%s.offsets" % (work, name), "w") as f:
        # Shuffled, so sort has work to do.
        f.write("".join("%d\n" % (340 + 4 * ((i * 7919) % n)) for i in range(n)))

def big(size, name):
    data = bytes((i * 131 + (i >> 7)) & 0xFF for i in range(size))
    dir_off = 340 + size
    entries = struct.pack("<IiII", 0, 1, 340, size) + bytes(16)
    types = struct.pack("<IIII", 0, 0x42696720, 1, dir_off) + bytes(8)
    with open("%s/%s.rsc" % (work, name), "wb") as f:
        f.write(header(dir_off + 32, 1) + data + entries + types)

many(1000000, "m1")
many(100000, "m100k")
big(32 * 1024 * 1024, "big")
PY

calc() { awk "BEGIN { print $1 }"; }

# Best of three wall-clock runs of a command, in seconds.
best() {
  local b=""
  for _ in 1 2 3; do
    local s e t
    s=$(date +%s.%N)
    "$@" > /dev/null
    e=$(date +%s.%N)
    t=$(calc "$e - $s")
    if [ -z "$b" ] || [ "$(calc "$t < $b")" = 1 ]; then b=$t; fi
  done
  echo "$b"
}

cd "$work"
check1m=$(best "$bin/fennic" -x m1.rsc)
check100k=$(best "$bin/fennic" -x m100k.rsc)
sort1m=$(best sort -n m1.offsets)
dump=$(best "$bin/fennic" -v big.rsc)
xxd=$(best xxd -g1 big.rsc)
size=$(stat -c %s big.rsc)

printf 'fennic -x, 1M resources:    %8.3f s\n' "$check1m"
printf 'sort -n, 1M offsets:        %8.3f s   ratio fennic/sort = %.2f (target <= 2)\n' "$sort1m" \
  "$(calc "$check1m / $sort1m")"
printf 'fennic -x, 100k resources:  %8.3f s   ratio 1M/100k = %.2f (target <= 15)\n' "$check100k" \
  "$(calc "$check1m / $check100k")"
printf 'fennic -v hex dump:         %8.1f MB/s\n' "$(calc "$size / $dump / 1000000")"
printf 'xxd -g1:                    %8.1f MB/s   ratio fennic/xxd = %.2f (target >= 10)\n' \
  "$(calc "$size / $xxd / 1000000")" "$(calc "$xxd / $dump")"
