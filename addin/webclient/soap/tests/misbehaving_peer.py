#!/usr/bin/env python3
"""A web-edition service that misbehaves, for the client's bounds: it answers every POST
in the way the mode names, prints its port on the first line of standard output, and runs
until it is ended.

    misbehaving_peer.py big MB      an answer of MB megabytes, without a declared length
    misbehaving_peer.py drip        the envelope's start, then one byte of its result every 0.2 s
    misbehaving_peer.py laughs      a result document with an entity-expanding DOCTYPE
    misbehaving_peer.py envelope-laughs   the same declaration in the envelope itself
    misbehaving_peer.py doctype     a result document declaring its type, as programs write it
    misbehaving_peer.py envelope-doctype  an envelope declaring its type, after a comment
    misbehaving_peer.py deep N      a result document of N nested elements
"""
import socketserver
import sys
import time

mode = sys.argv[1]
arg = int(sys.argv[2]) if len(sys.argv) > 2 else 0

HEAD = ('<?xml version="1.0" encoding="UTF-8"?><SOAP-ENV:Envelope '
        'xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" '
        'xmlns:ns1="urn:quiverlyweb/soapservices/ztserver"><SOAP-ENV:Body>'
        '<ns1:SearchLibraryResponse><SearchLibraryResult>')
TAIL = '</SearchLibraryResult></ns1:SearchLibraryResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>'


def escaped(xml):
    return xml.replace('&', '&amp;').replace('<', '&lt;').replace('>', '&gt;')


class Handler(socketserver.StreamRequestHandler):
    def handle(self):
        length = 0
        while True:
            line = self.rfile.readline()
            if not line or line in (b'\r\n', b'\n'):
                break
            if line.lower().startswith(b'content-length:'):
                length = int(line.split(b':', 1)[1])
        self.rfile.read(length)
        out = self.wfile
        try:
            out.write(b'HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n\r\n')
            if mode == 'big':
                out.write(HEAD.encode())
                chunk = b'x' * (1 << 20)
                for _ in range(arg):
                    out.write(chunk)
                out.write(TAIL.encode())
            elif mode == 'drip':
                out.write(HEAD.encode())
                for c in ('dripping' * 1000 + TAIL).encode():
                    out.write(bytes([c]))
                    out.flush()
                    time.sleep(0.2)
            elif mode == 'laughs':
                entities = '<!ENTITY l0 "lol">' + ''.join(
                    '<!ENTITY l%d "%s">' % (i, ('&l%d;' % (i - 1)) * 10) for i in range(1, 10))
                doc = '<?xml version="1.0"?><!DOCTYPE records [' + entities + ']><records>&l9;</records>'
                out.write((HEAD + escaped(doc) + TAIL).encode())
            elif mode == 'envelope-laughs':
                entities = '<!ENTITY l0 "lol">' + ''.join(
                    '<!ENTITY l%d "%s">' % (i, ('&l%d;' % (i - 1)) * 10) for i in range(1, 10))
                head = HEAD.replace('?>', '?><!DOCTYPE SOAP-ENV:Envelope [' + entities + ']>', 1)
                out.write((head + '&l9;' + TAIL).encode())
            elif mode == 'doctype':
                doc = ('<?xml version="1.0" encoding="utf-8"?>\r\n<!DOCTYPE records PUBLIC '
                       '"-//Example//DTD records 1.0//EN" "http://127.0.0.1:9/records.dtd">\r\n<records>'
                       + '<record><title>A long title</title></record>' * 40 + '</records>\r\n')
                out.write((HEAD + escaped(doc) + TAIL).encode())
            elif mode == 'envelope-doctype':
                head = HEAD.replace('?>', '?>\r\n<!-- answer -->\r\n<!DOCTYPE SOAP-ENV:Envelope SYSTEM '
                                    '"http://127.0.0.1:9/soap.dtd">\r\n', 1)
                out.write((head + 'x' * 200 + TAIL).encode())
            elif mode == 'deep':
                out.write((HEAD + escaped('<records>' + '<a>' * arg + '</a>' * arg + '</records>') + TAIL).encode())
            out.flush()
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


with Server(('127.0.0.1', 0), Handler) as server:
    print(server.server_address[1], flush=True)
    server.serve_forever()
