// Runs a fuzz target without libFuzzer: every file of the corpus once, then a number of inputs
// made from them by a seeded mutator (bit flips, interesting integers, inserted, removed,
// repeated and spliced bytes). The same seed gives the same inputs, so a failure repeats.
// An input that crashes the target, takes longer than the time limit or asks for more memory
// than the limit allows is written to fuzz-fallo-<target>.bin in the current folder.
//
//   fuzz_x [--runs N] [--seed S] [--max-len BYTES] [--timeout-ms MS] CORPUS_DIR_OR_FILE...
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// Selects between the sanitizer's death callback and the address-space limit in main.
#define TM_FUZZ_ASAN 1
#endif

// The target supplies the test function. LLVMFuzzerInitialize is weak, so a target without it
// still links; the pointer is then null, and main checks it before calling.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

#if defined(TM_FUZZ_ASAN)
// No single allocation of the targets may come near a gigabyte.
extern "C" const char* __asan_default_options() {
    // With allocator_may_return_null=0, an allocation over 1024 MB becomes a sanitizer error that
    // runs the death callback instead of returning null.
    return "max_allocation_size_mb=1024:allocator_may_return_null=0:detect_leaks=1";
}
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// Set just before each call to the target and cleared after it passes, so the handlers know which
// input to save. Null means there is nothing to save.
const Bytes* g_current = nullptr;
// A fixed char array, so the signal handler reads it without allocating. main overwrites this
// default with a path that names the target.
char g_failPath[4096] = "fuzz-fallo.bin";

