#include "ui/main_window_model.h"

#include "export/snapshot.h"
#include "params/velto_error.h"
#include "ui/view_navigation.h"

namespace velto {

MainWindowModel::MainWindowModel(std::string executablePath, WindowHost& host,
                                 const LocalClock& clock)
    : settings(params, settingsPathFor(executablePath)),
      draw(params, settings, host),
      executablePath_(std::move(executablePath)),
      host_(host),
      clock_(clock)
{
}

void MainWindowModel::FormCreate()
{
    draw.canvasDrawn = false;
    try {
        settings.ReadIniFile("style1");
    } catch (const Error&) {
        // Draw and Save always need a canvas, even after a bad first slot.
        draw.CanvasSpaz();
        throw;
    }
    draw.generator.randomState = static_cast<std::uint32_t>(clock_.now().millisecond);
    draw.CanvasSpaz();
    btnDrawClick("btnClear");
}

void MainWindowModel::btnDrawClick(const std::string& senderName)
{
    draw.btnDrawClick(senderName, styleIndex);
}

void MainWindowModel::DrawOnChange()
{
    btnDrawClick("btnDraw");
}

void MainWindowModel::ComboBox1Change()
{
    settings.ReadIniFile(slotName(styleIndex));
}

void MainWindowModel::Image1ContextPopup()
{
    velto::Image1ContextPopup(params, host_.cursorOverPicture(), chkbxFixOrigin);
}

void MainWindowModel::btnResetOriginClick()
{
    velto::btnResetOriginClick(params);
}

void MainWindowModel::btnSaveClick()
{
    BitmapFileToPNG(draw.canvas, settings, styleIndex, executablePath_, clock_, host_);
}

void MainWindowModel::buttonSetFadeClick()
{
    params.buttonSetFadeClick();
}

void MainWindowModel::Button3Click()
{
    params.Button3Click();
}

void MainWindowModel::sliderMoved(const std::string& sliderName, std::int32_t position)
{
    if (Slider* slider = params.slider(sliderName)) slider->userMove(position);
}

}  // namespace velto
