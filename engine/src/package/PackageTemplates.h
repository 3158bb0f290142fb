#pragma once
// Templates inside package files for scene references (TemplateAsset.h): the package layer's
// loader, installed once when the program starts. Package.cpp installs it, so every program that
// can open a package can also resolve the references of its scenes into packages.

namespace engine::detail {

// Installs the loader with TemplateAsset (idempotent). The loader lives until the program ends.
void installPackageTemplates();

} // namespace engine::detail
