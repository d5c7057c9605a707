// Any bytes as a picture to open: planes from a valid PNG, a clear message
// for anything else, never a crash.
#include "export/png_reader.h"
#include "params/velto_error.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzFile("picture.png");
    putFile(path, std::string(reinterpret_cast<const char*>(data), size));
    velto::ColorPlanes planes;
    try {
        velto::readCanvasPng(path, planes);
    } catch (const velto::Error&) {
    }
    return 0;
}
