#!/usr/bin/env bash
# fennic, the resource-file dump and checker: the integrity check and the full dump of a small file
set -euo pipefail
cd "$OUT"
# rscprobe (the resource-file manager's probe, built with the tool library)
# writes a file for the sparc platform: a data definition for 'Msgs' (two
# big-endian longs) and one 'Msgs' resource with an alias.
"$BIN/rscprobe" demo.rsc create sparc \
  -- add dDef 1299408755 020000000300000004000000020000000000000003000000040000000200000000000000 \
  -- add Msgs 7 4433221188776655 --alias seven
echo "-- fennic -x2 demo.rsc (integrity and portability check)"
"$BIN/fennic" -x2 demo.rsc
echo "-- fennic -v demo (full dump: longs byte-reversed between file and memory)"
"$BIN/fennic" -v demo
echo "-- fennic -x on a copy whose type table is cut short"
head -c -1 demo.rsc > cut.rsc
set +e
"$BIN/fennic" -x cut.rsc
echo "exit code $?"
