#pragma once

#include <cstdint>
#include <string>

namespace velto::cli {

// Picture n (from 1) of a random batch of a style from generator state
// seed: "<folder>/velto022_<style>_<seed>_<n>.png", the same for the batch
// made in one process and for one made task by task on a cluster.
std::string randomPictureName(const std::string& folder, std::int64_t style, std::int64_t seed, int number);

}  // namespace velto::cli
