// The libFuzzer entry points around a harness: the log stays off stderr (millions of error lines
// would drown the fuzzer's own report), and a harness that finds a broken property aborts, which
// the fuzzer records as a crash with the input that caused it.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "log.h"

#define GLOOMHOLD_FUZZ_TARGET(call)                                                           \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                                      \
        engine::DefaultLog().SetEchoToStderr(false);                                          \
        return 0;                                                                             \
    }                                                                                         \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {       \
        const std::string_view input(reinterpret_cast<const char*>(data), size);              \
        const std::string broken = call;                                                      \
        if (!broken.empty()) {                                                                \
            std::fprintf(stderr, "property broken: %s\n", broken.c_str());                    \
            std::abort();                                                                     \
        }                                                                                     \
        return 0;                                                                             \
    }
