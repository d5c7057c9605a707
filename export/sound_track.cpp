/*
 * Passes both sound calls straight to the object mediaCodecs() returns, adding no checks here.
 */
#include "export/sound_track.h"

#include "export/media_codecs.h"

namespace velto {

void checkSoundFile(const std::string& path)
{
    mediaCodecs().checkSoundFile(path);
}

std::vector<float> soundSamples(const std::string& path, std::int64_t samples)
{
    return mediaCodecs().soundSamples(path, samples);
}

}  // namespace velto
