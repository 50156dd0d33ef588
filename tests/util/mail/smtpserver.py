"""A loopback SMTP server for the mail tests: wants a login, stores each mail.

Usage: smtpserver.py PORT OUTDIR USER PASSWORD
Writes OUTDIR/ready once it listens; OUTDIR/mailN.eml for every mail (with the
envelope as two leading headers). Runs until it is killed or its parent ends.
"""
import logging
import os
import signal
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


def main():
    warnings.filterwarnings("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    parent = os.getppid()
    port, outdir, user, password = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    controller = Controller(Store(outdir), hostname="127.0.0.1", port=port,
                            authenticator=Login(user, password), auth_required=True,
                            auth_require_tls=False)
    controller.start()
    with open(os.path.join(outdir, "ready"), "w") as f:
        f.write(str(os.getpid()))
    signal.signal(signal.SIGTERM, lambda *_: (controller.stop(), sys.exit(0)))
    # Ends with the test process that started it, even one that crashed.
    while os.getppid() == parent:
        time.sleep(0.5)
    controller.stop()


if __name__ == "__main__":
    main()
