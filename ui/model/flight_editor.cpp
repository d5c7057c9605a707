/*
 * Edits one flight held in memory and keeps whole copies of it for undo and redo. Each edit checks
 * its input first, then calls remember(), then changes flight_, so an edit turned down early
 * leaves no undo step. The keys must stay in time order, because placeKey() searches them by
 * halves; changeKey() sorts them again, while load() and replaceKeys() take the order as given.
 */
#include "ui/model/flight_editor.h"

#include "film/film_plan.h"
#include "params/velto_error.h"

#include <algorithm>
#include <cmath>

void FlightEditor::load(velto::Flight flight)
{
    flight_ = std::move(flight);
    undo_.clear();
    redo_.clear();
}

void FlightEditor::remember()
{
    undo_.push_back(flight_);
    redo_.clear();
}

std::size_t FlightEditor::placeKey(double t, const velto::Camera& camera)
{
    remember();
    std::vector<velto::Keyframe>& keys = flight_.keys;
    const auto near = std::find_if(keys.begin(), keys.end(),
                                   [t](const velto::Keyframe& key) { return std::fabs(key.t - t) < velto::minKeyGap; });
    // A key this near keeps its own time and easing; only its camera changes. With keys at 0, 1
    // and 2, placing at 1.5 finds none near and inserts at index 2, with the easing of the key at
    // 1.
    if (near != keys.end()) {
        near->camera = camera;
        return static_cast<std::size_t>(near - keys.begin());
    }
    const auto after = std::upper_bound(keys.begin(), keys.end(), t,
                                        [](double time, const velto::Keyframe& key) { return time < key.t; });
    // A new key leaves as the one before it does.
    const velto::Easing easing = after == keys.begin() ? velto::Easing::linear : (after - 1)->easing;
    return static_cast<std::size_t>(keys.insert(after, {t, camera, easing}) - keys.begin());
}

void FlightEditor::changeKey(std::size_t index, const velto::Keyframe& key)
{
    // The change is tried on a copy, so a bad index or too small a gap throws with the flight and
    // its history untouched. Once sorted, comparing neighbours is enough.
    std::vector<velto::Keyframe> keys = flight_.keys;
    keys.at(index) = key;
    std::stable_sort(keys.begin(), keys.end(),
                     [](const velto::Keyframe& a, const velto::Keyframe& b) { return a.t < b.t; });
    for (std::size_t k = 1; k < keys.size(); ++k)
        if (keys[k].t - keys[k - 1].t < velto::minKeyGap)
            throw velto::Error("Two keys must be at least 0.001 seconds apart");
    remember();
    flight_.keys = std::move(keys);
}

void FlightEditor::removeKey(std::size_t index)
{
    if (flight_.keys.size() < 2 || index >= flight_.keys.size()) return;
    remember();
    flight_.keys.erase(flight_.keys.begin() + static_cast<std::ptrdiff_t>(index));
}

void FlightEditor::replaceKeys(std::vector<velto::Keyframe> keys, std::optional<int> framesPerPass)
{
    if (keys.empty()) return;
    remember();
    flight_.keys = std::move(keys);
    flight_.settings.framesPerPass = framesPerPass;
}

void FlightEditor::setLoop(bool loop)
{
    if (loop == flight_.loop) return;
    remember();
    flight_.loop = loop;
}

void FlightEditor::setSettings(const velto::FlightSettings& settings)
{
    if (settings == flight_.settings) return;
    remember();
    // The rescaling works on the flight while it still holds its old settings, so it must come
    // before the assignment below. One remember() covers both, and one undo takes both back.
    if (settings.width && settings.height) flight_ = velto::flightAtSize(flight_, *settings.width, *settings.height);
    flight_.settings = settings;
}

void FlightEditor::undo()
{
    if (undo_.empty()) return;
    // The present flight goes to the other stack before it is overwritten, so redo() can bring it
    // back.
    redo_.push_back(std::move(flight_));
    flight_ = std::move(undo_.back());
    undo_.pop_back();
}

void FlightEditor::redo()
{
    if (redo_.empty()) return;
    undo_.push_back(std::move(flight_));
    flight_ = std::move(redo_.back());
    redo_.pop_back();
}
