#pragma once
// The web page's view: a catalogue article (or a glTF model the address names) drawn by the
// renderer on the page's canvas (#view) every frame, turned with the page's mouse, wheel, touch
// and keys exactly as in the desktop window (ConfiguratorView.h, ViewRig.h).
//
//     StartWebView("/data");   // once the catalogue run has finished (it sets the folders anew)
//
// The page's address chooses what is drawn:
//   ?article=NAME  a catalogue article (default: the catalogue's first); Left/Right step through
//                  the catalogue, Up/Down and Space through its options, as in the window
//   ?model=URL     a glTF 2.0 file (.glb, or .gltf with its files beside it) from the page's own
//                  origin, framed to its bounds; another origin is refused with a message
//   ?size=WxH      a fixed drawing size (default: the canvas's size on the page times the device
//                  pixel ratio, followed as the page resizes)
//   ?log=1         the in-app log open over the view from the start (back-quote toggles it)
//   ?ui=0          the view without the configurator's bar
// What the view does is told to the page in Module.zelvarView: {article or model, width,
// height, frames, renderer, restored, orbit: {azimuth, elevation, distance}} once it draws,
// {error} when it cannot (also shown over the canvas). A lost WebGL context stops the drawing;
// when the browser restores it, the renderer and every GPU copy are made anew and drawing goes
// on (restored counts how often). Only the web build has it; natively StartWebView does nothing.

#include <string>

void StartWebView(const std::string& dataFolder);
