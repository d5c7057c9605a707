#include "export/media_codecs.h"

#include "params/velto_error.h"

#include <dlfcn.h>

#include <filesystem>

namespace velto {
namespace {

// The module's place relative to the program's folder: the same in the
// build tree as where the package installs them.
std::string modulePath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path() / ".." / VELTO_MEDIA_MODULE).lexically_normal().string();
}

const MediaCodecs* load()
{
    const std::string path = modulePath();
    // Never closed: the codecs live as long as the program.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) throw Error(std::string("Films need FFmpeg's libraries, which could not be loaded: ") + dlerror());
    const auto entry = reinterpret_cast<decltype(&velto_media_codecs)>(dlsym(module, "velto_media_codecs"));
    const MediaCodecs* codecs = entry ? entry(mediaCodecsVersion) : nullptr;
    if (!codecs) throw Error("Films need \"" + path + "\" of this version of the program, not another");
    return codecs;
}

}  // namespace

const MediaCodecs& mediaCodecs()
{
    static const MediaCodecs* const codecs = load();
    return *codecs;
}

}  // namespace velto
