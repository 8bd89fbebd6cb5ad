#!/usr/bin/env bash
# Completes the browser build's site folder after the program is linked: the
# app manifest and its icons, the service worker with this build's id and
# file list, and a gzip (and, where Debian's brotli is installed, a brotli)
# copy of each compressible file for servers that send precompressed files
# (scripts/serve-web.sh, or any static host set up for it, docs/browser.md).
# Files already compressed from the same content are left as they are.
#   web/finish_site.sh SITE_DIR [WEB_SOURCE_DIR]
set -euo pipefail
site=$1
web=${2:-$(dirname "$0")}

cp "$web/manifest.webmanifest" "$web/tilt.js" "$site/"
mkdir -p "$site/icons"
cp "$web"/icons/icon-*.png "$site/icons/"

# The files the service worker keeps, and the build's id: a hash of them all and of the worker.
files=(index.html tilt.js carmech.js carmech.wasm carmech.data manifest.webmanifest icons/icon-192.png icons/icon-512.png)
id=$(cat "$web/sw.js" "${files[@]/#/$site/}" | sha256sum | cut -c1-16)
list="'./'"
for f in "${files[@]}"; do list+=", '$f'"; done
sed -e "s/@BUILD_ID@/$id/" -e "s|@FILES@|$list|" "$web/sw.js" >"$site/sw.js.new"
if cmp -s "$site/sw.js.new" "$site/sw.js"; then rm "$site/sw.js.new"; else mv "$site/sw.js.new" "$site/sw.js"; fi

# Precompressed copies, remade when their file is newer.
have_brotli=0
command -v brotli >/dev/null && have_brotli=1
for f in index.html tilt.js carmech.js carmech.wasm carmech.data manifest.webmanifest sw.js; do
  src="$site/$f"
  [ "$src.gz" -nt "$src" ] || { gzip -9 -n -c "$src" >"$src.gz.new" && mv "$src.gz.new" "$src.gz"; }
  if [ $have_brotli = 1 ]; then
    [ "$src.br" -nt "$src" ] || brotli -q 11 -n -f -o "$src.br" "$src"
  else
    rm -f "$src.br"  # never a stale one from an earlier build
  fi
done
echo "finish_site: $site is build $id"
