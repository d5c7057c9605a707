#pragma once

#include <vector>

namespace velto {

// The instruction sets the vector kernels are compiled for, picked at run
// time; every one gives the same results.
enum class VectorSet { Baseline, Avx2, Avx512 };

// The instruction sets this processor runs, the widest last.
std::vector<VectorSet> supportedVectorSets();
VectorSet bestVectorSet();

// The version of a kernel compiled for set.
template <class Function>
Function forVectorSet(VectorSet set, Function baseline, Function avx2, Function avx512)
{
    return set == VectorSet::Avx512 ? avx512 : set == VectorSet::Avx2 ? avx2 : baseline;
}

}  // namespace velto

// Expands DEFINE(Set, Target) for each instruction set: Set names it,
// Target is the function attribute that compiles for it.
#define VELTO_FOR_EACH_VECTOR_SET(DEFINE)                                                                              \
    DEFINE(Baseline, )                                                                                                 \
    DEFINE(Avx2, __attribute__((target("avx2,fma"))))                                                                  \
    DEFINE(Avx512, __attribute__((target("avx512f"))))
