/*
 * Turns a range of window columns into band distances, stored in a ring buffer laid out column
 * after column. The constructor prepares what depends on the row alone, so evaluate computes only
 * the column's part before handing both to the certified field. Pixels that come back as
 * Field::undecided are then overwritten in place by the exact evaluation.
 */
#pragma once

#include "render/axis_terms.h"
#include "render/certified_field.h"
#include "render/column_kernel.h"
#include "render/warp_bases.h"

#include <array>
#include <cstdint>

namespace velto {

// A window's pass that cannot fail, column by column: the doubles first,
// then the exact evaluation for the pixels they leave undecided. Without
// rotation, styles 0 to 2 start from terms computed once per column and
// row with the reference's operations.
class CertifiedPass {
public:
    CertifiedPass(const Field& field, VectorSet vectors, int style, const WarpBases& bases)
        : field_(field), certified_(field, vectors, bases.shared()),
          fromAxes_(field.separable() && CertifiedField::takesAxes(style))
    {
        // Subtracted in 64 bits, so an extreme Cy cannot overflow before the conversion to double.
        for (int j = 0; j < side; ++j) dy_[j] = static_cast<double>(std::int64_t{j} - field.values().Cy);
        // The row terms then stay zero, and evaluate never reads them.
        if (!fromAxes_) return;
        for (int j = 0; j < side; ++j) {
            switch (style) {
            case 1:
                setRow(j, axisTerms<1, true>(field, j), 1);
                break;
            case 2:
                setRow(j, axisTerms<2, true>(field, j), 2);
                break;
            default:
                setRow(j, axisTerms<0, true>(field, j), 0);
            }
        }
    }

    // Style must match the constructor's style: the row terms were computed for that one. Only
    // columns firstColumn to endColumn - 1 of ring are written.
    template <int Style>
    void evaluate(int firstColumn, int endColumn, WarpBases& bases, bool owner, std::int32_t* ring) const
    {
        floating_point::setUp();
        const PassValues& v = field_.values();
        std::array<std::int32_t, side> bx, by;
        bx.fill(v.Bx);
        by.fill(v.By);
        // Shared bases are fetched once before the loop; otherwise each column fetches its own 700
        // pairs, starting at index i * side.
        const bool perColumn = Style == 4 && !bases.shared();
        if (Style == 4 && !perColumn) bases.nextFollowingCursor(owner, 0, side, bx.data(), by.data());
        for (int i = firstColumn; i < endColumn; ++i) {
            if (perColumn) bases.nextFollowingCursor(owner, i * side, side, bx.data(), by.data());
            const double dx = static_cast<double>(std::int64_t{i} - v.Cx);
            // Indexed by the absolute column, not from firstColumn: column 2 starts at entry 1400.
            std::int32_t* column = ring + i * side;
            const int undecided =
                Style <= 2 && fromAxes_
                    ? certified_.bandsFromAxes(axisValues(axisTerms<Style, false>(field_, i), Style), rowY_.data(),
                                               rowFirst_.data(), rowSecond_.data(), column, side)
                    : certified_.bands(dx, dy_.data(), bx.data(), by.data(), column, side);
            // Works from the offsets even when the doubles started from axis terms, so dy_ is
            // filled in both cases.
            if (undecided != 0) settleUndecided<Style>(field_, dx, dy_.data(), bx.data(), by.data(), column, side);
        }
    }

private:
    static constexpr int side = 700;

    static CertifiedField::AxisValues axisValues(const AxisTerms& terms, int style)
    {
        if (style == 1) return {terms.coordinate, static_cast<double>(terms.sine), static_cast<double>(terms.cosine)};
        return {terms.coordinate, terms.offset, 0};
    }
    void setRow(int j, const AxisTerms& terms, int style)
    {
        const CertifiedField::AxisValues values = axisValues(terms, style);
        rowY_[j] = values.coordinate;
        rowFirst_[j] = values.first;
        rowSecond_[j] = values.second;
    }

    // Held by reference: the field must outlive this object.
    const Field& field_;
    CertifiedField certified_;
    bool fromAxes_;
    std::array<double, side> dy_, rowY_{}, rowFirst_{}, rowSecond_{};
};

}  // namespace velto
