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
[ "$gui" = 1 ] || { echo ok; exit 0; }

[ -x "$prefix/bin/ostrel-xml-parser" ] || fail "no installed ostrel-xml-parser"
desktop=$prefix/share/applications/ostrel-xml-parser.desktop
for line in 'Exec=ostrel-xml-parser %F' 'Icon=ostrel-xml-parser' \
  'MimeType=application/x-ostrel-oxl;application/x-ethercat-esi+xml;'; do
  grep -qxF -- "$line" "$desktop" || fail "desktop entry lacks $line"
done
head -c 8 "$prefix/share/icons/hicolor/64x64/apps/ostrel-xml-parser.png" | grep -q PNG || fail "icon is no PNG"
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
