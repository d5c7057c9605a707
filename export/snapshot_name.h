#pragma once

#include "render/local_clock.h"

#include <string>

namespace velto {

// The executable's full path without the extension of its file name.
std::string snapshotBaseName(const std::string& executablePath);

// "yyyymmdd_hh_nn_ss__zzz": 22 characters, every piece zero-padded.
std::string snapshotTimestamp(const LocalTime& time);

}  // namespace velto
