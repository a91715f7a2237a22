#pragma once
// For tests: a real FTP server (pyftpdlib) on 127.0.0.1 serving a temporary
// root, plain or with explicit TLS from a test CA made with openssl, and the
// station settings that point the mailbox at it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/program_output.h"

extern char** environ;

namespace kavlen::testing {

inline const char* kMailboxTestPassword = "Tajne-heslo-7431";

// The server: serves ROOT to one account on 127.0.0.1, plain or with
// explicit TLS (AUTH TLS required, protected data), on a free port that it
// prints as its first line. Arguments: ROOT USER PASSWORD [CERT KEY]. While
// the file ROOT + ".hold" exists every upload waits before it starts, so a
// test can keep a client in the middle of its transfer; the lines of the file
// ROOT + ".listing" are added to every directory listing. Each line
// "<rule> <target> [bytes]" of ROOT + ".hostile" makes the server misbehave:
// "endless", "drip" or "short" a download (target a file name, or LIST);
// "refuse PASV" answers passive mode with a port where nothing listens;
// "cut426 LIST" sends part of the listing and answers 426, "hangup LIST"
// closes the control connection in the middle of the listing; "refuse DELE"
// refuses every deletion with 550; "cut426" and
// "short226" with a part of an uploaded file's name keep only the first
// bytes of the upload and answer 426 or, as if whole, 226.
inline const char* kFtpServerScript = R"PY(import errno
import logging
import os
import socket
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class TlsDataHandler(TLS_DTPHandler):
    # libcurl opens the data channel's TLS handshake before it sends the
    # transfer command; the stock handler takes data then for a hang-up.
    def readable(self):
        if not self.receive and not self._initialized:
            return self._ssl_accepting
        return self.receive


def main():
    root, user, password = sys.argv[1:4]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    if len(sys.argv) > 5:
        handler = TLS_FTPHandler
        handler.certfile = sys.argv[4]
        handler.keyfile = sys.argv[5]
        handler.tls_control_required = True
        handler.tls_data_required = True
        handler.dtp_handler = TlsDataHandler
    else:
        handler = FTPHandler
    hold = root.rstrip("/") + ".hold"

    class HoldingHandler(handler):
        def ftp_STOR(self, file, mode="w"):
            if self._closed:
                return None
            if os.path.exists(hold):
                self.ioloop.call_later(0.1, self.ftp_STOR, file, mode)
                return file
            return super().ftp_STOR(file, mode)

    listing = root.rstrip("/") + ".listing"

    class CutWriter:
        # Keeps the first `limit` bytes of an upload; past them fails (426)
        # or drops the rest in silence (226).
        def __init__(self, f, limit, fail):
            self.f, self.limit, self.fail, self.written = f, limit, fail, 0

        def write(self, data):
            room = max(self.limit - self.written, 0)
            self.f.write(data[:room])
            self.written += min(room, len(data))
            if len(data) > room and self.fail:
                raise OSError(errno.EIO, "upload cut by the test server")
            return len(data)

        def __getattr__(self, name):
            return getattr(self.f, name)

    class ListingFS(AbstractedFS):
        # Lines of ROOT + ".listing" follow every real listing, as a damaged
        # or hostile server would send them.
        def format_list(self, basedir, names, ignore_err=True):
            yield from super().format_list(basedir, names, ignore_err)
            if os.path.exists(listing):
                with open(listing, "rb") as f:
                    for line in f.read().splitlines():
                        yield line + b"\r\n"

        def open(self, filename, mode):
            f = super().open(filename, mode)
            if "w" in mode or "a" in mode:
                rule = upload_rule(os.path.basename(filename))
                if rule is not None:
                    return CutWriter(f, int(rule[2]), rule[0] == "cut426")
            return f

    hostile = root.rstrip("/") + ".hostile"

    uploads = ("cut426", "short226")

    def hostile_rules():
        if not os.path.exists(hostile):
            return []
        with open(hostile) as f:
            return [line.split() for line in f.read().splitlines()]

    def hostile_rule(target):
        # A download's or a command's rule: the target named whole.
        for words in hostile_rules():
            if len(words) >= 2 and words[1] == target and (
                    words[0] not in uploads or target == "LIST"):
                return words
        return None

    def upload_rule(name):
        # An upload's rule: the target a part of the file's name.
        for words in hostile_rules():
            if len(words) >= 3 and words[0] in uploads and words[1] in name:
                return words
        return None

    class Endless:
        def more(self):
            return b"A" * 65536

    class Drip:
        def more(self):
            time.sleep(0.25)
            return b"A"

    class Short:
        def __init__(self, data):
            self.data = data

        def more(self):
            data, self.data = self.data, b""
            return data

    class CutListing:
        # Part of a listing; then a failure (426) or the control connection gone.
        def __init__(self, handler, hangup):
            self.handler, self.hangup, self.sent = handler, hangup, False

        def more(self):
            if not self.sent:
                self.sent = True
                return b"-rw-r--r-- 1 u g 450 Mar  3 10:15 NOVEOB01.DAT\r\n-rw-r--r-- 1 u"
            if self.hangup:
                self.handler.close()
                return b""
            raise OSError(errno.EIO, "listing cut by the test server")

