#pragma once

// Row loops over whole pictures that the compiler makes vector code of: built for AVX-512, for
// AVX2 and for the baseline on x86-64 with GCC, where the loader picks the one the processor runs;
// elsewhere built once. Such loops are written as plain loops over groups, whose helpers are
// inlined into them (ZENTAVIO_INLINE), and their files get -O3 in the optimised builds.

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZENTAVIO_ROW_LOOP __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define ZENTAVIO_ROW_LOOP
#endif

#define ZENTAVIO_INLINE inline __attribute__((always_inline))
