#!/usr/bin/env python3
"""Serves the built web page on a loopback address, compressed when the browser accepts gzip.

  tools/web/serve.py [--port N] [--bind ADDRESS] [--root DIR] [--ready-file FILE]

Prints the page's address. Only loopback addresses are served unless --bind names another on purpose.
"""
import argparse
import gzip
import http.server
import os
import sys
import threading

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
    '.data': 'application/octet-stream', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
    '.png': 'image/png', '.css': 'text/css; charset=utf-8',
}


def make_handler(root):
    compressed = {}
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = 'HTTP/1.1'

        def log_message(self, *args):
            pass

        def do_GET(self):
            self.answer(send_body=True)

        def do_HEAD(self):
            self.answer(send_body=False)

        def answer(self, send_body):
            path = self.path.split('?', 1)[0].split('#', 1)[0]
            if path.endswith('/'):
                path += 'index.html'
            # Only files under the root: no dot segments, no absolute escapes.
            parts = [p for p in path.split('/') if p]
            if any(p in ('.', '..') or '\\' in p or '\0' in p for p in parts):
                return self.send_error(404)
            full = os.path.join(root, *parts)
            if not os.path.isfile(full):
                return self.send_error(404)
            with open(full, 'rb') as f:
                body = f.read()
            kind = TYPES.get(os.path.splitext(full)[1], 'application/octet-stream')
            gz = 'gzip' in self.headers.get('Accept-Encoding', '')
            if gz:
                key = (full, os.path.getmtime(full))
                with lock:
                    if key not in compressed:
                        compressed[key] = gzip.compress(body, 9)
                    body = compressed[key]
            self.send_response(200)
            self.send_header('Content-Type', kind)
            self.send_header('Content-Length', str(len(body)))
            self.send_header('Cache-Control', 'no-cache')
            if gz:
                self.send_header('Content-Encoding', 'gzip')
            self.end_headers()
            if send_body:
                self.wfile.write(body)

    return Handler


def main():
    parser = argparse.ArgumentParser(description='Serve the built Pizzeria web page.')
    parser.add_argument('--port', type=int, default=8080, help='port to listen on; 0 picks a free one (default 8080)')
    parser.add_argument('--bind', default='127.0.0.1', help='address to listen on (default 127.0.0.1)')
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..', '..', 'build', 'web', 'site'),
                        help='the built site (default build/web/site)')
    parser.add_argument('--ready-file', help='write the address to this file once listening')
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if not os.path.isdir(root):
        print(f'serve.py: no built page in {root}; run ./run.sh web first', file=sys.stderr)
        return 1
    server = http.server.ThreadingHTTPServer((args.bind, args.port), make_handler(root))
    address = f'http://{args.bind}:{server.server_address[1]}/'
    print(f'Pizzeria is served at {address}', flush=True)
    if args.ready_file:
        with open(args.ready_file + '.tmp', 'w') as f:
            f.write(address)
        os.replace(args.ready_file + '.tmp', args.ready_file)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
