#!/usr/bin/env bash
# quarc, the resource compiler: the examples compiled into resource files and dumped, a listing, a platform file, a broken source
set -euo pipefail
cd "$EXAMPLES"
for source in *.r; do
  name=${source%.r}
  echo "-- quarc $source"
  "$BIN/quarc" "$source" -o "$OUT/$name.rsc"
  if [ -x "$BIN/fennic" ]; then
    echo "-- fennic -x $name.rsc (integrity check)"
    "$BIN/fennic" -x "$OUT/$name.rsc" | tail -n 4
    echo "-- fennic -v $name.rsc"
    "$BIN/fennic" -v "$OUT/$name.rsc"
  fi
done
echo "-- quarc -p toolmsgs.r (preprocessed listing)"
"$BIN/quarc" -p toolmsgs.r -o "$OUT/toolmsgs.rsc"
echo "-- quarc -fsparc settings.r (a big-endian platform file, read back converted by fennic)"
"$BIN/quarc" -fsparc settings.r -o "$OUT/settings-sparc.rsc"
if [ -x "$BIN/fennic" ]; then
  "$BIN/fennic" -v -tSett "$OUT/settings-sparc.rsc" | head -n 30
fi
echo "-- quarc -zs settings.r (the data definition as C text)"
"$BIN/quarc" -zs settings.r -o "$OUT/settings-text.rsc"
echo "-- quarc on a source with mistakes: messages in the editor's form, exit code 1, no output file"
printf '#include "missing.h"\n#define A 1\n#define A 2\ntypedef struct { long a; char s[2]; } T;\nresourceclass T 0;\nT 1 = { 1, "abc" };\n' > "$OUT/broken.r"
set +e
"$BIN/quarc" "$OUT/broken.r" -o "$OUT/broken.rsc"
echo "exit code $?; output file present: $([ -e "$OUT/broken.rsc" ] && echo yes || echo no)"
