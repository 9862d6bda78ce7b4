/*
 * Runs the AVX instruction only where the processor reports AVX, so other processors never execute
 * it; on other architectures the call does nothing.
 */
#include "run/vector_registers.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dovrel {

#if defined(__x86_64__)

namespace {

__attribute__((target("avx"))) void zero_upper() { _mm256_zeroupper(); }

}  // namespace

void clear_upper_vector_registers() {
  if (__builtin_cpu_supports("avx")) zero_upper();
}

#else

void clear_upper_vector_registers() {}

#endif

}  // namespace dovrel
