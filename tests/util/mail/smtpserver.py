"""A loopback SMTP server for the mail tests: wants a login, stores each mail.

Usage: smtpserver.py OUTDIR USER PASSWORD
Listens on a free loopback port and writes it to OUTDIR/ready once it listens;
OUTDIR/mailN.eml for every mail (with the envelope as two leading headers).
Runs until it is killed or its parent ends.
"""
import errno
import logging
import os
import signal
import socket
import sys
import time
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Store:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.outdir, "mail%d.eml" % self.count)
        with open(path + ".part", "wb") as f:
            f.write(b"X-Envelope-From: " + envelope.mail_from.encode() + b"\r\n")
            f.write(b"X-Envelope-To: " + ",".join(envelope.rcpt_tos).encode() + b"\r\n")
            f.write(envelope.original_content)
        os.rename(path + ".part", path)
        return "250 OK"


class Login:
    def __init__(self, user, password):
        self.user = user.encode()
        self.password = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and auth_data.login == self.user \
                and auth_data.password == self.password:
            return AuthResult(success=True)
        return AuthResult(success=False, handled=False)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start(outdir, user, password):
    # A port found free can be taken by a parallel test before we bind it: try another.
    for attempt in range(20):
        port = free_port()
        controller = Controller(Store(outdir), hostname="127.0.0.1", port=port,
                                authenticator=Login(user, password), auth_required=True,
                                auth_require_tls=False)
        try:
            controller.start()
            return controller, port
        except OSError as error:
            if error.errno != errno.EADDRINUSE or attempt == 19:
                raise


def main():
    warnings.filterwarnings("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    parent = os.getppid()
    outdir, user, password = sys.argv[1], sys.argv[2], sys.argv[3]
    controller, port = start(outdir, user, password)
    with open(os.path.join(outdir, "ready.part"), "w") as f:
        f.write(str(port))
    os.rename(os.path.join(outdir, "ready.part"), os.path.join(outdir, "ready"))
    signal.signal(signal.SIGTERM, lambda *_: (controller.stop(), sys.exit(0)))
    # Ends with the test process that started it, even one that crashed.
    while os.getppid() == parent:
        time.sleep(0.5)
    controller.stop()


if __name__ == "__main__":
    main()
