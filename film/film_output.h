#pragma once

#include "export/frame_png.h"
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
    // The hash of the job the frames are made for, named in their labels
    // (a frame kept on resuming must name it too) and in a video's
    // (videoJobLabel); empty: none.
    std::string job;
    // A video's frames are also kept here as PNG frames while it is made;
    // empty: not kept.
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

// What names a film wherever its frames are rendered: its picture, frame
// size and every frame's camera and progress (the cameras' bits exactly).
std::string filmIdentity(const std::vector<PassRecord>& passes, const std::vector<FilmFrame>& plan,
                         const FrameShape& shape);

// Which film and frame a frame's label names, of how many frames, for which job.
struct FilmFrameLabel {
    std::string film;
    long long frame = -1, frames = -1;  // -1: unknown
    std::string job;
};
// The label of the frame at path, read from the file's head (whether or
// not the rest is whole); none when it carries none.
std::optional<FilmFrameLabel> filmFrameLabelOf(const std::string& path);
// The label a decoded frame carries; none when it carries none.
std::optional<FilmFrameLabel> filmFrameLabelOf(const RgbFrame& frame);

// What a video made for a job carries to say so: "velto022 job <hash>".
std::string videoJobLabel(const std::string& job);

// "<folder>/frame_<n, six digits>.png"
std::string framePath(const std::string& folder, std::size_t frame);

// Whether the file at path is a frame of some film of this program's: it
// carries a frame label (whole or not).
bool isFilmFrame(const std::string& path);

// A frame already made, 3 bytes a pixel, given for frame n instead of
// rendering it; none: render it.
using KeptFrames = std::function<std::optional<std::vector<std::uint8_t>>(std::size_t n)>;

// Renders frames [first, end) of the plan in the shape asked and writes
// them; a video encodes each frame (and keeps it in partsFolder) on a thread
// of its own while the next renders. progress gets the share done. A frame
// kept gives its pixels instead of being rendered (and written) again.
// False when cancelled: a video then leaves no file, a folder keeps the
// frames finished. Throws Error naming the file when one cannot be written.
bool writeFilm(const std::vector<PassRecord>& passes, const std::vector<FilmFrame>& plan, std::size_t first,
               std::size_t end, const FrameShape& shape, const FilmTarget& target, WorkerPool& pool, int maxThreads,
               const std::function<void(double)>& progress, const std::atomic<bool>* cancel = nullptr,
               const KeptFrames& kept = {});

// Encodes the film whose first frame is the folder's frame_000000.png into
// a video: exactly its frames, as many as that frame's label says, each
// labelled as a frame of that film (frames of another film, or left from an
// earlier one beyond its end, are never taken). Throws Error naming the
// frame that is missing, another film's, or of another size.
bool encodeFrameFolder(const std::string& folder, const FilmTarget& target, const std::function<void(double)>& progress,
                       const std::atomic<bool>* cancel = nullptr);

}  // namespace velto