    def producer(rule, fsfile):
        if rule[0] == "endless":
            return Endless()
        if rule[0] == "drip":
            return Drip()
        data = b""
        if fsfile is not None:
            with open(fsfile, "rb") as f:
                data = f.read()
        return Short(data[: int(rule[2])])

    class HostileHandler(HoldingHandler):
        def ftp_LIST(self, path):
            rule = hostile_rule("LIST")
            if rule is None:
                return super().ftp_LIST(path)
            if rule[0] in ("cut426", "hangup"):
                self.push_dtp_data(CutListing(self, rule[0] == "hangup"), isproducer=True,
                                   cmd="LIST")
                return path
            self.push_dtp_data(producer(rule, None), isproducer=True, cmd="LIST")
            return path

        def ftp_DELE(self, path):
            if hostile_rule("DELE") is None:
                return super().ftp_DELE(path)
            self.respond("550 Deleting is not allowed here.")
            return None

        def closed_port(self):
            probe = socket.socket()
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
            probe.close()
            return port

        def ftp_EPSV(self, line):
            if hostile_rule("PASV") is None:
                return super().ftp_EPSV(line)
            self.respond("229 Entering extended passive mode (|||%d|)." % self.closed_port())
            return None

        def ftp_PASV(self, line):
            if hostile_rule("PASV") is None:
                return super().ftp_PASV(line)
            port = self.closed_port()
            self.respond("227 Entering passive mode (127,0,0,1,%d,%d)." % (port >> 8, port & 255))
            return None

        def ftp_RETR(self, file):
            rule = hostile_rule(os.path.basename(file))
            if rule is None:
                return super().ftp_RETR(file)
            self.push_dtp_data(producer(rule, file), isproducer=True, cmd="RETR")
            return file

        def ftp_SIZE(self, path):
            if hostile_rule(os.path.basename(path)) is not None:
                self.respond("502 SIZE not implemented.")
                return None
            return super().ftp_SIZE(path)

    handler = HostileHandler
    handler.abstracted_fs = ListingFS
    handler.authorizer = authorizer
    handler.use_gmt_times = True
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    server.serve_forever()


main()
)PY";

// A CA and a server certificate it signed for `serverName` (an IP address or
// a DNS name), in `folder`: ca.pem, server.pem, server.key.
inline bool MakeTestCertificates(const std::string& folder, const std::string& serverName) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    const bool ip = serverName.find_first_not_of("0123456789.") == std::string::npos;
    std::ofstream(folder + "/ext.cnf")
        << "subjectAltName=" << (ip ? "IP:" : "DNS:") << serverName << "\n";
    int rc = 0;
    auto run = [&](std::vector<std::string> args) {
        if (rc != 0) return;
        ProgramOutput(std::move(args), &rc);
    };
    run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", folder + "/ca.key",
         "-out", folder + "/ca.pem", "-days", "2", "-subj", "/CN=Kavlen test CA"});
    run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", folder + "/server.key",
         "-out", folder + "/server.csr", "-subj", "/CN=" + serverName});
    run({"openssl", "x509", "-req", "-in", folder + "/server.csr", "-CA", folder + "/ca.pem",
         "-CAkey", folder + "/ca.key", "-CAcreateserial", "-out", folder + "/server.pem", "-days",
         "2", "-extfile", folder + "/ext.cnf"});
    return rc == 0;
}

class FtpTestServer {
public:
    // Serves `root`; TLS when cert and key are given. Port() is 0 when the
    // server did not start.
    FtpTestServer(const std::string& root, const std::string& cert = {},
                  const std::string& key = {}) {
        int out[2];
        if (::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // The distribution's interpreter: pyftpdlib comes from its packages.
        const std::string python =
            ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
        std::vector<std::string> args{python, "-c",     kFtpServerScript,
                                      root,   "plumek", kMailboxTestPassword};
        if (!cert.empty()) args.insert(args.end(), {cert, key});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawnp(&pid_, python.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (rc != 0) {
            pid_ = -1;
            ::close(out[0]);
            return;
        }
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        port_ = line.empty() ? 0 : std::stoi(line);
    }
    ~FtpTestServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;
    int Port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// XDG_CONFIG_HOME pointed at `folder` (where station.ini is looked for)
// while it lives, then set back.
class ConfigHome {
public:
    explicit ConfigHome(const std::string& folder) {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ConfigHome() {
        if (had_)
            setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

private:
    bool had_ = false;
    std::string old_;
};

// Writes station.ini's [Mailbox] under `configHome`/kavlen (mode 0600).
inline void WriteMailboxSettings(const std::string& configHome, const std::string& server,
                                 bool plain, const std::string& caFile,
                                 const std::string& password = kMailboxTestPassword) {
    std::filesystem::create_directories(configHome + "/kavlen");
    const std::string file = configHome + "/kavlen/station.ini";
    std::ofstream(file) << "[Mailbox]\nServer=" << server << "\nPassword=" << password
                        << "\nPlain=" << (plain ? "ANO" : "NE") << "\nCAFile=" << caFile << "\n";
    ::chmod(file.c_str(), 0600);
}

}  // namespace kavlen::testing
