#pragma once

#include "render/field.h"
#include "render/trig.h"

namespace velto {

// The terms of one row, or one column, of a pass without rotation.
struct AxisTerms {
    double coordinate = 0;
    long double sine = 0, cosine = 0;  // style 1
    double offset = 0;                 // style 2: P of a column, Q of a row
};

// The terms of a column (X and what depends on it alone) or of a row. Computed
// once a column or row, they cost nothing next to the pixels, so they always
// take the C library's sine, the reference.
template <int Style, bool Row>
inline AxisTerms axisTerms(const Field& field, int n)
{
    AxisTerms terms;
    terms.coordinate = Row ? field.planeY<Unchecked>(n) : field.planeX<Unchecked>(n);
    if constexpr (Style == 1) field.style1Terms<PlainTrig, Unchecked>(terms.coordinate, terms.sine, terms.cosine);
    if constexpr (Style == 2)
        terms.offset = Row ? field.style2Q<PlainTrig, Unchecked>(terms.coordinate, field.values().By)
                           : field.style2P<PlainTrig, Unchecked>(terms.coordinate, field.values().Bx);
    return terms;
}

}  // namespace velto
