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
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "platform/system/program_run.h"
#include "sales/cash_desk/eet/eet_credentials.h"
#include "sales/cash_desk/eet/eet_message.h"
#include "sales/cash_desk/eet/eet_receipt_store.h"
#include "sales/cash_desk/eet/eet_test_support.h"
#include "sales/cash_desk/eet/eet_transport.h"
#include "testing/temp_dir.h"

namespace {

using namespace kavlen;

constexpr int kRecords = 50000;

// The first element is the program's path and the rest are its arguments, so the list must not be
// empty. It is taken by value because the path is erased from it.
void Run(std::vector<std::string> args) {
    int exitCode = 0;
    std::string program = args.front();
    args.erase(args.begin());
    RunProgramAndWait(program, args, exitCode);
}

// Binary mode keeps the bytes exact, since the tools sign and hash these files. The temporary
// stream closes at the end of the statement, so the file is ready for the next program.
void Spit(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Member order matters: dir is initialised from folder, and folder, declared first, is destroyed
// last, after everything that may use its files.
struct World {
    testing::TempDir folder;
    testing::EetMockService mock;
    std::string dir = folder.Path();
    std::unique_ptr<EetCredentials> credentials;
    // Built once in the constructor; the post benchmark sends its envelope and the tool runs start
    // from its texts.
    EetRequest request;

    World() {
        const std::string p12 = testing::CopyPlaygroundKey(dir);
        std::string error;
        credentials = LoadEetCredentials(p12, "", "eet", "/nonexistent", error);
        if (!credentials || !mock.Running()) {
            std::fprintf(stderr, "EET bench set-up: %s\n", error.c_str());
            std::exit(1);
        }
        BuildEetRequest(testing::SampleTrzba(), *credentials, request, error);
        // The private key is taken out of the PKCS#12 file once, here, so that the timed signing
        // runs only read a PEM file.
        Run({"/usr/bin/openssl", "pkcs12", "-in", p12, "-passin", "pass:eet", "-nocerts", "-nodes",
             "-legacy", "-out", dir + "/privat.pem"});
        // These are the exact texts our own code signed or hashed, so the openssl runs compute the
        // same codes.
        Spit(dir + "/pkp.txt", request.pkpPlain);
        Spit(dir + "/digest.can", request.bodyCanonical);
        Spit(dir + "/signinfo.can", request.signedInfoCanonical);
        Spit(dir + "/Uctenka.xml", request.envelope);
        // Fixed-size records in key order, with keys 1 to 50,000. The stream closes at the end of
        // the constructor, before any look-up.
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
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_EetSignOurs(benchmark::State& state) {
    // The first call does the whole set-up. Each benchmark calls TheWorld() before its timed loop,
    // so the set-up is never measured.
    World& w = TheWorld();
    const TrzbaType sale = testing::SampleTrzba();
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
    // The order matters within each chain: the first run writes pkp.bin, which the second encodes
    // and the third hashes with SHA-1 for the BKP. Then the body digest is made and encoded, and
    // last the SignedInfo text is signed and encoded.
    for (auto _ : state) {
        Run({ssl, "dgst", "-sha256", "-sign", t + "privat.pem", "-out", t + "pkp.bin",
             t + "pkp.txt"});
        Run({ssl, "base64", "-in", t + "pkp.bin", "-out", t + "pkp.b64"});
        Run({ssl, "dgst", "-sha1", "-hex", "-out", t + "bkp.hex", t + "pkp.bin"});
        Run({ssl, "dgst", "-sha256", "-binary", "-out", t + "digest.bin", t + "digest.can"});
        Run({ssl, "base64", "-in", t + "digest.bin", "-out", t + "digest.b64"});
        Run({ssl, "dgst", "-sha256", "-sign", t + "privat.pem", "-out", t + "signinfo.bin",
             t + "signinfo.can"});
        Run({ssl, "base64", "-in", t + "signinfo.bin", "-out", t + "signinfo.b64"});
    }
}
BENCHMARK(BM_EetSignToolRuns)->Unit(benchmark::kMillisecond);

void BM_EetPostOurs(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        EetPostResult result = PostEetRequest(w.mock.Url(), w.request.envelope, w.mock.CaFile());
        // Marks the benchmark as failed and ends the loop, so a refused or broken connection isn't
        // reported as a fast post.
        if (result.outcome != EetPostResult::kAnswered) state.SkipWithError(result.error.c_str());
        benchmark::DoNotOptimize(result.body.data());
    }
}
BENCHMARK(BM_EetPostOurs)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_EetPostCurlTool(benchmark::State& state) {
    World& w = TheWorld();
    // The file posted holds the same envelope as in BM_EetPostOurs, and --data-binary sends it
    // unchanged. One transfer may take at most 10 seconds.
    for (auto _ : state)
        Run({"/usr/bin/curl", "-s", "--cacert", w.mock.CaFile(), "-m", "10", "-H",
             "Content-Type: text/xml; charset=UTF-8", "-H",
             "SOAPAction: \"http://fs.mfcr.cz/eet/OdeslaniTrzby\"", "--data-binary",
             "@" + w.dir + "/Uctenka.xml", "-o", w.dir + "/Odp.xml", w.mock.Url()});
}
BENCHMARK(BM_EetPostCurlTool)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_EetStoreFindOurs(benchmark::State& state) {
    // Constructed once outside the loop, whereas the plain read opens its file in every iteration.
    TRecFile store(TheWorld().dir + "/eTrzby.M03");
    for (auto _ : state) benchmark::DoNotOptimize(store.Find(kRecords));
}
BENCHMARK(BM_EetStoreFindOurs)->Unit(benchmark::kMillisecond);

void BM_EetStoreFindPlainRead(benchmark::State& state) {
    const std::string path = TheWorld().dir + "/eTrzby.M03";
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        EetReceiptRecord r{};
        // Once the key is found nothing more is read, and a failed or short read ends the loop
        // too. The key sits in the last record, so all 50,000 are read.
        bool found = false;
        while (!found && in.read(reinterpret_cast<char*>(&r), sizeof r)) found = r.key == kRecords;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_EetStoreFindPlainRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int result = kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_EetSignOurs", "BM_EetSignToolRuns", "openssl tool"},
         {"BM_EetPostOurs", "BM_EetPostCurlTool", "curl tool"},
         {"BM_EetStoreFindOurs", "BM_EetStoreFindPlainRead", "floor"}});
    return result;
}
