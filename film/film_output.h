#pragma once

#include "film/film_plan.h"
#include "render/worker_pool.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velto {

// Where a film goes: a video file (".mp4" or ".webm"), or numbered PNG
// frames ("frame_000000.png" on) into a folder.
struct FilmTarget {
    std::string path;
    bool frameFolder = false;
    int framesPerSecond = 30;
    int quality = -1;  // the format's default
    // Frames into a folder: keep a frame that is already this film's, whole.
    bool resume = false;
    // The hash of the job the frames are made for, named in their labels
    // (a frame kept on resuming must name it too) and in a video's
    // (videoJobLabel); empty: none.
    std::string job;
    // A video's frames are also kept here as PNG frames while it is made,
    // and taken from here on resuming; empty: not kept.
    std::string partsFolder;
    // A video's sound: the first sound stream of this file, cut or padded
    // to the film's length; empty: none.
    std::string sound{};
};

// A frame's size and how many points each of its pixels averages each way
// (FrameSampler).
struct FrameShape {
    int width = 0, height = 0;
    int antiAlias = 1;
};

// What a video made for a job carries to say so: "velto022 job <hash>".
std::string videoJobLabel(const std::string& job);

// "<folder>/frame_<n, six digits>.png"
std::string framePath(const std::string& folder, std::size_t frame);

// Whether the file at path is a frame of some film of this program's: it
// carries a frame label (whole or not).
bool isFilmFrame(const std::string& path);
// The job a frame's label names (empty for frames made for none); none when
// the file is no film frame.
std::optional<std::string> filmFrameJob(const std::string& path);

// Throws Error naming the first of frames [0, count) in folder that is
// missing or not labelled as that frame of the job (its label alone read).
void checkFilmFrames(const std::string& folder, std::size_t count, const std::string& job);

// Renders frames [first, end) of the plan in the shape asked and writes
// them; a video encodes each frame (and keeps it in partsFolder) on a thread
// of its own while the next renders. progress gets the share done.
// Resuming, a frame whose file decodes whole and is labelled as this film's
// frame is kept (a video's taken from partsFolder), not rendered again.
// False when cancelled: a video then
// leaves no file, a folder keeps the frames finished. Throws Error naming
// the file when one cannot be written.
bool writeFilm(const std::vector<PassRecord>& passes, const std::vector<FilmFrame>& plan, std::size_t first,
               std::size_t end, const FrameShape& shape, const FilmTarget& target, WorkerPool& pool, int maxThreads,
               const std::function<void(double)>& progress, const std::atomic<bool>* cancel = nullptr);

// Encodes the film whose first frame is the folder's frame_000000.png into
// a video: exactly its frames, as many as that frame's label says, each
// labelled as a frame of that film (frames of another film, or left from an
// earlier one beyond its end, are never taken). Throws Error naming the
// frame that is missing, another film's, or of another size.
bool encodeFrameFolder(const std::string& folder, const FilmTarget& target, const std::function<void(double)>& progress,
                       const std::atomic<bool>* cancel = nullptr);

}  // namespace velto
