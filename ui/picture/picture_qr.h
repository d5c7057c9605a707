#pragma once

#include <cstddef>
#include <string>

// Writes text as a QR code (8-bit mode, the lowest error correction, a
// border of four modules): an SVG when path ends in ".svg", else a PNG of
// eight pixels a module. Throws Error when the text is longer than one QR
// code holds (2,953 bytes) or the file cannot be written.
void writeQrCode(const std::string& text, const std::string& path);

// The most one QR code holds in 8-bit mode.
inline constexpr std::size_t maxQrCodeBytes = 2953;
