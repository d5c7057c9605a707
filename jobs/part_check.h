#pragma once

#include "export/png_join.h"
#include "jobs/job.h"
#include "render/pass_record.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto {

// The one place that decides what a file in the place of a job's part is:
// that part of this job, whole, which resuming keeps and never makes again;
// a part this job made, whole or not, which its cleanup removes; one of
// this program's parts of any job, which is made again over; or none of
// these, the user's, which is never written over.
class PartCheck {
public:
    explicit PartCheck(const Job& job);

    // The passes of the job's picture (none for a random batch).
    const std::vector<PassRecord>& passes() const { return passes_; }

    // The label a large render's part carries: the picture, its rows, the
    // job (none for a piece of a render, named by its picture and rows alone).
    PieceLabel bandLabel(int part) const;

    // Whether the file in part's place is that part of this job, whole: its
    // label names the job and part and its data holds it. A random batch's
    // picture needs the hash of the passes it is drawn with (holdsPicture).
    bool holds(int part) const;
    // A film's frame held, decoded whole at the film's size: its pixels.
    std::optional<std::vector<std::uint8_t>> heldFrame(int part) const;
    // A batch's picture drawn with passes of this hash: whole at the batch's
    // scale, labelled so, its .ini and .json beside it. Pictures at scale 1
    // carry no label: they are always made again.
    bool holdsPicture(int part, const std::string& picture) const;

    // Whether the file in part's place was made by this job (its label
    // names it), whole or not.
    bool madeByJob(int part) const;
    // Whether it is a part of this kind made by this program for any job.
    bool isProgramsPart(int part) const;

    // Error naming the first part that is missing or not labelled as that
    // part of this job (labels alone read; the join checks the data).
    void requireLabelled() const;
    // How many parts are missing or not labelled as this job's.
    int unmadeParts() const;

private:
    void requireLabelled(int part) const;

    const Job& job_;
    std::vector<PassRecord> passes_;
    std::string picture_, jobHash_, film_;
};

}  // namespace velto
