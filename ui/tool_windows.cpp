// The tool windows the main window offers; the only place that knows them all.
#include "ui/shell/tool_registry.h"

#include "palettes/palette_library.h"
#include "ui/film_studio/film_studio.h"
#include "ui/gallery/gallery_window.h"
#include "ui/jobs/jobs_window.h"
#include "ui/model/main_window_model.h"
#include "ui/palettes/palettes_window.h"
#include "ui/variations/variations_window.h"

#include <QFile>
#include <QStandardPaths>

namespace {

// Builds the window and wires it to the rest of the program through the context alone: history
// actions, handler runner and the opener of other tools.
std::unique_ptr<ToolWindow> makeVariations(const ToolContext& context, QWidget* parent)
{
    auto window = std::make_unique<VariationsWindow>(context.model, context.run, parent);
    // A tile just taken can be taken back from where it was clicked.
    window->addActions(context.history);
    // The opener is copied into the handler, because the context reference need not outlive this
    // call. The id must match the "gallery" entry in toolWindows(). When the opener gives no
    // window, or one of another type, the cast yields null and the click does nothing.
    QObject::connect(window.get(), &VariationsWindow::favouritesRequested, window.get(), [show = context.showTool] {
        if (auto* gallery = qobject_cast<GalleryWindow*>(show(QStringLiteral("gallery"))))
            gallery->showFavourites(true);
    });
    return window;
}

std::unique_ptr<ToolWindow> makeGallery(const ToolContext& context, QWidget* parent)
{
    const auto location = [](QStandardPaths::StandardLocation where) {
        return QStandardPaths::writableLocation(where);
    };
    // With no state folder the last place stays a null string; appending without the test would
    // give "/gallery-folders", at the root of the file system.
    const QString state = QFile::decodeName(context.model.stateFolder.path().c_str());
    auto window =
        std::make_unique<GalleryWindow>(GalleryWindow::Places{QFile::decodeName(context.model.picturesFolder().c_str()),
                                                              location(QStandardPaths::GenericCacheLocation),
                                                              location(QStandardPaths::GenericDataLocation),
                                                              state.isEmpty() ? QString() : state + "/gallery-folders"},
                                        context.openPicture, context.report, parent);
    // Set at creation, before the caller gets the window, so the Variations link can still switch
    // to the favourites right after opening it.
    window->showFavourites(false);
    return window;
}

}  // namespace

// The table is built on the first call and kept until the program ends, so references to it stay
// valid. Its captions are translated at that moment, so a translator must be installed before
// then.
const std::vector<ToolEntry>& toolWindows()
{
    // The factories are only stored here; a window is made when its factory is called.
    static const std::vector<ToolEntry> entries{
        {"variations", QObject::tr("Variations…"), QKeySequence(Qt::CTRL | Qt::Key_M), "Picture", makeVariations},
        {"palettes", QObject::tr("Palettes…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), "Window",
         [](const ToolContext& context, QWidget* parent) -> std::unique_ptr<ToolWindow> {
             return std::make_unique<PalettesWindow>(context.model, velto::PaletteLibrary(context.model.paletteFolder),
                                                     context.run, parent);
         }},
        {"gallery", QObject::tr("Gallery…"), QKeySequence(Qt::CTRL | Qt::Key_G), "Window", makeGallery},
        // Films are composed, previewed and rendered in the film studio.
        {"film", QObject::tr("Export film…"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E), "Film",
         [](const ToolContext& context, QWidget* parent) -> std::unique_ptr<ToolWindow> {
             return std::make_unique<FilmStudio>(context.model, context.run, context.queueJob, parent);
         }},
        {"jobs", QObject::tr("Jobs…"), QKeySequence(Qt::CTRL | Qt::Key_J), "Film",
         [](const ToolContext& context, QWidget* parent) -> std::unique_ptr<ToolWindow> {
             return std::make_unique<JobsWindow>(context.jobs, parent);
         }},
    };
    return entries;
}
