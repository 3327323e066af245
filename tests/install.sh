#!/usr/bin/env bash
# The install tree: "cmake --install" of the build into a temporary prefix, the programs started from there, and
# the desktop entry, icon and file types where a desktop looks for them.
#   install.sh CMAKE BUILD-DIR GUI(1/0)
set -euo pipefail
cmake=$1 build=$2 gui=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

[ "$("$prefix/bin/oxltool" --version)" = "oxltool (Ostrel Xml Parser) V1.0.28" ] || fail "installed oxltool --version"
doc=$prefix/share/doc/ostrel-xml-parser
head -1 "$doc/copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright is not machine-readable"
gzip -dc "$doc/changelog.Debian.gz" | sed -n 1p | grep -q '^ostrel-xml-parser (1\.0\.28-1) ' || fail "changelog.Debian.gz"
pages=(oxltool)
[ "$gui" = 1 ] && pages+=(ostrel-xml-parser)
for page in "${pages[@]}"; do
  # Made by help2man from the program's own help: its usage line is the synopsis.
  gzip -dc "$prefix/share/man/man1/$page.1.gz" | grep "^\.B $page\$" >/dev/null || fail "no manual page of $page"
done
[ "$gui" = 1 ] || { echo ok; exit 0; }

[ -x "$prefix/bin/ostrel-xml-parser" ] || fail "no installed ostrel-xml-parser"
# The window's command line answers without a display and refuses a wrong one before a window would open.
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/ostrel-xml-parser")
"${nodisplay[@]}" --help | grep -q '^Usage: ostrel-xml-parser ' || fail "ostrel-xml-parser --help"
[ "$("${nodisplay[@]}" -V)" = "ostrel-xml-parser (Ostrel Xml Parser) V1.0.28" ] || fail "ostrel-xml-parser -V"
for wrong in --bogus "--lang fr"; do
  status=0
  # shellcheck disable=SC2086 # the option and its value are two arguments
  "${nodisplay[@]}" $wrong 2>/dev/null || status=$?
  [ "$status" = 2 ] || fail "ostrel-xml-parser $wrong exits $status, not 2"
done
desktop=$prefix/share/applications/ostrel-xml-parser.desktop
for line in 'Exec=ostrel-xml-parser %F' 'Icon=ostrel-xml-parser' \
  'MimeType=application/x-ostrel-oxl;application/x-ethercat-esi+xml;'; do
  grep -qxF -- "$line" "$desktop" || fail "desktop entry lacks $line"
done
for size in 16 32 48 64; do
  file "$prefix/share/icons/hicolor/${size}x${size}/apps/ostrel-xml-parser.png" | grep -q "PNG image data, $size x $size," ||
    fail "no ${size}x$size icon"
done
grep -q '<svg ' "$prefix/share/icons/hicolor/scalable/apps/ostrel-xml-parser.svg" || fail "no scalable icon"
mime=$prefix/share/mime
if command -v update-mime-database >/dev/null; then
  errors=$(update-mime-database "$mime" 2>&1 | grep -i error || true)
  [ -z "$errors" ] || fail "update-mime-database: $errors"
  grep -qxF 'application/x-ostrel-oxl:*.oxl' "$mime/globs" || fail "*.oxl is not application/x-ostrel-oxl"
  grep -qF 'application/x-ethercat-esi+xml' "$mime/types" || fail "no ESI file type"
else
  grep -qF '<glob pattern="*.oxl"/>' "$mime/packages/ostrel-xml-parser.xml" || fail "no *.oxl file type"
fi
echo ok
