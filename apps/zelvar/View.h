#pragma once
// `zelvar view FILE [options]`: a designer's glTF 2.0 file drawn by the renderer (View.cpp).

// Runs the command on the arguments after "view"; returns the exit status.
int RunView(int argc, char** argv);
