# The engine's folders as a one-way stack, lowest first. A header or source in one of them (under
# include/engine/<folder>/ or src/<folder>/) may include its own folder and the folders before it
# in this list, never one after it. Every folder of the engine must be listed here.
#
#   core      objects, components, the world, events, routines, log
#   data      plain data with no engine dependencies: content hashes, mesh/material/texture data
#   platform  folders, files, JSON access, preferences, the frame loop, the download cache
#   net       HTTP
#   xml       XML documents and records
#   scene     component registry, fields, scene and template files, data assets
#   render    the render-side data model (materials, meshes, renderers, lights), headless
#   package   model packages, manifests, the asset-bundle manager
#   ui        text
#
# tests/engine/layering-check.cmake checks every file against this order (ctest: engine_layering).
set(ZELVAR_ENGINE_LAYERS core data platform net xml scene render package ui)
