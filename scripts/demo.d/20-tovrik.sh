#!/usr/bin/env bash
# tovrik, the linker: objects and a library from the test kit linked into an application file, dumped with fennic
set -euo pipefail
cd "$OUT"
zfix="$EXAMPLES/../tools/zfix.py"
cat > main.json <<'JSON'
{"type": "object", "code": 24, "data": 8, "entry": 0, "stack": 1500, "commands": [[1, 0], [2, 8]],
 "symbols": [{"name": "main", "public": true, "command": true},
             {"name": "report", "public": true, "offset": 8, "command": true},
             {"name": "format_line", "codeSites": [4, 12]},
             {"name": "line_count", "kind": 2, "codeSites": [16], "dataSites": [0]}]}
JSON
cat > text.json <<'JSON'
{"type": "object", "code": 16, "data": 8,
 "symbols": [{"name": "format_line", "public": true},
             {"name": "line_count", "kind": 2, "public": true, "size": 4},
             {"name": "scratch", "kind": 3, "codeSites": [8]}]}
JSON
cat > store.json <<'JSON'
{"type": "object", "code": 8, "data": 0, "dataSpace": 64,
 "symbols": [{"name": "scratch", "kind": 3, "public": true, "size": 64}]}
JSON
for o in main text store; do /usr/bin/python3 "$zfix" write $o.json $o.zo; done
echo "-- sarnel ac text.zl text.zo store.zo"
"$BIN/sarnel" ac text.zl text.zo store.zo
echo "-- tovrik -v -m -tdemo main.zo text.zl"
"$BIN/tovrik" -v -m -tdemo main.zo text.zl
echo "-- the load map main.zm"
cat main.zm
echo "-- zfix.py decode main.za (header and relocation lists)"
/usr/bin/python3 - "$zfix" main.za <<'PY'
import importlib.util, sys
spec = importlib.util.spec_from_file_location("zfix", sys.argv[1])
zfix = importlib.util.module_from_spec(spec)
spec.loader.exec_module(zfix)
d = zfix.decode(open(sys.argv[2], "rb").read())
a = d["types"][0]["entries"][0]["application"]
h = a["header"]
print("code %s data %s total data %d stack %d flags 0x%x" % (h["code"], h["data"], h["totalData"], h["stack"], h["flags"]))
for k in ("codeToCode", "codeToData", "dataToCode", "dataToData"):
    print("%-10s %s" % (k, a[k]))
print("commands", a["commandTable"], "names", [c["name"] for c in a["commandNames"]])
print("problems", d["problems"])
PY
echo "-- fennic main.za"
"$BIN/fennic" main.za
echo "-- fennic -x main.za (integrity check)"
"$BIN/fennic" -x main.za && echo "exit code 0"
echo "-- tovrik with an unresolved reference: exit code 1, no application file"
/usr/bin/python3 "$zfix" write - lonely.zo <<'JSON'
{"type": "object", "code": 8, "symbols": [{"name": "main", "public": true}, {"name": "nowhere", "codeSites": [4]}]}
JSON
set +e
"$BIN/tovrik" lonely.zo
echo "exit code $?; lonely.za present: $([ -e lonely.za ] && echo yes || echo no)"
