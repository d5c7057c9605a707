#pragma once

namespace velto {

// What a pass does with the panel: Draw takes it as it stands, Random draws
// new parameters first, Clear paints every pixel in the canvas colour.
enum class PassKind { Draw, Random, Clear };

}  // namespace velto
