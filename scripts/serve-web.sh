#!/usr/bin/env bash
# Serves the browser build (scripts/build-web.sh first) on this machine's
# network, so that a phone or tablet on the same network can open it: each
# file precompressed (brotli or gzip, as the browser accepts) with cache
# validators, by scripts/serve_web.py.
# usage: serve-web.sh [PORT]   (default 8080)
set -euo pipefail
cd "$(dirname "$0")/.."
port=${1:-8080}
site=build-web/site
[ -f "$site/carmech.js" ] || { echo "no browser build in $site: run scripts/build-web.sh first" >&2; exit 1; }
echo "carmech on http://localhost:$port/ and, from another device on this network:"
for ip in $(hostname -I 2>/dev/null); do
  case $ip in *:*) ;; *) echo "  http://$ip:$port/" ;; esac
done
exec python3 scripts/serve_web.py "$site" "$port"
