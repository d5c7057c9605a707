// Compiled as a part of the render layer: including a layer above it must fail.
#include "document/picture_document.h"
