/*
 * Converts picture pixels into plane coordinates and moves the view to a clicked point. The view
 * lives in the parameter set's range and offset trackbars and its origin labels, which are updated
 * in place. Coordinates are computed in 64 bits, then wrapped to 32 for the offsets but clamped
 * for the origins.
 */
#include "document/view_navigation.h"

#include "params/int32_wrap.h"
#include "params/str_to_int.h"
#include "render/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velto {
namespace {

constexpr std::int32_t pictureCentre = Canvas::size / 2;

// Mirrors the origin about the cursor, kept within 32 bits so that the
// caption always converts, however often the user clicks.
void mirrorOrigin(ValueLabel& origin, std::int32_t cursor)
{
    // Twice a 32-bit origin may not fit in 32 bits. An origin of 350 with the cursor at 400
    // becomes 300.
    const std::int64_t mirrored = 2 * std::int64_t{strToInt(origin.text)} - cursor;
    origin.text = std::to_string(std::clamp<std::int64_t>(mirrored, INT32_MIN, INT32_MAX));
}

}  // namespace

std::int64_t getPointData(std::int32_t pixel, std::int32_t zoom, std::int32_t offset)
{
    // Pixel 525 at zoom 200 and offset 10 gives 175 * 200 / 700 + 10 = 60.
    const std::int64_t product = (std::int64_t{pixel} - 350) * zoom;
    return llrintl(static_cast<long double>(product) / 700 + offset);
}

std::int32_t getXcenter(const ParameterSet& params)
{
    return wrapTo32(getPointData(pictureCentre, params.tbRange.position(), params.tbXOffset.position()));
}

std::int32_t getYcenter(const ParameterSet& params)
{
    return wrapTo32(getPointData(pictureCentre, params.tbRange.position(), params.tbYOffset.position()));
}

void recentreView(ParameterSet& params, CursorPoint cursor, bool fixOrigin)
{
    // Taken before the offsets move. The centre and px both contain the old offset, so px - xc is
    // the shift alone: at zoom 1400 a cursor 100 pixels right of the centre adds 200.
    const std::int32_t xc = getXcenter(params);
    const std::int32_t yc = getYcenter(params);
    if (!fixOrigin) {
        mirrorOrigin(params.labelXorigin, cursor.x);
        mirrorOrigin(params.labelYorigin, cursor.y);
    }
    const std::int32_t zoom = params.tbRange.position();
    const std::int32_t px = wrapTo32(getPointData(cursor.x, zoom, params.tbXOffset.position()));
    const std::int32_t py = wrapTo32(getPointData(cursor.y, zoom, params.tbYOffset.position()));
    const std::int32_t newX = wrapTo32(std::int64_t{params.tbXOffset.position()} + px - xc);
    const std::int32_t newY = wrapTo32(std::int64_t{params.tbYOffset.position()} + py - yc);
    params.setOffsetLimits(params.tbXOffset, newX);
    params.setOffsetLimits(params.tbYOffset, newY);
    params.tbXOffset.setPosition(newX);
    params.tbYOffset.setPosition(newY);
}

void resetOrigin(ParameterSet& params)
{
    params.labelXorigin.text = std::to_string(pictureCentre);
    params.labelYorigin.text = std::to_string(pictureCentre);
}

}  // namespace velto
