#!/usr/bin/env python3
"""scripts/serve_web.py on the built site: precompressed files with their
Content-Encoding, validators that turn a repeat into a 304, nothing from
outside the folder, and the page's first load at most 1 MB on the wire.

usage: CARMECH_SITE=build-web/site python3 serve_test.py
"""
import gzip
import http.client
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, '..', '..', 'scripts', 'serve_web.py')
SITE = os.path.abspath(os.environ.get('CARMECH_SITE', 'build-web/site'))
CHROME = 'gzip, deflate, br, zstd'
PAGE = ['/', '/carmech.js', '/carmech.wasm', '/carmech.data']


class ServeWeb(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = subprocess.Popen([sys.executable, SERVER, SITE, '0', '127.0.0.1'],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        cls.port = int(cls.server.stdout.readline().split()[-1])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()

    def get(self, path, headers=None, method='GET'):
        conn = http.client.HTTPConnection('127.0.0.1', self.port, timeout=30)
        conn.request(method, path, headers=headers or {})
        r = conn.getresponse()
        body = r.read()
        conn.close()
        return r, body

    def raw(self, name):
        with open(os.path.join(SITE, name), 'rb') as f:
            return f.read()

    def test_each_file_goes_out_in_the_best_coding_the_browser_accepts(self):
        have_br = os.path.isfile(os.path.join(SITE, 'carmech.wasm.br'))
        for accept, coding in [(CHROME, 'br' if have_br else 'gzip'), ('gzip', 'gzip'), ('', None),
                               ('br;q=0, gzip;q=0', None), ('gzip;q=0.5, identity', 'gzip')]:
            with self.subTest(accept=accept):
                r, body = self.get('/carmech.wasm', {'Accept-Encoding': accept} if accept else {})
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader('Content-Encoding'), coding)
                self.assertEqual(r.getheader('Content-Type'), 'application/wasm')
                self.assertEqual(r.getheader('Vary'), 'Accept-Encoding')
                self.assertEqual(int(r.getheader('Content-Length')), len(body))
                wasm = self.raw('carmech.wasm')
                if coding == 'gzip':
                    self.assertEqual(gzip.decompress(body), wasm)
                elif coding == 'br':
                    self.assertEqual(body, self.raw('carmech.wasm.br'))
                else:
                    self.assertEqual(body, wasm)

    def test_a_repeat_with_its_validator_is_a_304_without_a_body(self):
        for path in ['/', '/sw.js', '/icons/icon-192.png']:
            with self.subTest(path=path):
                r, _ = self.get(path, {'Accept-Encoding': CHROME})
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader('Cache-Control'), 'no-cache')
                tag, modified = r.getheader('ETag'), r.getheader('Last-Modified')
                self.assertTrue(tag and modified)
                r, body = self.get(path, {'Accept-Encoding': CHROME, 'If-None-Match': tag})
                self.assertEqual((r.status, body), (304, b''))
                r, body = self.get(path, {'Accept-Encoding': CHROME, 'If-Modified-Since': modified})
                self.assertEqual((r.status, body), (304, b''))
                # Another coding is another representation, with a tag of its own.
                r, _ = self.get(path, {'If-None-Match': tag})
                self.assertEqual(r.status, 200 if path != '/icons/icon-192.png' else 304)
        r, _ = self.get('/sw.js')
        self.assertEqual(r.getheader('Content-Type'), 'text/javascript; charset=utf-8')
        r, _ = self.get('/manifest.webmanifest')
        self.assertEqual(r.getheader('Content-Type'), 'application/manifest+json')

    def test_nothing_outside_the_folder_and_no_missing_file(self):
        for path in ['/%2e%2e/CMakeCache.txt', '/../CMakeCache.txt', '/nothing.js', '/icons/']:
            with self.subTest(path=path):
                r, _ = self.get(path)
                self.assertEqual(r.status, 404)
        r, body = self.get('/carmech.js', method='HEAD')
        self.assertEqual((r.status, body), (200, b''))

    def test_the_first_load_is_at_most_1_mb_on_the_wire(self):
        total = 0
        for path in PAGE:
            r, body = self.get(path, {'Accept-Encoding': CHROME})
            self.assertEqual(r.status, 200, path)
            total += len(body)
        print('the page on the wire: %d bytes' % total, file=sys.stderr)
        self.assertLessEqual(total, 1000000)


if __name__ == '__main__':
    unittest.main()
