#!/usr/bin/env bash
# The installed SDK works away from its build folder: installs the build
# into a temporary prefix, checks what went where (and that no test did),
# then compiles and checks an example there and loads the web module with
# the installed test host.
#   install_test.sh <build folder> <examples folder>
set -euo pipefail
build=$1
examples=$2
prefix=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT

fail() { echo "install_test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for p in quarc fennic sarnel tovrik zelhost; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p missing"
done
[ -f "$prefix/lib/libvennadok.so" ] || fail "lib/libvennadok.so missing"
[ -f "$prefix/lib/pomerin.so" ] || fail "lib/pomerin.so missing"
[ -x "$prefix/bin/webprobe" ] || fail "bin/webprobe missing"
# No test binary, test module or static library.
stray=$(cd "$prefix" && find . -type f \( -name '*test*' -o -name '*.a' -o -name '*fuzz*' -o -name '*bench*' \))
[ -z "$stray" ] || fail "installed but not part of the SDK: $stray"

# The modules find the host library by their run path, not the build's.
readelf -d "$prefix/lib/pomerin.so" | grep -q 'R.*PATH.*\[\$ORIGIN\]' || fail "pomerin.so has no \$ORIGIN run path"
if readelf -d "$prefix/lib/pomerin.so" "$prefix/bin/zelhost" | grep -q "$build"; then
  fail "an installed file still points into the build folder"
fi

# Run from the prefix with the build folder out of reach of the loader.
cp "$examples/settings.r" "$work/"
cd "$work"
env -u LD_LIBRARY_PATH "$prefix/bin/quarc" settings.r >quarc.out || { cat quarc.out; fail "quarc failed"; }
env -u LD_LIBRARY_PATH "$prefix/bin/fennic" -x settings.rsc >fennic.out || { cat fennic.out; fail "fennic -x failed"; }
env -u LD_LIBRARY_PATH "$prefix/bin/zelhost" "$prefix/lib/pomerin.so" >zelhost.out 2>&1 \
  || { cat zelhost.out; fail "zelhost could not load pomerin.so"; }
echo "installed SDK in $prefix works"
