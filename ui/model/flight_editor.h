#pragma once

#include "film/keyframes.h"

#include <cstddef>
#include <optional>
#include <vector>

// The flight being composed in the film studio, every edit undoable: keys
// added, changed and removed, the loop and the film's settings.
class FlightEditor {
public:
    const velto::Flight& flight() const { return flight_; }

    // Starts over from a flight read from a file (not undoable: the file
    // is still there).
    void load(velto::Flight flight);
    // Takes camera as the key at time t: replaces a key less than a
    // millisecond from t, else adds one in its place. Returns its index.
    std::size_t placeKey(double t, const velto::Camera& camera);
    // Changes key index (its time too, kept in order); throws Error where
    // that would bring it within a millisecond of another key.
    void changeKey(std::size_t index, const velto::Keyframe& key);
    // Removes key index; the last key stays (a flight has one at least).
    void removeKey(std::size_t index);
    // Puts these keys (in time order, a millisecond apart) in place of all,
    // the film over the painting as it grows or over the finished picture,
    // as one edit.
    void replaceKeys(std::vector<velto::Keyframe> keys, std::optional<int> framesPerPass);
    void setLoop(bool loop);
    // A new frame size keeps the view of every key: their zooms scale with
    // the frame's shorter side.
    void setSettings(const velto::FlightSettings& settings);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();

private:
    // Keeps the flight as it was before an edit, for undo.
    void remember();

    velto::Flight flight_{{velto::Keyframe{}}, false, {}};
    std::vector<velto::Flight> undo_, redo_;
};
