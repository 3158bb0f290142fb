#pragma once
// A stored SKU as a data asset of its own, so that several spawners can share one.

#include "Zelvar/ArticleSKUInspector.h"

class SOArticleSKUInspector {
public:
    ArticleSKUInspector _articleSKUInspector;
};
