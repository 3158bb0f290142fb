#pragma once
// The content hash lives in data/ (below platform/, whose download cache checks it); this header
// keeps the package layer's old include working for code outside the engine.

#include "engine/data/ContentHash.h"
