#pragma once

#include "jobs/job.h"
#include "params/atomic_file.h"
#include "render/no_screen.h"

#include <functional>
#include <memory>
#include <string>

namespace velto {

class PictureDocument;

// A batch's pictures made one after another through one document (its
// threads and its memory made once), each exactly as makeRandomPicture
// makes it alone.
class RandomPictureMaker {
public:
    RandomPictureMaker(const RandomBatchWork& work, int threads);
    ~RandomPictureMaker();
    RandomPictureMaker(const RandomPictureMaker&) = delete;
    RandomPictureMaker& operator=(const RandomPictureMaker&) = delete;

    // kept, when given, says from the hash of the passes drawn whether the
    // file at png is already that picture, whole: it is then not written.
    void make(int index, const std::string& png, Placement placement,
              const std::function<bool(const std::string& picture)>& kept = {});

private:
    const RandomBatchWork& work_;
    NoScreen screen_;  // style 4 follows a cursor resting at the centre
    std::unique_ptr<PictureDocument> document_;
};

// Picture index (from 0) of the batch, with its .ini and .json, at png,
// placed as asked. Everything, the start-up Clear included, follows from
// the picture's generator state, so the same batch gives the same bytes on
// every run.
void makeRandomPicture(const RandomBatchWork& work, int index, const std::string& png, int threads,
                       Placement placement);

}  // namespace velto
