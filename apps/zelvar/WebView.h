#pragma once
// The web page's view: one catalogue article drawn by the renderer on the page's canvas (#view)
// every frame, framed as `zelvar --screenshot` frames it.
//
//     StartWebView("/data");   // once the catalogue run has finished (it sets the folders anew)
//
// The page's address chooses what is drawn: ?article=NAME (default: the catalogue's first
// article) and ?size=WxH (default: the canvas's size on the page times the device pixel ratio,
// followed as the page resizes); ?log=1 opens the in-app log over the view from the start (the
// back-quote key toggles it once the page takes keys). What the view does is told to the page in Module.zelvarView:
// {article, width, height, frames, renderer} once it draws, {error} when it cannot. Only the
// web build has it; natively StartWebView does nothing.

#include <string>

void StartWebView(const std::string& dataFolder);
