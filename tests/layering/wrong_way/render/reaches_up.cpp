// Two ways out of a layer that must not build: a relative path up to a
// higher layer, and a higher layer by its name.
#include "../ui/file_locations.h"
#include "document/picture_document.h"
