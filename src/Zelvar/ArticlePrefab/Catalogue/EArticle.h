#pragma once
// The articles of the catalogue. A value's name is the article's identifier in log lines and in
// the names of the local cache files, so names are plain identifiers and must not change.

#include "engine/core/Enum.h"

namespace Brenvik::Zelvar::ArticlePrefab {

enum class EArticle : int {
    Unset = 0,             // no article
    TableArvelund = 1,     // dining table, extendable
    ChairKestrup = 2,      // upholstered dining chair
    ChairMorlind = 3,      // wooden chair with armrests
    SofaTavnesby = 4,      // three-seat sofa
    ArmchairBelvard = 5,   // lounge armchair
    ShelfOstravik = 6,     // modular wall shelf
    ShelfKorvelund = 7,    // free-standing bookcase
    SideboardLinmarsk = 8, // low sideboard
    LampHeddrup = 9,       // floor lamp
    LampSvelmo = 10,       // table lamp
    LampGrindvar = 11,     // pendant lamp
};
ENGINE_REFLECT_ENUM(EArticle, Unset, TableArvelund, ChairKestrup, ChairMorlind, SofaTavnesby,
                    ArmchairBelvard, ShelfOstravik, ShelfKorvelund, SideboardLinmarsk, LampHeddrup,
                    LampSvelmo, LampGrindvar)

} // namespace Brenvik::Zelvar::ArticlePrefab
