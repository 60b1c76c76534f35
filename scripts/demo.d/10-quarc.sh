#!/usr/bin/env bash
# quarc, the resource compiler: the preprocessed listing of an example, its include trace and a compile
set -euo pipefail
cd "$EXAMPLES"
echo "-- quarc -p toolmsgs.r (preprocessed listing)"
"$BIN/quarc" -p toolmsgs.r -o "$OUT/toolmsgs.rsc"
echo "-- quarc -pi -dTOOL_VERBOSE toolmsgs.r (include trace)"
"$BIN/quarc" -pi -dTOOL_VERBOSE toolmsgs.r -o "$OUT/toolmsgs.rsc"
echo "-- quarc on a source with mistakes: messages in the editor's form, exit code 1, no output file"
printf '#include "missing.h"\n#define A 1\n#define A 2\nx = 09;\n#bogus\n' > "$OUT/broken.r"
set +e
"$BIN/quarc" "$OUT/broken.r" -o "$OUT/broken.rsc"
echo "exit code $?; output file present: $([ -e "$OUT/broken.rsc" ] && echo yes || echo no)"
