// The level without vector instructions: every loop is left to the callers' portable code.
#include "coding/Base64Kernels.h"

namespace simd {

const TBase64Kernels PortableKernels {
    [](const unsigned char*, size_t, unsigned char*) -> size_t { return 0; },
    [](const unsigned char*, size_t, unsigned char*) -> size_t { return 0; },
    [](const unsigned char*, size_t, unsigned char*) -> size_t { return 0; },
    [](const unsigned char*, size_t, unsigned char*, size_t& AKept) -> size_t {
        AKept = 0;
        return 0;
    },
    [](const unsigned char*, size_t, char16_t*) -> size_t { return 0; },
    [](const char16_t*, size_t, unsigned char*) -> size_t { return 0; },
    [](const char16_t*, size_t) -> size_t { return 0; },
    [](const char16_t*, size_t, TPastedMasks*) -> size_t { return 0; },
};

} // namespace simd