// Writes the input being run; only async-signal-safe calls.
void saveCurrent() {
    if (!g_current)
        return;
    const int fd = ::open(g_failPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    size_t done = 0;
    // write may write less than asked, so the loop resumes where it stopped. A failed or zero-byte
    // write ends it and leaves a partial file.
    while (done < g_current->size()) {
        const ssize_t n = ::write(fd, g_current->data() + done, g_current->size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    // sizeof msg - 1 leaves out the terminating zero, and (void)! discards write's result.
    const char msg[] = "\nfuzz: the input that failed is in ";
    (void)!::write(2, msg, sizeof msg - 1);
    (void)!::write(2, g_failPath, strlen(g_failPath));
    (void)!::write(2, "\n", 1);
}

// After saving, the handler restores the default action and raises the signal again, so the
// process still dies of that same signal.
void onFatalSignal(int sig) {
    saveCurrent();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// Fires when an input outlives the whole-second alarm set in run. It exits with 3, the same code
// used for a slow input that returns.
void onAlarm(int) {
    const char msg[] = "\nfuzz: an input ran past the time limit\n";
    (void)!::write(2, msg, sizeof msg - 1);
    saveCurrent();
    _exit(3);
}

// Boundary values written by mutation step 2: the edges of signed and unsigned 8-, 16- and 32-bit
// ranges, plus some powers of two.
const int64_t kInteresting[] = {0,
                                1,
                                -1,
                                2,
                                7,
                                8,
                                16,
                                32,
                                64,
                                100,
                                127,
                                128,
                                255,
                                256,
                                1000,
                                1024,
                                1500,
                                2000,
                                4096,
                                32767,
                                32768,
                                65535,
                                65536,
                                0x7fffffff,
                                -0x7fffffff - 1,
                                0x80000000LL,
                                0xffffffffLL,
                                -2,
                                -128,
                                -32768,
                                1 << 24,
                                0x40000000};

// All randomness comes from one mt19937 seeded once, so the same seed and corpus give the same
// sequence of inputs.
class Mutator {
public:
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    // Uniform over [0, n-1]. below(0) returns 0 instead of building an invalid distribution, so
    // callers may pass an empty size.
    size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    // The corpus must not be empty, which main ensures. Insert steps may grow the input past
    // maxLen; only the final resize enforces it.
    Bytes mutate(const std::vector<Bytes>& corpus, size_t maxLen) {
        Bytes b = corpus[below(corpus.size())];
        const size_t steps = 1 + below(5);
        for (size_t s = 0; s < steps; ++s)
            step(b, corpus);
        if (b.size() > maxLen)
            b.resize(maxLen);
        return b;
    }

private:
    void step(Bytes& b, const std::vector<Bytes>& corpus) {
        // Nine kinds of step; the default branch is the ninth.
        switch (below(9)) {
        case 0: // flip one bit
            if (!b.empty())
                b[below(b.size())] ^= uint8_t(1u << below(8));
            break;
        case 1: // one random byte
            if (!b.empty())
                b[below(b.size())] = uint8_t(below(256));
            break;
        case 2: { // an interesting integer of 1, 2 or 4 bytes, either byte order
            if (b.empty())
                break;
            const int64_t v = kInteresting[below(std::size(kInteresting))];
            // The width is 1, 2 or 4 bytes, from 1 shifted left by 0, 1 or 2.
            const size_t width = size_t(1) << below(3);
            const size_t at = below(b.size());
            const bool big = below(2) == 1;
            // Bytes that would fall past the end are dropped, so the value is cut and not
            // appended. For example, 0x7fffffff as big-endian at the last index writes only 0x7f.
            for (size_t i = 0; i < width && at + i < b.size(); ++i) {
                const size_t shift = 8 * (big ? width - 1 - i : i);
                b[at + i] = uint8_t(uint64_t(v) >> shift);
            }
            break;
        }
        case 3: { // insert random bytes
            const size_t n = 1 + below(16);
            const size_t at = below(b.size() + 1);
            Bytes ins(n);
            for (auto& x : ins)
                x = uint8_t(below(256));
            // at may equal b.size(), which appends.
            b.insert(b.begin() + long(at), ins.begin(), ins.end());
            break;
        }
        case 4: { // remove a range
            if (b.empty())
                break;
            const size_t at = below(b.size());
            // n is at most 64 and at most the bytes left from at, so the range stays inside the
            // input. With size 10 and at 7, n is 1 to 3.
            const size_t n = 1 + below(std::min<size_t>(64, b.size() - at));
            b.erase(b.begin() + long(at), b.begin() + long(at + n));
            break;
        }
        case 5: { // repeat a range
            if (b.empty())
                break;
            const size_t at = below(b.size());
            const size_t n = 1 + below(std::min<size_t>(64, b.size() - at));
            const Bytes part(b.begin() + long(at), b.begin() + long(at + n));
            const size_t times = 1 + below(8);
            // Each copy is inserted at at, ahead of the original range, so the range ends up
            // repeated times + 1 times in a row.
            for (size_t t = 0; t < times; ++t)
                b.insert(b.begin() + long(at), part.begin(), part.end());
            break;
        }
        case 6: { // splice with another corpus entry
            const Bytes& other = corpus[below(corpus.size())];
            // Both cut and from may equal their sizes, so the head kept or the tail taken from the
            // other entry can be empty.
            const size_t cut = below(b.size() + 1);
            const size_t from = below(other.size() + 1);
            b.resize(cut);
            b.insert(b.end(), other.begin() + long(from), other.end());
            break;
        }
        case 7: // cut short
            b.resize(below(b.size() + 1));
            break;
        default: { // copy a range over another place
            if (b.size() < 2)
                break;
            const size_t from = below(b.size());
            const size_t to = below(b.size());
            // n fits in both the source and the destination ranges. memmove is used because the
            // two may overlap.
            const size_t n = 1 + below(std::min(b.size() - from, b.size() - to));
            std::memmove(b.data() + to, b.data() + from, n);
            break;
        }
        }
    }

    std::mt19937 rng_;
};

// A file that cannot be opened gives an empty input.
Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv) {
    long runs = 3000;
    uint32_t seed = 1;
    size_t maxLen = 64 * 1024;
    long timeoutMs = 10000;
    std::vector<std::filesystem::path> inputs;
    // Any argument that is not one of the four options is taken as a corpus path.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Consumes the value after an option, and exits with 2 when the option is the last
        // argument.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "fuzz: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--runs")
            runs = std::stol(next());
        else if (a == "--seed")
            seed = uint32_t(std::stoul(next()));
        else if (a == "--max-len")
            maxLen = std::stoul(next());
        else if (a == "--timeout-ms")
            timeoutMs = std::stol(next());
        else
            inputs.emplace_back(a);
    }

    const std::string name = std::filesystem::path(argv[0]).filename().string();
    // The path is built here because the handlers cannot call filesystem functions. It is
    // absolute, so it does not move if the target later changes the working directory.
    std::snprintf(g_failPath, sizeof g_failPath, "%s/fuzz-fallo-%s.bin",
                  std::filesystem::current_path().c_str(), name.c_str());

    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, onFatalSignal);
    std::signal(SIGALRM, onAlarm);

    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
#if !defined(TM_FUZZ_ASAN)
    // Without the sanitizer's allocator a limit on the address space makes an allocation of
    // gigabytes fail at once instead of succeeding lazily: 1.5 GiB over what is mapped now.
    {
        unsigned long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        rlimit limit{};
        // The first field of statm is the program's size in pages. The limit is that many bytes
        // plus 3 << 29, which is 1.5 GiB. If reading statm fails, pages is 0 and the limit is 1.5
        // GiB alone.
        limit.rlim_cur = limit.rlim_max = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(3) << 29);
        setrlimit(RLIMIT_AS, &limit);
    }
#else
    // Saves the input when the sanitizer reports an error and ends the process.
    __sanitizer_set_death_callback(saveCurrent);
#endif

    std::vector<Bytes> corpus;
    for (const auto& in : inputs) {
        if (!std::filesystem::exists(in)) {
            std::fprintf(stderr, "fuzz: %s does not exist\n", in.c_str());
            return 2;
        }
        // Files are sorted so the corpus order, and with it every mutation, repeats from run to
        // run. Subdirectories are skipped.
        if (std::filesystem::is_directory(in)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(in))
                if (e.is_regular_file())
                    files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files)
                corpus.push_back(readFile(f));
        } else {
            corpus.push_back(readFile(in));
        }
    }
    // An empty corpus gets one empty input so mutate always has an entry to pick.
    if (corpus.empty())
        corpus.emplace_back();

    const auto run = [&](const Bytes& input) {
        g_current = &input;
        // alarm counts whole seconds, so the limit is rounded up: 1500 ms gives 2 s, and 0 gives
        // at least 1 s. The elapsed-time check below catches inputs that land between the limit
        // and the alarm.
        const long seconds = std::max(1L, (timeoutMs + 999) / 1000);
        alarm(unsigned(seconds));
        const auto start = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(input.data(), input.size());
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count();
        alarm(0);
        if (ms > timeoutMs) {
            std::fprintf(stderr, "fuzz: an input took %lld ms (limit %ld ms)\n", static_cast<long long>(ms),
                         timeoutMs);
            saveCurrent();
            std::exit(3);
        }
        // Cleared only after the input passes. In the mutated loop the input is a temporary, so
        // the pointer must not outlive the call.
        g_current = nullptr;
    };

    const auto start = std::chrono::steady_clock::now();
    for (const Bytes& input : corpus)
        run(input);
    Mutator mutator(seed);
    for (long r = 0; r < runs; ++r)
        run(mutator.mutate(corpus, maxLen));
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("fuzz %s: %zu corpus inputs and %ld mutated inputs, seed %u, in %.1f s: no failure\n",
                name.c_str(), corpus.size(), runs, seed, seconds);
    return 0;
}
