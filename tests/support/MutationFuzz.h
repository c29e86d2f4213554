// A small mutation fuzzer for readers of untrusted bytes, run inside a test: seed inputs are mutated (bits flipped,
// bytes replaced, ranges cut, copied or spliced from another seed, dictionary words put in) and each result is
// handed to the reader under test. A crash or a sanitizer report ends the test program; under AddressSanitizer the
// input that caused it is written first, as "fuzz-crash-<name>.bin" in the current folder.
//
// It runs for VEL_FUZZ_SECONDS (default: the caller's budget) from a fixed seed, so the same build repeats the same
// inputs for the same time; VEL_FUZZ_SEED changes the seed for a longer run by hand, e.g.
//   VEL_FUZZ_SECONDS=600 VEL_FUZZ_SEED=7 build-asan/tests/bin/front_tests --gtest_filter='*Fuzz*'
#pragma once
#include <time.h>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/sanitizers.h"

#if defined(VEL_ADDRESS_SANITIZER)
#include <sanitizer/common_interface_defs.h>
#endif

namespace testsupport {

struct FuzzReport {
    long inputs = 0;
    double slowestSeconds = 0;  // processor time of the slowest input on the fuzzing thread
    std::string slowestInput;
};

class MutationFuzzer {
public:
    using Target = std::function<void(const std::string& input)>;

    MutationFuzzer(std::string name, std::vector<std::string> seeds, std::vector<std::string> dictionary = {})
        : name_(std::move(name)), seeds_(std::move(seeds)), dictionary_(std::move(dictionary))
    {
        if (seeds_.empty()) seeds_.emplace_back();
        if (const char* seed = std::getenv("VEL_FUZZ_SEED")) random_.seed(std::strtoul(seed, nullptr, 10));
    }

    // Feeds mutated inputs to the target for the budget's seconds (or VEL_FUZZ_SECONDS) and says how it went.
    FuzzReport Run(double budgetSeconds, const Target& target)
    {
        if (const char* seconds = std::getenv("VEL_FUZZ_SECONDS")) budgetSeconds = std::strtod(seconds, nullptr);
        using Clock = std::chrono::steady_clock;
        const auto end =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budgetSeconds));
        FuzzReport report;
        for (const std::string& seed : seeds_) RunOne(seed, target, report);
        while (Clock::now() < end) RunOne(Mutated(), target, report);
        std::fprintf(stderr, "fuzz %s: %ld inputs, slowest %.3f s\n", name_.c_str(), report.inputs,
                     report.slowestSeconds);
        return report;
    }

private:
    void RunOne(const std::string& input, const Target& target, FuzzReport& report)
    {
        Remember(input);
        const double start = ThreadSeconds();
        target(input);
        Forget();
        const double seconds = ThreadSeconds() - start;
        ++report.inputs;
        if (seconds > report.slowestSeconds) {
            report.slowestSeconds = seconds;
            report.slowestInput = input;
        }
    }

    // The time an input takes is the processor time this thread spent on it, so a machine busy with other work
    // does not make a quick input look slow, while a reader that loops or grows quadratically still does.
    static double ThreadSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }

    std::string Mutated()
    {
        std::string data = seeds_[Below(seeds_.size())];
        const int rounds = 1 + static_cast<int>(Below(8));
        for (int i = 0; i < rounds; ++i) MutateOnce(data);
        return data;
    }

    void MutateOnce(std::string& data)
    {
        static const unsigned char kInteresting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, '\n', '"', '[', ']', '{', '}', ','};
        switch (Below(dictionary_.empty() ? 7 : 8)) {
        case 0:
            if (!data.empty()) data[Below(data.size())] ^= static_cast<char>(1u << Below(8));
            break;
        case 1:
            if (!data.empty()) data[Below(data.size())] = static_cast<char>(kInteresting[Below(sizeof kInteresting)]);
            break;
        case 2: {  // cut a range
            if (data.empty()) break;
            const size_t at = Below(data.size());
            data.erase(at, 1 + Below(std::min<size_t>(data.size() - at, 64)));
            break;
        }
        case 3: {  // repeat a range in place
            if (data.empty()) break;
            const size_t at = Below(data.size());
            const std::string piece = data.substr(at, 1 + Below(std::min<size_t>(data.size() - at, 64)));
            data.insert(at, piece);
            break;
        }
        case 4: {  // a range from another seed put somewhere
            const std::string& other = seeds_[Below(seeds_.size())];
            if (other.empty()) break;
            const size_t from = Below(other.size());
            data.insert(Below(data.size() + 1),
                        other.substr(from, 1 + Below(std::min<size_t>(other.size() - from, 256))));
            break;
        }
        case 5:  // the end cut off
            if (!data.empty()) data.resize(Below(data.size()));
            break;
        case 6: {  // a 32-bit value overwritten with an extreme
            static const uint32_t kWords[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF, 0x10000};
            if (data.size() < 4) break;
            const uint32_t word = kWords[Below(std::size(kWords))];
            const size_t at = Below(data.size() - 3);
            for (int b = 0; b < 4; ++b) data[at + b] = static_cast<char>(word >> (8 * b));
            break;
        }
        default: data.insert(Below(data.size() + 1), dictionary_[Below(dictionary_.size())]); break;
        }
    }

    size_t Below(size_t limit) { return limit ? std::uniform_int_distribution<size_t>(0, limit - 1)(random_) : 0; }

    void Remember(const std::string& input)
    {
#if defined(VEL_ADDRESS_SANITIZER)
        Current() = {&name_, &input};
        __sanitizer_set_death_callback(&WriteCurrent);
#else
        (void)input;
#endif
    }

    void Forget()
    {
#if defined(VEL_ADDRESS_SANITIZER)
        Current().input = nullptr;
#endif
    }

#if defined(VEL_ADDRESS_SANITIZER)
    struct Pending {
        const std::string* name;
        const std::string* input;
    };
    static Pending& Current()
    {
        static Pending pending{};
        return pending;
    }
    static void WriteCurrent()
    {
        const Pending& pending = Current();
        if (!pending.input) return;
        const std::string file = "fuzz-crash-" + *pending.name + ".bin";
        if (FILE* out = std::fopen(file.c_str(), "wb")) {
            std::fwrite(pending.input->data(), 1, pending.input->size(), out);
            std::fclose(out);
            std::fprintf(stderr, "fuzz: the input that failed is in %s\n", file.c_str());
        }
    }
#endif

    std::string name_;
    std::vector<std::string> seeds_;
    std::vector<std::string> dictionary_;
    std::mt19937_64 random_{20261212};
};

}  // namespace testsupport
