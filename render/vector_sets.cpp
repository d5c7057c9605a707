/*
 * Asks the processor which kernel versions it can run and picks the last one listed.
 */
#include "render/vector_sets.h"

namespace velto {

std::vector<VectorSet> supportedVectorSets()
{
    std::vector<VectorSet> sets{VectorSet::Baseline};
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) sets.push_back(VectorSet::Avx2);
    if (__builtin_cpu_supports("avx512f")) sets.push_back(VectorSet::Avx512);
    return sets;
}

VectorSet bestVectorSet()
{
    // Detected once; later calls reuse it.
    static const VectorSet best = supportedVectorSets().back();
    return best;
}

}  // namespace velto
