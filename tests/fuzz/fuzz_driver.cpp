// A small stand-alone fuzzing loop for targets written against the libFuzzer entry point.
// It replays every file of a seed corpus, then mutates random seeds for a fixed time. When the
// sanitizers stop the process, the input that did it is written to ./fuzz-crash-<name>.bin.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Runs a libFuzzer-style target without libFuzzer. main loads seed files or directories named on
// the command line, runs each seed once, then keeps mutating copies of random seeds until a time
// limit passes. g_current is shared with the sanitizer death callback. Run sets it around each
// target call, so a crash writes out the exact input in progress. The time limit and RNG seed come
// from environment variables, and the printed seed lets a run be repeated.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak declaration: without a sanitizer runtime the address is null, which main checks before
// calling.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

// Non-null only while the target runs, so a death outside a run writes nothing.
std::vector<uint8_t>* g_current = nullptr;

void SaveCurrentInput() {
  if (!g_current) return;
  if (FILE* f = std::fopen("fuzz-crash-input.bin", "wb")) {
    std::fwrite(g_current->data(), 1, g_current->size(), f);
    std::fclose(f);
    std::fprintf(stderr, "fuzz: failing input written to fuzz-crash-input.bin (%zu bytes)\n",
                 g_current->size());
  }
}

void Run(std::vector<uint8_t>& input) {
  g_current = &input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  g_current = nullptr;
}

// Applies one to four random edits, which may grow, shrink or empty d. seeds must be non-empty for
// the splice case, which main guarantees.
void Mutate(std::vector<uint8_t>& d, const std::vector<std::vector<uint8_t>>& seeds, std::mt19937& rng) {
  const int steps = 1 + static_cast<int>(rng() % 4);
  for (int s = 0; s < steps; ++s) {
    const size_t n = d.size();
    switch (rng() % 8) {
      case 0:  // flip a bit
        if (n) d[rng() % n] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 1:  // random byte
        if (n) d[rng() % n] = static_cast<uint8_t>(rng());
        break;
      case 2: {  // interesting value
        static const uint8_t kVals[] = {0, 1, 0x7F, 0x80, 0xFF, 0xFE, 0x10, 0x40};
        if (n) d[rng() % n] = kVals[rng() % sizeof(kVals)];
        break;
      }
      case 3: {  // interesting 32-bit value
        static const uint32_t kVals[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x10000, 65535};
        if (n >= 4) {
          const uint32_t v = kVals[rng() % 7];
          // at ranges over 0..n-4 so all four bytes fit; for n=4, at is always 0. The value is
          // written little-endian.
          const size_t at = rng() % (n - 3);
          for (int k = 0; k < 4; ++k) d[at + k] = static_cast<uint8_t>(v >> (8 * k));
        }
        break;
      }
      case 4:  // truncate
        // Keeps 0..n-1 bytes, so the input always shrinks and may become empty.
        if (n) d.resize(rng() % n);
        break;
      case 5: {  // insert random bytes
        const size_t at = n ? rng() % (n + 1) : 0;
        const size_t len = 1 + rng() % 16;
        std::vector<uint8_t> bytes(len);
        for (auto& b : bytes) b = static_cast<uint8_t>(rng());
        d.insert(d.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
        break;
      }
      case 6: {  // erase a run
        if (n > 1) {
          const size_t at = rng() % n;
          // The run is capped by both 32 and the bytes left after at; for n=5 and at=3, len is 1
          // or 2.
          const size_t len = 1 + rng() % std::min<size_t>(32, n - at);
          d.erase(d.begin() + static_cast<std::ptrdiff_t>(at), d.begin() + static_cast<std::ptrdiff_t>(at + len));
        }
        break;
      }
      // Keeps the first cut bytes of d and appends the tail of another seed from offset from, so
      // the result can be longer than either.
      default: {  // splice with another seed
        const auto& other = seeds[rng() % seeds.size()];
        if (!other.empty() && n) {
          const size_t cut = rng() % n;
          const size_t from = rng() % other.size();
          d.resize(cut);
          d.insert(d.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        }
        break;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(SaveCurrentInput);

  std::vector<std::vector<uint8_t>> seeds;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    const std::filesystem::path p(argv[i]);
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(p, ec)) {
      for (const auto& e : std::filesystem::directory_iterator(p, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    } else {
      files.push_back(p);
    }
    for (const auto& f : files) {
      std::ifstream in(f, std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  // An empty seed keeps the later modulo by seeds.size() from dividing by zero.
  if (seeds.empty()) seeds.emplace_back();

  // Iterating by copy gives Run a mutable vector while leaving the stored seeds untouched.
  for (auto seed : seeds) Run(seed);

  const char* secs_env = std::getenv("CORVANE_FUZZ_SECONDS");
  // atof yields 0 for unparsable text, which skips the mutation loop entirely.
  const double seconds = secs_env ? std::atof(secs_env) : 5.0;
  const char* seed_env = std::getenv("CORVANE_FUZZ_SEED");
  // With the same seed corpus, the same RNG seed reproduces the same sequence of mutated inputs.
  const unsigned rng_seed = seed_env ? static_cast<unsigned>(std::strtoul(seed_env, nullptr, 10))
                                     : std::random_device{}();
  std::mt19937 rng(rng_seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  unsigned long runs = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::vector<uint8_t> input = seeds[rng() % seeds.size()];
    Mutate(input, seeds, rng);
    Run(input);
    ++runs;
  }
  std::printf("fuzz: %zu seeds, %lu mutated runs in %.1f s (seed %u), no failure\n", seeds.size(), runs,
              seconds, rng_seed);
  return 0;
}
