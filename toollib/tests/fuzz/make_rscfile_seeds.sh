#!/bin/sh
# Writes the small seed files of the resource-file fuzz targets with rscprobe.
# Usage: make_rscfile_seeds.sh <rscprobe> <seeds folder>
set -e
probe=$1
seeds=$2
for target in rscfile_open_fuzz rscfile_write_fuzz rscfile_alias_fuzz; do
  mkdir -p "$seeds/$target"
done
o=$seeds/rscfile_open_fuzz
rm -f "$o"/*.rsc
"$probe" "$o/native.rsc" create native -- add TEST 1 0a0b0c --alias first -- add TEST 2 ff \
  -- add TEST 3 1122 --alias moo -- add TEST 4 33 --alias nnm -- add OTHR -5 0102030405
"$probe" "$o/rfil.rsc" create 0 -- add TEST 1 aa --alias abcdefghijklmnopq -- add TEST 7 bb --alias x
"$probe" "$o/empty.rsc" create sparc
"$probe" "$o/deleted.rsc" create native -- add TEST 1 01 -- add TEST 2 02 --alias two -- add OTHR 9 09 \
  -- delete TEST 1 -- write TEST 2 020202
i=1
args=""
while [ $i -lt 140 ]; do
  args="$args -- add RNGE $i 5a"
  i=$((i + 1))
done
# shellcheck disable=SC2086
"$probe" "$o/ranges.rsc" create native $args
cp "$o"/native.rsc "$o"/rfil.rsc "$o"/deleted.rsc "$seeds/rscfile_write_fuzz/"
# An alias table: the 'Alia' resource of the native seed.
python3 - "$o/native.rsc" "$seeds/rscfile_alias_fuzz/alia.bin" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
off, count = struct.unpack_from("<II", data, 76)
for i in range(count):
    flags, tid, n, d = struct.unpack_from("<IIII", data, off + 24 * i)
    if tid == 0x416C6961:
        f, rid, o, size = struct.unpack_from("<IiII", data, d)
        open(sys.argv[2], "wb").write(data[o:o + size])
PY
