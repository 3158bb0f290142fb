#pragma once
// The picture and camera flags that `zelvar --screenshot` and `zelvar view` share: --size WxH,
// --fov DEG, --orbit "AZIMUTH POLAR RADIUS", --target "X Y Z", --background transparent|#rrggbb.
//
//     } else if (const CameraFlag flag = ReadCameraFlag("zelvar", argc, argv, i, photo);
//                flag != CameraFlag::NotOne) {
//         if (flag == CameraFlag::Bad) return false; // the reason is printed
//     }

#include "app/Headless/ArticlePhotograph.h"

enum class CameraFlag {
    NotOne, // argv[i] is none of these flags (or has no value after it); nothing read
    Read,   // read into the settings; i is on the flag's value
    Bad,    // a bad value: "<program>: --flag takes ..., not '...'" is on standard error
};

CameraFlag ReadCameraFlag(const char* program, int argc, char** argv, int& i,
                          Brenvik::Zelvar::PhotoSettings& settings);
