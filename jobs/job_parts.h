#pragma once

#include "jobs/job.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto {

// A job is made as parts, each a pure function of the job and its index:
// bands of rows of a large render, frames of a film. Each part is a file in
// the job's parts folder until the output is put together from them.

// The rows of a large render's part: four of the renderer's bands, so that
// the pause at the end of each part, where its last band is compressed,
// costs little.
int largeRenderPartRows(const LargeRenderWork& work);

// "<output>.parts", beside the output; a film's frames into a folder, a
// batch's pictures and a piece of a render are made where they go.
std::string partsFolder(const Job& job);
int partCount(const Job& job);
// "<parts folder>/band_<first row>.png", ".../frame_<n, six digits>.png",
// or a batch's picture (randomPictureName).
std::string partPath(const Job& job, int part);
// A large render's band: rows [first, end).
std::pair<int, int> bandRows(const LargeRenderWork& work, int part);
// Band (from 1) of that many equal bands of size rows: rows [first, end).
std::pair<int, int> equalBand(int band, int bands, int size);

// Picture number (from 1) of a random batch of a style from generator state
// seed: "<folder>/velto022_<style>_<seed>_<number>.png", the same for the
// batch made in one process and for one made task by task on a cluster.
std::string randomPictureName(const std::string& folder, std::int64_t style, std::int64_t seed, int number);

// Slice i (from 0) of n: parts [first, end), as even as they split; the
// only place a job is split.
struct PartRange {
    int first = 0, end = 0;
};
PartRange slice(const Job& job, int i, int n);

// The files the job makes once finished (a picture's .ini and .json
// included): the only place their names are made.
std::vector<std::string> outputs(const Job& job);

}  // namespace velto
