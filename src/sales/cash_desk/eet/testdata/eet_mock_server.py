"""A stand-in for the EET service on 127.0.0.1 for the tests.

Arguments: certificate chain (PEM), key (PEM), working folder. Prints the
port once it listens. Each request is kept as request-<n>.xml with its
headers in request-<n>.headers; the file "mode" in the folder says how to
answer the next request:
  fik      a confirmation with the request's UUID and BKP and a FIK
  upperbkp the same with the BKP in upper case
  verify   a verification answer (error code 0 and the service's message)
  error    an error answer, code -1
  fault    a SOAP fault
  uuid     a confirmation for another message UUID
  silence  no answer for 3 seconds, then the connection is closed
Stops after 120 seconds or on SIGTERM.
"""
import http.server
import os
import re
import signal
import ssl
import sys
import threading
import time

CHAIN, KEY, FOLDER = sys.argv[1:4]
FIK = "b3a09b52-7c87-4014-a496-4c7a53cf9125-ff"
NS = "http://fs.mfcr.cz/eet/schema/v3"


def envelope(body):
    return ('<?xml version="1.0" encoding="UTF-8"?><soapenv:Envelope '
            'xmlns:soapenv="http://schemas.xmlsoap.org/soap/envelope/"><soapenv:Body>'
            + body + '</soapenv:Body></soapenv:Envelope>')


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        data = self.rfile.read(length)
        count = len([n for n in os.listdir(FOLDER) if n.startswith("request-") and n.endswith(".xml")])
        with open(os.path.join(FOLDER, "request-%d.headers" % count), "w") as f:
            f.write(self.path + "\n" + str(self.headers))
        with open(os.path.join(FOLDER, "request-%d.xml" % count), "wb") as f:
            f.write(data)
        try:
            mode = open(os.path.join(FOLDER, "mode")).read().strip()
        except OSError:
            mode = "fik"
        text = data.decode("utf-8")
        uuid = re.search(r'uuid_zpravy="([^"]*)"', text).group(1)
        bkp = re.search(r'<bkp [^>]*>([^<]*)</bkp>', text).group(1)
        head = '<eet:Hlavicka uuid_zpravy="%s" bkp="%s" dat_prij="2019-08-11T15:36:26+02:00"/>'
        if mode == "silence":
            time.sleep(3)
            self.close_connection = True
            return
        if mode == "upperbkp":
            mode, bkp = "fik", bkp.upper()
        if mode == "fik":
            body = ('<eet:Odpoved xmlns:eet="%s">' % NS + head % (uuid, bkp)
                    + '<eet:Potvrzeni fik="%s" test="true"/></eet:Odpoved>' % FIK)
        elif mode == "uuid":
            body = ('<eet:Odpoved xmlns:eet="%s">' % NS + head % ("00000000-0000-4000-8000-000000000000", bkp)
                    + '<eet:Potvrzeni fik="%s" test="true"/></eet:Odpoved>' % FIK)
        elif mode == "verify":
            body = ('<eet:Odpoved xmlns:eet="%s">' % NS + head % (uuid, bkp)
                    + '<eet:Chyba kod="0" test="true">Datovou zpravu evidovane trzby v overovacim modu '
                    'se podarilo zpracovat</eet:Chyba></eet:Odpoved>')
        elif mode == "error":
            body = ('<eet:Odpoved xmlns:eet="%s"><eet:Hlavicka dat_odmit="2019-08-11T15:36:26+02:00"/>' % NS
                    + '<eet:Chyba kod="-1" test="true">Docasna technicka chyba zpracovani</eet:Chyba>'
                    '</eet:Odpoved>')
        else:
            body = '<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>boom</faultstring></soapenv:Fault>'
        answer = envelope(body).encode("utf-8")
        self.send_response(500 if mode == "fault" else 200)
        self.send_header("Content-Type", "text/xml;charset=UTF-8")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(CHAIN, KEY)
server.socket = context.wrap_socket(server.socket, server_side=True)
signal.signal(signal.SIGTERM, lambda *a: os._exit(0))
threading.Timer(120, lambda: os._exit(0)).start()
print(server.server_address[1], flush=True)
server.serve_forever()
