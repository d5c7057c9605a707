#pragma once

#include "jobs/job.h"
#include "params/atomic_file.h"

#include <string>

namespace velto {

// Picture index (from 0) of the batch, with its .ini and .json, at png,
// placed as asked. Everything, the start-up Clear included, follows from
// the picture's generator state, so the same batch gives the same bytes on
// every run. Kept, not made again, when keepChecked and a larger picture at
// png is whole and labelled as this very render, its files beside it.
void makeRandomPicture(const RandomBatchWork& work, int index, const std::string& png, int threads, Placement placement,
                       bool keepChecked);

}  // namespace velto
