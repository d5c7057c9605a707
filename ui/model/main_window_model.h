#pragma once

#include "document/picture_document.h"
#include "variations/candidate.h"
#include "render/local_clock.h"
#include "render/window_host.h"
#include "ui/model/file_locations.h"
#include "ui/model/recent_pictures.h"
#include "film/film_output.h"
#include "jobs/job.h"
#include "ui/model/state_folder.h"

#include <optional>
#include <string>

namespace velto {

// The main window's form events mapped onto the picture document: the view
// calls one of these handlers per user event, then shows the state again.
class MainWindowModel {
public:
    MainWindowModel(FileLocations locations, WindowHost& host, const LocalClock& clock);
    // Files beside the executable, as a program in a folder of its own keeps them.
    MainWindowModel(const std::string& executablePath, WindowHost& host, const LocalClock& clock)
        : MainWindowModel(portableLocations(executablePath), host, clock)
    {
    }

    PictureDocument document;
    bool chkbxFixOrigin = true;
    // Checked before anything is read from it or kept in it.
    const StateFolder stateFolder;
    // The user's palettes, a .gpl file each.
    const std::string paletteFolder;

    std::string btnDrawCaption() const { return document.draw.busy() ? "Busy" : "Draw"; }

    // Prepares the settings folder, then starts the document with the
    // generator seeded by the clock's milliseconds.
    void FormCreate();

    // Draw, Random and Clear, told apart by the sender's name.
    void btnDrawClick(const std::string& senderName);
    void DrawOnChange();
    // Loads the slot of the style now selected.
    void ComboBox1Change();
    void Image1ContextPopup();
    void btnResetOriginClick();
    // Save: the picture under a new timestamped name beside the others;
    // returns the PNG's name.
    std::string btnSaveClick();
    // Save As: the picture under the name the user chose, replacing it.
    void saveAs(const std::string& png);
    // Save (Ctrl+S): once the picture has a name the user chose (Save As, or
    // opened from a file) that picture again, its PNG, .ini and .json
    // replaced whole; else a new snapshot, as the Save button writes.
    // Returns the PNG written.
    std::string save();
    void buttonSetFadeClick();
    void Button3Click();
    // A movement notification of the slider named sliderName.
    void sliderMoved(const std::string& sliderName, std::int32_t position);

    // Undo and redo; across an opening, the title follows the picture.
    void undo();
    void redo();
    void openPicture(const std::string& path);
    // Makes a picture read from path the document's (Open's last step).
    void adoptPicture(OpenedPicture& picture, const std::string& path);

    // The window's title: "Velto022" until a picture is saved or opened,
    // then "<its name>[*] — Velto022" (Qt shows [*] while unsaved() holds).
    std::string windowTitle() const;
    bool unsaved() const { return document.revision() != savedRevision_; }
    // Where Open starts: the folder of the picture last saved or opened,
    // else the pictures folder.
    std::string openFolder() const;
    RecentPictures recent;
    // On close: an unsaved picture's record and settings are kept in the
    // state folder, to be offered as the last unsaved picture next time.
    void keepUnsaved();
    // The last unsaved picture's record, when one is kept.
    std::optional<std::string> lastUnsaved() const;
    // Deletes the last unsaved picture that is kept.
    void discardLastUnsaved();

    // A large render under the snapshot's name with "_<scale>x" added.
    PictureDocument::ExportPlan planExport(int scale, int dotsPerInch = defaultDotsPerInch);

    // The picture as it is now, made larger (planExport's name) or into a
    // film at output: jobs that render exactly this, whatever is drawn after.
    Job exportJob(int scale, int dotsPerInch, int antiAlias = 1);
    Job filmJob(std::vector<FilmFrame> plan, const FrameShape& shape, int framesPerSecond, std::string output) const;
    // Where the window's jobs are kept until made; empty: nowhere.
    std::string jobsFolder() const;

    // The canvas point of the last right-click on the picture, if any.
    std::optional<std::pair<double, double>> lastRightClick() const { return lastRightClick_; }
    // The passes of the picture for a film; Error when it has no whole record.
    std::vector<PassRecord> filmPasses() const;
    // The picture as a code to pass on; Error when it has no whole record.
    std::string pictureCode() const;
    // Where a film goes unless the user says otherwise: beside the pictures,
    // named as a snapshot, ".mp4".
    std::string filmName() const;

    // A candidate starred in the Variations window, saved into the
    // "Favourites" folder beside the pictures under a name as Save's;
    // returns its PNG, and in notice what the user should know of it.
    std::string saveFavourite(const VariationBase& base, const Candidate& candidate, std::string& notice);

    // Where the settings file is, and the folder Save writes pictures to.
    const std::string& settingsPath() const { return settingsPath_; }
    std::string picturesFolder() const;

private:
    void remember(const std::string& png);

    std::string settingsPath_;
    std::string currentFile_;  // the picture's PNG once saved or opened
    std::string untitled_;     // the title of a picture with no file of its own (the last unsaved, one from a code)
    bool chosenName_ = false;  // currentFile_ is a name the user chose, not a snapshot's
    bool otherChosen_ = false;
    std::string otherFile_;  // the file of the picture on the other side of an opening
    std::uint64_t savedRevision_ = 0;
    std::string snapshotBase_;
    WindowHost& host_;
    const LocalClock& clock_;
    std::optional<std::pair<double, double>> lastRightClick_;
};

}  // namespace velto
