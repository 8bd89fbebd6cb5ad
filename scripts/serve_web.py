#!/usr/bin/env python3
"""Serves the browser build's site folder as a static host should.

Each file goes out in the best precompressed copy the browser accepts (the
.br or .gz beside it, made by the build) with its Content-Encoding, and with
validators (ETag, Last-Modified) and "Cache-Control: no-cache", so a browser
keeps the files and asks again with If-None-Match: an unchanged file costs a
304 and no body. Only files inside the folder are served.

usage: serve_web.py SITE_DIR [PORT] [BIND]   (defaults 8080, 0.0.0.0; port 0 picks a free one and prints it)
"""
import email.utils
import hashlib
import http.server
import os
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
    '.png': 'image/png',
}
# Preferred first: brotli packs the wasm about a quarter smaller than gzip.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q=0 refuses one)."""
    codings = set()
    for part in header.split(','):
        name, _, params = part.strip().partition(';')
        q = 1.0
        for p in params.split(';'):
            key, _, value = p.strip().partition('=')
            if key == 'q':
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            codings.add(name.strip().lower())
    return codings


class SiteHandler(http.server.BaseHTTPRequestHandler):
    site = '.'
    protocol_version = 'HTTP/1.1'

    def do_GET(self):
        self.serve(body=True)

    def do_HEAD(self):
        self.serve(body=False)

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith('/'):
            path += 'index.html'
        full = os.path.realpath(os.path.join(self.site, path.lstrip('/')))
        if not full.startswith(self.site + os.sep) or not os.path.isfile(full):
            return None
        return full

    def serve(self, body):
        full = self.resolve()
        if full is None:
            self.send_error(404)
            return
        send, coding = full, None
        ok = accepted(self.headers.get('Accept-Encoding', ''))
        for name, suffix in ENCODINGS:
            if name in ok and os.path.isfile(full + suffix) and \
                    os.path.getmtime(full + suffix) >= os.path.getmtime(full):
                send, coding = full + suffix, name
                break
        stat = os.stat(send)
        # A weak validator would do as well; this one names the bytes sent, so
        # each encoding of a file has its own, as caches require.
        tag = '"%s"' % hashlib.sha1(('%s:%d:%d' % (send, stat.st_size, stat.st_mtime_ns)).encode()).hexdigest()[:20]
        modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        headers = {
            'Content-Type': TYPES.get(os.path.splitext(full)[1], 'application/octet-stream'),
            'ETag': tag,
            'Last-Modified': modified,
            'Cache-Control': 'no-cache',
            'Vary': 'Accept-Encoding',
        }
        if coding:
            headers['Content-Encoding'] = coding
        if self.not_modified(tag, stat.st_mtime):
            self.send_response(304)
            for k in ('ETag', 'Last-Modified', 'Cache-Control', 'Vary'):
                self.send_header(k, headers[k])
            self.end_headers()
            return
        self.send_response(200)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header('Content-Length', str(stat.st_size))
        self.end_headers()
        if body:
            with open(send, 'rb') as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)

    def not_modified(self, tag, mtime):
        match = self.headers.get('If-None-Match')
        if match is not None:
            return tag in [t.strip() for t in match.split(',')] or match.strip() == '*'
        since = self.headers.get('If-Modified-Since')
        if since:
            try:
                return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError):
                return False
        return False

    def log_message(self, format, *args):
        sys.stderr.write('%s %s\n' % (self.address_string(), format % args))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    SiteHandler.site = os.path.realpath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    bind = sys.argv[3] if len(sys.argv) > 3 else '0.0.0.0'
    server = http.server.ThreadingHTTPServer((bind, port), SiteHandler)
    print('serving %s on port %d' % (SiteHandler.site, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
