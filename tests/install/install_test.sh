#!/usr/bin/env bash
# Installs the build into a temporary prefix (DESTDIR) and runs the installed
# suite from there, with nothing pointing it at the build tree: qv700 lists
# the models, finds its manual page, and the launcher starts (offscreen) and
# keeps running until it is stopped.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset QV700_INSTALL_DIR
export QV700_DATA_DIR="$work/data"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/share"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$work/root" cmake --install "$build" --prefix /opt/qv700 >/dev/null
prefix="$work/root/opt/qv700"

for f in bin/qv700 bin/qv700-launcher lib/qv700/bin/QV700ST lib/qv700/bin/QV700DE lib/qv700/bin/QV700CP \
         lib/qv700/bin/libP_LINKW.so lib/qv700/bin/libQV700GPpicture.so lib/qv700/bin/libQV700brcWidgets.so \
         lib/qv700/resources/models/MODELS.INI lib/qv700/resources/lang/English.xml \
         lib/qv700/DOCUMENT/QV700MAN.pdf share/applications/qv700.desktop \
         share/icons/hicolor/64x64/apps/qv700.png share/man/man1/qv700.1; do
  [ -e "$prefix/$f" ] || fail "$f was not installed"
done
# Test programs stay out.
if ls "$prefix/lib/qv700/bin" | grep -q '_test\|^runtime_\|^detaileditor_'; then fail "a test program was installed"; fi
grep -q '^Exec=qv700-launcher$' "$prefix/share/applications/qv700.desktop" || fail "desktop entry"
grep -q '^\.SS archive save' "$prefix/share/man/man1/qv700.1" || fail "manual page lacks archive save"

models=$("$prefix/bin/qv700" models) || fail "qv700 models"
echo "$models" | grep -q 'QV710' || fail "qv700 models lists no QV710: $models"

# The launcher runs until it is stopped: 124 is the stop by timeout.
status=0
QT_QPA_PLATFORM=offscreen timeout 8 "$prefix/bin/qv700-launcher" >"$work/launcher.log" 2>&1 || status=$?
[ "$status" -eq 124 ] || { cat "$work/launcher.log" >&2; fail "the launcher ended with $status"; }
echo "installed suite runs from $prefix"
