#pragma once
// Test material for the EET code: the playground key of a test taxpayer
// (PKCS#12, password "eet") copied into a private folder, its certificate as
// PEM, a fixed sale, and the local EET stand-in: a test CA and a certificate
// for 127.0.0.1 made with the openssl tool, a second CA that signed nothing
// the server shows, and testdata/eet_mock_server.py serving HTTPS on
// 127.0.0.1. The benchmarks use it too, so it needs no GoogleTest.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sales/cash_desk/eet/eet_message.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

// The EET test material lives with the EET code; tests of higher folders
// name its folder in KAVLEN_EET_TEST_DATA_DIR.
#ifndef KAVLEN_EET_TEST_DATA_DIR
#define KAVLEN_EET_TEST_DATA_DIR KAVLEN_TEST_DATA_DIR
#endif

extern char** environ;

namespace kavlen::testing {

inline std::string EetTestData(const std::string& name) {
    return std::string(KAVLEN_EET_TEST_DATA_DIR) + "/" + name;
}

// Copies the playground PKCS#12 of CZ00000019 to folder/key.p12 (0600).
inline std::string CopyPlaygroundKey(const std::string& folder) {
    std::string path = folder + "/key.p12";
    WriteFileBytes(path, ReadFileBytes(EetTestData("EET_CA1_Playground-CZ00000019.p12")));
    ::chmod(path.c_str(), 0600);
    return path;
}

inline TrzbaType SampleTrzba() {
    TrzbaType t;
    t.Hlavicka.uuid_zpravy = "B3A09B52-7C87-4014-A496-4C7A53CF9125";
    t.Hlavicka.dat_odesl = "2019-08-11T15:36:25+02:00";
    t.Hlavicka.prvni_zaslani = true;
    t.Data.dic_popl = "CZ00000019";
    t.Data.id_provoz = 11;
    t.Data.id_pokl = "1";
    t.Data.porad_cis = "5";
    t.Data.dat_trzby = "2019-08-11T15:36:14+02:00";
    t.Data.celk_trzba = "100.00";
    t.Data.zakl_dan1 = "82.64";
    t.Data.dan1 = "17.36";
    t.Data.zakl_dan2 = "0.00";
    t.Data.dan2 = "0.00";
    return t;
}

// The records of a receipt store as Python's struct reads them, one line per
// record: key|date|bkp|fik. Fails (in Python) on a torn file or on bytes
// behind a text that are not zero.
inline std::string PythonRecords(const std::string& path) {
    return ProgramOutput(
        {"python3", "-c",
         "import struct,sys\n"
         "d=open(sys.argv[1],'rb').read()\n"
         "assert len(d)%116==0, len(d)\n"
         "for i in range(0,len(d),116):\n"
         "  k,dl,dt,bl,b,fl,f=struct.unpack('<iB25sB44sB40s',d[i:i+116])\n"
         "  assert dt[dl:]==bytes(25-dl) and b[bl:]==bytes(44-bl) and f[fl:]==bytes(40-fl)\n"
         "  print(k,dt[:dl].decode(),b[:bl].decode(),f[:fl].decode(),sep='|')\n",
         path});
}

class EetMockService {
public:
    EetMockService() {
        const std::string d = dir_.Path();
        MakeCa("ca");
        MakeCa("otherca");
        WriteFileBytes(dir_.File("san.cnf"), "subjectAltName=IP:127.0.0.1\n");
        Run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", d + "/server.key",
             "-out", d + "/server.csr", "-subj", "/CN=127.0.0.1"});
        Run({"openssl", "x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.pem", "-CAkey",
             d + "/ca.key", "-CAcreateserial", "-days", "2", "-extfile", d + "/san.cnf", "-out",
             d + "/server.pem"});
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string script = EetTestData("eet_mock_server.py");
        std::vector<std::string> args = {"python3", script, d + "/server.pem", d + "/server.key",
                                         d};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        port_ = line;
    }
    ~EetMockService() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    EetMockService(const EetMockService&) = delete;
    EetMockService& operator=(const EetMockService&) = delete;

    bool Running() const { return pid_ > 0 && !port_.empty(); }
    std::string Url(const std::string& host = "127.0.0.1") const {
        return "https://" + host + ":" + port_ + "/eet/services/EETServiceSOAP/v3";
    }
    std::string CaFile() const { return dir_.File("ca.pem"); }
    std::string OtherCaFile() const { return dir_.File("otherca.pem"); }
    void SetMode(const std::string& mode) { WriteFileBytes(dir_.File("mode"), mode); }
    int Requests() const {
        int n = 0;
        while (access(dir_.File("request-" + std::to_string(n) + ".xml").c_str(), F_OK) == 0) ++n;
        return n;
    }
    std::string Request(int n) const {
        return ReadFileBytes(dir_.File("request-" + std::to_string(n) + ".xml"));
    }
    std::string Headers(int n) const {
        return ReadFileBytes(dir_.File("request-" + std::to_string(n) + ".headers"));
    }

private:
    void MakeCa(const std::string& name) {
        Run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
             dir_.File(name + ".key"), "-out", dir_.File(name + ".pem"), "-days", "2", "-subj",
             "/CN=Kavlen test " + name});
    }
    static void Run(std::vector<std::string> args) { ProgramOutput(std::move(args)); }

    TempDir dir_;
    pid_t pid_ = -1;
    std::string port_;
};

// The station settings of registrations against the stand-in (premises 11,
// test endpoint, real registrations): the playground key copied into
// `station` (a 0700 folder), the working folder below it.
inline void UseEetStandIn(EetMockService& mock, const std::string& station) {
    EETSettings = EetSettings{};
    EETSettings.premisesId = 11;
    EETSettings.endpoint = 1;
    EETSettings.verify = false;
    EETSettings.keyFile = CopyPlaygroundKey(station);
    EETSettings.passphrase = "eet";
    EETSettings.caFile = mock.CaFile();
    EETSettings.testUrl = mock.Url();
    EETSettings.tempDir = station + "/eet";
    EETSettings.timeoutMs = 1000;
    mock.SetMode("fik");
}

}  // namespace kavlen::testing
