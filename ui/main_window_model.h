#pragma once

#include "params/parameter_set.h"
#include "params/settings_slots.h"
#include "render/draw_command.h"
#include "render/local_clock.h"
#include "render/window_host.h"

#include <string>

namespace velto {

// Everything the main window shows and does, without the toolkit: the view
// calls one of these handlers per user event, then shows the state again.
class MainWindowModel {
public:
    MainWindowModel(std::string executablePath, WindowHost& host, const LocalClock& clock);

    ParameterSet params;
    SettingsSlots settings;
    DrawCommand draw;
    int styleIndex = 1;  // ComboBox1's selected item; -1 when none
    bool chkbxFixOrigin = true;

    std::string btnDrawCaption() const { return draw.busy() ? "Busy" : "Draw"; }

    // Loads slot "style1", seeds the generator, creates the canvas and clears it.
    void FormCreate();

    void btnDrawClick(const std::string& senderName);
    void DrawOnChange();
    void ComboBox1Change();
    void Image1ContextPopup();
    void btnResetOriginClick();
    void btnSaveClick();
    void buttonSetFadeClick();
    void Button3Click();
    // A movement notification of the slider named sliderName.
    void sliderMoved(const std::string& sliderName, std::int32_t position);

private:
    std::string executablePath_;
    WindowHost& host_;
    const LocalClock& clock_;
};

}  // namespace velto
