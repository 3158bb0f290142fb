#pragma once
// zelvar-cli ar-play SCENARIO: an AR scenario played headless on the simulated engine, its
// notifications printed and its frames written as PNG files (ArPlay.cpp has the usage).

#include <string>

// argv[1] is "ar-play"; defaultData is the shipped data folder. Returns the exit status.
int RunArPlay(int argc, char** argv, const std::string& defaultData);
