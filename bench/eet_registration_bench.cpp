// One EET registration's own work and the receipt-store look-up.
//
// Sign: the PKP, BKP and the signed envelope built in process, against the
// seven runs of the openssl tool that make the same codes from the same
// texts. Post: the request posted over verified TLS to the local stand-in
// with libcurl, against one run of the curl tool doing the same post (the
// stand-in's own time is in both). Find: the last key of a 50,000-record
// month store under its lock, against a plain sequential read of the same
// file comparing the same keys. Goals: sign + post under 50 ms apart from
// the stand-in, a look-up under 20 ms.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "platform/program_run.h"
#include "sales/eet/eet_credentials.h"
#include "sales/eet/eet_message.h"
#include "sales/eet/eet_receipt_store.h"
#include "sales/eet/eet_transport.h"

extern char** environ;

namespace {

using namespace kavlen;

constexpr int kRecords = 50000;

void Run(std::vector<std::string> args) {
    int exitCode = 0;
    std::string program = args.front();
    args.erase(args.begin());
    RunProgramAndWait(program, args, exitCode);
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TrzbaType Sale() {
    TrzbaType t;
    t.Hlavicka.uuid_zpravy = "B3A09B52-7C87-4014-A496-4C7A53CF9125";
    t.Hlavicka.dat_odesl = "2019-08-11T15:36:25+02:00";
    t.Data.dic_popl = "CZ00000019";
    t.Data.id_provoz = 11;
    t.Data.id_pokl = "1";
    t.Data.porad_cis = "5";
    t.Data.dat_trzby = "2019-08-11T15:36:14+02:00";
    t.Data.celk_trzba = "121.00";
    t.Data.zakl_dan1 = "100.00";
    t.Data.dan1 = "21.00";
    t.Data.zakl_dan2 = "0.00";
    t.Data.dan2 = "0.00";
    return t;
}

struct World {
    std::string dir;
    std::unique_ptr<EetCredentials> credentials;
    EetRequest request;
    std::string url;
    pid_t mock = -1;

    World() {
        std::string name = "/tmp/kavlen-eet-bench-XXXXXX";
        dir = mkdtemp(name.data());
        const std::string p12 = dir + "/key.p12";
        Spit(p12, Slurp(std::string(KAVLEN_EET_DATA) + "/EET_CA1_Playground-CZ00000019.p12"));
        chmod(p12.c_str(), 0600);
        std::string error;
        credentials = LoadEetCredentials(p12, "", "eet", "/nonexistent", error);
        if (!credentials) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        BuildEetRequest(Sale(), *credentials, request, error);
        Run({"/usr/bin/openssl", "pkcs12", "-in", p12, "-passin", "pass:eet", "-nocerts", "-nodes", "-legacy",
             "-out", dir + "/privat.pem"});
        Spit(dir + "/pkp.txt", request.pkpPlain);
        Spit(dir + "/digest.can", request.bodyCanonical);
        Spit(dir + "/signinfo.can", request.signedInfoCanonical);
        Spit(dir + "/Uctenka.xml", request.envelope);

        // The stand-in: its own CA and a certificate for 127.0.0.1.
        Spit(dir + "/san.cnf", "subjectAltName=IP:127.0.0.1\n");
        Run({"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir + "/ca.key",
             "-out", dir + "/ca.pem", "-days", "2", "-subj", "/CN=Kavlen bench CA"});
        Run({"/usr/bin/openssl", "req", "-newkey", "rsa:2048", "-nodes", "-keyout", dir + "/server.key", "-out",
             dir + "/server.csr", "-subj", "/CN=127.0.0.1"});
        Run({"/usr/bin/openssl", "x509", "-req", "-in", dir + "/server.csr", "-CA", dir + "/ca.pem", "-CAkey",
             dir + "/ca.key", "-CAcreateserial", "-days", "2", "-extfile", dir + "/san.cnf", "-out",
             dir + "/server.pem"});
        int out[2];
        if (pipe(out) != 0) std::exit(1);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {"/usr/bin/python3", std::string(KAVLEN_EET_DATA) + "/eet_mock_server.py",
                                         dir + "/server.pem", dir + "/server.key", dir};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn(&mock, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string port;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') port += c;
        close(out[0]);
        url = "https://127.0.0.1:" + port + "/eet/services/EETServiceSOAP/v3";

        std::ofstream store(dir + "/eTrzby.M03", std::ios::binary);
        for (int i = 0; i < kRecords; ++i) {
            EetReceiptRecord r{};
            r.key = i + 1;
            r.dateText.Assign("2026-03-11T15:36:14+01:00", true);
            r.bkp.Assign("01234567-89abcdef-01234567-89abcdef-01234567", true);
            r.fik.Assign("b3a09b52-7c87-4014-a496-4c7a53cf9125-ff", true);
            store.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    ~World() {
        if (mock > 0) {
            kill(mock, SIGTERM);
            waitpid(mock, nullptr, 0);
        }
        std::filesystem::remove_all(dir);
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_EetSignOurs(benchmark::State& state) {
    World& w = TheWorld();
    const TrzbaType sale = Sale();
    for (auto _ : state) {
        EetRequest request;
        std::string error;
        BuildEetRequest(sale, *w.credentials, request, error);
        benchmark::DoNotOptimize(request.envelope.data());
    }
}
BENCHMARK(BM_EetSignOurs)->Unit(benchmark::kMillisecond);

void BM_EetSignToolRuns(benchmark::State& state) {
    World& w = TheWorld();
    const std::string t = w.dir + "/", ssl = "/usr/bin/openssl";
    for (auto _ : state) {
        Run({ssl, "dgst", "-sha256", "-sign", t + "privat.pem", "-out", t + "pkp.bin", t + "pkp.txt"});
        Run({ssl, "base64", "-in", t + "pkp.bin", "-out", t + "pkp.b64"});
        Run({ssl, "dgst", "-sha1", "-hex", "-out", t + "bkp.hex", t + "pkp.bin"});
        Run({ssl, "dgst", "-sha256", "-binary", "-out", t + "digest.bin", t + "digest.can"});
        Run({ssl, "base64", "-in", t + "digest.bin", "-out", t + "digest.b64"});
        Run({ssl, "dgst", "-sha256", "-sign", t + "privat.pem", "-out", t + "signinfo.bin", t + "signinfo.can"});
        Run({ssl, "base64", "-in", t + "signinfo.bin", "-out", t + "signinfo.b64"});
    }
}
BENCHMARK(BM_EetSignToolRuns)->Unit(benchmark::kMillisecond);

void BM_EetPostOurs(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        EetPostResult result = PostEetRequest(w.url, w.request.envelope, w.dir + "/ca.pem");
        if (result.outcome != EetPostResult::kAnswered) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.body.data());
    }
}
BENCHMARK(BM_EetPostOurs)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_EetPostCurlTool(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state)
        Run({"/usr/bin/curl", "-s", "--cacert", w.dir + "/ca.pem", "-m", "10", "-H",
             "Content-Type: text/xml; charset=UTF-8", "-H", "SOAPAction: \"http://fs.mfcr.cz/eet/OdeslaniTrzby\"",
             "--data-binary", "@" + w.dir + "/Uctenka.xml", "-o", w.dir + "/Odp.xml", w.url});
}
BENCHMARK(BM_EetPostCurlTool)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_EetStoreFindOurs(benchmark::State& state) {
    TRecFile store(TheWorld().dir + "/eTrzby.M03");
    for (auto _ : state) benchmark::DoNotOptimize(store.Find(kRecords));
}
BENCHMARK(BM_EetStoreFindOurs)->Unit(benchmark::kMillisecond);

void BM_EetStoreFindPlainRead(benchmark::State& state) {
    const std::string path = TheWorld().dir + "/eTrzby.M03";
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        EetReceiptRecord r{};
        bool found = false;
        while (!found && in.read(reinterpret_cast<char*>(&r), sizeof r)) found = r.key == kRecords;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_EetStoreFindPlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = kavlen::bench::RunWithRatios(argc, argv,
                                                   {{"BM_EetSignOurs", "BM_EetSignToolRuns"},
                                                    {"BM_EetPostOurs", "BM_EetPostCurlTool"},
                                                    {"BM_EetStoreFindOurs", "BM_EetStoreFindPlainRead"}});
    return result;
}
