#pragma once

// A small picture of two Random passes (styles 1 and 3), for films of it.
#include "document/picture_document.h"
#include "render/no_screen.h"

#include <memory>
#include <vector>

inline std::vector<velto::PassRecord> smallPicture()
{
    velto::NoScreen screen;
    velto::PictureDocument document(std::make_unique<velto::SettingsInMemory>(), screen, 2);
    document.start(12);
    document.pass(velto::PassKind::Random);
    document.styleIndex = 3;
    document.pass(velto::PassKind::Random);
    return document.history.pictureRecords();
}
